#!/bin/bash
# Makes the database fixtures of the database reader's tests: sequences from a
# fixed seed (make_sequences.py), then makeblastdb (Debian package ncbi-blast+)
# in the version 4 layout, one nucleotide and one protein database.
#
#   bash tests/data/blastdb/make_fixtures.sh     (from anywhere)
#
# With --titles DIR it makes, in DIR, the databases of entry titles from 0 to
# 70 000 bytes instead (too large to keep in git; the tests make them at run
# time): titles.fa, then protein and nucleotide databases in the layouts of
# versions 4 and 5 (prot-v4, prot-v5, nucl-v4, nucl-v5), and for each the
# titles and sequences as blastdbcmd reads them (<db>.titles, <db>.seqs, one
# entry a line).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--titles" ]; then
  out=${2:?usage: make_fixtures.sh --titles DIR}
  cd "$out"
  # Title lengths on both sides of every length-field size (1, 2 and 3
  # length bytes) and of the lengths whose low bytes are zero. Each title
  # starts with its length and goes on with numbered words, so a shifted or
  # cut title shows.
  awk 'function words(n,   s, i) { s = ""; for (i = 1; length(s) < n; i++) s = s " w" i; return substr(s, 1, n) }
    BEGIN {
      split("0 1 10 127 128 129 255 256 257 512 768 1024 65535 65536 65537 70000", lengths, " ")
      aa = "ACDEFGHIKLMNPQRSTVWY"; nt = "ACGTACGTNRYACGT"
      for (i = 1; i in lengths; i++) {
        n = lengths[i]
        # Nucleotides keep their identifiers (-parse_seqids): the title is
        # what follows the identifier.
        title = n == 0 ? "" : substr("L" n words(n), 1, n)
        print ">lcl|n" i (n == 0 ? "" : " " title) > "nucl.fa"
        seq = ""; for (j = 0; j < 7 + 3 * i; j++) seq = seq substr(nt, (j * 7 + i) % length(nt) + 1, 1)
        print seq > "nucl.fa"
        # Proteins without -parse_seqids: the whole line is the title.
        if (n == 0) continue
        print ">" title > "prot.fa"
        seq = ""; for (j = 0; j < 5 + 2 * i; j++) seq = seq substr(aa, (j * 3 + i) % length(aa) + 1, 1)
        print seq > "prot.fa"
      }
    }' /dev/null
  # Database titles of some lengths too (they are skipped in the index).
  long=$(awk 'BEGIN { s = ""; while (length(s) < 70000) s = s "database title "; print substr(s, 1, 70000) }')
  for v in 4 5; do
    makeblastdb -in prot.fa -dbtype prot -out prot-v$v -title "$long" -blastdb_version $v >/dev/null
    makeblastdb -in nucl.fa -dbtype nucl -out nucl-v$v -title "nucleotide titles" -parse_seqids \
      -blastdb_version $v >/dev/null
  done
  for db in prot-v4 prot-v5 nucl-v4 nucl-v5; do
    blastdbcmd -db "$db" -entry all -outfmt %t >"$db.titles"
    blastdbcmd -db "$db" -entry all -outfmt %s >"$db.seqs"
  done
  exit 0
fi

cd "$here"
python3 make_sequences.py
rm -f nucl.n* prot.p*
makeblastdb -in nucl.fa -dbtype nucl -out nucl -title "fixture nucleotides" -blastdb_version 4 >/dev/null
makeblastdb -in prot.fa -dbtype prot -out prot -title "fixture proteins" -blastdb_version 4 >/dev/null
# keep only the index, header and sequence files
for f in nucl.* prot.*; do
  case "$f" in *.fa | *.nin | *.nhr | *.nsq | *.pin | *.phr | *.psq) ;; *) rm -f "$f" ;; esac
done
ls nucl.* prot.*
