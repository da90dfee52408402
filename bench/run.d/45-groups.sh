# Group comparisons, shortest paths and clustering against R on the same data.
# Ratio = R's time / our time: above 1 means faster than R.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
KELVO_BENCH_DATA=$work "$KELVO_BENCH_BIN/bench/bench_groups" --benchmark_format=csv \
  2>/dev/null >"$work/ours.csv"
Rscript "$KELVO_BENCH_DIR/groups_peer.R" "$work" >"$work/r.txt"
printf '%-16s %12s %12s %8s\n' benchmark "ours (ms)" "R (ms)" ratio
awk -F, 'NR == FNR { if ($1 ~ /^"?BM_/) { gsub(/"/, "", $1); sub(/\/.*/, "", $1); ours[$1] = $3 } next }
         ($1 in ours) { printf "%-16s %12.1f %12.1f %8.2f\n", $1, ours[$1], $2, $2 / ours[$1] }' \
  "$work/ours.csv" FS=' ' "$work/r.txt"
echo "(R: kruskal.test, wilcox.test normal approximation, fisher.test, a vectorised Floyd-Warshall,"
echo " hclust average with dist; ours: stat_getH, stat_getPvalU with 10000 random subsets,"
echo " fisher_exact_test, gral_spCompute on floats, hc_run UPGMA scanning all pairs each step)"
