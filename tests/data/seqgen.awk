# Sequence generator shared by the fixture scripts of this folder: a
# Park-Miller generator seeded with -v seed=N, so every run writes the same
# sequences.
function rnd() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
function pick(alphabet) { return substr(alphabet, int(rnd() * length(alphabet)) + 1, 1) }
function randSeq(alphabet, n,   s, i) { s = ""; for (i = 0; i < n; i++) s = s pick(alphabet); return s }
# Substitutes, deletes and inserts (one to three letters) at the given rate.
function mutate(seq, alphabet, rate,   s, i, c, r) {
  s = ""
  for (i = 1; i <= length(seq); i++) {
    c = substr(seq, i, 1); r = rnd()
    if (r < rate / 3) s = s pick(alphabet)
    else if (r < rate / 2) s = s
    else if (r < rate * 2 / 3) s = s c randSeq(alphabet, 1 + int(rnd() * 3))
    else s = s c
  }
  return s
}
function revcomp(seq,   s, i) {
  s = ""
  for (i = length(seq); i >= 1; i--) s = s substr("TGCA", index("ACGT", substr(seq, i, 1)), 1)
  return s
}
function fasta(file, header, seq,   i) {
  print ">" header > file
  for (i = 1; i <= length(seq); i += 60) print substr(seq, i, 60) > file
}
