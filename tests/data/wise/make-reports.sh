#!/usr/bin/env bash
# Makes the GeneWise fixtures of this folder with genewise from Debian's wise
# package: a random protein against a gene that codes for it in three exons
# (introns of phase 0 and 1), on the forward strand and reverse-complemented.
# The sequences come from a fixed seed through ../seqgen.awk.
#
# Besides forward.txt and reverse.txt (the default output), every algorithm
# (-alg 623, 2193, 623L) and -both run on both strands with -pretty -genes:
# the gene structure that -genes adds after each alignment states the exons'
# ends, which the tests compare with what the parser reads from the
# alignment. "-alg 6:23" is refused by genewise, which then writes its header
# alone.
#
# Usage: bash make-reports.sh        (writes the reports next to this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >gen.awk <<'AWK'
function backTranslate(prot,   s, i, n, list) {
  s = ""
  for (i = 1; i <= length(prot); i++) { n = split(codons[substr(prot, i, 1)], list, ","); s = s list[int(rnd() * n) + 1] }
  return s
}
function intron() { return "GTAAGT" randSeq("ACGT", 120) "TACTAACTTTTTTCCCTTTTCAG" }
BEGIN {
  codons["A"] = "GCT,GCC,GCA,GCG"; codons["C"] = "TGT,TGC"; codons["D"] = "GAT,GAC"
  codons["E"] = "GAA,GAG"; codons["F"] = "TTT,TTC"; codons["G"] = "GGT,GGC,GGA,GGG"
  codons["H"] = "CAT,CAC"; codons["I"] = "ATT,ATC,ATA"; codons["K"] = "AAA,AAG"
  codons["L"] = "CTT,CTC,CTG"; codons["M"] = "ATG"; codons["N"] = "AAT,AAC"
  codons["P"] = "CCT,CCC,CCA,CCG"; codons["Q"] = "CAA,CAG"; codons["R"] = "CGT,CGC,CGA,CGG"
  codons["S"] = "TCT,TCC,TCA,TCG"; codons["T"] = "ACT,ACC,ACA,ACG"
  codons["V"] = "GTT,GTC,GTA,GTG"; codons["W"] = "TGG"; codons["Y"] = "TAT,TAC"
  p = "M" randSeq("ACDEFGHIKLMNPQRSTVWY", 139)
  fasta("prot.fa", "kvg_p1", p)
  cds = backTranslate(p)
  # Intron after codon 50 (phase 0) and after the first base of codon 101 (phase 1).
  gene = randSeq("ACGT", 60) substr(cds, 1, 150) intron() substr(cds, 151, 151) intron() substr(cds, 302) "TAA" randSeq("ACGT", 60)
  fasta("dna.fa", "kvg_d1", gene)
  fasta("dnarev.fa", "kvg_d2", revcomp(gene))
}
AWK
awk -v seed=20261220 -f "$here/../seqgen.awk" -f gen.awk

version=$(genewise -version 2>&1 | sed -n 's/.*\$Name: \(.*\) \$.*/\1/p' | head -1 || true)
{
  echo "# GeneWise fixtures"
  echo
  echo "Made by \`make-reports.sh\` (sequences generated from a fixed seed) with genewise $version"
  echo "from Debian's wise package. One line per file: program, version, command."
  echo
} >"$here/README.md"
genewise prot.fa dna.fa -quiet >"$here/forward.txt"
echo "- \`forward.txt\`: genewise $version, \`genewise prot.fa dna.fa -quiet\`" >>"$here/README.md"
genewise prot.fa dnarev.fa -quiet -trev >"$here/reverse.txt"
echo "- \`reverse.txt\`: genewise $version, \`genewise prot.fa dnarev.fa -quiet -trev\`" >>"$here/README.md"

# run <report file> <DNA file> <arguments...>: runs genewise, notes it in the README.
run() {
  local out=$1 dna=$2
  shift 2
  genewise prot.fa "$dna" -quiet "$@" >"$here/$out" 2>/dev/null || true
  echo "- \`$out\`: genewise $version, \`genewise prot.fa $dna -quiet $*\`" >>"$here/README.md"
}
for alg in 623 2193 623L; do
  run "alg$alg.txt" dna.fa -pretty -genes -alg "$alg"
  run "alg$alg-reverse.txt" dnarev.fa -pretty -genes -alg "$alg" -trev
done
run both.txt dna.fa -pretty -genes -both
run both-reverse.txt dnarev.fa -pretty -genes -both
run alg6-23.txt dna.fa -pretty -genes -alg 6:23
