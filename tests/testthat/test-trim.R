test_that("trim removes the left set at the start and the right set at the end", {
  expect_identical(trim(c("xxabcyy", "abc"), "x", "y"), c("abc", "abc"))
  expect_identical(trim(c("  ab c \t\r\n", "\n", "", "x")), c("ab c", "", "", "x"))
  expect_identical(trim("  abc;; ", " ", " ;"), "abc")
  expect_identical(trim("xxyy", "x", "y"), "")
  expect_identical(trim("yyxx", "x", "y"), "yyxx")
  expect_identical(trim(";;abc;;", ";"), "abc")  # right defaults to left
})

test_that("an empty set trims nothing on its side", {
  expect_identical(trim("  a  ", character(0), " "), "  a")
  expect_identical(trim("  a  ", " ", ""), "a  ")
  expect_identical(trim("  a  ", ""), "  a  ")
})

test_that("trim keeps NA and the encoding of each string", {
  utf8 <- enc2utf8(" gr\u00fcn ")
  latin <- iconv(utf8, "UTF-8", "latin1")
  r <- trim(c(utf8, NA, latin))
  expect_identical(r, c(enc2utf8("gr\u00fcn"), NA, iconv("gr\u00fcn", "UTF-8", "latin1")))
  expect_identical(Encoding(r[c(1, 3)]), c("UTF-8", "latin1"))
  expect_identical(trim(character(0)), character(0))
})

test_that("trim agrees with trimws on random data", {
  set.seed(42)
  chars <- c(" ", "\t", "\n", "\r", "-", "a", "b", ".")
  x <- vapply(1:2000, function(i) paste(sample(chars, sample(0:15, 1), TRUE), collapse = ""), "")
  expect_identical(trim(x), trimws(x, whitespace = "[ \t\r\n]"))
  expect_identical(trim(x, "-.", " "),
                   sub(" +$", "", sub("^[-.]+", "", x)))
})

test_that("trim refuses bad arguments", {
  expect_error(trim(1), "'x' must be a character vector")
  expect_error(trim("a", 1), "'left' must be a character vector")
  expect_error(trim("a", NA_character_), "'left' must not be NA")
  expect_error(suppressWarnings(trim("a", c(NA_character_, "a"))), "'left' must not be NA")
})

test_that("of several strings in a set the first is taken, with a warning as grepl gives", {
  expect_warning(r <- trim("yaxy", c("y", "a"), "y"),
                 "argument 'left' has length > 1 and only the first element will be used")
  expect_identical(r, "ax")
  expect_warning(r <- trim(c("xaby", "yx"), "x", c("y", "b")),
                 "argument 'right' has length > 1 and only the first element will be used")
  expect_identical(r, c("ab", "yx"))
  # the default right set is the left one as taken: one warning only
  expect_identical(length(capture_warnings(r <- trim("xyx", c("x", "y")))), 1L)
  expect_identical(r, "y")
  # the routine itself, as .Call reaches it directly
  ns <- asNamespace("kelvoUtils")
  expect_warning(r <- .Call(ns$C_trim, "yaxy", c("y", "a"), "y"), "has length > 1")
  expect_identical(r, "ax")
})

test_that("a non-ASCII set trims whole UTF-8 characters of UTF-8 strings", {
  u <- function(s) enc2utf8(s)
  x <- u(c("\u00e4\u00e4b\u00e4c\u00f6\u00f6", "\u00f6\u00e4", "\u20ac 5 \u20ac", "plain",
           "\u00c3\u00a4x"))
  expect_identical(trim(x, "\u00e4", "\u00f6"),
                   u(c("b\u00e4c", "\u00f6\u00e4", "\u20ac 5 \u20ac", "plain", "\u00c3\u00a4x")))
  expect_identical(trim(x, "\u20ac \u00e4", " \u20ac\u00f6"),
                   u(c("b\u00e4c", "\u00f6\u00e4", "5", "plain", "\u00c3\u00a4x")))
  # a set of U+00C3 does not cut the first byte of U+00E4 (0xC3 0xA4)
  expect_identical(trim(u("\u00e4\u00c3"), "\u00c3", "\u00c3"), u("\u00e4"))
  # a latin1 set is taken in UTF-8; NA stays NA and marks are kept
  r <- trim(c(x[1], NA), iconv("\u00e4", "UTF-8", "latin1"), "")
  expect_identical(r, c(u("b\u00e4c\u00f6\u00f6"), NA))
  expect_identical(Encoding(r[1]), "UTF-8")
  ns <- asNamespace("kelvoUtils")
  expect_identical(.Call(ns$C_trim, x, "\u00e4", "\u00f6"), trim(x, "\u00e4", "\u00f6"))
})

test_that("non-ASCII trim agrees with sub on random UTF-8 data", {
  set.seed(16)
  chars <- enc2utf8(c("\u00e4", "\u00f6", "\u20ac", "\U0001F600", " ", "a", "\u00c3"))
  x <- vapply(1:2000, function(i) paste(sample(chars, sample(0:12, 1), TRUE), collapse = ""), "")
  expect_identical(trim(x, "\u00e4\u20ac ", "\U0001F600\u00f6"),
                   sub("^[\u00e4\u20ac ]+", "", sub("[\U0001F600\u00f6]+$", "", x)))
})

test_that("a non-ASCII set refuses strings in other encodings", {
  latin <- iconv("\u00e4x\u00e4", "UTF-8", "latin1")
  expect_error(trim(c("a", latin), "\u00e4"), "trims UTF-8 strings only \\(element 2\\)")
  ns <- asNamespace("kelvoUtils")
  expect_error(.Call(ns$C_trim, c("a", latin), "\u00e4", ""),
               "trims UTF-8 strings only \\(element 2\\)")
  expect_error(.Call(ns$C_trim, "a", iconv("\u00e4", "UTF-8", "latin1"), ""), NA)
  bytes <- "\xe4"
  Encoding(bytes) <- "bytes"
  expect_error(trim("a", bytes), "must not be in the \"bytes\" encoding")
  expect_error(.Call(ns$C_trim, "a", bytes, ""), "must not be in the \"bytes\" encoding")
  # ASCII strings are UTF-8 whatever their mark; an ASCII set trims any encoding
  expect_identical(trim(c("\u00e4a", "ab"), "\u00e4", "b"), enc2utf8(c("a", "a")))
  expect_identical(trim(latin, "x"), latin)
})

test_that("repeated strings are trimmed alike", {
  x <- rep(c(" a", "b ", "\tc\n", " a"), 3000)
  x[5000] <- " z "
  expect_identical(trim(x), trimws(x, whitespace = "[ \t\r\n]"))
})
