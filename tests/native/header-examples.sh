#!/usr/bin/env bash
# Compiles the usage example at the top of every public header as C against
# the umbrella header. The example is the indented block of the header's
# opening comment that begins with an #include line. It is compiled as a file
# of its own (and linked with the library when it has a main: a whole
# program), or else as a run of statements, the body of a function.
#
# Usage: header-examples.sh <C compiler> <include folder> <folder of libkelvoUtils.so>
set -uo pipefail
cc=$1
include=$2
libdir=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-examples-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Prints the example of one header without its comment markers: from the
# first indented #include line to the end of that indented block.
extract() {
  awk '
    /^ \*\// { exit }
    !started && /^ \*   #include/ { started = 1 }
    !started { next }
    /^ \*   / { printf "%s", blanks substr($0, 6) "\n"; blanks = ""; next }
    /^ \*$/ { blanks = blanks "\n"; next }
    { exit }
  ' "$1"
}

# Unused names are no fault in an example; everything else C warns about is.
flags=(-std=gnu11 -Wall -Wextra -Wno-unused -Wno-unused-parameter -Werror -I"$include")

failures=0
checked=0
for header in "$include"/kelvoUtils.h "$include"/kelvoUtils/*.h; do
  name=$(basename "$header" .h)
  example=$(extract "$header")
  checked=$((checked + 1))
  if [ -z "$example" ]; then
    echo "FAIL $name.h: no usage example at the top"
    failures=$((failures + 1))
    continue
  fi
  file="$work/$name.c"
  printf '#include <kelvoUtils.h>\n#line 1 "%s.h example"\n%s\n' "$name" "$example" >"$file"
  if grep -qE '(^|[^[:alnum:]_])main[[:space:]]*\(' "$file"; then
    out=$("$cc" "${flags[@]}" "$file" -o "$work/$name" -L"$libdir" -lkelvoUtils -lm 2>&1) && continue
    echo "FAIL $name.h: the example program does not compile and link"
  else
    asFile=$("$cc" "${flags[@]}" -c "$file" -o "$work/$name.o" 2>&1) && continue
    body="$work/$name-body.c"
    printf '#include <kelvoUtils.h>\nvoid example(void) {\n#line 1 "%s.h example"\n%s\n}\n' \
      "$name" "$example" >"$body"
    out=$("$cc" "${flags[@]}" -c "$body" -o "$work/$name.o" 2>&1) && continue
    echo "FAIL $name.h: the example compiles neither as a file nor as statements"
    out=$(printf 'as a file:\n%s\nas statements:\n%s' "$asFile" "$out")
  fi
  echo "$out" | sed 's/^/    /'
  failures=$((failures + 1))
done
if [ $failures -ne 0 ]; then
  echo "$failures of $checked header examples failed"
  exit 1
fi
echo "header examples: all $checked compile as C"
