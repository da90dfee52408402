# R functions over the package's .Call routines. The arguments are checked
# here, before any native code runs.

# A set of characters to trim: its first string (more strings are ignored
# with a warning, as grepl does with its pattern). A set with a non-ASCII
# character is taken in UTF-8 and trims whole UTF-8 characters.
string_set <- function(value, name, call) {
  if (!is.character(value))
    stop(sprintf("'%s' must be a character vector", name), call. = FALSE)
  if (length(value) > 1L) {
    warning(simpleWarning(sprintf(
      "argument '%s' has length > 1 and only the first element will be used", name), call))
    value <- value[1L]
  }
  if (length(value) == 1L) {
    if (is.na(value))
      stop(sprintf("'%s' must not be NA", name), call. = FALSE)
    if (!is_ascii(value)) {
      if (Encoding(value) == "bytes")
        stop(sprintf("'%s' must not be in the \"bytes\" encoding", name), call. = FALSE)
      value <- enc2utf8(value)
      if (!validUTF8(value))
        stop(sprintf("'%s' is not valid UTF-8", name), call. = FALSE)
    }
  }
  value
}

is_ascii <- function(x) !grepl("[^\001-\177]", x, useBytes = TRUE)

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
  call <- sys.call()
  left <- string_set(left, "left", call)
  right <- string_set(right, "right", call)
  if (!all(is_ascii(c(left, right)))) {
    # whole UTF-8 characters: the strings must be UTF-8 as well
    enc <- Encoding(x)
    other <- !is.na(x) & !is_ascii(x) &
      (enc %in% c("latin1", "bytes") | (enc == "unknown" & !l10n_info()[["UTF-8"]]))
    if (any(other))
      stop(sprintf("a non-ASCII 'left' or 'right' trims UTF-8 strings only (element %d)",
                   which(other)[1L]), call. = FALSE)
  }
  .Call(C_trim, x, left, right)
}

pwdecode <- function(x) {
  if (!is.raw(x))
    stop("'x' must be a raw vector", call. = FALSE)
  if (length(x) < 16L)
    stop("'x' must hold at least 16 bytes", call. = FALSE)
  .Call(C_pwdecode, x)
}
