# Reads a BLAST XML report with the XML parser and writes a summary with the builder.
"$KELVO_EXAMPLES_BIN/xml_demo" "$KELVO_DATA_DIR/xml/blastn.xml"
