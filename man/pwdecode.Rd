\name{pwdecode}
\alias{pwdecode}
\title{Decode a Scrambled Text Record}
\description{
Decodes a 16-byte scrambled record into the text it holds.
}
\usage{
pwdecode(x)
}
\arguments{
  \item{x}{raw vector of at least 16 bytes; the first 16 are decoded.}
}
\details{
The record holds a format version (byte 1, must be 1), the start value of a
difference chain (byte 2), up to 13 bytes of text right-aligned in bytes 3 to
15 and its length in byte 16; bytes 3 to 16 are stored as the running sum of
the plain bytes and the start value, modulo 256.

The scrambling involves no key: whoever holds a record can decode it, so it
hides a text from a casual look only.
}
\value{
A character vector of length 1. A record with another version or a length
outside 1 to 15 is an error.
}
\examples{
# "Hi": bytes 14 and 15 hold 'H' and 'H' + 'i', byte 16 adds the length 2
rec <- as.raw(c(1, 0, rep(0, 11), 72, 177, 179))
pwdecode(rec)

# a record of another version
bad <- rec
bad[1] <- as.raw(2)
try(pwdecode(bad))
}
\keyword{utilities}
