#!/bin/sh
# Compares the dynamic symbols that the library defines with the checked list.
# Usage: check-exports.sh libkelvoUtils.so exported-symbols.txt
set -eu
lib=$1
list=$2
actual=$(mktemp)
expected=$(mktemp)
trap 'rm -f "$actual" "$expected"' EXIT
nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' | grep -v -E '^(_init|_fini|_edata|_end|__bss_start|__odr_asan\..*|__asan_.*|__ubsan_.*|__sanitizer_.*)$' | sort -u > "$actual"
grep -v -E '^(#|$)' "$list" | sort -u > "$expected"
if ! diff -u "$expected" "$actual"; then
  echo "exported symbols differ from $list ('-' missing from the library, '+' not in the list)" >&2
  exit 1
fi
echo "exported symbols: $(wc -l < "$actual") names match"
