#!/usr/bin/env bash
# Runs every showcase in examples/demo.d in name order. Files a showcase keeps
# for viewing go to KELVO_DEMO_OUTPUT: demo-output/ next to the example
# programs' folder, a place of this build tree's own.
# Usage: demo.sh <folder with the built example programs>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export KELVO_EXAMPLES_BIN=$(cd "${1:-build/release/examples}" && pwd)
export KELVO_EXAMPLES_DIR=$here
export KELVO_DATA_DIR=$(dirname "$here")/tests/data
export KELVO_DEMO_OUTPUT=$(dirname "$KELVO_EXAMPLES_BIN")/demo-output
mkdir -p "$KELVO_DEMO_OUTPUT"
for step in "$here"/demo.d/*.sh; do
  echo
  echo "=== $(basename "$step" .sh)"
  bash "$step"
done
