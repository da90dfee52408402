// The .Call routines of the package, registered by R_init_kelvoUtils.
#ifndef KELVO_R_ROUTINES_H
#define KELVO_R_ROUTINES_H

#include <Rinternals.h>

namespace kelvo {

// raw vector of at least 16 bytes -> character vector of length 1
SEXP rPwdecode(SEXP x);
// character x, character table, any nomatch -> list of length(x), named by x
SEXP rMmatch(SEXP x, SEXP table, SEXP nomatch);
// character x, character left, character right -> character vector of length(x)
SEXP rTrim(SEXP x, SEXP left, SEXP right);

}  // namespace kelvo

#endif
