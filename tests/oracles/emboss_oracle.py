#!/usr/bin/env python3
"""Expected values for the sequence tests, computed by EMBOSS programs.

Needs Debian's `emboss` package (needle, water, transeq, revseq, seqret).
Writes, next to this script:
  emboss-sequtil.tsv  kind, input, expected   (transeq frame 1, revseq, the
                      "Check:" value of seqret's GCG output)
  emboss-align.tsv    one needle/water run a line (columns in its header)
The DNA runs use emboss-dna.mat, which gives 5 for equal bases, -2 against
N and -4 otherwise; protein runs use EMBOSS's EBLOSUM62.

Run:  python3 tests/oracles/emboss_oracle.py
"""
import os
import random
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DNA_MATRIX = os.path.join(HERE, "emboss-dna.mat")


def emboss(program, *args, cwd=None):
    run = subprocess.run([program, *args, "-auto", "-outfile" if program in ("needle", "water")
                          else "-outseq", "stdout"], capture_output=True, text=True, cwd=cwd,
                         check=True)
    return run.stdout


def fasta_records(text):
    records, current = [], None
    for line in text.splitlines():
        if line.startswith(">"):
            current = []
            records.append(current)
        elif current is not None:
            current.append(line.strip())
    return ["".join(r) for r in records]


def write_dna_matrix():
    letters = "ACGTN"
    with open(DNA_MATRIX, "w") as out:
        out.write("# 5 for equal bases, -2 against N, -4 otherwise\n")
        out.write("   " + "  ".join(letters) + "\n")
        for a in letters:
            row = [5 if a == b else (-2 if "N" in (a, b) else -4) for b in letters]
            out.write(a + " " + " ".join("%2d" % v for v in row) + "\n")


