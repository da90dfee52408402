# Helpers shared by the fixture scripts (tests/data/*/make-reports.sh): random
# sequences from a fixed seed (Park-Miller generator), so that every run of a
# script writes the same inputs. The caller sets the variable seed (-v seed=N).
function rnd() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
function pick(alphabet) { return substr(alphabet, int(rnd() * length(alphabet)) + 1, 1) }
function randSeq(alphabet, n,   s, i) { s = ""; for (i = 0; i < n; i++) s = s pick(alphabet); return s }
# Replaces a share of the positions by random letters.
function mutate(seq, alphabet, rate,   s, i, c) {
  s = ""
  for (i = 1; i <= length(seq); i++) { c = substr(seq, i, 1); s = s (rnd() < rate ? pick(alphabet) : c) }
  return s
}
function revcomp(seq,   s, i, c) {
  s = ""
  for (i = length(seq); i >= 1; i--) { c = substr(seq, i, 1); s = s substr("TGCA", index("ACGT", c), 1) }
  return s
}
function initCodons() {
  codons["A"] = "GCT,GCC,GCA,GCG"; codons["C"] = "TGT,TGC"; codons["D"] = "GAT,GAC"
  codons["E"] = "GAA,GAG"; codons["F"] = "TTT,TTC"; codons["G"] = "GGT,GGC,GGA,GGG"
  codons["H"] = "CAT,CAC"; codons["I"] = "ATT,ATC,ATA"; codons["K"] = "AAA,AAG"
  codons["L"] = "TTA,TTG,CTT,CTC,CTA,CTG"; codons["M"] = "ATG"; codons["N"] = "AAT,AAC"
  codons["P"] = "CCT,CCC,CCA,CCG"; codons["Q"] = "CAA,CAG"; codons["R"] = "CGT,CGC,CGA,CGG,AGA,AGG"
  codons["S"] = "TCT,TCC,TCA,TCG,AGT,AGC"; codons["T"] = "ACT,ACC,ACA,ACG"
  codons["V"] = "GTT,GTC,GTA,GTG"; codons["W"] = "TGG"; codons["Y"] = "TAT,TAC"
}
# A DNA sequence that translates to the protein, with random codon choice
# (initCodons first).
function backTranslate(prot,   s, i, n, list) {
  s = ""
  for (i = 1; i <= length(prot); i++) {
    n = split(codons[substr(prot, i, 1)], list, ",")
    s = s list[int(rnd() * n) + 1]
  }
  return s
}
function fasta(file, header, seq,   i) {
  print ">" header > file
  for (i = 1; i <= length(seq); i += 60) print substr(seq, i, 60) > file
}
