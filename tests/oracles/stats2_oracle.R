# Expected values for the native tests of the combinatorics, geometry,
# group-comparison, shortest-path and clustering modules, computed with R.
#
#   Rscript tests/oracles/stats2_oracle.R     (from the repository root)
#
# Writes tests/oracles/stats2_expected.txt in the format of
# stats_expected.txt: "key v1 v2 ..." with 17 significant digits; inputs are
# stored too. The superposition and the shortest paths have no base-R
# function: small reference versions are written out below (singular value
# decomposition and Floyd-Warshall in double precision).
out <- file("tests/oracles/stats2_expected.txt", "w")
put <- function(key, values) {
  values <- as.numeric(values)
  cat(key, sprintf("%.17g", values), "\n", file = out)
}
cat("# made by tests/oracles/stats2_oracle.R with", R.version.string, "\n", file = out)

# ---- combinatorics ----
put("factorial.n", c(0:20, 25, 100, 170))
put("factorial", factorial(c(0:20, 25, 100, 170)))
ck <- expand.grid(n = c(0, 1, 5, 10, 17, 22, 28, 33), k = c(0, 1, 2, 3, 7, 11, 16))
ck <- ck[ck$k <= ck$n & choose(ck$n, ck$k) < 2^31 - 1, ]
put("choose.n", ck$n)
put("choose.k", ck$k)
put("choose", choose(ck$n, ck$k))

# ---- weighted superposition: x - xc ~ U (y - yc) ----
set.seed(42)
np <- 9
x <- matrix(round(runif(3 * np, -5, 5), 3), ncol = 3)
axis <- c(0.3, -0.5, 0.8); axis <- axis / sqrt(sum(axis^2))
ang <- 1.1
K <- matrix(c(0, axis[3], -axis[2], -axis[3], 0, axis[1], axis[2], -axis[1], 0), 3)
Rot <- diag(3) + sin(ang) * K + (1 - cos(ang)) * K %*% K
# y = Rot^T x + shift + noise, so that x = Rot (y - shift) + ...
y <- t(t(Rot) %*% t(x)) + matrix(c(2, -1, 4), np, 3, byrow = TRUE) +
  matrix(round(rnorm(3 * np, 0, 0.05), 4), ncol = 3)
w <- round(runif(np, 0.5, 2), 3)
put("kabsch.x", t(x))
put("kabsch.y", t(y))
put("kabsch.w", w)
xc <- colSums(w * x) / sum(w)
yc <- colSums(w * y) / sum(w)
xt <- sweep(x, 2, xc)
yt <- sweep(y, 2, yc)
M <- t(xt) %*% (w * yt) / sum(w)
s <- svd(M)
dsign <- sign(det(s$u %*% t(s$v)))
U <- s$u %*% diag(c(1, 1, dsign)) %*% t(s$v)
resid <- xt - yt %*% t(U)
put("kabsch.xc", xc)
put("kabsch.yc", yc)
put("kabsch.U", t(U))
put("kabsch.rms", sqrt(sum(w * rowSums(resid^2)) / sum(w)))

# ---- group comparison ----
set.seed(11)
g1 <- round(rnorm(7, 10, 2), 1)
g2 <- round(rnorm(9, 11, 2), 1)
g3 <- round(rnorm(6, 12.5, 2), 1)
put("groups.g1", g1)
put("groups.g2", g2)
put("groups.g3", g3)
gv <- list(g1, g2, g3)
gf <- factor(rep(1:3, lengths(gv)))
put("groups.kruskal", kruskal.test(unlist(gv), gf)$statistic)
put("groups.anova", oneway.test(unlist(gv) ~ gf, var.equal = TRUE)$statistic)
# heavy ties, with the largest values tied
t1 <- c(1, 2, 2, 3, 5, 5); t2 <- c(2, 3, 3, 5, 5)
put("ties.t1", t1)
put("ties.t2", t2)
put("ties.kruskal", kruskal.test(list(t1, t2))$statistic)

# Mann-Whitney, no ties: exact enumeration equals R's exact test
u1 <- c(12.1, 9.8, 14.3, 11.0, 10.4, 13.7)
u2 <- c(15.2, 13.9, 16.8, 12.6, 17.5)
put("mwu.exact.a", u1)
put("mwu.exact.b", u2)
wt <- wilcox.test(u1, u2, exact = TRUE)
put("mwu.exact", c(min(wt$statistic, length(u1) * length(u2) - wt$statistic), wt$p.value))
# larger samples: random subsets against the normal approximation
set.seed(5)
v1 <- round(rnorm(15, 0, 1), 3)
v2 <- round(rnorm(12, 0.7, 1), 3)
put("mwu.large.a", v1)
put("mwu.large.b", v2)
wt <- wilcox.test(v1, v2, exact = FALSE, correct = FALSE)
put("mwu.large", c(min(wt$statistic, 15 * 12 - wt$statistic), wt$p.value))

