# Word counts in a hash table and positions in a balanced tree with
# neighbour queries.
"$KELVO_EXAMPLES_BIN/containers_demo"
