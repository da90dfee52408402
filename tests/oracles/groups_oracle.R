# Expected values for the native tests of the rank tests and Fisher's exact
# test, computed with R's wilcox.test (exact), kruskal.test and fisher.test.
#
#   Rscript tests/oracles/groups_oracle.R     (from the repository root)
#
# Writes tests/oracles/groups_expected.txt in the format of
# stats_expected.txt: "key v1 v2 ...", numbers with 17 significant digits;
# the inputs are stored too, so the tests use exactly the data R saw.
out <- file("tests/oracles/groups_expected.txt", "w")
put <- function(key, values) {
  values <- as.numeric(values)
  cat(key, sprintf("%.17g", values), "\n", file = out)
}
cat("# made by tests/oracles/groups_oracle.R with", R.version.string, "\n", file = out)

# ---- joint and paired rank tests on the same two samples ----
# Equal sizes, no ties among the values nor among the paired differences and
# no zero difference, so that R's exact tests apply; with 2n <= 14 values the
# U p-value enumerates all subsets and the signed rank all sign patterns.
set.seed(16)
noTies <- function(n) repeat {
  x <- round(rnorm(n, 10, 2), 2)
  y <- round(x + rnorm(n, 0.8, 1.5), 2)
  if (!anyDuplicated(c(x, y)) && !anyDuplicated(abs(x - y)) && all(x != y)) return(list(x, y))
}
sizes <- c(5, 6, 7, 7)
put("mixed.count", length(sizes))
for (i in seq_along(sizes)) {
  s <- noTies(sizes[i])
  x <- s[[1]]; y <- s[[2]]; n <- sizes[i]
  key <- paste0("mixed.", i)
  put(paste0(key, ".x"), x)
  put(paste0(key, ".y"), y)
  w <- wilcox.test(x, y, exact = TRUE)
  put(paste0(key, ".U"), min(w$statistic, n * n - w$statistic))
  put(paste0(key, ".pU"), w$p.value)
  put(paste0(key, ".pSR"), wilcox.test(x, y, paired = TRUE, exact = TRUE)$p.value)
  put(paste0(key, ".H"), kruskal.test(list(x, y))$statistic)
}
# {1, 2, 3} and {2, 4, 6}: one tie between the samples, differences 1, 2, 3
put("tied.H", kruskal.test(list(c(1, 2, 3), c(2, 4, 6)))$statistic)
put("tied.W", suppressWarnings(wilcox.test(c(1, 2, 3), c(2, 4, 6))$statistic))
put("tied.pSR", wilcox.test(c(1, 2, 3), c(2, 4, 6), paired = TRUE, exact = TRUE)$p.value)
# p-values at the centre of the distribution
put("centre.pU", wilcox.test(c(1, 4), c(2, 3), exact = TRUE)$p.value)
put("centre.pSR", wilcox.test(c(0, 0, 0, 0), c(1, -2, -3, 4), paired = TRUE, exact = TRUE)$p.value)

# ---- signed rank: random sign patterns against R's exact test ----
# Paired differences of distinct sizes (no ties, no zeros) between 15 and 63
# pairs; the signs are drawn with two different leanings.
set.seed(63)
mc <- list()
for (n in c(15, 20, 31, 40, 54, 58, 63)) {
  for (lean in c(0.5, 0.68)) {
    x <- round(runif(n, 0, 100), 1)
    d <- sample(n) / 10 * ifelse(runif(n) < lean, 1, -1)
    mc[[length(mc) + 1]] <- list(x = x, y = x + d)
  }
}
# 63 pairs whose positive differences have the ranks 1..36 and 50
d <- (1:63) * ifelse(1:63 %in% c(1:36, 50), 1, -1)
mc[[length(mc) + 1]] <- list(x = rep(0, 63), y = d)
put("signedmc.count", length(mc))
for (i in seq_along(mc)) {
  key <- paste0("signedmc.", i)
  put(paste0(key, ".x"), mc[[i]]$x)
  put(paste0(key, ".y"), mc[[i]]$y)
  put(paste0(key, ".p"), wilcox.test(mc[[i]]$x, mc[[i]]$y, paired = TRUE, exact = TRUE)$p.value)
}

# ---- U: random subsets against R's exact test ----
set.seed(10)
umc <- list(c(9, 8), c(12, 10), c(15, 12), c(20, 25))
put("umc.count", length(umc))
for (i in seq_along(umc)) {
  repeat {
    a <- round(rnorm(umc[[i]][1], 0, 1), 3)
    b <- round(rnorm(umc[[i]][2], 0.6, 1), 3)
    if (!anyDuplicated(c(a, b))) break
  }
  key <- paste0("umc.", i)
  put(paste0(key, ".x"), a)
  put(paste0(key, ".y"), b)
  put(paste0(key, ".p"), wilcox.test(a, b, exact = TRUE)$p.value)
}

# ---- Fisher's exact test on every table with cells 0..6 ----
# One record per table: a b c d, the probability of the table, then the
# p-values "less", "greater" and two-sided.
grid <- expand.grid(a = 0:6, b = 0:6, c = 0:6, d = 0:6)
values <- c()
for (i in seq_len(nrow(grid))) {
  v <- unlist(grid[i, ])
  m <- matrix(v, 2, byrow = TRUE)
  values <- c(values, v, dhyper(v[1], v[1] + v[2], v[3] + v[4], v[1] + v[3]),
              fisher.test(m, alternative = "less")$p.value,
              fisher.test(m, alternative = "greater")$p.value, fisher.test(m)$p.value)
}
put("fishergrid", values)
close(out)
