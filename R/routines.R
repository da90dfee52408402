# R functions over the package's .Call routines. The arguments are checked
# here, before any native code runs.

check_string_set <- function(value, name) {
  if (!is.character(value))
    stop(sprintf("'%s' must be a character vector", name), call. = FALSE)
  if (length(value) > 1L)
    stop(sprintf("'%s' must hold at most one string", name), call. = FALSE)
  if (length(value) == 1L) {
    if (is.na(value))
      stop(sprintf("'%s' must not be NA", name), call. = FALSE)
    # The native trim works on bytes; an ASCII set can never cut a
    # multi-byte character apart.
    if (any(charToRaw(value) > as.raw(0x7f)))
      stop(sprintf("'%s' may hold ASCII characters only", name), call. = FALSE)
  }
  invisible(value)
}

mmatch <- function(x, table, nomatch = NA) {
  if (!is.character(x))
    stop("'x' must be a character vector", call. = FALSE)
  if (!is.character(table))
    stop("'table' must be a character vector", call. = FALSE)
  .Call(C_mmatch, x, table, nomatch)
}

trim <- function(x, left = " \t\r\n", right = left) {
  if (!is.character(x))
    stop("'x' must be a character vector", call. = FALSE)
  check_string_set(left, "left")
  check_string_set(right, "right")
  .Call(C_trim, x, left, right)
}

pwdecode <- function(x) {
  if (!is.raw(x))
    stop("'x' must be a raw vector", call. = FALSE)
  if (length(x) < 16L)
    stop("'x' must hold at least 16 bytes", call. = FALSE)
  .Call(C_pwdecode, x)
}
