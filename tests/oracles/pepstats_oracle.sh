#!/bin/bash
# Cross-check of the protein properties with EMBOSS pepstats (Debian package
# emboss): molecular weight and the absorbance of a 1 mg/ml solution for the
# proteins of seqprop_expected.tsv.
#
#   bash tests/oracles/pepstats_oracle.sh     (from the repository root)
#
# Writes tests/oracles/pepstats_expected.tsv: name, molecular weight,
# absorbance (reduced), isoelectric point as pepstats prints them.
set -euo pipefail
in=tests/oracles/seqprop_expected.tsv
out=tests/oracles/pepstats_expected.tsv
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "# made by tests/oracles/pepstats_oracle.sh with $(pepstats -version 2>&1 | tail -1)" >"$out"
grep -v '^#' "$in" | while IFS=$'\t' read -r name seq _; do
  printf '>%s\n%s\n' "$name" "$seq" >"$tmp/p.fa"
  pepstats -sequence "$tmp/p.fa" -outfile "$tmp/p.out" -auto
  mw=$(sed -n 's/^Molecular weight = *\([0-9.]*\).*/\1/p' "$tmp/p.out")
  a280=$(sed -n 's/^A280 Extinction Coefficients 1mg\/ml = *\([0-9.]*\).*/\1/p' "$tmp/p.out")
  pi=$(sed -n 's/^Isoelectric Point = *\([0-9.]*\).*/\1/p' "$tmp/p.out")
  printf '%s\t%s\t%s\t%s\n' "$name" "$mw" "$a280" "$pi" >>"$out"
done
