# Reports of several sequence-analysis programs, each digested to one line per
# finding: a needle alignment, fuzznuc hits on both strands, a CLUSTAL
# alignment, primer3 primer pairs, an ACE assembly and a GeneWise gene on the
# reverse strand.
d="$KELVO_DATA_DIR"
"$KELVO_EXAMPLES_BIN/reportdigest" pair "$d/emboss/needle-dna.txt"
"$KELVO_EXAMPLES_BIN/reportdigest" pattern "$d/emboss/fuzznuc.txt"
"$KELVO_EXAMPLES_BIN/reportdigest" msf "$d/clustalw/dna.aln"
"$KELVO_EXAMPLES_BIN/reportdigest" primer3 "$d/primer3/primer3.boulder"
"$KELVO_EXAMPLES_BIN/reportdigest" ace "$d/mira/assembly.ace" | head -12
"$KELVO_EXAMPLES_BIN/reportdigest" genewise "$d/wise/reverse.txt"
