# Builds and loads the small client package in clientpkg/ once per test run.
# It reaches kelvoUtils only through R_GetCCallable, as any other package would.
client_lib <- NULL

load_client <- function() {
  if (!is.null(client_lib)) return(invisible(client_lib))
  lib <- tempfile("kelvoClient-lib")
  dir.create(lib)
  # Build from a copy so that no objects are left in the source tree.
  src <- file.path(tempfile("kelvoClient-src"), "clientpkg")
  dir.create(dirname(src))
  file.copy(test_path("clientpkg"), dirname(src), recursive = TRUE)
  out <- system2(file.path(R.home("bin"), "R"),
                 c("CMD", "INSTALL", "--no-test-load", "-l", shQuote(lib), shQuote(src)),
                 stdout = TRUE, stderr = TRUE,
                 env = paste0("R_LIBS=", shQuote(paste(.libPaths(), collapse = ":"))))
  status <- attr(out, "status")
  if (!is.null(status) && status != 0) stop(paste(out, collapse = "\n"))
  library("kelvoClient", lib.loc = lib, character.only = TRUE)
  client_lib <<- lib
  invisible(lib)
}
