# Expected values for the native tests of the vector, numerical and
# statistics modules, computed with R's own functions.
#
#   Rscript tests/oracles/stats_oracle.R     (from the repository root)
#
# Writes tests/oracles/stats_expected.txt: one record a line, "key v1 v2 ...",
# numbers with 17 significant digits. Inputs are stored too, so the tests
# use exactly the data R saw. Matrices are stored row by row.
out <- file("tests/oracles/stats_expected.txt", "w")
put <- function(key, values) {
  values <- as.numeric(values)
  cat(key, sprintf("%.17g", values), "\n", file = out)
}
putMatrix <- function(key, m) put(key, as.vector(t(m)))
cat("# made by tests/oracles/stats_oracle.R with", R.version.string, "\n", file = out)

# special functions
x <- c(0.1, 0.5, 1, 1.5, 2, 3.7, 10, 55.5, 171.2)
put("lgamma.x", x)
put("lgamma.y", lgamma(x))

pb <- expand.grid(a = c(0.5, 2, 7.5), b = c(0.5, 3, 20), x = c(0.01, 0.3, 0.5, 0.9))
put("pbeta.a", pb$a)
put("pbeta.b", pb$b)
put("pbeta.x", pb$x)
put("pbeta.p", pbeta(pb$x, pb$a, pb$b))

pg <- expand.grid(a = c(0.5, 1, 3, 12.5), x = c(0.05, 1, 4, 15, 30))
put("pgamma.a", pg$a)
put("pgamma.x", pg$x)
put("pgamma.q", pgamma(pg$x, pg$a, lower.tail = FALSE))

x <- c(-3, -1.2, -0.3, 0, 0.1, 0.7, 1.5, 2.5, 4)
put("erfc.x", x)
put("erfc.y", 2 * pnorm(-x * sqrt(2)))

# two-sample tests
set.seed(20240101)
s1 <- round(rnorm(12, 10, 2), 3)
s2 <- round(rnorm(15, 11.5, 3.5), 3)
p1 <- round(rnorm(12, 10.6, 2), 3)
put("sample.s1", s1)
put("sample.s2", s2)
put("sample.p1", p1)
tt <- t.test(s1, s2, var.equal = TRUE)
put("ttest.pooled", c(tt$statistic, tt$p.value))
tt <- t.test(s1, s2)
put("ttest.welch", c(tt$statistic, tt$p.value))
tt <- t.test(s1, p1, paired = TRUE)
put("ttest.paired", c(tt$statistic, tt$p.value))
vt <- var.test(s1, s2)
put("vartest", c(max(vt$statistic, 1 / vt$statistic), vt$p.value))

# correlations
ct <- cor.test(s1, p1)
put("pearson", c(ct$estimate, ct$p.value, atanh(ct$estimate)))
r1 <- c(3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4)
r2 <- c(2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5, 2, 3, 5, 3)
put("spearman.x", r1)
put("spearman.y", r2)
st <- suppressWarnings(cor.test(r1, r2, method = "spearman", exact = FALSE))
put("spearman", c(st$estimate, st$p.value, sum((rank(r1) - rank(r2))^2)))

# Kolmogorov-Smirnov, asymptotic p-value
set.seed(7)
k1 <- round(rnorm(40), 4)
k2 <- round(rnorm(35, 0.6, 1.3), 4)
put("ks.a1", k1)
put("ks.a2", k2)
kt <- ks.test(k1, k2, exact = FALSE)
put("ks.a", c(kt$statistic, kt$p.value))
t1 <- c(1, 2, 2, 3, 3, 3, 4, 5, 5, 6, 7, 7)
t2 <- c(2, 3, 3, 4, 5, 5, 6, 6, 7, 8, 8, 9, 9, 10)
put("ks.t1", t1)
put("ks.t2", t2)
kt <- suppressWarnings(ks.test(t1, t2, exact = FALSE))
put("ks.t", c(kt$statistic, kt$p.value))

