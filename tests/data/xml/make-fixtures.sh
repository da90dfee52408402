#!/usr/bin/env bash
# Makes the XML fixtures of the parser tests: BLAST XML reports (ncbi-blast+,
# -outfmt 5) of small made-up sequences, and copies of XML files that Debian
# packages ship. The hand-written documents (hand-*.xml) are kept as they are.
# Afterwards run tests/oracles/xml_events.py to refresh the expected events.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > subjects.fa <<'FASTA'
>subj1 first subject <with> markup & ampersand
ATGGCTAGCTAGGATCGATCGATGCTAGCTAGCTGATCGATCGTAGCTAGCTAGCTGATCGATGCTAGCTAGC
TAGCTAGGCTAGCTAGCTAGCTAGGATCGATTTAGCGCGATATCGCGCTAGCTAGGCTAGCATCGACTAGCA
>subj2 second subject
GGGCTAGCTAGGATCGATCGATGCTAGCTAGCTGATCCCCCGTAGCTAGCTAGCTGATCGATGCTAGCTAGC
TTTTTTTGCTAGCTAGCTAGCTAGGATCGATTTAGCGCGATATCGCGCTAGCTAGGCTAGCATCGACTAGCA
FASTA
cat > query.fa <<'FASTA'
>query1 "quoted" query
GATCGATCGATGCTAGCTAGCTGATCGATCGTAGCTAGCTAGCTGATCGATGCTAGCTAGCTAGCTAGGCTAG
>query2 no hits expected
ACGTACGTACGTACGTACGTACGTACGTACGTACGT
FASTA
makeblastdb -in subjects.fa -dbtype nucl -out subjects >/dev/null
blastn -task blastn -query query.fa -db subjects -dust no -outfmt 5 -evalue 10 -out "$here/blastn.xml"
cat > proteins.fa <<'FASTA'
>prot1 kinase-like protein
MASWKLLVLALLGCAVAQAKVTQEQLDKALKELEKEGNEKVAQLLEELAKKHGVKLAEVVKEAFEKG
>prot2 unrelated
MKKTAIAIAVALAGFATVAQAAPKDNTWYTGAKLGWSQYHDTGFINNNGPTHENQLGAGAFGGYQVN
FASTA
makeblastdb -in proteins.fa -dbtype prot -out proteins >/dev/null
printf '>p-query\nKLLVLALLGCAVAQAKVTQEQLDKALKELEKEGNEKV\n' > pquery.fa
blastp -query pquery.fa -db proteins -outfmt 5 -out "$here/blastp.xml"

cp /usr/share/dbus-1/system.conf "$here/debian-dbus-system.conf.xml"
cp /etc/fonts/fonts.conf "$here/debian-fonts.conf.xml"
cp /usr/share/polkit-1/actions/org.freedesktop.hostname1.policy "$here/debian-polkit-hostname1.xml"
cp /usr/share/mime/packages/emboss.xml "$here/debian-mime-emboss.xml"
