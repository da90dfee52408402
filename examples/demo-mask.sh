#!/usr/bin/env bash
# Masks the fields of the showcase output that change from run to run or from
# machine to machine, so that the rest can be compared with
# examples/demo.expected: the folders of this tree and of its build, temporary
# names, times and dates, and the session cookie (it holds the login time).
# Usage: demo-mask.sh <folder with the built example programs> <output >masked
set -euo pipefail
bin=$(cd "$1" && pwd)
build=$(dirname "$bin")
source=$(cd "$(dirname "$0")/.." && pwd)
tmp=${TMPDIR:-/tmp}
# Folders as sed patterns (their dots and the like taken literally).
literal() { printf '%s' "$1" | sed 's/[][\.*^$|/]/\\&/g'; }
sed -E \
  -e "s/$(literal "$bin")/<examples>/g" \
  -e "s/$(literal "$build")/<build>/g" \
  -e "s/$(literal "$source")/<source>/g" \
  -e "s/$(literal "$tmp")\/tmp\.[A-Za-z0-9]+/<temporary>/g" \
  -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}[_ T][0-9]{2}:[0-9]{2}:[0-9]{2}/<time>/g' \
  -e 's/[A-Z][a-z]{2}, [0-9]{2}[- ][A-Z][a-z]{2}[- ][0-9]{2,4} [0-9]{2}:[0-9]{2}:[0-9]{2} GMT/<time>/g' \
  -e 's/(sess=)[^;[:space:]]+/\1<session>/g'
