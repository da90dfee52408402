# A fasta36 report of several queries (one without hits) and a tfastx36
# report (protein against translated DNA) as tables, one line per alignment;
# then the domains of an hmmsearch report of two profiles, with the share of
# each domain alignment that matches the profile's consensus.
"$KELVO_EXAMPLES_BIN/fasta2tsv" "$KELVO_DATA_DIR/fasta/fasta-prot.txt"
echo
"$KELVO_EXAMPLES_BIN/fasta2tsv" "$KELVO_DATA_DIR/fasta/tfastx.txt"
echo
"$KELVO_EXAMPLES_BIN/hmmer2tsv" "$KELVO_DATA_DIR/hmmer/hmmsearch-two-queries.txt"
