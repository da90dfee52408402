\name{kelvoUtils-package}
\alias{kelvoUtils-package}
\alias{kelvoUtils}
\docType{package}
\title{kelvoUtils: Native Toolkit for Sequence Analysis, Statistics, Web and XML}
\description{
The shared library of this package is a general native toolkit that is also
built as a plain C library for native programs. On load it registers its
routines for \code{.Call} (dynamic symbol lookup is off) and publishes native
functions for other packages, which fetch them with \code{R_GetCCallable}
after declaring \code{LinkingTo: kelvoUtils}; the headers are installed in the
package's \file{include} folder.

Messages that the library prints go through R's console.
}
\examples{
library(kelvoUtils)
getDLLRegisteredRoutines("kelvoUtils")
}
\keyword{package}
