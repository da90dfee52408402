#!/usr/bin/env bash
# Array and Stringa against std::vector, std::string + snprintf and std::set;
# prints each pair's time ratio (ours / peer, below 1 is faster).
set -euo pipefail
bin="$KELVO_BENCH_BIN/bench/bench_array_stringa"
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
"$bin" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null | grep -E '^"' >"$csv"
awk -F, '
  { gsub(/"/, "", $1); time[$1] = $3; unit[$1] = $5; order[++n] = $1 }
  function pair(ours, peer, label) {
    if ((ours in time) && (peer in time))
      printf "%-52s %10.2f %s vs %10.2f %s  ratio %.2f\n", label, time[ours], unit[ours], time[peer], unit[peer], time[ours] / time[peer]
  }
  END {
    pair("ArrayAppend", "VectorAppend", "append 10M ints: uArray / vector::push_back")
    pair("StringaAppendf", "StdStringSnprintf", "100 MB text: stringAppendf / string+snprintf")
    split("1000000/1 1000/0 10000/0 100000/0", sizes, " ")
    for (i = 1; i <= 4; i++) {
      split(sizes[i], p, "/")
      label = sprintf("insert %d ints, %s: arrayFindInsert / set", p[1], p[2] == 1 ? "ascending" : "random")
      pair("ArrayFindInsert/" sizes[i], "SetInsert/" sizes[i], label)
    }
    split("1000 10000 100000", finds, " ")
    for (i = 1; i <= 3; i++)
      pair("ArrayFind/" finds[i], "SetFind/" finds[i], sprintf("find in %d ints: arrayFind / set::count", finds[i]))
  }' "$csv"
