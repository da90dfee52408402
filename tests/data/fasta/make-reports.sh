#!/usr/bin/env bash
# Makes the FASTA-package report fixtures of this folder with the programs of
# Debian's fasta3 package. All sequences are generated here from a fixed seed
# (random-sequences.awk, one folder up), so every run writes the same inputs; the
# reports differ only where the programs change between versions (and in the
# statistics, which come from shuffled sequences).
#
# Usage: bash make-reports.sh        (writes *.txt next to this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >gen.awk <<'EOF'
BEGIN {
  AA = "ACDEFGHIKLMNPQRSTVWY"; NT = "ACGT"
  initCodons()

  p1 = randSeq(AA, 320); p2 = randSeq(AA, 250); p3 = randSeq(AA, 180)
  n1 = randSeq(NT, 600); n2 = randSeq(NT, 400)

  # Protein library: close and distant relatives, a gapped one, one holding
  # two copies of a part of query two (two alignments with one subject).
  fasta("prot.fa", "kvp_0001 close relative of query one", mutate(p1, AA, 0.15))
  fasta("prot.fa", "kvp_0002 distant relative of query one", mutate(p1, AA, 0.45))
  g = mutate(p3, AA, 0.15)
  fasta("prot.fa", "kvp_0003 gapped relative of query three", substr(g, 1, 70) randSeq(AA, 8) substr(g, 71, 60) substr(g, 140))
  fasta("prot.fa", "kvp_0004 two copies of a part of query two", substr(p2, 1, 120) randSeq(AA, 50) mutate(substr(p2, 1, 120), AA, 0.1))
  for (i = 5; i <= 10; i++) fasta("prot.fa", sprintf("kvp_%04d unrelated protein", i), randSeq(AA, 150 + 10 * i))

  # DNA library: relatives on the plus and the minus strand, coding sequences
  # for the translated searches.
  fasta("nuc.fa", "kvn_0001 plus strand relative of dna one", randSeq(NT, 100) mutate(n1, NT, 0.05) randSeq(NT, 100))
  fasta("nuc.fa", "kvn_0002 minus strand relative of dna two", randSeq(NT, 80) revcomp(mutate(n2, NT, 0.08)) randSeq(NT, 60))
  fasta("nuc.fa", "kvn_0003 coding sequence for protein three", randSeq(NT, 40) backTranslate(mutate(p3, AA, 0.1)) randSeq(NT, 50))
  fasta("nuc.fa", "kvn_0004 reverse coding sequence for protein two", randSeq(NT, 31) revcomp(backTranslate(mutate(p2, AA, 0.1))) randSeq(NT, 20))
  for (i = 5; i <= 7; i++) fasta("nuc.fa", sprintf("kvn_%04d unrelated dna", i), randSeq(NT, 500 + 50 * i))

  fasta("q_prot.fa", "kvq_0001 protein query one", p1)
  fasta("q_prot.fa", "kvq_0002 protein query two", p2)
  fasta("q_prot.fa", "kvq_0003 random protein without relatives", randSeq(AA, 120))
  fasta("q_prot.fa", "q4 protein query three under a short name", p3)

  fasta("q_nuc.fa", "kvq_0101 dna one", n1)
  fasta("q_nuc.fa", "kvq_0102 dna two", n2)

  fasta("q_fastx.fa", "kvq_0201 coding dna for protein three", randSeq(NT, 20) backTranslate(mutate(p3, AA, 0.1)) randSeq(NT, 40))
  fasta("q_fastx.fa", "kvq_0202 reverse coding dna for protein two", randSeq(NT, 25) revcomp(backTranslate(p2)) randSeq(NT, 30))
}
EOF
awk -v seed=20261215 -f "$here/../random-sequences.awk" -f gen.awk

readme="$here/README.md"
# The version line of a report, e.g. "36.3.8i Nov, 2022".
version=$(fasta36 -q q_prot.fa prot.fa | sed -n 's/^ *version \(.*\)$/\1/p' | head -1)
{
  echo "# FASTA-package report fixtures"
  echo
  echo "Made by \`make-reports.sh\` (sequences generated from a fixed seed) with the programs of"
  echo "Debian's fasta3 package, version $version. One line per file: program, version, command."
  echo
} >"$readme"

