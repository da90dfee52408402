#!/usr/bin/env bash
# Runs every showcase in examples/demo.d in name order.
# Usage: demo.sh <folder with the built example programs>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export KELVO_EXAMPLES_BIN=$(cd "${1:-build/release/examples}" && pwd)
export KELVO_EXAMPLES_DIR=$here
export KELVO_DATA_DIR=$(dirname "$here")/tests/data
for step in "$here"/demo.d/*.sh; do
  echo
  echo "=== $(basename "$step" .sh)"
  bash "$step"
done
