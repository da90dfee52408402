# The BLAST parser over a 200 MB report (the fixtures repeated, whole) against
# a plain getline(3) loop over the same file.
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat "$KELVO_DATA_DIR"/blast/*.txt >"$dir/chunk"
size=$(stat -c %s "$dir/chunk")
copies=$(((200 * 1024 * 1024 + size - 1) / size))
for ((i = 0; i < copies; i++)); do echo "$dir/chunk"; done | xargs cat >"$dir/report.txt"
rm "$dir/chunk"
KELVO_BLAST_REPORT=$dir/report.txt "$KELVO_BENCH_BIN/bench/bench_blastparser"
