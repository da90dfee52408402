#!/bin/bash
# Makes the database fixtures of the database reader's tests: sequences from a
# fixed seed (make_sequences.py), then makeblastdb (Debian package ncbi-blast+)
# in the version 4 layout, one nucleotide and one protein database.
#
#   bash tests/data/blastdb/make_fixtures.sh     (from anywhere)
set -euo pipefail
cd "$(dirname "$0")"
python3 make_sequences.py
rm -f nucl.n* prot.p*
makeblastdb -in nucl.fa -dbtype nucl -out nucl -title "fixture nucleotides" -blastdb_version 4 >/dev/null
makeblastdb -in prot.fa -dbtype prot -out prot -title "fixture proteins" -blastdb_version 4 >/dev/null
# keep only the index, header and sequence files
for f in nucl.* prot.*; do
  case "$f" in *.fa | *.nin | *.nhr | *.nsq | *.pin | *.phr | *.psq) ;; *) rm -f "$f" ;; esac
done
ls nucl.* prot.*
