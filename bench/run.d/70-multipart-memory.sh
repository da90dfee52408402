#!/usr/bin/env bash
# Peak resident memory of the multipart reader on a 300 MB body (one text
# field) under a raised body limit, measured by /usr/bin/time -v; the ratio
# to the body size must stay at most 1.3.
set -euo pipefail
bin="$KELVO_BENCH_BIN/bench/multipart_reader"
mb=${MULTIPART_MB:-300}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/python3 - "$dir/body" "$mb" <<'PY'
import sys
path, mb = sys.argv[1], int(sys.argv[2])
line = b"x" * 98 + b"\r\n"
with open(path, "wb") as f:
    f.write(b"--BOUNDARYbench\r\nContent-Disposition: form-data; name=\"big\"\r\n\r\n")
    chunk = line * 10000
    for _ in range(mb * 1000000 // len(chunk)):
        f.write(chunk)
    f.write(b"\r\n--BOUNDARYbench--\r\n")
PY
size=$(stat -c %s "$dir/body")
CONTENT_TYPE="multipart/form-data; boundary=BOUNDARYbench" CONTENT_LENGTH=$size \
  /usr/bin/time -v "$bin" $((size + 1024)) <"$dir/body" >"$dir/out" 2>"$dir/time"
peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time")
awk -v peak="$peak_kb" -v size="$size" -v out="$(cat "$dir/out")" 'BEGIN {
  ratio = peak * 1024 / size
  printf "multipart body %.0f MB (%s): peak resident %.0f MB, ratio %.2f (at most 1.3)\n",
    size / 1e6, out, peak * 1024 / 1e6, ratio
  exit ratio <= 1.3 ? 0 : 1
}'
