test_that("mmatch gives all positions, ascending, or nomatch", {
  r <- mmatch(c("a", "b", "z"), c("b", "a", "b", "c"))
  expect_identical(r, list(a = 2L, b = c(1L, 3L), z = NA))

  table <- c("q", "x", "p", "x", "x", "a")
  expect_identical(mmatch("x", table), list(x = c(2L, 4L, 5L)))

  expect_identical(mmatch(character(0), c("a", "b")), setNames(list(), character(0)))
  expect_identical(mmatch(c("a", "b"), character(0)), list(a = NA, b = NA))
})

test_that("mmatch compares bytes exactly and NA as the text NA", {
  r <- mmatch(c("A", "ab", "", NA, "a b"), c("a", "abc", "ab", "", "NA", NA, "a  b"))
  expect_identical(unname(r), list(NA, 3L, 4L, c(5L, 6L), NA))
  # long strings share their first bytes: the comparison goes past them
  long <- c("prefix-identical-1", "prefix-identical-2", "prefix-identical-1", "prefix-identi")
  expect_identical(unname(mmatch(long, long)),
                   list(c(1L, 3L), 2L, c(1L, 3L), 4L))
})

test_that("mmatch returns the nomatch object itself and keeps the names of x", {
  marker <- new.env()
  r <- mmatch(c("none", "a"), "a", nomatch = marker)
  expect_identical(r[[1]], marker)
  expect_identical(r[[2]], 1L)
  expect_identical(mmatch("z", "a", nomatch = NULL), list(z = NULL))

  utf8 <- enc2utf8("gr\u00fcn")
  latin <- iconv(utf8, "UTF-8", "latin1")
  r <- mmatch(c(utf8, latin), c(latin, utf8))
  expect_identical(Encoding(names(r)), c("UTF-8", "latin1"))
  expect_identical(unname(r), list(2L, 1L))  # same text, other bytes: no match
})

test_that("mmatch agrees with base R on random data", {
  set.seed(20261215)
  pool <- replicate(300, paste(sample(c(letters, LETTERS, 0:9), sample(1:12, 1), TRUE),
                               collapse = ""))
  table <- sample(pool, 5000, TRUE)
  x <- c(sample(pool, 400, TRUE), "not-in-pool")
  groups <- split(seq_along(table), table)
  expected <- lapply(x, function(s) if (is.null(groups[[s]])) -1L else groups[[s]])
  names(expected) <- x
  expect_identical(mmatch(x, table, nomatch = -1L), expected)
})

test_that("mmatch refuses arguments that are not character vectors", {
  expect_error(mmatch(1:3, "a"), "'x' must be a character vector")
  expect_error(mmatch("a", factor("a")), "'table' must be a character vector")
  expect_error(mmatch(NULL, "a"), "'x' must be a character vector")
})
