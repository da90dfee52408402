test_that("all seven native functions are published", {
  load_client()
  found <- kelvoClient::client_fetch_all()
  expect_identical(names(found), c("arg_init", "arg_isInit", "arg_getPos", "arg_present",
                                   "strReplace", "usage", "hlr_callocs"))
  expect_true(all(found))
})

test_that("a client parses a command line through the published parser", {
  load_client()
  args <- kelvoClient::client_args
  r <- args(c("prog", "-v", "-range", "1", "10", "a", "b", "rest"),
            "v n,1 range,2", "in out", name = "range", k = 2L)
  expect_identical(r[c("result", "isInit", "present", "value")],
                   list(result = 7L, isInit = 1L, present = 1L, value = "10"))
  r <- args(c("prog", "-out=b", "a"), "v", "in out", name = "out")
  expect_identical(r$value, "b")
  expect_identical(args(c("prog", "a", "b"), "v", "in out", name = "v")$present, 0L)

  r <- args("prog", "v", "in out", name = "v")
  expect_identical(r[c("result", "reason")], list(result = -1L, reason = 1L))
  expect_identical(args(c("prog", "-HELP"), "v", "in out", name = "v")$reason, 3L)

  msg <- capture.output(r <- args(c("prog", "a"), "v", "in out", name = "in"),
                        type = "message")
  expect_identical(r$result, 0L)
  expect_match(msg[1], "^PROBLEM: At least one required argument missing")
})

test_that("a client sets a string variable through strReplace", {
  load_client()
  expect_identical(kelvoClient::client_replace("first", "second"), "second")
})
