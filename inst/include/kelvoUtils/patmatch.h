/* kelvoUtils/patmatch.h - wildcard matching with '*' and '?'.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     return pm_match("chr*.fa?", "chr12.fas") ? 0 : 1;
 *   }
 */
#ifndef KELVOUTILS_PATMATCH_H
#define KELVOUTILS_PATMATCH_H

#include "api.h"

KELVO_BEGIN_DECLS

/* 1 when the whole text matches the pattern, else 0. '?' matches any one
 * character, '*' any run of characters including none. An empty text
 * matches only the empty pattern (so "*" does not match ""). Comparison is
 * case-sensitive. A null pattern or text is refused with a message and 0. */
KELVO_API int pm_match(const char *pattern, const char *text);

KELVO_END_DECLS

#endif
