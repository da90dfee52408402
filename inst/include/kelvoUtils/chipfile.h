/* kelvoUtils/chipfile.h - reader of microarray chip files: free-text analysis
 * parameters followed by a tab-separated table of per-probe-set results.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     LineStream ls = ls_createFromFile("experiment.chp.txt");
 *     ChipFile cf = ls ? cfo_create(ls) : NULL;
 *     int row;
 *     ls_destroy(ls);
 *     if (!cf) return 1;
 *     for (row = 0; row < cfo_numRowGet(cf); row++)
 *       romsg("%s\t%s", cfo_valueGet(cf, row, "Probe Set Name"),
 *             cfo_valueGet(cf, row, cfo_getChipfileType(cf) == 2 ? "Signal" : "Avg Diff"));
 *     cfo_destroy(cf);   // cf == NULL
 *     return 0;
 *   }
 *
 * The header line is the first line that holds "Avg Diff<TAB>" or
 * "Signal<TAB>" and more than 3 tabs; "Gene Name" is read as "Probe Set
 * Name" and "Experiment Name" as "Analysis Name". Strings returned point
 * into the object: valid until cfo_destroy_func.
 */
#ifndef KELVOUTILS_CHIPFILE_H
#define KELVOUTILS_CHIPFILE_H

#include "api.h"
#include "array.h"
#include "linestream.h"
#include "stringa.h"

KELVO_BEGIN_DECLS

typedef struct ChipFileStruct {
  Stringa parameters; /* every line before the header line, each with a newline */
  Texta columnNames;  /* the header line's fields */
  Array rows;         /* of Texta: the fields of each data line, in file order */
  int chipfileType;   /* 2 when a "Signal" column has a value in the first row, else 1 */
} * ChipFile;

/* Reads the whole stream. Null (with a warning) when no header line is
 * found. Release with cfo_destroy_func. */
KELVO_API ChipFile cfo_create(LineStream ls);
KELVO_API void cfo_destroy_func(ChipFile cf);
/* cfo_destroy_func, then the variable is set to null. */
#define cfo_destroy(cf) ((void)(cfo_destroy_func(cf), (cf) = NULL))

KELVO_API int cfo_getChipfileType(ChipFile cf);
/* The parameter text, or null when the header was the first line. */
KELVO_API char *cfo_parametersGet(ChipFile cf);
KELVO_API int cfo_numColGet(ChipFile cf);
KELVO_API int cfo_numRowGet(ChipFile cf);
/* Name of column 0..cfo_numColGet-1, else null after a message. */
KELVO_API char *cfo_headerGet(ChipFile cf, int column);
/* Field of a row in the first column of that name; null after a message for
 * an unknown row or column, and null when the row is shorter than the header. */
KELVO_API char *cfo_valueGet(ChipFile cf, int row, const char *columnName);
/* 1 if a column has that name, else 0. */
KELVO_API int cfo_checkColumn(ChipFile cf, const char *columnName);
/* 1 if a column is named "Inc Ratio", else 0. */
KELVO_API int cfo_isRelative(ChipFile cf);
/* Sum over all rows of atoi() of the "Avg Diff" / "Signal" field (int
 * arithmetic, wrapping as machine ints do). 0 after a message when the
 * column is missing. */
KELVO_API int cfo_sumAvgDiffGet(ChipFile cf);
KELVO_API int cfo_sumSignalGet(ChipFile cf);

KELVO_END_DECLS

#endif
