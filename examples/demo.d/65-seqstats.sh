# Protein properties, CpG islands with ratings, an alignment with position
# rulers, and the entries of a small protein database matching a pattern.
"$KELVO_EXAMPLES_BIN/seqstats" "$KELVO_DATA_DIR/blastdb/prot" "p? random*"
