#' kelvoUtils: native toolkit
#'
#' The package's shared library registers its routines on load; R code calls
#' them through the registered symbols only.
#' @keywords internal
"_PACKAGE"
