test_that("routines are registered and dynamic lookup is off", {
  dll <- getLoadedDLLs()[["kelvoUtils"]]
  expect_false(is.null(dll))
  expect_false(unclass(dll)[["dynamicLookup"]])
})
