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
  \item{left}{a string: the characters to remove from the start of each
    string. An empty string or \code{character(0)} removes nothing. Of
    several strings the first is taken, with a warning.}
  \item{right}{a string: the characters to remove from the end of each
    string; by default the same as \code{left}.}
}
\details{
The sets are sets of single characters, not patterns. The strings of
\code{x} keep their encoding marks, and \code{NA} stays \code{NA}.

Sets of ASCII characters work on strings in any encoding. A set with a
non-ASCII character is taken in UTF-8 and removes whole UTF-8 characters;
the strings of \code{x} must then be UTF-8 (or ASCII, or in the native
encoding of a UTF-8 locale): strings in another encoding are an error.
}
\value{
A character vector of the same length as \code{x}.
}
\seealso{\code{\link{trimws}}}
\examples{
trim(c("  padded\\t", "\\nline\\r\\n"))
trim(c("xxabcyy", "abc"), left = "x", right = "y")
trim("--key=value;;", left = "-", right = ";")
trim("\\u00bb quoted \\u00ab", left = "\\u00bb ", right = " \\u00ab")
}
\keyword{character}
