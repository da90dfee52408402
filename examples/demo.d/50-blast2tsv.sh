# A BLAST+ report (translated search, both strands) as a table, one line per
# HSP; then a file holding two reports of different programs.
"$KELVO_EXAMPLES_BIN/blast2tsv" "$KELVO_DATA_DIR/blast/tblastx.txt"
echo
"$KELVO_EXAMPLES_BIN/blast2tsv" "$KELVO_DATA_DIR/blast/two-reports.txt"
