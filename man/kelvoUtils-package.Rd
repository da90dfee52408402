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

From R the package offers three functions:
\itemize{
  \item \code{\link{mmatch}}: all positions of each string in a table;
  \item \code{\link{trim}}: remove given characters from both ends of strings;
  \item \code{\link{pwdecode}}: decode a 16-byte scrambled text record.
}

Native code of other packages fetches the published functions
\code{arg_init}, \code{arg_isInit}, \code{arg_getPos}, \code{arg_present}
(the command-line parser), \code{strReplace}, \code{usage} and
\code{hlr_callocs}, for example
\preformatted{
  typedef char *(*ArgGetPosFn)(const char *, int);
  ArgGetPosFn getPos =
      (ArgGetPosFn) R_GetCCallable("kelvoUtils", "arg_getPos");
}

Messages that the library prints go through R's console.
}
\examples{
library(kelvoUtils)
getDLLRegisteredRoutines("kelvoUtils")
mmatch(c("a", "z"), c("a", "b", "a"))
}
\keyword{package}
