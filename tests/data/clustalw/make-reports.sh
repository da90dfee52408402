#!/usr/bin/env bash
# Makes the multiple-alignment fixtures of this folder (CLUSTAL and MSF/GCG
# output) with clustalw from Debian's clustalw package. The sequences are
# generated here from a fixed seed by ../seqgen.awk, so every run writes the
# same inputs.
#
# Usage: bash make-reports.sh        (writes the alignments next to this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >gen.awk <<'AWK'
BEGIN {
  AA = "ACDEFGHIKLMNPQRSTVWY"; NT = "ACGT"
  n = randSeq(NT, 140); p = randSeq(AA, 130)
  # Names in an order that differs from their sorted order.
  fasta("dna.fa", "kvc_0300", n)
  fasta("dna.fa", "kvc_0100", mutate(n, NT, 0.15))
  fasta("dna.fa", "kvc_0200", mutate(n, NT, 0.25))
  fasta("prot.fa", "kvc_1300", p)
  fasta("prot.fa", "kvc_1100", mutate(p, AA, 0.2))
  fasta("prot.fa", "kvc_1200", mutate(p, AA, 0.3))
  fasta("prot.fa", "kvc_1400", mutate(p, AA, 0.4))
}
AWK
awk -v seed=20261217 -f "$here/../seqgen.awk" -f gen.awk

readme="$here/README.md"
version=$(clustalw -help 2>/dev/null | sed -n 's/.*CLUSTAL \([0-9.]*\).*/\1/p' | head -1 || true)
{
  echo "# Multiple-alignment fixtures"
  echo
  echo "Made by \`make-reports.sh\` (sequences generated from a fixed seed) with clustalw $version"
  echo "from Debian's clustalw package. One line per file: program, version, command."
  echo
} >"$readme"

# run <alignment file> <arguments...>: runs one alignment, notes it in the README.
run() {
  local out=$1
  shift
  clustalw "$@" -outfile="$out" >/dev/null
  mv "$out" "$here/$out"
  echo "- \`$out\`: clustalw $version, \`clustalw $* -outfile=$out\`" >>"$readme"
}
run dna.aln -infile=dna.fa -type=dna -outorder=input
run prot.aln -infile=prot.fa -type=protein
run prot.msf -infile=prot.fa -type=protein -output=gcg -outorder=input
run dna.msf -infile=dna.fa -type=dna -output=gcg
