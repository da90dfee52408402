# R's own functions on the data that bench_groups wrote (raw doubles).
# Usage: Rscript groups_peer.R <data folder>; prints "name milliseconds" lines
# (the median of several timed runs).
dir <- commandArgs(trailingOnly = TRUE)[1]
readDoubles <- function(name, n) readBin(file.path(dir, name), "double", n)
groups <- readDoubles("groups.bin", 3e5)
rankGroups <- readDoubles("rankgroups.bin", 4000)
edges <- matrix(readDoubles("edges.bin", 300^2), 300, byrow = TRUE)
points <- matrix(readDoubles("points.bin", 2000), ncol = 2, byrow = TRUE)
timeIt <- function(name, f, runs = 5) {
  times <- vapply(seq_len(runs), function(i) system.time(f())[["elapsed"]], 0)
  cat(name, 1000 * median(times), "\n")
}
g <- factor(rep(1:3, each = 1e5))
timeIt("BM_Kruskal", function() kruskal.test(groups, g))
timeIt("BM_PvalU", function() wilcox.test(rankGroups[1:2000], rankGroups[2001:4000], exact = FALSE))
timeIt("BM_Fisher", function() fisher.test(matrix(c(5000, 4500, 4000, 5200), 2)))
floyd <- function(e) {
  d <- ifelse(e == -1, Inf, e)
  diag(d) <- 0
  for (k in seq_len(nrow(d))) d <- pmin(d, outer(d[, k], d[k, ], "+"))
  d
}
timeIt("BM_Floyd", function() floyd(edges), runs = 3)
timeIt("BM_Hclust", function() hclust(dist(points), method = "average"))
