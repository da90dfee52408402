# Microarray chip, cell and chip description files.
"$KELVO_EXAMPLES_BIN/microarray_demo" "$KELVO_DATA_DIR/microarray"
