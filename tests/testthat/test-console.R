test_that("library messages go through R's error console", {
  load_client()
  msg <- capture.output(kelvoClient::client_usage("prog <file>"), type = "message")
  expect_equal(msg, "Usage: prog <file>")
})

test_that("published hlr_callocs hands out zeroed memory", {
  load_client()
  expect_equal(kelvoClient::client_callocs(5L), 0L)
})
