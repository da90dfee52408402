#!/usr/bin/env bash
# Makes the ACE assembly fixture of this folder with mira from Debian's
# mira-assembler package: a de-novo assembly of simulated error-free reads
# (300 bases every 60 bases, on random strands) of two random genomes, which
# the generator ../seqgen.awk makes from a fixed seed.
#
# Usage: bash make-reports.sh        (writes assembly.ace next to this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >gen.awk <<'AWK'
BEGIN {
  g[1] = randSeq("ACGT", 1500); g[2] = randSeq("ACGT", 1200)
  quality = ""; for (i = 0; i < 300; i++) quality = quality "I"
  n = 0
  for (k = 1; k <= 2; k++)
    for (pos = 1; pos + 300 <= length(g[k]); pos += 60) {
      r = substr(g[k], pos, 300)
      if (rnd() < 0.5) r = revcomp(r)
      printf("@r%04d\n%s\n+\n%s\n", ++n, r, quality) > "reads.fastq"
    }
}
AWK
awk -v seed=20261219 -f "$here/../seqgen.awk" -f gen.awk

cat >manifest.conf <<'CONF'
project = kvace
job = genome,denovo,accurate
parameters = -GE:not=1 -OUT:output_result_ace=yes
readgroup = simulated
data = reads.fastq
technology = text
CONF
mira manifest.conf >mira.log 2>&1 || { tail -40 mira.log; exit 1; }
cp kvace_assembly/kvace_d_results/kvace_out.ace "$here/assembly.ace"

version=$(mira --version 2>&1 | head -1)
{
  echo "# ACE assembly fixture"
  echo
  echo "Made by \`make-reports.sh\` (reads simulated from a fixed seed) with mira $version from"
  echo "Debian's mira-assembler package. One line per file: program, version, command."
  echo
  echo "- \`assembly.ace\`: mira $version, \`mira manifest.conf\` (manifest in make-reports.sh;"
  echo "  the file is the assembly's \`kvace_out.ace\`)"
} >"$here/README.md"
