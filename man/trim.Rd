\name{trim}
\alias{trim}
\title{Remove Characters from Both Ends of Strings}
\description{
Removes the characters of one set from the start and those of another set
from the end of every string of a character vector.
}
\usage{
trim(x, left = " \\t\\r\\n", right = left)
}
\arguments{
  \item{x}{character vector.}
  \item{left}{a single string: the characters to remove from the start of
    each string. An empty string or \code{character(0)} removes nothing.}
  \item{right}{a single string: the characters to remove from the end of
    each string; by default the same as \code{left}.}
}
\details{
The sets are sets of single characters, not patterns, and must consist of
ASCII characters; the strings of \code{x} may be in any encoding and keep
their encoding marks. \code{NA} stays \code{NA}.
}
\value{
A character vector of the same length as \code{x}.
}
\seealso{\code{\link{trimws}}}
\examples{
trim(c("  padded\t", "\nline\r\n"))
trim(c("xxabcyy", "abc"), left = "x", right = "y")
trim("--key=value;;", left = "-", right = ";")
}
\keyword{character}
