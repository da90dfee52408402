# A record for text: filler, the text right-aligned in bytes 3 to 15, its
# length in byte 16 (or len), bytes 3 to 16 as a running sum from start.
make_record <- function(text, start = 0L, len = nchar(text, "bytes"), version = 1L) {
  plain <- c(version, start, rep(35L, 13), len)
  bytes <- as.integer(charToRaw(text))
  if (length(bytes)) plain[15 - length(bytes) + seq_along(bytes)] <- bytes
  as.raw(c(plain[1:2], (start + cumsum(plain[3:16])) %% 256))
}

test_that("pwdecode decodes records", {
  expect_identical(pwdecode(make_record("secret", 17L)), "secret")
  expect_identical(pwdecode(make_record("xyz", 250L)), "xyz")
  expect_identical(pwdecode(make_record("thirteen-char")), "thirteen-char")
  # only the first 16 bytes count
  expect_identical(pwdecode(c(make_record("abc"), as.raw(1:5))), "abc")
})

test_that("pwdecode turns a failed decode into an R error with the message", {
  expect_error(pwdecode(make_record("abc", version = 2L)), "endec_decode1: version mismatch")
  for (len in c(0L, 16L, 255L))
    expect_error(pwdecode(make_record("", len = len)), "endec_decode1: failed")
})

test_that("pwdecode refuses what is not a 16-byte raw record", {
  expect_error(pwdecode(make_record("abc")[1:15]), "at least 16 bytes")
  expect_error(pwdecode(raw(0)), "at least 16 bytes")
  expect_error(pwdecode(as.integer(make_record("abc"))), "'x' must be a raw vector")
  expect_error(pwdecode("abc"), "'x' must be a raw vector")
})
