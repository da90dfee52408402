#!/usr/bin/env bash
# Makes the HMMER report fixtures of this folder with the programs of Debian's
# hmmer package. All sequences are generated here from a fixed seed
# (random-sequences.awk, one folder up): two families of ungapped related sequences
# (read by hmmbuild as aligned FASTA) give two profiles, and the targets hold
# copies of them, so every run writes the same inputs. Two DNA motifs, with
# copies on both strands of the targets, serve the nucleotide search.
#
# Usage: bash make-reports.sh        (writes *.txt next to this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >gen.awk <<'EOF'
BEGIN {
  AA = "ACDEFGHIKLMNPQRSTVWY"
  d1 = randSeq(AA, 70); d2 = randSeq(AA, 160)
  for (i = 1; i <= 8; i++) fasta("fam1.fa", "fam1_" i, mutate(d1, AA, 0.2))
  for (i = 1; i <= 8; i++) fasta("fam2.fa", "fam2_" i, mutate(d2, AA, 0.2))

  # Targets: one and two copies of the short domain, both domains, the long
  # domain alone (no description), and unrelated sequences.
  fasta("targets.fa", "kvt_0001 one copy of domain one", randSeq(AA, 30) mutate(d1, AA, 0.25) randSeq(AA, 40))
  fasta("targets.fa", "kvt_0002 two copies of domain one", randSeq(AA, 20) mutate(d1, AA, 0.2) randSeq(AA, 50) mutate(d1, AA, 0.3) randSeq(AA, 10))
  fasta("targets.fa", "kvt_0003 domain two and domain one", randSeq(AA, 10) mutate(d2, AA, 0.2) randSeq(AA, 30) mutate(d1, AA, 0.2))
  fasta("targets.fa", "kvt_0004", mutate(d2, AA, 0.3))
  for (i = 5; i <= 9; i++) fasta("targets.fa", sprintf("kvt_%04d unrelated protein", i), randSeq(AA, 150))

  fasta("queries.fa", "kvq_0001 query with both domains", randSeq(AA, 10) mutate(d2, AA, 0.15) randSeq(AA, 30) mutate(d1, AA, 0.15))
  fasta("queries.fa", "kvq_0002 random protein", randSeq(AA, 120))
  fasta("random.fa", "kvq_0003 random protein", randSeq(AA, 140))

  NT = "ACGT"
  m1 = randSeq(NT, 120); m2 = randSeq(NT, 90)
  fasta("dna-queries.fa", "kvn_q1 motif one", mutate(m1, NT, 0.1))
  fasta("dna-queries.fa", "kvn_q2 motif two", mutate(m2, NT, 0.1))
  fasta("dna-queries.fa", "kvn_q3 random DNA", randSeq(NT, 80))
  fasta("dna-targets.fa", "kvn_t1 motif one on both strands", randSeq(NT, 200) mutate(m1, NT, 0.15) randSeq(NT, 300) revcomp(mutate(m1, NT, 0.15)) randSeq(NT, 100))
  fasta("dna-targets.fa", "kvn_t2 motif two", randSeq(NT, 50) mutate(m2, NT, 0.1) randSeq(NT, 70))
  fasta("dna-targets.fa", "kvn_t3 random DNA", randSeq(NT, 400))
  for (i = 1; i <= 6; i++) fasta("dna-fam.fa", "kvn_f" i, mutate(m1, NT, 0.1))
}
EOF
awk -v seed=20261215 -f "$here/../random-sequences.awk" -f gen.awk

hmmbuild -n dom1 --amino dom1.hmm fam1.fa >hmmbuild.txt
hmmbuild -n dom2 --amino dom2.hmm fam2.fa >/dev/null
cat dom1.hmm dom2.hmm >doms.hmm
cat dom2.hmm dom1.hmm >doms-long-first.hmm
hmmpress doms.hmm >/dev/null
hmmbuild -n motif1 --dna motif1.hmm dna-fam.fa >/dev/null
hmmpress motif1.hmm >/dev/null

readme="$here/README.md"
version=$(hmmsearch -h | sed -n 's/^# HMMER \([^ ]*\).*/\1/p')
{
  echo "# HMMER report fixtures"
  echo
  echo "Made by \`make-reports.sh\` (sequences generated from a fixed seed, profiles built with"
  echo "\`hmmbuild\`) with HMMER $version from Debian's hmmer package. One line per file: program,"
  echo "version, command. Runs differ only in the CPU time lines."
  echo
} >"$readme"

# run <report file> <program> <arguments...>: runs one search, notes it in the README.
run() {
  local out=$1 prog=$2
  shift 2
  "$prog" --cpu 1 "$@" >"$here/$out"
  echo "- \`$out\`: $prog $version, \`$prog --cpu 1 $*\`" >>"$readme"
}
run hmmsearch.txt hmmsearch dom1.hmm targets.fa
# Two queries; the first has alignments longer than one block.
run hmmsearch-two-queries.txt hmmsearch doms-long-first.hmm targets.fa
run hmmscan.txt hmmscan doms.hmm queries.fa
run hmmscan-no-hits.txt hmmscan doms.hmm random.fa
run phmmer.txt phmmer queries.fa targets.fa
# Without alignments; and with the filters off and wide thresholds (hits and
# domains below the inclusion threshold), alignments on one line each.
run hmmsearch-noali.txt hmmsearch --noali doms.hmm targets.fa
run hmmsearch-wide.txt hmmsearch --max -E 1000 --domE 1000 --notextw doms.hmm targets.fa
# Search rounds: the first query takes three (with targets entering the
# alignment late and an inclusion threshold in the hit list), the second one.
run jackhmmer.txt jackhmmer --incE 1e-30 -E 10 --domE 10 queries.fa targets.fa
# Stopped after two rounds: the last one marks a target entering the alignment.
run jackhmmer-two-rounds.txt jackhmmer -N 2 --incE 1e-30 -E 10 --domE 10 queries.fa targets.fa
# Nucleotide search: three queries, hits on both strands.
run nhmmer.txt nhmmer dna-queries.fa dna-targets.fa
run nhmmscan.txt nhmmscan motif1.hmm dna-targets.fa

# The log of a pipeline: hmmbuild's report, then the search it fed.
hmmsearch --cpu 1 dom1.hmm targets.fa >search.txt
cat hmmbuild.txt search.txt >"$here/hmmbuild-then-hmmsearch.txt"
echo "- \`hmmbuild-then-hmmsearch.txt\`: hmmbuild $version then hmmsearch $version, \`hmmbuild -n dom1 --amino dom1.hmm fam1.fa\` followed by \`hmmsearch --cpu 1 dom1.hmm targets.fa\`, concatenated" >>"$readme"
