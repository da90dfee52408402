/* kelvoUtils/maitem.h - name/value items and sections shared by the
 * microarray file readers (cellfile.h, ciffile.h, cdffile.h, expfile.h).
 *
 *   #include <kelvoUtils.h>
 *
 *   // every reader keeps its items as an Array of MaItem
 *   void printItems(Array items) {
 *     int i;
 *     for (i = 0; i < arrayMax(items); i++)
 *       romsg("%s = %s", arrp(items, i, MaItem)->name, arrp(items, i, MaItem)->value);
 *   }
 *
 * Items and sections belong to the file object that read them and live until
 * its destroy function; callers read them but never free them.
 */
#ifndef KELVOUTILS_MAITEM_H
#define KELVOUTILS_MAITEM_H

#include "api.h"
#include "array.h"

KELVO_BEGIN_DECLS

/* One "name=value" (or "name<TAB>value") line: two counted copies. */
typedef struct MaItemStruct {
  char *name;
  char *value;
} MaItem;

/* One "[name]" section with its items in file order. columnNames and rows
 * are used by chip description files only (their cell tables); they are
 * null elsewhere and in sections without a table. */
typedef struct MaSectionStruct {
  char *name;
  Array items;       /* of MaItem */
  Texta columnNames; /* "CELLNUMBER" and the CellHeader fields, or null */
  Array rows;        /* of Texta, one per cell line, or null */
} MaSection;

KELVO_END_DECLS

#endif
