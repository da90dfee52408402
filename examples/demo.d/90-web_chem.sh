# A compound page from a real SD file: links found in a note, the data items
# as a table, a reduced InChI; then the records written back with two new
# items and read again.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$KELVO_EXAMPLES_BIN/web_chem" "$KELVO_DATA_DIR/chem/molecules.sdf" "$out" | head -n 24
echo "--- the last record written back"
awk 'BEGIN{RS="\\$\\$\\$\\$\n"} {last=$0} END{printf "%s", last}' "$out" | sed -n '/M  END/,$p'
echo "--- read again: $(grep -c '^\$\$\$\$' "$out") records, $(grep -c '<PARENT_INCHI>' "$out") parent InChIs"
