#!/usr/bin/env bash
# Makes the BLAST report fixtures of this folder with the BLAST+ programs of
# Debian's ncbi-blast+ package. All sequences are generated here from a fixed
# seed (random-sequences.awk, one folder up), so every run writes the same
# inputs; the reports then differ only where BLAST+ changes between versions.
#
# Usage: bash make-reports.sh        (writes *.txt next to this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Writes the FASTA inputs: prot.fa / nuc.fa (databases) and the query files.
cat >gen.awk <<'EOF'
BEGIN {
  AA = "ACDEFGHIKLMNPQRSTVWY"; NT = "ACGT"
  initCodons()

  p1 = randSeq(AA, 320); p2 = randSeq(AA, 250); p3 = randSeq(AA, 180); p4 = randSeq(AA, 400)
  n1 = randSeq(NT, 900); n2 = randSeq(NT, 700)

  # Protein database: close and distant relatives, a gapped one, one with a
  # long description, one whose two parts match the query in swapped order.
  fasta("prot.fa", "kvp_0001 close relative of query one", mutate(p1, AA, 0.15))
  fasta("prot.fa", "kvp_0002 distant relative of query one", mutate(p1, AA, 0.45))
  g = mutate(p2, AA, 0.2)
  fasta("prot.fa", "kvp_0003 gapped relative of query two", substr(g, 1, 80) randSeq(AA, 6) substr(g, 81, 90) substr(g, 179))
  fasta("prot.fa", "kvp_0004 subject with a very long description that goes on and on about where it came from, " \
        "which experiment found it, which conditions were used and why anybody would care, so that BLAST has to wrap it",
        mutate(p3, AA, 0.1))
  fasta("prot.fa", "kvp_0005 two domains of query three in swapped order",
        substr(p4, 201, 150) randSeq(AA, 60) substr(p4, 1, 150))
  for (i = 6; i <= 12; i++) fasta("prot.fa", sprintf("kvp_%04d unrelated protein", i), randSeq(AA, 200 + 10 * i))

  # Nucleotide database: plus and minus strand relatives, a two-exon coding
  # sequence (sum statistics in translated searches) and a reversed gene.
  fasta("nuc.fa", "kvn_0001 plus strand relative of dna one", randSeq(NT, 200) mutate(n1, NT, 0.05) randSeq(NT, 200))
  fasta("nuc.fa", "kvn_0002 minus strand relative of dna two", randSeq(NT, 100) revcomp(mutate(n2, NT, 0.08)) randSeq(NT, 100))
  fasta("nuc.fa", "kvn_0003 both strands of dna one",
        revcomp(substr(n1, 101, 300)) randSeq(NT, 150) substr(n1, 501, 250))
  fasta("nuc.fa", "kvn_0004 two exons of protein three",
        randSeq(NT, 150) backTranslate(substr(p3, 1, 90)) "GTAAGT" randSeq(NT, 300) "TTTCAG" backTranslate(substr(p3, 91)) randSeq(NT, 150))
  fasta("nuc.fa", "kvn_0005 reverse gene for protein two", randSeq(NT, 90) revcomp(backTranslate(mutate(p2, AA, 0.1))) randSeq(NT, 60))
  for (i = 6; i <= 10; i++) fasta("nuc.fa", sprintf("kvn_%04d unrelated dna", i), randSeq(NT, 600 + 50 * i))

  longName = "kvq_long_query_identifier_that_is_far_longer_than_usual_so_that_every_line_holding_it_has_to_wrap_somewhere"
  fasta("q_prot.fa", "kvq_0001 protein query one", p1)
  fasta("q_prot.fa", longName " protein query two with a description that goes well past the width of the report", p2)
  fasta("q_prot.fa", "kvq_0003 protein query three", p4)
  fasta("q_prot.fa", "kvq_0004 protein query four", p3)
  fasta("q_prot.fa", "kvq_0005 random protein without relatives", randSeq(AA, 150))

  fasta("q_nuc.fa", "kvq_0101 dna one", n1)
  fasta("q_nuc.fa", "kvq_0102 dna two", n2)
  fasta("q_nuc.fa", "kvq_0103 random dna without relatives", randSeq(NT, 300))

  fasta("q_blastx.fa", "kvq_0201 coding dna for protein one", randSeq(NT, 50) backTranslate(mutate(p1, AA, 0.1)) randSeq(NT, 40))
  fasta("q_blastx.fa", "kvq_0202 reverse coding dna for protein two", randSeq(NT, 31) revcomp(backTranslate(p2)) randSeq(NT, 20))

  fasta("q_tblastn.fa", "kvq_0301 protein three", p3)
  fasta("q_tblastn.fa", "kvq_0302 protein two", p2)

  fasta("q_tblastx.fa", "kvq_0401 recoded dna for protein three", randSeq(NT, 20) backTranslate(p3) randSeq(NT, 20))

  fasta("q_two_a.fa", "kvq_0501 protein query three", p4)
  fasta("q_two_a.fa", "kvq_0502 random protein without relatives", randSeq(AA, 120))
  fasta("q_two_b.fa", "kvq_0601 dna two", n2)
}
EOF
awk -v seed=20261215 -f "$here/../random-sequences.awk" -f gen.awk

makeblastdb -in prot.fa -dbtype prot -out prot -title "kelvo test proteins" >/dev/null
makeblastdb -in nuc.fa -dbtype nucl -out nuc -title "kelvo test nucleotides" >/dev/null

readme="$here/README.md"
version=$(blastp -version | head -1 | sed 's/^blastp: //')
{
  echo "# BLAST report fixtures"
  echo
  echo "Made by \`make-reports.sh\` (sequences generated from a fixed seed, databases built with"
  echo "\`makeblastdb\`) with BLAST+ $version from Debian's ncbi-blast+ package. One line per file:"
  echo "program, version, command."
  echo
} >"$readme"

# run <report file> <program> <arguments...>: runs one search, notes it in the README.
run() {
  local out=$1 prog=$2
  shift 2
  "$prog" -num_threads 1 "$@" >"$here/$out"
  echo "- \`$out\`: $prog $version, \`$prog -num_threads 1 $*\`" >>"$readme"
}
common=(-evalue 1e-3)
run blastp.txt blastp -query q_prot.fa -db prot "${common[@]}"
run blastn.txt blastn -query q_nuc.fa -db nuc "${common[@]}"
run blastx.txt blastx -query q_blastx.fa -db prot "${common[@]}"
run tblastn.txt tblastn -query q_tblastn.fa -db nuc "${common[@]}"
run tblastx.txt tblastx -query q_tblastx.fa -db nuc "${common[@]}"
run blastp-no-hitlist.txt blastp -query q_prot.fa -db prot -num_descriptions 0 "${common[@]}"
run blastp-wide.txt blastp -query q_prot.fa -db prot -line_length 150 "${common[@]}"

# Two reports in one file; the first ends with a query without hits.
blastp -num_threads 1 -query q_two_a.fa -db prot "${common[@]}" >"$work/a.txt"
blastn -num_threads 1 -query q_two_b.fa -db nuc "${common[@]}" >"$work/b.txt"
cat "$work/a.txt" "$work/b.txt" >"$here/two-reports.txt"
echo "- \`two-reports.txt\`: blastp $version then blastn $version, \`blastp -num_threads 1 -query q_two_a.fa -db prot ${common[*]}\` followed by \`blastn -num_threads 1 -query q_two_b.fa -db nuc ${common[*]}\`, concatenated" >>"$readme"
