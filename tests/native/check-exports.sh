#!/bin/sh
# Compares the dynamic symbols that a shared library defines with the checked
# list, plus any further names given (the R package's library also exports
# R_init_kelvoUtils).
# Usage: check-exports.sh <shared library> exported-symbols.txt [further name...]
set -eu
lib=$1
list=$2
shift 2
actual=$(mktemp)
expected=$(mktemp)
trap 'rm -f "$actual" "$expected"' EXIT
nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' | grep -v -E '^(_init|_fini|_edata|_end|__bss_start|__odr_asan\..*|__asan_.*|__ubsan_.*|__sanitizer_.*)$' | sort -u > "$actual"
{ grep -v -E '^(#|$)' "$list"; for name in "$@"; do echo "$name"; done; } | sort -u > "$expected"
if ! diff -u "$expected" "$actual"; then
  echo "exported symbols of $lib differ from $list${1:+ and $*} ('-' missing from the library, '+' not in the list)" >&2
  exit 1
fi
echo "exported symbols of $(basename "$lib"): $(wc -l < "$actual") names match"
