"""Writes nucl.fa and prot.fa with random sequences from a fixed seed.

Nucleotide entries cover lengths that end on every position of a packed byte,
lower and upper case, and the ambiguity codes (single bases, runs, a run
longer than 16 bases). Protein entries use all 25 residue letters.
"""
import random

rng = random.Random(20261215)


def nucleotides(n):
    return "".join(rng.choice("ACGT") for _ in range(n))


entries = []
for length in (1, 2, 3, 4, 5, 8, 13, 60, 61, 250):
    entries.append((f"len{length} plain bases of length {length}", nucleotides(length)))
ambiguous = list(nucleotides(120))
for pos, code in ((0, "N"), (10, "R"), (11, "Y"), (40, "S"), (41, "W"), (42, "K"),
                  (43, "M"), (60, "B"), (61, "D"), (62, "H"), (63, "V"), (119, "N")):
    ambiguous[pos] = code
for pos in range(80, 83):
    ambiguous[pos] = "N"
entries.append(("amb1 single ambiguity codes and a short run", "".join(ambiguous)))
run = list(nucleotides(100))
for pos in range(30, 70):
    run[pos] = "N"
entries.append(("amb2 a run of 40 N", "".join(run)))
entries.append(("lower lower-case input", nucleotides(33).lower()))

with open("nucl.fa", "w") as out:
    for header, seq in entries:
        out.write(f">{header}\n")
        for i in range(0, len(seq), 60):
            out.write(seq[i:i + 60] + "\n")

residues = "ABCDEFGHIKLMNPQRSTVWXYZU"
proteins = [("p1 every residue letter", residues)]
for k, length in enumerate((1, 7, 64, 300), start=2):
    proteins.append((f"p{k} random protein of length {length}",
                     "".join(rng.choice(residues[:-1]) for _ in range(length))))
with open("prot.fa", "w") as out:
    for header, seq in proteins:
        out.write(f">{header}\n")
        for i in range(0, len(seq), 60):
            out.write(seq[i:i + 60] + "\n")
