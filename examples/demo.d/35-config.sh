# Settings from a property file, the database login from a login file and
# the command line, and formulas from the settings.
bin="$KELVO_EXAMPLES_BIN/config_demo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/tool.properties" <<'PROPS'
title = Reads per sample
owner: lab 3
radius 1.5
area=pi*r^2
title = ignored: the first value of a key wins
PROPS
# A login file holds user/password@database; keep it private to its owner.
( umask 077; echo 'reader/demo-only-secret@samples' > "$work/login_db" )
# HOME and the working folder point at the temporary folder, so that no
# personal ~/.login_db or ./.login_db takes part.
cd "$work"
for args in "-dbfile login_db tool.properties" "-dbfile login_db -dbuser curator tool.properties" \
  "-dbfile login_db -dbname archive tool.properties"; do
  echo "\$ config_demo $args"
  # shellcheck disable=SC2086
  HOME="$work" "$bin" $args 2>&1 || echo "(exit status $?)"
done
