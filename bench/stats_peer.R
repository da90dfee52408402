# R's own functions on the data that bench_stats wrote (raw doubles).
# Usage: Rscript stats_peer.R <data folder>; prints "name milliseconds" lines
# (the median of several timed runs).
dir <- commandArgs(trailingOnly = TRUE)[1]
readDoubles <- function(name, n) readBin(file.path(dir, name), "double", n)
values <- readDoubles("values.bin", 1e7)
x <- readDoubles("x.bin", 1e6)
y <- readDoubles("y.bin", 1e6)
m <- matrix(readDoubles("matrix.bin", 250000), 500, byrow = TRUE)
timeIt <- function(name, f, runs = 5) {
  times <- vapply(seq_len(runs), function(i) system.time(f())[["elapsed"]], 0)
  cat(name, 1000 * median(times), "\n")
}
timeIt("BM_Median", function() median(values))
timeIt("BM_Quartiles", function() quantile(values, c(0.25, 0.5, 0.75), type = 7))
timeIt("BM_Percentiles", function() quantile(values, (1:99) / 100, type = 7))
timeIt("BM_Pearson", function() cor.test(x, y))
timeIt("BM_Spearman", function() suppressWarnings(cor.test(x, y, method = "spearman", exact = FALSE)))
timeIt("BM_Svd500", function() svd(m), runs = 3)
