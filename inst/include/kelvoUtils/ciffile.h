/* kelvoUtils/ciffile.h - reader of microarray chip information (CIF) files:
 * "[section]" lines followed by "name=value" items.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     LineStream ls = ls_createFromFile("chip.cif");
 *     CifFile cif = ls ? ifo_create(ls) : NULL;
 *     char *name, *value;
 *     int i;
 *     ls_destroy(ls);
 *     if (!cif) return 1;
 *     for (i = 0; i < ifo_numItemGet(cif, "Chip"); i++)
 *       if (ifo_nameValueGet(cif, "Chip", i, &name, &value)) romsg("%s: %s", name, value);
 *     ifo_destroy(cif);  // cif == NULL
 *     return 0;
 *   }
 *
 * Sections may repeat a name; lookups take the first section and the first
 * item of a name. A value keeps everything after the first '='. Strings
 * returned point into the object: valid until ifo_destroy_func.
 */
#ifndef KELVOUTILS_CIFFILE_H
#define KELVOUTILS_CIFFILE_H

#include "api.h"
#include "array.h"
#include "linestream.h"
#include "maitem.h"

KELVO_BEGIN_DECLS

typedef struct CifFileStruct {
  Array sections; /* of MaSection *, in file order */
} * CifFile;

/* Reads the whole stream; null (after a message) on a format error. */
KELVO_API CifFile ifo_create(LineStream ls);
KELVO_API void ifo_destroy_func(CifFile cif);
#define ifo_destroy(cif) ((void)(ifo_destroy_func(cif), (cif) = NULL))

/* The item's value; null with a warning for a missing section or item. */
KELVO_API char *ifo_valueGet(CifFile cif, const char *section, const char *item);
/* Number of items of the section; 0 with a warning when it is missing. */
KELVO_API int ifo_numItemGet(CifFile cif, const char *section);
/* 1 and the index-th item of the section, or 0 with a warning. */
KELVO_API int ifo_nameValueGet(CifFile cif, const char *section, int index, char **name,
                               char **value);

KELVO_END_DECLS

#endif
