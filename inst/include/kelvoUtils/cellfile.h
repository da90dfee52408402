/* kelvoUtils/cellfile.h - reader of microarray cell files: sections [CEL]
 * and [HEADER] of name=value items, and per-cell tables [INTENSITY], [MASKS],
 * [OUTLIERS] and [MODIFIED], each announced by "NumberCells=N".
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     LineStream ls = ls_createFromFile("sample.cel");
 *     CellFile cel = ls ? lfo_create(ls) : NULL;
 *     float mean;
 *     ls_destroy(ls);
 *     if (!cel) return 1;
 *     romsg("algorithm %s", lfo_valueGet(cel, "HEADER", "Algorithm"));
 *     if (lfo_intensityXYGet(cel, 10, 20, &mean, NULL, NULL) && !lfo_isMasked(cel, 10, 20))
 *       romsg("cell 10/20: %.1f", mean);
 *     lfo_destroy(cel);  // cel == NULL
 *     return 0;
 *   }
 *
 * Lookups are linear and take the first match. Strings returned point into
 * the object: valid until lfo_destroy_func.
 */
#ifndef KELVOUTILS_CELLFILE_H
#define KELVOUTILS_CELLFILE_H

#include "api.h"
#include "array.h"
#include "linestream.h"
#include "maitem.h"

KELVO_BEGIN_DECLS

typedef struct CellIntensityStruct {
  int x, y;
  float mean, stdv;
  int npixels;
} CellIntensity;

typedef struct CellPositionStruct {
  int x, y;
} CellPosition;

typedef struct CellModifiedStruct {
  int x, y;
  float value;
} CellModified;

typedef struct CellFileStruct {
  int maxX, maxY;     /* largest x and y in [INTENSITY], 0 if none */
  Array celParams;    /* of MaItem: [CEL] */
  Array headerParams; /* of MaItem: [HEADER] */
  Array intensities;  /* of CellIntensity */
  Array masks;        /* of CellPosition */
  Array outliers;     /* of CellPosition */
  Array modified;     /* of CellModified */
} * CellFile;

/* Reads the whole stream; null (after a message) on a format error.
 * Release with lfo_destroy_func. */
KELVO_API CellFile lfo_create(LineStream ls);
KELVO_API void lfo_destroy_func(CellFile cel);
/* lfo_destroy_func, then the variable is set to null. */
#define lfo_destroy(cel) ((void)(lfo_destroy_func(cel), (cel) = NULL))

/* Value of an item of section "CEL" or "HEADER"; null with a warning for
 * another section or an unknown item. */
KELVO_API char *lfo_valueGet(CellFile cel, const char *section, const char *item);
KELVO_API int lfo_numHeaderParamGet(CellFile cel);
/* The index-th [HEADER] item (pointers into the object). */
KELVO_API void lfo_headerParamGet(CellFile cel, int index, char **name, char **value);
KELVO_API void lfo_maxCoordGet(CellFile cel, int *x, int *y);
KELVO_API int lfo_numIntensityGet(CellFile cel);
/* The index-th intensity record; each out pointer may be null. */
KELVO_API void lfo_intensityGet(CellFile cel, int index, int *x, int *y, float *mean, float *stdv,
                                int *npixels);
/* 1 and the record of cell (x, y), or 0 when it is not listed. Coordinates
 * above the maxima fail with a message. Out pointers may be null. */
KELVO_API int lfo_intensityXYGet(CellFile cel, int x, int y, float *mean, float *stdv,
                                 int *npixels);
KELVO_API int lfo_isMasked(CellFile cel, int x, int y);
KELVO_API int lfo_isOutlier(CellFile cel, int x, int y);
/* 1 and the modified value (value may be null), or 0. */
KELVO_API int lfo_isModified(CellFile cel, int x, int y, float *value);

KELVO_END_DECLS

#endif
