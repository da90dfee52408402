#!/usr/bin/env bash
# xmlp_run against expat on a 100 MB BLAST XML report (the iterations of
# tests/data/xml/blastn.xml repeated) and on 100 MB of elements with five
# attributes each, and on single elements with 100 000, 200 000 and 400 000
# attributes, generated into a temporary folder and removed afterwards.
set -euo pipefail
bin="$KELVO_BENCH_BIN/bench/bench_xmlparser"
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-bench-xml.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bin" --generate "$work/blast.xml" 100 "$KELVO_DATA_DIR/xml/blastn.xml"
"$bin" --generate-attributes "$work/attributes.xml" 100
wide=""
for count in 100000 200000 400000; do
  "$bin" --generate-wide "$work/wide-$count.xml" "$count"
  wide="$wide $count=$work/wide-$count.xml"
done
KELVO_XML_BENCH_FILE="$work/blast.xml" KELVO_XML_BENCH_ATTRIBUTES="$work/attributes.xml" \
  KELVO_XML_BENCH_WIDE="$wide" \
  "$bin" --benchmark_counters_tabular=true --benchmark_color=false
