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
s <- paste0(background, rich, tail)

rate <- function(start, len, model) {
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
cat("sequence", s, "\n", sep = "\t", file = out)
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