# Wilcoxon signed rank, paired, no ties and no zero differences
sx <- c(8.2, 7.1, 9.4, 6.6, 8.8, 7.7, 9.0, 6.9, 8.1, 7.4)
sy <- c(8.9, 7.0, 10.6, 7.4, 9.1, 8.6, 9.3, 6.4, 9.8, 8.2)
put("signed.exact.x", sx)
put("signed.exact.y", sy)
put("signed.exact", wilcox.test(sx, sy, paired = TRUE, exact = TRUE)$p.value)
set.seed(9)
lx <- round(rnorm(30, 5, 1), 3)
ly <- round(lx + rnorm(30, 0.3, 0.8), 3)
put("signed.large.x", lx)
put("signed.large.y", ly)
put("signed.large", wilcox.test(lx, ly, paired = TRUE, exact = FALSE, correct = FALSE)$p.value)

# Fisher's exact test: probability of the table, left, right, two-sided
tabs <- rbind(c(1, 9, 11, 3), c(3, 1, 1, 3), c(10, 12, 15, 4), c(0, 7, 5, 2),
              c(25, 30, 40, 10), c(7, 2, 3, 9), c(120, 87, 95, 131), c(4, 4, 4, 4))
for (i in seq_len(nrow(tabs))) {
  v <- tabs[i, ]
  m <- matrix(v, 2, byrow = TRUE)
  prob <- dhyper(v[1], v[1] + v[2], v[3] + v[4], v[1] + v[3])
  put(paste0("fisher.", i), c(v, prob, fisher.test(m, alternative = "less")$p.value,
                              fisher.test(m, alternative = "greater")$p.value,
                              fisher.test(m)$p.value))
}

# two-sample scores
fa <- c(4.1, 5.3, 3.8, 6.0, 5.1); fb <- c(7.2, 6.8, 8.1, 7.7)
put("scores.a", fa)
put("scores.b", fb)
put("scores", c((mean(fa) - mean(fb))^2 / (var(fa) + var(fb)),
                abs(mean(fa) - mean(fb)) / (sd(fa) + sd(fb))))

# ---- shortest paths: -1 means no edge ----
set.seed(3)
ng <- 12
G <- matrix(-1, ng, ng)
for (i in 1:ng) for (j in 1:ng)
  if (i != j && runif(1) < 0.25) G[i, j] <- round(runif(1, 0.5, 9), 2)
put("paths.n", ng)
put("paths.edges", t(G))
D <- G
diag(D) <- 0
for (k in 1:ng) for (i in 1:ng) for (j in 1:ng)
  if (D[i, k] != -1 && D[k, j] != -1 && (D[i, j] == -1 || D[i, j] > D[i, k] + D[k, j]))
    D[i, j] <- D[i, k] + D[k, j]
put("paths.shortest", t(D))

# ---- hierarchical clustering ----
# Each step as "part with the smaller first member = 1, other part = 2", the
# steps that formed the parts (-1 for a single object, 0-based) and the height.
set.seed(8)
nc <- 10
pts <- matrix(round(runif(2 * nc, 0, 10), 3), ncol = 2)
d1 <- as.matrix(dist(pts))
put("hc.points", t(pts))
members <- function(h, s) {
  r <- c()
  for (e in h$merge[s, ]) r <- c(r, if (e < 0) -e else members(h, e))
  sort(r)
}
methods <- c("single", "complete", "mcquitty", "average", "median", "centroid", "ward.D")
for (m in seq_along(methods)) {
  d <- if (m >= 5) d1^2 else d1
  h <- hclust(as.dist(d), method = methods[m])
  codes <- c(); children <- c()
  for (s in 1:(nc - 1)) {
    parts <- lapply(h$merge[s, ], function(e) if (e < 0) -e else members(h, e))
    kids <- sapply(h$merge[s, ], function(e) if (e < 0) -1 else e - 1)
    o <- order(sapply(parts, min))
    code <- rep(0, nc)
    code[parts[[o[1]]]] <- 1
    code[parts[[o[2]]]] <- 2
    codes <- c(codes, code)
    children <- c(children, kids[o])
  }
  put(paste0("hc.", m - 1, ".members"), codes)
  put(paste0("hc.", m - 1, ".children"), children)
  put(paste0("hc.", m - 1, ".height"), h$height)
}
close(out)
