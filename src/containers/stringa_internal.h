// Internal: va_list forms of the Stringa formatting functions, for modules
// that offer printf-like functions of their own.
#ifndef KELVO_CONTAINERS_STRINGA_INTERNAL_H
#define KELVO_CONTAINERS_STRINGA_INTERNAL_H

#include <cstdarg>

#include "kelvoUtils/stringa.h"

namespace kelvo {

// As stringPrintf / stringAppendf; args is left untouched (copied inside).
int stringVprintf(Stringa s, const char *format, va_list args);
int stringVappendf(Stringa s, const char *format, va_list args);

}  // namespace kelvo

#endif
