// R form of hostError: an R error.
#include "frame/host_error.h"

#include <R.h>

namespace kelvo {

void hostError(const char *message) { Rf_error("%s", message); }

}  // namespace kelvo
