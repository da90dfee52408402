# Expected island ratings for the native tests of the promoter module,
# computed in R from the logistic models the module documents.
#
#   Rscript tests/oracles/promoter_oracle.R     (from the repository root)
#
# Writes tests/oracles/promoter_expected.tsv: "sequence <seq>", then one line
# per rated island: model, island line, AT skew, GC skew, p1, strand, p2.
set.seed(20261215)
background <- paste(sample(c("A", "C", "G", "T"), 400, TRUE, c(0.3, 0.2, 0.2, 0.3)), collapse = "")
rich <- paste(sample(c("CG", "GC", "CA", "GG", "CC", "TG"), 300, TRUE), collapse = "")
tail <- paste(sample(c("A", "C", "G", "T"), 400, TRUE, c(0.35, 0.15, 0.15, 0.35)), collapse = "")
seq1 <- paste0(background, rich, tail)

rate <- function(start, len, model, s = seq1) {
  b <- strsplit(substr(s, start, start + len - 1), "")[[1]]
  n <- function(x) sum(b == x)
  at <- (n("A") - n("T")) / (n("A") + n("T"))
  gc <- (n("C") - n("G")) / (n("C") + n("G"))
  cg <- sum(b[-len] == "C" & b[-1] == "G")
  gcShare <- (n("C") + n("G")) / len
  oe <- cg / (n("C") * n("G") / len)
  if (model == 1) {
    z1 <- -19.4423 - 8.749142e-5 * len + 15.27366 * gcShare + 16.38997 * oe
    z2 <- 0.2161 - 12.327 * at - 8.873 * gc
  } else {
    z1 <- -7.271471 + 0.0005927055 * len + 4.043293 * gcShare + 4.83027 * oe
    z2 <- 0.02853 - 11.0159 * at - 13.44387 * gc
  }
  p1 <- exp(z1) / (1 + exp(z1))
  p2 <- exp(z2) / (1 + exp(z2))
  strand <- if (z2 < 0) "-" else "+"
  if (z2 < 0) p2 <- 1 - p2
  c(at, gc, p1, strand, p2)
}

out <- file("tests/oracles/promoter_expected.tsv", "w")
cat("# made by tests/oracles/promoter_oracle.R with", R.version.string, "\n", file = out)
cat("sequence", seq1, "\n", sep = "\t", file = out)
islands <- list(c(401, 600), c(351, 300), c(1, 1400), c(901, 500))
for (model in c(1, 2)) {
  for (isl in islands) {
    start <- isl[1]; len <- isl[2]
    line <- sprintf("%d:%d:%d:%d", start, start + len %/% 2, start + len - 1, len)
    v <- rate(start, len, model)
    cat(model, line, sprintf("%.17g", as.numeric(v[1:3])), v[4], sprintf("%.17g", as.numeric(v[5])),
        sep = "\t", file = out)
    cat("\n", file = out)
  }
}
close(out)

# Islands at a sequence's start and end, and a line that both finders print:
# both finders, written out from their documented rules (positions as each
# prints them: the growing finder 0-based, the window finder 1-based), and
# the ratings of every island line on the bases it covers. Writes tests/oracles/promoter_islands_expected.tsv:
# "sequence <name> <seq>", "island <finder> <line>" per island in order,
# "rated <finder> <model> <line> <AT skew> <GC skew> <p1> <strand> <p2>".
counts <- function(b) {
  L <- length(b)
  list(C = c(0, cumsum(b == "C")), G = c(0, cumsum(b == "G")),
       CG = c(0, cumsum(c(b[-L] == "C" & b[-1] == "G", FALSE))))
}
# C, G and the CG pairs inside the region of len bases from 0-based a.
region <- function(k, a, len) {
  c(k$C[a + len + 1] - k$C[a + 1], k$G[a + len + 1] - k$G[a + 1], k$CG[a + len] - k$CG[a + 1])
}
growing <- function(s) {
  b <- strsplit(s, "")[[1]]; L <- length(b); k <- counts(b); out <- c()
  qualifies <- function(a, len) {
    v <- region(k, a, len); q <- (v[1] * v[2]) %/% len
    ratio <- if (q == 0) v[3] > 0 else v[3] / q >= 0.65
    ratio && (v[1] + v[2]) / len >= 0.55
  }
  n <- 0
  while (L >= 500 && n <= L - 500) {
    if (!qualifies(n, 500)) { n <- n + 1; next }
    e <- 500
    while (n + e < L) { e <- e + 1; if (!qualifies(n, e)) break }
    out <- c(out, sprintf("%d:%d:%d:%d", n, n + e %/% 2, n + e - 1, e))
    if (n + e >= L - 500) break
    n <- n + e
  }
  out
}
windows <- function(s) {
  b <- strsplit(s, "")[[1]]; L <- length(b); k <- counts(b); starts <- c(); ends <- c()
  if (L >= 501) for (i in 0:(L - 501)) {
    v <- region(k, i, 500)
    if (v[1] + v[2] < 250 || v[1] * v[2] == 0 || v[3] / (v[1] * v[2]) < 0.0012) next
    if (length(ends) > 0 && i - ends[length(ends)] <= 199) ends[length(ends)] <- i + 499
    else { starts <- c(starts, i); ends <- c(ends, i + 499) }
  }
  sprintf("%d:%d:%d:%d", starts + 1, (starts + ends) %/% 2 + 1, ends + 1, ends - starts + 1)[seq_along(starts)]
}
richPart <- function(n) substr(paste(sample(c("CG", "GC", "CA", "GG", "CC", "TG", "CT"), n, TRUE), collapse = ""), 1, n)
poorPart <- function(n) paste(sample(c("A", "C", "G", "T"), n, TRUE, c(0.35, 0.15, 0.15, 0.35)), collapse = "")
set.seed(20261216)
sequences <- list(start = paste0(richPart(701), poorPart(900)),
                  end = paste0(poorPart(900), richPart(701)),
                  both = paste0(richPart(650), poorPart(1000), richPart(633)))
# A sequence for which both finders print the same line (the same island,
# found one base apart): random ones are tried until one shows it.
set.seed(20261217)
repeat {
  s <- paste0(poorPart(sample(0:300, 1)), richPart(sample(480:780, 1)), poorPart(sample(0:300, 1)))
  if (length(intersect(growing(s), windows(s))) > 0) break
}
sequences$ambiguous <- s
out <- file("tests/oracles/promoter_islands_expected.tsv", "w")
cat("# made by tests/oracles/promoter_oracle.R with", R.version.string, "\n", file = out)
for (name in names(sequences)) {
  s <- sequences[[name]]
  cat("sequence", name, s, sep = "\t", file = out); cat("\n", file = out)
  found <- list(growing = growing(s), windows = windows(s))
  for (finder in names(found)) {
    for (line in found[[finder]]) { cat("island", finder, line, sep = "\t", file = out); cat("\n", file = out) }
    for (model in c(1, 2)) for (line in found[[finder]]) {
      v <- as.integer(strsplit(line, ":")[[1]])
      start <- if (finder == "growing") v[1] + 1 else v[1]
      r <- rate(start, v[4], model, s)
      cat("rated", finder, model, line, sprintf("%.17g", as.numeric(r[1:3])), r[4],
          sprintf("%.17g", as.numeric(r[5])), sep = "\t", file = out)
      cat("\n", file = out)
    }
  }
}
close(out)
