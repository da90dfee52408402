/* kelvoUtils/cdffile.h - reader of microarray chip description (CDF) files:
 * "[section]" lines with "name=value" items, where a section may carry a
 * cell table ("CellHeader=" with tab-separated column names, then
 * "Cell<n>=" lines with tab-separated fields, up to an empty line).
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     LineStream ls = ls_createFromFile("chip.cdf");
 *     CdfFile cdf = ls ? dfo_create(ls) : NULL;
 *     int i;
 *     ls_destroy(ls);
 *     if (!cdf) return 1;
 *     for (i = 0; i < dfo_numSectGet(cdf); i++) {
 *       CdfSection s = dfo_sectionGetByIndex(cdf, i);
 *       if (s->rows && arrayMax(s->rows) > 0)
 *         romsg("%s: first probe at %s/%s", dfo_sectionNameGet(s),
 *               dfo_sectionColGet(s, 0, "X"), dfo_sectionColGet(s, 0, "Y"));
 *     }
 *     dfo_destroy(cdf);  // cdf == NULL
 *     return 0;
 *   }
 *
 * A cell table's first column is "CELLNUMBER", the number after "Cell".
 * Section handles and strings point into the object: valid until
 * dfo_destroy_func.
 */
#ifndef KELVOUTILS_CDFFILE_H
#define KELVOUTILS_CDFFILE_H

#include "api.h"
#include "array.h"
#include "linestream.h"
#include "maitem.h"

KELVO_BEGIN_DECLS

typedef MaSection *CdfSection;

typedef struct CdfFileStruct {
  Array sections; /* of MaSection *, in file order */
} * CdfFile;

/* Reads the whole stream; null (after a message) on a format error. */
KELVO_API CdfFile dfo_create(LineStream ls);
KELVO_API void dfo_destroy_func(CdfFile cdf);
#define dfo_destroy(cdf) ((void)(dfo_destroy_func(cdf), (cdf) = NULL))

KELVO_API int dfo_numSectGet(CdfFile cdf);
/* Section 0..dfo_numSectGet-1; null after a message for another index. */
KELVO_API CdfSection dfo_sectionGetByIndex(CdfFile cdf, int index);
KELVO_API char *dfo_sectionNameGet(CdfSection section);
/* The first item of that name; null with a warning when there is none. */
KELVO_API char *dfo_sectionValueGet(CdfSection section, const char *item);
/* Field of cell line row in the named column; null after a message for an
 * unknown column or row, and null when the line is shorter than the header. */
KELVO_API char *dfo_sectionColGet(CdfSection section, int row, const char *column);

KELVO_END_DECLS

#endif