# contingency table
tab <- matrix(c(12, 5, 9, 20, 7, 14, 3, 8, 11, 6, 15, 4), nrow = 3, byrow = TRUE)
putMatrix("table.counts", tab)
ch <- chisq.test(tab, correct = FALSE)
E <- ch$expected
g2 <- 2 * sum(tab * log(tab / E))
N <- sum(tab)
entropy <- function(v) { p <- v[v > 0] / N; -sum(p * log(p)) }
hx <- entropy(rowSums(tab)); hy <- entropy(colSums(tab)); h <- entropy(as.vector(tab))
put("table.result", c(ch$statistic, ch$p.value, (hy - (h - hx)) / hy, (hx - (h - hy)) / hx,
                      exp(-g2 / 2)))

# linear algebra
A <- matrix(c(4, 1, -2, 2, 0.5,
              1, 2, 0, 1, 1,
              -2, 0, 3, -2, 0.3,
              2, 1, -2, -1, 2,
              0.5, 1, 0.3, 2, 5), 5, byrow = TRUE)
putMatrix("eigen.a", A)
e <- eigen(A, symmetric = TRUE)
put("eigen.values", e$values)
putMatrix("eigen.vectors", e$vectors)

set.seed(11)
M <- matrix(round(runif(24, -5, 5), 2), 6, 4)
putMatrix("svd.a", M)
s <- svd(M)
put("svd.d", s$d)
putMatrix("svd.u", s$u)
putMatrix("svd.v", s$v)

G <- matrix(c(2, 1, -1, 3,
              -3, -1, 2, 1,
              -2, 1, 2, 0.5,
              1, 4, -2, 2), 4, byrow = TRUE)
B <- matrix(c(8, 1, -11, 0, -3, 2, 5, -1), 4, byrow = TRUE)
putMatrix("solve.a", G)
putMatrix("solve.b", B)
putMatrix("solve.inverse", solve(G))
putMatrix("solve.x", solve(G, B))

# descriptive statistics
set.seed(3)
d <- round(rexp(101, 0.2) + 50, 3)
put("desc.x", d)
put("desc.median", median(d))
put("desc.quartiles", quantile(d, c(0.25, 0.5, 0.75), type = 7, names = FALSE))
put("desc.percentiles.p", c(1, 14, 50, 68, 99))  # whole positions for n = 101
put("desc.percentiles", quantile(d, c(1, 14, 50, 68, 99) / 100, type = 7, names = FALSE))
put("desc.mad", mad(d, constant = 1))
put("desc.var", var(d))
put("desc.sd", sd(d))
m <- mean(d); s <- sd(d); n <- length(d)
put("desc.skew", n / ((n - 1) * (n - 2)) * sum(((d - m) / s)^3))
put("desc.kurt", n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sum(((d - m) / s)^4) -
                   3 * (n - 1)^2 / ((n - 2) * (n - 3)))
put("desc.adev", mean(abs(d - m)))
even <- d[1:40]
put("desc.even.median", median(even))
put("desc.even.quartiles", quantile(even, c(0.25, 0.75), type = 7, names = FALSE))

set.seed(5)
P <- cbind(rnorm(30, 0, 3), rnorm(30, 2, 1), rnorm(30), rnorm(30, 5, 0.5))
P[, 2] <- P[, 2] + 0.8 * P[, 1]
P[, 3] <- P[, 3] - 0.5 * P[, 2]
P <- round(P, 4)
putMatrix("pca.data", P)
pc <- prcomp(P)
put("pca.values", pc$sdev^2)
putMatrix("pca.vectors", pc$rotation)

# distribution functions and quantiles
z <- c(-4, -1.96, -0.5, 0, 0.3, 1, 2.5, 6)
put("pnorm.x", z)
put("pnorm.y", pnorm(z))
p <- c(0.001, 0.025, 0.2, 0.5, 0.7, 0.975, 0.9999)
put("qnorm.p", p)
put("qnorm.y", qnorm(p))
df <- c(1, 2, 3, 4, 5, 6, 7, 10, 30, 120)
put("qt.df", df)
put("qt.975", qt(0.975, df))
put("qt.1", qt(0.1, df))

close(out)
