# Expected values at the edges of the numerical ranges: far tails of the
# normal and t quantiles, tiny arguments of the gamma and beta functions,
# data scaled towards the ends of the double range, values near the largest
# double. Computed with R's own functions.
#
#   Rscript tests/oracles/tails_oracle.R     (from the repository root)
#
# Writes tests/oracles/tails_expected.txt in the format of
# stats_expected.txt: "key v1 v2 ..." with 17 significant digits (read back
# with strtod, so subnormal numbers and infinities are kept).
out <- file("tests/oracles/tails_expected.txt", "w")
put <- function(key, values) {
  values <- as.numeric(values)
  cat(key, sprintf("%.17g", values), "\n", file = out)
}
cat("# made by tests/oracles/tails_oracle.R with", R.version.string, "\n", file = out)

# ---- quantiles: p from 1e-300 to 1 - 1e-12 ----
lower <- c(1e-300, 1e-250, 1e-200, 1e-162, 1e-150, 1e-100, 1e-50, 1e-30, 1e-20, 1e-17,
           5e-17, 1e-16, 1e-14, 1e-12, 1e-10, 1e-8, 1e-6, 1e-5, 1e-4, 1e-3, 0.01, 0.025,
           0.05, 0.1, 0.2, 0.25, 0.3, 0.4, 0.45, 0.49, 0.4999, 0.5 - 1e-9)
upper <- c(0.5 + 1e-12, 0.5 + 1e-6, 0.51, 0.6, 0.75, 0.8, 0.9, 0.95, 0.975, 0.99, 0.999,
           1 - 1e-4, 1 - 1e-6, 1 - 1e-8, 1 - 1e-10, 1 - 1e-12)
p <- c(lower, upper)
put("q.p", p)
put("qnorm", qnorm(p))
df <- c(1:12, 15, 20, 25, 30, 40, 50, 75, 100, 150, 200, 300, 500, 1000, 2000, 5000,
        1e4, 3e4, 1e5, 3e5, 1e6)
put("qt.df", df)
# Close to p = 1/2 qt works from p itself, whose rounding is large against
# p - 1/2: at p = 0.5 + 1e-12 it is off by 8e-6 (df 1, against tanpi) and
# 6e-7 (df 3). There the quantile comes from the central probability 2p - 1
# (exact) through qbeta, which agrees with tanpi to 2e-16 and with qt to
# 1e-13 where qt is sound.
qtCentral <- function(p, v) {
  x <- qbeta(abs(2 * p - 1), 0.5, v / 2)
  sign(p - 0.5) * sqrt(v * x / (1 - x))
}
qtOracle <- function(p, v) ifelse(abs(p - 0.5) < 1e-3, qtCentral(p, v), qt(p, v))
# one record per degree of freedom, over all of q.p
for (v in df) put(sprintf("qt.%d", as.integer(v)), qtOracle(p, v))

# ---- gamma and beta functions at tiny arguments ----
x <- c(1e-310, 1e-307, 5.8e-307, 1e-300, 1e-200, 1e-100, 1e-20, 1e-8, 1e-3)
put("lgamma.tiny.x", x)
put("lgamma.tiny", lgamma(x))
put("pbeta.tiny.a", c(1e-307, 1e-300, 1e-20))
put("pbeta.tiny", pbeta(0.2, c(1e-307, 1e-300, 1e-20), 1))
put("pgamma.tiny.a", c(1e-307, 1e-300, 1e-20))
put("pgamma.tiny", pgamma(0.5, c(1e-307, 1e-300, 1e-20), lower.tail = FALSE))

# ---- Pearson correlation on scaled data ----
set.seed(21)
px <- round(runif(10, 0, 10), 3)
py <- round(px + rnorm(10, 0, 0.5), 3)
put("pearson.x", px)
put("pearson.y", py)
ct <- cor.test(px, py)
put("pearson", c(ct$estimate, ct$p.value, atanh(ct$estimate)))
# r, its p-value and z do not depend on the scale of the data (R's own cor
# underflows at 1e-200, so the unscaled values are the reference)
put("pearson.scales", c(1e-200, 1e-90, 1e80, 1e150))
# exactly linear data
put("pearson.linear", c(cor(c(1, 2, 6), 0.1 * c(1, 2, 6)), cor.test(c(1, 2, 6), 0.1 * c(1, 2, 6))$p.value))

# ---- order statistics near the largest double ----
big <- c(1.6e308, 1.7e308, 1.5e308, 1.75e308, 1.65e308, 1.72e308)
put("big.x", big)
put("big.median", median(big))
put("big.quartiles", quantile(big, c(0.25, 0.5, 0.75), type = 7, names = FALSE))
put("big.median.odd", median(big[1:5]))
put("big.mixed", c(median(c(-1.7e308, 1.7e308)), median(c(1.7e308, 1.79e308))))

close(out)
