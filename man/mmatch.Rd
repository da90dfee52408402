\name{mmatch}
\alias{mmatch}
\title{All Positions of Each String in a Table}
\description{
For every string of \code{x}, the positions of all elements of \code{table}
that are equal to it. Where \code{\link{match}} gives the first position only,
\code{mmatch} gives all of them.
}
\usage{
mmatch(x, table, nomatch = NA)
}
\arguments{
  \item{x}{character vector of the strings to look up.}
  \item{table}{character vector to search.}
  \item{nomatch}{any object; the list element for a string of \code{x} that
    does not occur in \code{table}.}
}
\details{
Strings are compared exactly, byte by byte, with their encoding marks
ignored: the same text in two different encodings does not match. An
\code{NA} in \code{x} or \code{table} compares as the text \code{"NA"}.

The table is sorted once, so the cost grows as \eqn{n \log n}{n log n} in the
length of \code{table} plus \eqn{\log n}{log n} for each string of \code{x}.
}
\value{
A list with one element per string of \code{x}, named by \code{x} (with the
encoding marks of \code{x}). Each element is an integer vector of the
1-based positions in ascending order, or \code{nomatch} itself when there are
none.
}
\seealso{\code{\link{match}}, \code{\link{split}}}
\examples{
mmatch(c("a", "b", "z"), c("b", "a", "b", "c"))

# gene symbols against the rows of an annotation table
genes <- c("TP53", "BRCA1", "MYC", "EGFR", "TP53", "MYC")
hits <- mmatch(c("MYC", "TP53", "KRAS"), genes, nomatch = integer(0))
lengths(hits)
}
\keyword{manip}
