# Sequence utilities and pairwise alignment from a native program.
"$KELVO_EXAMPLES_BIN/sequence_demo"
