# Pairwise alignment against EMBOSS needle and water on the same pairs:
# 200 protein pairs of length 300-500 and 50 DNA pairs of length 2000, gap
# open 10, extension 0.5, end gaps 10/0.5 (global). EMBOSS is timed as whole
# processes, one per pair; the library per alignment inside one process.
set -euo pipefail
bin="$KELVO_BENCH_BIN/bench/bench_algutil"
matrix="$KELVO_BENCH_DIR/../tests/oracles/emboss-dna.mat"

if ! command -v needle >/dev/null || ! command -v water >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing emboss for the comparison"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends emboss >/dev/null ||
      true
  fi
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --write "$work"

# The library: time per alignment from the benchmark's items per second.
KELVO_ALIGN_DIR="$work" "$bin" --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
ours_ms() { # set/program -> milliseconds per alignment
  awk -F, -v name="\"$1/" 'index($1, name) == 1 { printf "%.4f", 1000 / $7 }' "$work/ours.csv"
}

if ! command -v needle >/dev/null; then
  echo "emboss is not installed: peer skipped"
  for run in protein/needle protein/water dna/needle dna/water; do
    printf '%-16s library %8.3f ms per alignment\n' "$run" "$(ours_ms "$run")"
  done
  exit 0
fi

"$bin" --scores "$work" >"$work/ours.scores"
printf '%-16s %12s %12s %8s %s\n' "run" "EMBOSS ms" "library ms" "ratio" "scores"
for set in protein dna; do
  options=(-gapopen 10 -gapextend 0.5)
  if [ "$set" = dna ]; then options+=(-datafile "$matrix" -snucleotide1 -snucleotide2); else
    options+=(-sprotein1 -sprotein2); fi
  for program in needle water; do
    extra=()
    [ "$program" = needle ] && extra=(-endweight -endopen 10 -endextend 0.5)
    mkdir -p "$work/out/$set.$program"
    files=("$work/$set"/*.a.fa)
    start=$(date +%s%N)
    for a in "${files[@]}"; do
      name=$(basename "$a" .a.fa)
      "$program" -asequence "$a" -bsequence "${a%.a.fa}.b.fa" "${options[@]}" "${extra[@]}" \
        -aformat score -outfile "$work/out/$set.$program/$name" -auto
    done
    end=$(date +%s%N)
    # Scores: EMBOSS prints "a b length (score)"; compared to 0.05 (one decimal).
    emboss_ms=$(awk -v t=$((end - start)) -v n=${#files[@]} 'BEGIN { printf "%.4f", t / 1e6 / n }')
    for f in "$work/out/$set.$program"/*; do
      printf '%s\t%s\n' "$(basename "$f")" "$(sed -n 's/.*(\(.*\))$/\1/p' "$f" | head -1)"
    done >"$work/$set.$program.emboss"
    differ=$(awk -F'\t' -v set="$set" -v program="$program" '
      NR == FNR { emboss[$1] = $2; next }
      $1 == set && $3 == program { n++; d = $4 - emboss[$2]; if (d > 0.05 || d < -0.05) bad++ }
      END { printf "%d of %d differ", bad, n }' "$work/$set.$program.emboss" "$work/ours.scores")
    ours=$(ours_ms "$set/$program")
    ratio=$(awk -v e="$emboss_ms" -v o="$ours" 'BEGIN { printf "%.1fx", e / o }')
    printf '%-16s %12s %12s %8s %s\n' "$set/$program" "$emboss_ms" "$ours" "$ratio" "$differ"
  done
done
