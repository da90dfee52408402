# The argument parser in a small tool: options, required arguments by
# position or by name, arguments left over, help and a mistake.
bin="$KELVO_EXAMPLES_BIN/arg_demo"
for args in "-v -n 5 -range 1 10 reads.fa out.txt" "-out=out.txt -N 7 reads.fa rest1 rest2" \
  "-help" "reads.fa"; do
  echo "\$ arg_demo $args"
  # shellcheck disable=SC2086
  "$bin" $args 2>&1 || echo "(exit status $?)"
done
