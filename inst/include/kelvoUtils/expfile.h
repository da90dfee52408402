/* kelvoUtils/expfile.h - reader of microarray experiment (EXP) files:
 * "[section]" lines followed by "name<TAB>value" items; lines before the
 * first section are skipped.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     LineStream ls = ls_createFromFile("sample.exp");
 *     ExpFile exp = ls ? efo_create(ls) : NULL;
 *     ls_destroy(ls);
 *     if (!exp) return 1;
 *     romsg("chip type: %s", efo_valueGet(exp, "Sample Info", "Chip Type"));
 *     efo_destroy(exp);  // exp == NULL
 *     return 0;
 *   }
 *
 * Lookups take the first section and the first item of a name. Strings
 * returned point into the object: valid until efo_destroy_func.
 */
#ifndef KELVOUTILS_EXPFILE_H
#define KELVOUTILS_EXPFILE_H

#include "api.h"
#include "array.h"
#include "linestream.h"
#include "maitem.h"

KELVO_BEGIN_DECLS

typedef struct ExpFileStruct {
  Array sections; /* of MaSection *, in file order */
} * ExpFile;

/* Reads the whole stream; null (after a message) on a format error. */
KELVO_API ExpFile efo_create(LineStream ls);
KELVO_API void efo_destroy_func(ExpFile exp);
#define efo_destroy(exp) ((void)(efo_destroy_func(exp), (exp) = NULL))

/* The item's value; null with a warning for a missing section or item. */
KELVO_API char *efo_valueGet(ExpFile exp, const char *section, const char *item);
/* Number of items of the section; 0 with a warning when it is missing. */
KELVO_API int efo_numSectionParamGet(ExpFile exp, const char *section);
/* 1 and the index-th item; 0 with both outputs null for a missing section
 * (warning) or an index out of range (message). */
KELVO_API int efo_sectionParamGet(ExpFile exp, const char *section, int index, char **name,
                                  char **value);

KELVO_END_DECLS

#endif
