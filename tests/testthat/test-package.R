test_that("routines are registered and dynamic lookup is off", {
  dll <- getLoadedDLLs()[["kelvoUtils"]]
  expect_false(is.null(dll))
  expect_false(unclass(dll)[["dynamicLookup"]])
  calls <- getDLLRegisteredRoutines("kelvoUtils")$.Call
  expect_setequal(names(calls), c("pwdecode", "mmatch", "trim"))
  expect_identical(vapply(calls, function(r) r$numParameters, 0L),
                   c(pwdecode = 1L, mmatch = 3L, trim = 3L)[names(calls)])
})

test_that("routines cannot be called by name", {
  expect_error(.Call("mmatch", "a", "a", NA, PACKAGE = "kelvoUtils"))
  expect_error(.Call("trim", "a", " ", " "))
})

test_that("routines called directly still check their argument types", {
  ns <- asNamespace("kelvoUtils")
  expect_error(.Call(ns$C_mmatch, 1:3, "a", NA), "must be a character vector")
  expect_error(.Call(ns$C_trim, "a", 1, " "), "must be a character vector")
  expect_error(.Call(ns$C_trim, "a", NA_character_, " "), "must not be NA")
  expect_error(.Call(ns$C_pwdecode, raw(3)), "at least 16 bytes")
})
