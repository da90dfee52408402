#!/usr/bin/env bash
# Makes the ACE assembly fixtures of this folder with mira from Debian's
# mira-assembler package: de-novo assemblies of simulated error-free reads
# (300 bases every 60 bases, on random strands) of random genomes, which the
# generator ../seqgen.awk makes from a fixed seed.
#
# - assembly.ace: two genomes, short read names.
# - long-names.ace: three genomes under a 41-character project name (contig
#   names of 44 characters), reads named as sequencers name them (57
#   characters), some longer still (97) and some short.
#
# Usage: bash make-reports.sh        (writes the .ace files next to this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# layout=short: two genomes, reads r0001 ...; layout=long: three genomes,
# reads named as a sequencer names them, every third with a further suffix,
# every fifth short.
cat >gen.awk <<'AWK'
function readName(n, k,   name) {
  if (layout != "long") return sprintf("r%04d", n)
  name = sprintf("KVSIM-M04242:00000047:000000000-KVACE:1:%04d:%05d:%06d", 1100 + k, 10000 + n * 7, n)
  if (n % 3 == 0) name = name "_with_a_further_long_suffix_that_goes_on"
  if (n % 5 == 0) name = sprintf("kvr%04d", n)
  return name
}
BEGIN {
  if (layout == "long") { genomes = split("900 720 600", size, " ") }
  else { genomes = split("1500 1200", size, " ") }
  for (k = 1; k <= genomes; k++) g[k] = randSeq("ACGT", size[k])
  quality = ""; for (i = 0; i < 300; i++) quality = quality "I"
  n = 0
  for (k = 1; k <= genomes; k++)
    for (pos = 1; pos + 300 <= length(g[k]); pos += 60) {
      r = substr(g[k], pos, 300)
      if (rnd() < 0.5) r = revcomp(r)
      n++
      printf("@%s\n%s\n+\n%s\n", readName(n, k), r, quality) > "reads.fastq"
    }
}
AWK

# assemble <layout> <project> <extra mira parameters> <fixture>: simulates
# the reads in a folder of their own and copies the assembly's ACE file.
assemble() {
  local layout=$1 project=$2 extra=$3 fixture=$4
  mkdir "$layout"
  (
    cd "$layout"
    awk -v seed=20261219 -v layout="$layout" -f "$here/../seqgen.awk" -f ../gen.awk
    cat >manifest.conf <<CONF
project = $project
job = genome,denovo,accurate
parameters = -GE:not=1 $extra-OUT:output_result_ace=yes
readgroup = simulated
data = reads.fastq
technology = text
CONF
    mira manifest.conf >mira.log 2>&1 || { tail -40 mira.log; exit 1; }
    cp "${project}_assembly/${project}_d_results/${project}_out.ace" "$here/$fixture"
  )
}
assemble short kvace "" assembly.ace
# mira stops at read names over 40 characters unless told to go on.
assemble long kvace_simulated_assembly_long_contig_name "-NW:cmrnl=no " long-names.ace

version=$(mira --version 2>&1 | head -1)
{
  echo "# ACE assembly fixtures"
  echo
  echo "Made by \`make-reports.sh\` (reads simulated from a fixed seed) with mira $version from"
  echo "Debian's mira-assembler package. One line per file: program, version, command."
  echo
  echo "- \`assembly.ace\`: mira $version, \`mira manifest.conf\` (manifest in make-reports.sh,"
  echo "  project kvace; the file is the assembly's \`kvace_out.ace\`)"
  echo "- \`long-names.ace\`: mira $version, \`mira manifest.conf\` (project"
  echo "  kvace_simulated_assembly_long_contig_name, with -NW:cmrnl=no for read names over 40"
  echo "  characters)"
} >"$here/README.md"
