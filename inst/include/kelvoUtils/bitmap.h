/* kelvoUtils/bitmap.h - in-memory palette bitmaps of 1, 4 or 8 bits per pixel.
 *
 * Rows are padded to 32 bits and pixels are packed from the most significant
 * bit, as in the common palette image formats, so that an image writer can
 * copy the rows as they are. A pixel value is an index into the colour table.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     BitmapObject *bm = bm_create(40, 30, 8);       // all pixels 0
 *     BitmapColor white = {255, 255, 255}, red = {255, 0, 0};
 *     bm_setColor(bm, 0, &white);
 *     bm_setColor(bm, 1, &red);
 *     bm_setPix(bm, 10, 5, 1);                        // row 10, column 5
 *     int filled = bm_floodFill(bm, 0, 0, 1);         // 1199 pixels now red
 *     BitmapColor most = bm_getMostAbundantColor(bm); // red
 *     bm = bm_changeBitPerPix(bm, 4);                 // old bitmap destroyed
 *     bm_destroy(bm);                                 // bm == NULL
 *     return filled == 1199 && most.g == 0 ? hlr_allocCnt : 1;
 *   }
 *
 * Failures are reported through die() and the bitmap is left as it was.
 * A bitmap counts two in hlr_allocCnt (record and pixels) until destroyed.
 */
#ifndef KELVOUTILS_BITMAP_H
#define KELVOUTILS_BITMAP_H

#include <stdint.h>

#include "api.h"
#include "array.h"

KELVO_BEGIN_DECLS

typedef struct BitmapColorStruct {
  int r, g, b;
} BitmapColor;

typedef struct BitmapObjectStruct {
  uint16_t width;          /* pixels per row */
  uint16_t height;         /* number of rows */
  int bitsPerPixel;        /* 1, 4 or 8 */
  int dataSize;            /* height * row bytes */
  unsigned char *data;     /* rows one after another, row 0 first */
  int tableSize;           /* usable colour entries: 2^bitsPerPixel */
  int colorCount;          /* highest colour index set so far */
  BitmapColor colors[256]; /* colour table (entries never set are 0, 0, 0) */
} BitmapObject;

/* Row bytes: ((width * bitsPerPixel + 31) / 32) * 4. */

/* New bitmap with all pixels 0 and a zeroed colour table. width and height
 * must lie in 1..65535, bitsPerPixel must be 1, 4 or 8, and the pixel data
 * must fit in an int; otherwise it fails and returns null. Release with
 * bm_destroy_func / bm_destroy. */
KELVO_API BitmapObject *bm_create(int width, int height, int bitsPerPixel);
/* Frees pixels and record. A null bitmap fails. */
KELVO_API void bm_destroy_func(BitmapObject *bm);
/* Destroys the bitmap and sets the variable to null (null: nothing). */
#define bm_destroy(bm) ((void)((bm) ? (bm_destroy_func(bm), 0) : 0), (bm) = NULL)

/* Width, height and depth; each output pointer may be null. */
KELVO_API void bm_getSize(BitmapObject *bm, int *width, int *height, int *bitsPerPixel);
/* Sets colour table entry index (0..255; others are ignored) and raises
 * colorCount to index if it is larger. */
KELVO_API void bm_setColor(BitmapObject *bm, int index, const BitmapColor *c);
/* Returns colorCount and puts the address of the bitmap's own 256-entry
 * colour table into *table (valid while the bitmap lives). */
KELVO_API int bm_getColors(BitmapObject *bm, BitmapColor **table);
/* Pixel access. row and col must lie inside the bitmap; outside, the call
 * fails (bm_getPix then returns 0). bm_setPix masks the index to the pixel
 * width (e.g. 17 becomes 1 at 4 bits per pixel). */
KELVO_API int bm_getPix(BitmapObject *bm, int row, int col);
KELVO_API void bm_setPix(BitmapObject *bm, int row, int col, int index);

/* New bitmap of the same size and depth bitsPerPixel (1, 4 or 8), pixel
 * indices cut to the new width, the first table entries copied and the rest
 * up to the new table size set to 0, 0, 0; tableSize and colorCount become
 * 2^bitsPerPixel. The old bitmap is destroyed. On failure returns null and
 * leaves the old bitmap alive. */
KELVO_API BitmapObject *bm_changeBitPerPix(BitmapObject *bm, int bitsPerPixel);

/* Sets the 4-connected region of pixels sharing the index of (row, col) to
 * index (masked to the pixel width) and returns the number of pixels set;
 * 0 when the pixel already has that index. Needs memory proportional to the
 * region, not stack. A position outside the bitmap fails (result 0). The
 * count is capped at INT_MAX (a 65535 x 65535 region holds more). */
KELVO_API int bm_floodFill(BitmapObject *bm, int row, int col, int index);

/* Table entry of the most frequent pixel index (lowest index on a tie). */
KELVO_API BitmapColor bm_getMostAbundantColor(BitmapObject *bm);

/* Index of the first of the tableSize entries equal to c, *found = 1. When
 * none is: with found given, *found = 0 and tableSize is returned; with found
 * null the call fails and returns tableSize. */
KELVO_API int bm_getColorIdx(BitmapObject *bm, const BitmapColor *c, int *found);

/* In rows rowFrom..rowTo and columns colFrom..colTo (inclusive, cut to the
 * bitmap) every pixel with the index of colour from gets the index of to.
 * Both colours must be in the table. */
KELVO_API void bm_recolorBox(BitmapObject *bm, int colFrom, int rowFrom, int colTo, int rowTo,
                             const BitmapColor *from, const BitmapColor *to);

/* Makes room in a full 8-bit colour table for the colours of
 * newColors (an Array of BitmapColor): a colour already in the table keeps
 * its index; for the k others the k table entries next closest to reference
 * (after the closest one) are merged into the closest entry (their pixels
 * take its index) and their slots receive the new colours. Entries that are
 * the result for one of newColors are never merged away. Returns a new Array
 * of int (caller destroys it): the table index of each colour of newColors in
 * input order; null on failure (table not 8-bit/full, 254 or more new
 * colours, or not enough entries that can be merged). The table counts as
 * full when colorCount is 256, which bm_changeBitPerPix(bm, 8) sets (setting
 * every entry with bm_setColor raises colorCount to 255 only). */
KELVO_API Array bm_insertColors(BitmapObject *bm, Array newColors, const BitmapColor *reference);

KELVO_END_DECLS

#endif
