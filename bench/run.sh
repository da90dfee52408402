#!/usr/bin/env bash
# Runs every benchmark script in bench/run.d in name order.
# Usage: run.sh <benchmark build folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export KELVO_BENCH_BIN=$(cd "${1:-build/bench}" && pwd)
export KELVO_BENCH_DIR=$here
export KELVO_DATA_DIR=$(dirname "$here")/tests/data
shopt -s nullglob
for step in "$here"/run.d/*.sh; do
  echo
  echo "=== $(basename "$step" .sh)"
  bash "$step"
done
