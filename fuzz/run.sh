#!/usr/bin/env bash
# Runs every fuzz target for a bounded time (FUZZ_SECONDS, default 60 each).
# An input that crashes a target is kept in fuzz/crashes/<target>/: commit it
# with the fix, and the sanitizer build replays it as a test from then on.
# Usage: run.sh <fuzz build folder>
set -euo pipefail
bin=$(cd "${1:-build/fuzz}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-60}
shopt -s nullglob
corpus=""
trap 'rm -rf "$corpus"' EXIT
for target in "$bin"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds=()
  [ -d "$here/seeds/$name" ] && seeds=("$here/seeds/$name")
  mkdir -p "$here/crashes/$name"
  echo "=== $name (${seconds}s)"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -artifact_prefix="$here/crashes/$name/" "$corpus" "${seeds[@]}"
  rm -rf "$corpus"
  corpus=""
done
