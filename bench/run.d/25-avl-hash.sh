#!/usr/bin/env bash
# AvlTree against std::set and the hash table against std::unordered_set
# (insert, find present and absent keys, remove); prints each pair's time
# ratio (ours / peer, below 1 is faster).
set -euo pipefail
bin="$KELVO_BENCH_BIN/bench/bench_avl_hash"
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
"$bin" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null | grep -E '^"' >"$csv"
awk -F, '
  { gsub(/"/, "", $1); time[$1] = $3; unit[$1] = $5 }
  function pair(ours, peer, label) {
    if ((ours in time) && (peer in time))
      printf "%-60s %10.2f %s vs %10.2f %s  ratio %.2f\n", label, time[ours], unit[ours], time[peer], unit[peer], time[ours] / time[peer]
  }
  END {
    split("1000 100000 1000000", sizes, " ")
    for (i = 1; i <= 3; i++) {
      pair("AvlTreeRun/" sizes[i], "StdSetRun/" sizes[i], sprintf("%d ints: AvlTree / std::set", sizes[i]))
      pair("HashTableRun/" sizes[i] "/4096", "StdUnorderedSetRun/" sizes[i], sprintf("%d ints: HashTable (4096 buckets) / unordered_set", sizes[i]))
    }
    pair("HashTableRun/1000000/1000003", "StdUnorderedSetRun/1000000", "1000000 ints: HashTable (1000003 buckets) / unordered_set")
  }' "$csv"
