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
  expect_error(trim("a", " ", c("a", "b")), "'right' must hold at most one string")
  expect_error(trim("a", NA_character_), "'left' must not be NA")
  expect_error(trim("a", "\u00fc"), "'left' may hold ASCII characters only")
})

test_that("repeated strings are trimmed alike", {
  x <- rep(c(" a", "b ", "\tc\n", " a"), 3000)
  x[5000] <- " z "
  expect_identical(trim(x), trimws(x, whitespace = "[ \t\r\n]"))
})
