# Draws a bar chart with axes, tick labels and a title into an SVG document and
# into a palette bitmap (written as PPM); both files are kept for viewing.
out="$KELVO_DEMO_OUTPUT/graph"
mkdir -p "$out"
"$KELVO_EXAMPLES_BIN/graph_demo" "$out/chart.svg" "$out/chart.ppm"
echo "--- first elements of $out/chart.svg"
head -c 600 "$out/chart.svg"; echo
