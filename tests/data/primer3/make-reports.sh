#!/usr/bin/env bash
# Makes the primer-design fixtures of this folder with primer3_core from
# Debian's primer3 package (boulder-IO output) and eprimer3 from Debian's
# emboss package. The templates are generated from a fixed seed by
# ../seqgen.awk, so every run writes the same inputs.
#
# eprimer3 of EMBOSS 6.6 speaks the boulder tags of primer3 1.x, which the
# primer3_core of today refuses ("Missing SEQUENCE tag"): its report then
# holds the section headers without primers. It is kept as such. eprimer32
# is the front end for primer3 2.x; it runs primer3_core under the name
# that EMBOSS_PRIMER32_CORE gives. templates.fa is kept beside the reports:
# the tests check the primers against it.
#
# Usage: bash make-reports.sh        (writes the reports next to this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >gen.awk <<'AWK'
BEGIN {
  t1 = randSeq("ACGT", 420); t2 = randSeq("ACGT", 320)
  fasta("templates.fa", "kvt_0001 first template", t1)
  fasta("templates.fa", "kvt_0002 second template", t2)
  # Boulder-IO input: internal oligos for the first template only.
  print "SEQUENCE_ID=kvt_0001\nSEQUENCE_TEMPLATE=" t1 "\nPRIMER_NUM_RETURN=2\nPRIMER_PICK_INTERNAL_OLIGO=1\n=" > "templates.boulder"
  print "SEQUENCE_ID=kvt_0002\nSEQUENCE_TEMPLATE=" t2 "\nPRIMER_NUM_RETURN=3\nPRIMER_PICK_INTERNAL_OLIGO=0\n=" > "templates.boulder"
  # A third template too short for any product.
  fasta("three.fa", "kvt_0001 first template", t1)
  fasta("three.fa", "kvt_0002 second template", t2)
  fasta("three.fa", "kvt_0003 too short for a product", randSeq("ACGT", 40))
}
AWK
awk -v seed=20261218 -f "$here/../seqgen.awk" -f gen.awk

readme="$here/README.md"
p3version=$(primer3_core --about 2>&1 | head -1)
embossversion=$(embossversion -auto 2>/dev/null | head -1)
{
  echo "# Primer-design fixtures"
  echo
  echo "Made by \`make-reports.sh\` (templates generated from a fixed seed). One line per file:"
  echo "program, version, command."
  echo
} >"$readme"

primer3_core <templates.boulder >"$here/primer3.boulder"
echo "- \`primer3.boulder\`: primer3_core $p3version (Debian's primer3), \`primer3_core <templates.boulder >primer3.boulder\`" >>"$readme"
eprimer3 -auto -sequence templates.fa -numreturn 2 -outfile eprimer3.txt 2>/dev/null
mv eprimer3.txt "$here/eprimer3.txt"
echo "- \`eprimer3.txt\`: eprimer3 (EMBOSS $embossversion) driving primer3_core $p3version, \`eprimer3 -auto -sequence templates.fa -numreturn 2 -outfile eprimer3.txt\` (no primers: see make-reports.sh)" >>"$readme"

# eprimer32 <report file> <arguments...>: runs one design, notes it in the README.
export EMBOSS_PRIMER32_CORE
EMBOSS_PRIMER32_CORE=$(command -v primer3_core)
eprimer32() {
  local out=$1
  shift
  command eprimer32 -auto "$@" -outfile "$out" 2>/dev/null
  mv "$out" "$here/$out"
  echo "- \`$out\`: eprimer32 (EMBOSS $embossversion) driving primer3_core $p3version, \`eprimer32 -auto $* -outfile $out\`" >>"$readme"
}
eprimer32 eprimer32.txt -sequence templates.fa -numreturn 2
eprimer32 eprimer32-forward.txt -sequence templates.fa -numreturn 2 -task 2
eprimer32 eprimer32-reverse.txt -sequence templates.fa -numreturn 2 -task 3
# primer3 2.x names the internal oligo's tags otherwise than eprimer32 reads
# them: the report shows none.
eprimer32 eprimer32-probe.txt -sequence templates.fa -numreturn 2 -hybridprobe
eprimer32 eprimer32-explain.txt -sequence templates.fa -numreturn 2 -explainflag
eprimer32 eprimer32-regions.txt -sequence templates.fa -numreturn 3 -includedregion 20,300 \
  -targetregion 150,180 -excludedregion 200,210
eprimer32 eprimer32-short.txt -sequence three.fa -numreturn 1
cp templates.fa "$here/templates.fa"
