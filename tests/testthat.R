library(testthat)
library(kelvoUtils)
test_check("kelvoUtils")