# run <report file> <program> <arguments...>: runs one search, notes it in the README.
run() {
  local out=$1 prog=$2
  shift 2
  "$prog" "$@" >"$here/$out"
  echo "- \`$out\`: $prog $version, \`$prog $*\`" >>"$readme"
}
# -E keeps the unrelated subjects out, so that a query without relatives
# reports no hits. -k 0 takes the statistics from the library itself instead
# of shuffled sequences (random each run), so that every run writes the same
# reports.
run fasta-prot.txt fasta36 -q -E 0.01 -k 0 q_prot.fa prot.fa
run fasta-dna.txt fasta36 -q -E 0.01 -k 0 q_nuc.fa nuc.fa
run ssearch.txt ssearch36 -q -E 0.01 -k 0 q_prot.fa prot.fa
run fastx.txt fastx36 -q -E 0.01 -k 0 q_fastx.fa prot.fa
run tfastx.txt tfastx36 -q -E 0.01 -k 0 q_prot.fa nuc.fa
run fasta-wide.txt fasta36 -q -E 0.01 -k 0 -w 100 q_prot.fa prot.fa

# The output layouts (-m): 1 marks differences instead of identities, 9, 9c,
# 9C and 9i add columns to the best-scores list, 10 writes key:value lines.
for m in 1 9 9c 9i 10; do
  run "fasta-prot-m$m.txt" fasta36 -q -E 0.01 -k 0 -m "$m" q_prot.fa prot.fa
  run "fasta-dna-m$m.txt" fasta36 -q -E 0.01 -k 0 -m "$m" q_nuc.fa nuc.fa
  run "ssearch-m$m.txt" ssearch36 -q -E 0.01 -k 0 -m "$m" q_prot.fa prot.fa
  run "fastx-m$m.txt" fastx36 -q -E 0.01 -k 0 -m "$m" q_fastx.fa prot.fa
  run "tfastx-m$m.txt" tfastx36 -q -E 0.01 -k 0 -m "$m" q_prot.fa nuc.fa
done
run fasta-prot-m9C.txt fasta36 -q -E 0.01 -k 0 -m 9C q_prot.fa prot.fa

# Without alignments (-d 0) no blank line ends a best-scores list.
run fasta-prot-d0.txt fasta36 -q -E 0.01 -k 0 -d 0 q_prot.fa prot.fa
run fasta-prot-d0-m9c.txt fasta36 -q -E 0.01 -k 0 -d 0 -m 9c q_prot.fa prot.fa
run ssearch-d0.txt ssearch36 -q -E 0.01 -k 0 -d 0 q_prot.fa prot.fa
run fastx-d0.txt fastx36 -q -E 0.01 -k 0 -d 0 q_fastx.fa prot.fa
run tfastx-d0.txt tfastx36 -q -E 0.01 -k 0 -d 0 q_prot.fa nuc.fa

# A large -E lists and aligns every library sequence, down to chance hits.
# Fewer queries keep these reports small.
awk '/^>/ { n++ } n == 2 || n == 3' q_prot.fa >q_two.fa
awk '/^>/ { n++ } n == 3' q_prot.fa >q_random.fa
run fasta-prot-E1000.txt fasta36 -q -E 1000 -k 0 q_two.fa prot.fa
run fasta-dna-E10.txt fasta36 -q -E 10 -k 0 q_nuc.fa nuc.fa
run ssearch-E1000.txt ssearch36 -q -E 1000 -k 0 q_random.fa prot.fa
run fastx-E1000.txt fastx36 -q -E 1000 -k 0 q_fastx.fa prot.fa
run tfastx-E1000.txt tfastx36 -q -E 1000 -k 0 q_two.fa nuc.fa

# Other programs of the package, whose reports the reader refuses: global and
# glocal searches and local alignments of two sequences.
run ggsearch.txt ggsearch36 -q -E 1000 -k 0 q_two.fa prot.fa
run glsearch.txt glsearch36 -q -E 1000 -k 0 q_two.fa prot.fa
run lalign.txt lalign36 -q q_random.fa q_two.fa
