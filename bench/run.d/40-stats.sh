# Statistics and numerics against R's own functions on the same data.
# Ratio = R's time / our time: above 1 means faster than R.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
KELVO_BENCH_DATA=$work "$KELVO_BENCH_BIN/bench/bench_stats" --benchmark_format=csv \
  2>/dev/null >"$work/ours.csv"
Rscript "$KELVO_BENCH_DIR/stats_peer.R" "$work" >"$work/r.txt"
echo "Our median, quartiles and percentiles sort the array in place (their contract); R selects"
echo "without sorting. Every round starts from a fresh copy of the 1e7 values, on both sides."
printf '%-16s %12s %12s %8s\n' benchmark "ours (ms)" "R (ms)" ratio
awk -F, 'NR == FNR { if ($1 ~ /^"?BM_/) { gsub(/"/, "", $1); sub(/\/.*/, "", $1); ours[$1] = $3 } next }
         ($1 in ours) { printf "%-16s %12.1f %12.1f %8.2f\n", $1, ours[$1], $2, $2 / ours[$1] }' \
  "$work/ours.csv" FS=' ' "$work/r.txt"
echo "(R: median, quantile type 7 at the quartiles and at 1..99%, cor.test Pearson and Spearman, svd in double;"
echo " ours: stat_median, stat_median_quart, stat_percentiles at 1..99, rcp_pearsn, rcp_spear, rcp_svdcmp on float data)"
awk -F, '$1 ~ /BM_SortedLook/ { printf "An array already in order: one call of stat_percentile looks at it in %.1f ms.\n", $3 }' \
  "$work/ours.csv"
