#!/usr/bin/env bash
# ls_nextLine over a 200 MB text file against getline(3) and wc -l.
# The file is generated into a temporary folder and removed afterwards.
set -euo pipefail
bin="$KELVO_BENCH_BIN/bench/bench_linestream"
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-bench-ls.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bin" --generate "$work/lines.txt" 200
KELVO_LS_BENCH_FILE="$work/lines.txt" "$bin" --benchmark_counters_tabular=true
