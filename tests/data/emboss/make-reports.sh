#!/usr/bin/env bash
# Makes the EMBOSS report fixtures of this folder (pairwise alignments, pattern
# searches, MSF output) with the programs of Debian's emboss package. The
# sequences are generated from a fixed seed by ../seqgen.awk, so every run
# writes the same inputs.
#
# Usage: bash make-reports.sh        (writes the reports next to this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >gen.awk <<'AWK'
BEGIN {
  AA = "ACDEFGHIKLMNPQRSTVWY"; NT = "ACGT"
  n1 = randSeq(NT, 260); p1 = randSeq(AA, 150)
  fasta("dna_a.fa", "kvd_0001 dna one", n1)
  fasta("dna_b.fa", "kvd_0002 relative of dna one", randSeq(NT, 12) mutate(n1, NT, 0.15) randSeq(NT, 7))
  fasta("dna_b.fa", "kvd_0003 reverse relative of dna one", revcomp(mutate(substr(n1, 40, 180), NT, 0.1)))
  fasta("prot_a.fa", "kvp_0001 protein one", p1)
  fasta("prot_b.fa", "kvp_0002 relative of protein one", randSeq(AA, 30) mutate(substr(p1, 20, 110), AA, 0.3) randSeq(AA, 25))
  # Pattern targets: motifs planted on both strands, one with a mismatch.
  fasta("motifs.fa", "kvm_0001 planted motifs", randSeq(NT, 40) "GAATTCGG" randSeq(NT, 50) revcomp("GAATTCGG") randSeq(NT, 30) "GATTTCGG" randSeq(NT, 40) "TTGACAAT" randSeq(NT, 60))
  fasta("motifs.fa", "kvm_0002 more planted motifs", randSeq(NT, 25) "TTGACAAT" randSeq(NT, 70))
  fasta("motif_prot.fa", "kvm_0101 planted protein motifs", randSeq(AA, 20) "CGHWKR" randSeq(AA, 30) "CGHWKK" randSeq(AA, 15) "PWNDEY" randSeq(AA, 10))
  fasta("patterns.txt", "ecori", "GAATTCGG")
  fasta("patterns.txt", "box", "TTGACAAT")
  # Coding stretch for fuzztran: translates to MKWLHE... on the plus strand.
  fasta("coding.fa", "kvm_0201 coding stretch", randSeq(NT, 31) "ATGAAATGGCTGCATGAA" randSeq(NT, 40) revcomp("ATGAAATGGCTGCATGAA") randSeq(NT, 20))
  fasta("msf_in.fa", "kva_0001", "ACGTTGCA--TTGACCAGTAGCTAGGCTA")
  fasta("msf_in.fa", "kva_0002", "ACGTAGCAGGTTGACCAGTA-CTAGG---")
  fasta("msf_in.fa", "kva_0003", "ACCTTGCAGGTT--CCAGTAGCTAGGCTA")
  # A protein alignment of several blocks under names of many shapes; seqret
  # keeps the part after the last "|".
  p2 = randSeq(AA, 130)
  fasta("msf_prot.fa", "kva_long_protein_name_that_goes_on_and_on_0101", p2)
  fasta("msf_prot.fa", "sp|KV0102|KVA_0102_TEST", substr(p2, 1, 40) "----" substr(mutate(p2, AA, 0.2), 45, 86))
  fasta("msf_prot.fa", "kva.0103", "--" mutate(substr(p2, 3, 120), AA, 0.3) "--------")
}
AWK
awk -v seed=20261216 -f "$here/../seqgen.awk" -f gen.awk

readme="$here/README.md"
version=$(embossversion -auto 2>/dev/null | head -1)
{
  echo "# EMBOSS report fixtures"
  echo
  echo "Made by \`make-reports.sh\` (sequences generated from a fixed seed) with EMBOSS $version"
  echo "from Debian's emboss package. One line per file: program, version, command."
  echo
} >"$readme"

# run <report file> <program> <arguments...>: runs one program, notes it in the README.
run() {
  local out=$1 prog=$2
  shift 2
  "$prog" -auto "$@" -outfile "$out"
  mv "$out" "$here/$out"
  echo "- \`$out\`: $prog $version, \`$prog -auto $* -outfile $out\`" >>"$readme"
}
run needle-dna.txt needle -asequence dna_a.fa -bsequence dna_b.fa
run water-protein.txt water -asequence prot_a.fa -bsequence prot_b.fa
run water-reverse.txt water -asequence dna_a.fa -bsequence dna_b.fa -sreverse2
# The alignment layouts: pair and srspair (the default) are read, the
# markx ones refused.
for format in pair srspair markx0 markx1 markx2 markx3; do
  run "needle-$format.txt" needle -asequence dna_a.fa -bsequence dna_b.fa -aformat "$format"
  run "water-$format.txt" water -asequence prot_a.fa -bsequence prot_b.fa -aformat "$format"
done
run fuzznuc.txt fuzznuc -sequence motifs.fa -pattern @patterns.txt -pmismatch 1 -complement
run fuzzpro.txt fuzzpro -sequence motif_prot.fa -pattern 'C-G-H-W-K-[KR]'
run fuzztran.txt fuzztran -sequence coding.fa -pattern 'M-K-W-L-H-E' -frame F
run fuzztran-6.txt fuzztran -sequence coding.fa -pattern 'M-K-W-L-H-E' -frame 6
# Other report formats than the programs' own tables are refused.
run fuzznuc-table.txt fuzznuc -sequence motifs.fa -pattern @patterns.txt -rformat table
run fuzzpro-gff.txt fuzzpro -sequence motif_prot.fa -pattern 'C-G-H-W-K-[KR]' -rformat gff

# msf <file> <input>: an MSF file written by seqret.
msf() {
  seqret -auto -sequence "$2" -osformat2 msf -outseq "$1"
  mv "$1" "$here/$1"
  echo "- \`$1\`: seqret $version, \`seqret -auto -sequence $2 -osformat2 msf -outseq $1\`" >>"$readme"
}
msf seqret.msf msf_in.fa
msf seqret-prot.msf msf_prot.fa
