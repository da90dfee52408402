# mmatch and trim against the base-R ways to get the same result.
# Run by bench/run.d/50-r.sh with the package installed in R_LIBS.
suppressPackageStartupMessages({
  library(kelvoUtils)
  library(bench)
})

median_seconds <- function(m) as.numeric(m$median)

random_strings <- function(n, len = 8L) {
  chars <- matrix(sample(c(letters, LETTERS, 0:9), n * len, TRUE), ncol = len)
  do.call(paste0, as.data.frame(chars))
}

set.seed(1)
values <- paste0("gene_", random_strings(100000L, 6L))
table <- sample(values, 1000000L, TRUE)
x <- c(sample(values, 90000L, TRUE), paste0("miss_", random_strings(10000L, 6L)))

split_way <- function(x, table) {
  r <- split(seq_along(table), table)[x]
  r[vapply(r, is.null, NA)] <- NA
  names(r) <- x
  r
}

cat("mmatch: x of", length(x), "strings, table of", length(table), "drawn from",
    length(values), "values\n")
stopifnot(identical(mmatch(x, table), split_way(x, table)))
m <- bench::mark(mmatch = mmatch(x, table), split = split_way(x, table),
                 iterations = 5, check = FALSE, filter_gc = FALSE)
t <- median_seconds(m)
cat(sprintf("  mmatch %.3f s, split(seq_along(table), table)[x] %.3f s: mmatch %.1fx faster (goal 2x)\n",
            t[1], t[2], t[2] / t[1]))

small_table <- sample(values[1:2000], 20000L, TRUE)
small_x <- sample(values[1:2500], 2000L, TRUE)
which_way <- function(x, table) lapply(x, function(s) which(table == s))
m <- bench::mark(mmatch = mmatch(small_x, small_table, nomatch = integer(0)),
                 which = which_way(small_x, small_table), iterations = 5, check = FALSE,
                 filter_gc = FALSE)
t <- median_seconds(m)
cat(sprintf("  small (x %d, table %d): mmatch %.4f s, lapply(which) %.4f s: mmatch %.0fx faster\n",
            length(small_x), length(small_table), t[1], t[2], t[2] / t[1]))

cat("mmatch scaling (x of 100000 strings): seconds / (n log2 n) should stay flat\n")
for (n in c(250000L, 1000000L, 4000000L)) {
  tab <- sample(values, n, TRUE)
  s <- median_seconds(bench::mark(mmatch(x, tab), iterations = 3, filter_gc = FALSE))
  cat(sprintf("  n = %7d: %.3f s, %.2f ns per n log2 n\n", n, s, 1e9 * s / (n * log2(n))))
}
rm(tab)

rm(table, x, small_table, small_x, values)
invisible(gc())

# Trimming: a column where every string carries blanks, tabs or line ends
# and all are different, one from a typical export where one string in ten
# does, and a column of padded gene symbols that repeat (20000 values).
pads <- c(" ", "  ", "\t", "\r\n", " \n", "\t ")
core <- random_strings(1000000L, 10L)
all_padded <- paste0(sample(c("", pads), length(core), TRUE), core,
                     sample(pads, length(core), TRUE))
some_padded <- core
some <- sample(length(core), length(core) %/% 10)
some_padded[some] <- all_padded[some]
ws <- "[ \t\r\n]"
symbols <- sample(all_padded[1:20000], length(core), TRUE)
cases <- list("all padded, all different" = all_padded, "one in ten padded" = some_padded,
              "padded symbols, 20000 values" = symbols)
for (case in names(cases)) {
  x <- cases[[case]]
  stopifnot(identical(trim(x), trimws(x, whitespace = ws)))
  m <- bench::mark(trim = trim(x), trimws = trimws(x, whitespace = ws),
                   substr = substr(x, 2L, 100L), iterations = 5, check = FALSE,
                   filter_gc = FALSE)
  t <- median_seconds(m)
  cat(sprintf("trim, %d strings, %s: trim %.3f s, trimws %.3f s: trim %.1fx faster (goal 5x)\n",
              length(x), case, t[1], t[2], t[2] / t[1]))
  cat(sprintf("  (substr on the same strings, R's cost of making new strings: %.3f s)\n", t[3]))
}
