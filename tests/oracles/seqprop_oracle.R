# Expected protein properties for the native tests of seqprop, computed in R
# from the residue tables and the formulas the module documents.
#
#   Rscript tests/oracles/seqprop_oracle.R     (from the repository root)
#
# Writes tests/oracles/seqprop_expected.tsv: name, sequence, molecular weight,
# absorbance, partial specific volume, isoelectric point (17 digits).
mass <- c(A = 71.0794, B = 114.59699, C = 103.1394, D = 115.08935, E = 129.11644,
          F = 147.17818, G = 57.05231, H = 137.14219, I = 113.16067, J = 0,
          K = 128.17534, L = 113.16067, M = 131.19358, N = 114.10462, O = 0,
          P = 97.11764, Q = 128.13171, R = 156.18874, S = 87.0788, T = 101.10589,
          U = 0, V = 99.13358, W = 186.21515, X = 0, Y = 163.17758, Z = 128.62408)
vol <- c(A = 0.74, B = 0.61, C = 0.63, D = 0.6, E = 0.66, F = 0.77, G = 0.64,
         H = 0.67, I = 0.9, J = 0.72, K = 0.82, L = 0.9, M = 0.75, N = 0.62,
         O = 0.72, P = 0.76, Q = 0.67, R = 0.7, S = 0.63, T = 0.7, U = 0.72,
         V = 0.86, W = 0.74, X = 0.72, Y = 0.71, Z = 0.665)
pk <- c(K = 10.8, R = 12.5, H = 6.5, Y = 10.1, C = 8.5, D = 3.9, E = 4.1)

props <- function(s) {
  letters <- strsplit(toupper(s), "")[[1]]
  letters <- letters[letters %in% LETTERS]
  n <- table(factor(letters, levels = LETTERS))
  cnt <- function(l) as.numeric(n[[l]])
  mw <- 18.01534 + sum(n * mass[LETTERS])
  wy <- cnt("W") + cnt("Y")
  absorb <- if (wy == 0) 0 else (5500 * cnt("W") + 1490 * cnt("Y")) / mw
  used <- n > 0
  m <- (n * mass[LETTERS])[used]
  psv <- sum(vol[LETTERS][used] * m) / sum(m) - 0.002125
  frac <- function(p, a) a / (10^-p + a)
  charge <- function(pH) {
    a <- 10^-pH
    pos <- cnt("K") * frac(pk["K"], a) + cnt("R") * frac(pk["R"], a) +
      cnt("H") * frac(pk["H"], a) + frac(8.6, a)
    neg <- sum(sapply(c("Y", "C", "D", "E"), function(l) cnt(l) * (1 - frac(pk[l], a)))) +
      (1 - frac(3.6, a))
    unname(pos - neg)
  }
  iep <- {
    lo <- 1; hi <- 14
    if (sign(charge(lo)) == sign(charge(hi)) && charge(lo) != 0) 0 else {
      repeat {
        mid <- lo + (hi - lo) / 2
        c <- charge(mid)
        if (c > 0) lo <- mid else if (c < 0) hi <- mid else { lo <- mid; break }
        if (hi - lo <= 0.0001) break
      }
      lo
    }
  }
  c(mw, absorb, psv, iep)
}

proteins <- list(
  albumin_signal = "MKWVTFISLLLLFSSAYS",
  insulin_b = "FVNQHLCGSHLVEALYLVCGERGFFYTPKT",
  ubiquitin = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG",
  acidic = "DDEEDDEEGGSS",
  lysine = "K",
  mixed_case = "acdefghiklmnpqrstvwyBZX"
)
out <- file("tests/oracles/seqprop_expected.tsv", "w")
cat("# made by tests/oracles/seqprop_oracle.R with", R.version.string, "\n", file = out)
for (name in names(proteins)) {
  v <- props(proteins[[name]])
  cat(name, proteins[[name]], sprintf("%.17g", v), sep = "\t", file = out)
  cat("\n", file = out)
}
close(out)