def sequtil_rows():
    rng = random.Random(6)
    rows = []
    dna = ["atgaaatag", "atgcc", "atgc", "ATGGCNTTYTGGTAA", "augucuuga",
           "tgytttgaygargcnggncaygcnathaarcarathtcnacngtntggtaytar",
           "".join(rng.choice("acgt") for _ in range(301)),
           "".join(rng.choice("acgtnry") for _ in range(98))]
    for s in dna:
        rows.append(("transeq", s, fasta_records(emboss("transeq", "-sequence", "asis::" + s,
                                                        "-frame", "1", "-table", "0"))[0]))
    for s in ["aCgTn", "acgtumrwsykvhdbn", "ACGTUMRWSYKVHDBN", "".join(rng.choice("acgt")
                                                                     for _ in range(120))]:
        rows.append(("revseq", s, fasta_records(emboss("revseq", "-sequence", "asis::" + s))[0]))
    for s in ["A", "AA", "ACDEFGHIKLMNPQ", "acgtacgtnn", "".join(rng.choice("ACDEFGHIKLMNPQRSTVWY")
                                                                 for _ in range(2000))]:
        out = emboss("seqret", "-sequence", "asis::" + s, "-osformat", "gcg")
        rows.append(("gcgcheck", s, re.search(r"Check: *(\d+)", out).group(1)))
    with open(os.path.join(HERE, "emboss-sequtil.tsv"), "w") as f:
        f.write("# kind\tinput\texpected (made by emboss_oracle.py)\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


def mutate(rng, seq, alphabet, rate):
    out = []
    for c in seq:
        r = rng.random()
        if r < rate:
            out.append(rng.choice(alphabet))
        elif r < rate * 1.4:
            continue
        elif r < rate * 1.8:
            out.append(c + "".join(rng.choice(alphabet) for _ in range(rng.randint(1, 4))))
        else:
            out.append(c)
    return "".join(out)


def align(program, nuc, a, b, gap_open, gap_ext, end_weight, end_open, end_ext, workdir):
    """Score and aligned strings (gaps as '.') of one EMBOSS run."""
    files = []
    for name, seq in (("a", a), ("b", b)):
        path = os.path.join(workdir, name + ".fa")
        with open(path, "w") as f:
            f.write(">%s\n%s\n" % (name, seq))
        files.append(path)
    args = ["-asequence", files[0], "-bsequence", files[1], "-gapopen", str(gap_open),
            "-gapextend", str(gap_ext)]
    if program == "needle":
        args += ["-endweight", "-endopen", str(end_open), "-endextend", str(end_ext)] \
            if end_weight else ["-noendweight"]
    if nuc:
        args += ["-datafile", DNA_MATRIX, "-snucleotide1", "-snucleotide2"]
    else:
        args += ["-sprotein1", "-sprotein2"]
    score = float(re.search(r"\(([-0-9.]+)\)", emboss(program, *args, "-aformat", "score"))
                  .group(1))
    aligned = fasta_records(emboss(program, *args, "-aformat", "fasta"))
    return score, aligned[0].replace("-", "."), aligned[1].replace("-", ".")


def align_rows():
    rng = random.Random(42)
    protein, dna = "ACDEFGHIKLMNPQRSTVWY", "acgt"
    cases = [  # (nucleotide, a, b, open, ext, endweight, end open, end ext)
        (1, "acgt", "acgt", 10, 0.5, 0, 0, 0),
        (1, "acgtacgt", "acgacgt", 10, 0.5, 1, 10, 0.5),
        (1, "acgtt", "cgt", 10, 0.5, 0, 0, 0),
        (0, "W", "W", 10, 0.5, 0, 0, 0),
        (0, "ACDEFGHIK", "DEFGH", 10, 0.5, 0, 0, 0),
        (0, "ACDEFGHIK", "DEFGH", 10, 0.5, 1, 10, 0.5),
    ]
    for k in range(14):
        a = "".join(rng.choice(protein) for _ in range(rng.randint(20, 90)))
        b = mutate(rng, a, protein, rng.choice([0.05, 0.15, 0.3]))
        if k % 3 == 0:  # overhangs that make end gaps matter
            b = "".join(rng.choice(protein) for _ in range(rng.randint(1, 8))) + b[5:]
        params = rng.choice([(10, 0.5, 0, 0, 0), (10, 0.5, 1, 10, 0.5), (5, 1, 1, 2, 0.5),
                             (12, 2, 1, 6, 1), (8, 0.5, 0, 0, 0)])
        cases.append((0, a if k % 4 else a.lower(), b, *params))
    for k in range(12):
        a = "".join(rng.choice(dna + ("n" if k % 3 == 0 else "")) for _ in range(rng.randint(30, 160)))
        b = mutate(rng, a, dna, rng.choice([0.05, 0.1, 0.2]))
        if k % 2 == 0:
            b = b[rng.randint(0, 10):len(b) - rng.randint(0, 10)]
        params = rng.choice([(10, 0.5, 0, 0, 0), (10, 0.5, 1, 10, 0.5), (16, 4, 1, 5, 1),
                             (6, 1, 0, 0, 0)])
        cases.append((1, a if k % 4 else a.upper(), b, *params))

    header = ("# program\tnucleotide\topen\text\tendweight\tendopen\tendext\ta\tb\tscore\t"
              "aligned a\taligned b\tunique (made by emboss_oracle.py)\n")
    with tempfile.TemporaryDirectory() as work, \
            open(os.path.join(HERE, "emboss-align.tsv"), "w") as f:
        f.write(header)
        for nuc, a, b, go, ge, ew, eo, ee in cases:
            for program in ("needle", "water"):
                score, x, y = align(program, nuc, a, b, go, ge, ew, eo, ee, work)
                # The optimum counts as unique when aligning the reversed
                # sequences finds the same alignment from the other end.
                rscore, rx, ry = align(program, nuc, a[::-1], b[::-1], go, ge, ew, eo, ee, work)
                unique = int(rscore == score and rx[::-1] == x and ry[::-1] == y)
                f.write("\t".join(str(v) for v in (program, nuc, go, ge, ew, eo, ee, a, b,
                                                    "%.1f" % score, x, y, unique)) + "\n")


if __name__ == "__main__":
    write_dna_matrix()
    sequtil_rows()
    align_rows()
