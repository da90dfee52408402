/* kelvoUtils/graph.h - a small 2D drawing engine for charts, with a bitmap
 * and an SVG back end.
 *
 * Page coordinates are pixels with the origin at the lower left and y
 * upwards. One target is drawn at a time: initialise for a bitmap or an open
 * SVG file, set colour, width, pattern, orientation and clipping, draw, and
 * finish with gr_deinit.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     FILE *f = fopen("chart.svg", "w");
 *     gr_initForSVG(f, 200, 100);        // writes the document head
 *     gr_setSvgColor(0);                 // black
 *     GraphRect frame = {10, 10, 190, 90};
 *     gr_drawBox(&frame);
 *     GraphPoint a = {10, 10}, b = {190, 90};
 *     gr_moveto(&a);
 *     gr_drawto(&b);                     // clipped line, b is the new position
 *     gr_deinit();                       // writes "</svg>"
 *     fclose(f);
 *
 *     BitmapObject *bm = bm_create(200, 100, 8);
 *     gr_initForBitmap(bm);
 *     gr_setColor(1);                    // palette index of the bitmap
 *     gr_fillBox(&frame);
 *     gr_deinit();
 *     bm_destroy(bm);
 *     return hlr_allocCnt;
 *   }
 *
 * Bitmap back end: page point (x, y) is row y, column x (portrait); points
 * off the page are skipped. Lines, box outlines, ovals and polygons are drawn
 * through the clipped line routine with the current pen (width and pattern).
 * SVG back end: one element per call, y mirrored (H - y), not clipped.
 *
 * The engine keeps a pointer to the bitmap or file but does not own it: keep
 * it alive until gr_deinit (bm_changeBitPerPix destroys its input bitmap, so
 * initialise again with the new one). Non-finite coordinates are refused with
 * a message; drawing before an initialisation or after gr_deinit fails.
 */
#ifndef KELVOUTILS_GRAPH_H
#define KELVOUTILS_GRAPH_H

#include <stdio.h>

#include "api.h"
#include "bitmap.h"

KELVO_BEGIN_DECLS

typedef struct GraphPointStruct {
  float x, y;
} GraphPoint;

/* Lower-left and upper-right corners (x1 <= x2, y1 <= y2). */
typedef struct GraphRectStruct {
  float x1, y1, x2, y2;
} GraphRect;

#define GR_POLY_MAX 100
typedef struct GraphPolygonStruct {
  float x[GR_POLY_MAX];
  float y[GR_POLY_MAX];
  int n; /* vertices in use, at most GR_POLY_MAX */
} GraphPolygon;

/* Maps the user range userMin..userMax onto the pixels pixMin..pixMax. */
typedef struct GraphCoordTransStruct {
  double userMin, userMax;
  int pixMin, pixMax;
} GraphCoordTrans;

/* Draw into bm (page size = bitmap size). Resets pattern, orientation and
 * clipping; colour index, line width and bounds stay as they were. */
KELVO_API void gr_initForBitmap(BitmapObject *bm);
/* Write SVG to file (owned and closed by the caller); page size = the sizes
 * truncated to int (each must be finite and in 0..1e9). Writes the XML
 * declaration and the svg start tag, resets as gr_initForBitmap and sets the
 * SVG colour to white. */
KELVO_API void gr_initForSVG(FILE *file, float width, float height);
/* Finishes the target (SVG: writes the end tag) and detaches from it. */
KELVO_API void gr_deinit(void);

/* Palette index used by the bitmap back end (no effect on SVG). */
KELVO_API void gr_setColor(int index);
/* SVG colour by code: 0 black, 1 white, 2 red, 3 green, 4 blue, 5 magenta,
 * 6 cyan, 7 yellow, 8 light grey (aaaaaa), 9 grey (888888). */
KELVO_API void gr_setSvgColor(int code);
/* SVG colour from components in 0..1: each * 255, truncated, low 8 bits.
 * Non-finite components are refused. */
KELVO_API void gr_setSvgColorRGB(float r, float g, float b);
/* Pen width in pixels; the line routine raises widths below 1 to 1. */
KELVO_API void gr_setLineWidth(int width);
/* Copies length bytes (at most 1000) of pattern, 1 = pixel on, anything else
 * a gap, and restarts the pattern. length <= 0 keeps the old bytes and only
 * sets the length (the pen then uses the first byte for every pixel). */
KELVO_API void gr_setLinePattern(int length, const unsigned char *pattern);
/* 'P' portrait or 'L' landscape (x runs up the page, y from right to left);
 * resets the clip rectangle to the whole page. Other codes are refused. */
KELVO_API void gr_setOrientation(char orientation);
/* Clip rectangle, inclusive, in page coordinates (finite values only). */
KELVO_API void gr_setClipping(const GraphRect *rect);
/* A rectangle stored for the caller; drawing does not use it. */
KELVO_API void gr_setBounds(const GraphRect *rect);
KELVO_API void gr_getBounds(GraphRect *out);
/* Stores rect as bounds, widened symmetrically to the aspect ratio 1. */
KELVO_API void gr_fitBounds(const GraphRect *rect);
/* Height/width ratio of a page unit: 1. */
KELVO_API float gr_getAspect(void);

/* Current position. */
KELVO_API void gr_moveto(const GraphPoint *p);
/* Clipped line from the current position to p, which becomes current. */
KELVO_API void gr_drawto(const GraphPoint *p);
/* Shapes in the current colour and pen. On bitmaps they end with the current
 * position at the end of their last stroke; SVG leaves it unchanged. */
KELVO_API void gr_drawBox(const GraphRect *rect);
KELVO_API void gr_fillBox(const GraphRect *rect);
KELVO_API void gr_drawOval(const GraphRect *rect);
KELVO_API void gr_fillOval(const GraphRect *rect);
/* Filled polygon, closed from the last vertex to the first; n must lie in
 * 0..GR_POLY_MAX. */
KELVO_API void gr_fillPoly(const GraphPolygon *poly);

/* New mapping (counted; free with gr_ct_destroy_func / gr_ct_destroy). Both
 * ranges must be non-empty and the user limits finite; else null. */
KELVO_API GraphCoordTrans *gr_ct_create(double userMin, double userMax, int pixMin, int pixMax);
/* (u - userMin) * (pixMax - pixMin) / (userMax - userMin) + pixMin, truncated
 * toward zero; a result outside the int range fails and is cut to it (NaN
 * gives pixMin). */
KELVO_API int gr_ct_toPix(GraphCoordTrans *ct, double u);
/* (userMax - userMin) * (p - pixMin) / (pixMax - pixMin) + userMin. */
KELVO_API double gr_ct_toUser(GraphCoordTrans *ct, int p);
KELVO_API void gr_ct_destroy_func(GraphCoordTrans *ct);
/* Destroys the mapping and sets the variable to null (null: nothing). */
#define gr_ct_destroy(ct) ((void)((ct) ? (gr_ct_destroy_func(ct), 0) : 0), (ct) = NULL)

/* ---- Labels in the built-in stroke font ----
 *
 *   GraphLabel title = {"H2O", "050", "030", {100, 50}, 12, 0, "MC"};
 *   gr_drawLabel(&title);       // centred on (100, 50), the 2 half size and lower
 *
 * Glyphs are drawn with gr_moveto/gr_drawto, so colour, width, pattern and
 * clipping apply, and they look the same on bitmaps and in SVG. Characters
 * outside 32..126 are shown as a space, except 128..165, which are shown as
 * the unaccented base letter of the accented letters of the IBM PC code page
 * 437 set. */
typedef struct GraphLabelStruct {
  const char *text;        /* zero-terminated */
  const char *sizeCodes;   /* one digit per character: size factor 1.0, 0.9, ... 0.1
                              for 0..9; may be empty or null */
  const char *offsetCodes; /* one digit per character: vertical offset in label
                              sizes, 0 0.0, 1 -0.8, 2 -0.6, 3 -0.4, 4 -0.2,
                              5 0.0, 6 0.2, 7 0.4, 8 0.6, 9 0.8; may be empty */
  GraphPoint position;
  float size;        /* nominal character size (capital height / 0.5) */
  float angle;       /* degrees, counter-clockwise */
  char alignment[3]; /* vertical code (B bottom, C 0.4 size, M middle, T top,
                        U 0.8 size, other: base line) then horizontal code
                        (C centre, R right, other: left); "LL" is the plain
                        form */
} GraphLabel;

/* The label's box relative to its position, unrotated and unaligned:
 * (0, lowest point <= 0, width, highest point >= 0). */
KELVO_API void gr_labelBounds(GraphRect *out, const GraphLabel *label);
/* Draws the label and returns the pen position after its last character.
 * Position and size must lie within +-1e15 and the angle be finite. */
KELVO_API GraphPoint gr_drawLabel(const GraphLabel *label);
/* Draws the label's text (with its size and offset codes) centred in box at
 * 0.8 of the box height, smaller if needed to fit 0.9 of its width; the
 * label's position, size, angle and alignment are not used. */
KELVO_API GraphPoint gr_fitLabel(const GraphLabel *label, const GraphRect *box);

/* ---- Axis labels: steps of 1, 2 or 5 times a power of ten ----
 *
 *   double step = gr_al_init(0, 10, 5);   // 2
 *   while (gr_al_moreLabels()) romsg("%g", gr_al_getLabel());  // 0 2 4 6 8 10
 *
 * gr_al_init returns the step (0 and no labels when max <= min; min and max
 * must be finite) and makes the multiples of the step from min to max the
 * labels; gr_al_moreLabels advances to the next one (1) or reports the end
 * (0); gr_al_getLabel is the current one. */
KELVO_API double gr_al_init(double min, double max, int maxLabels);
KELVO_API int gr_al_moreLabels(void);
KELVO_API double gr_al_getLabel(void);

/* ---- Colour conversion ---- */
typedef struct GraphRgbStruct {
  float r, g, b; /* 0..1 */
} GraphRgb;
typedef struct GraphHsvStruct {
  float h;    /* degrees */
  float s, v; /* 0..1 */
} GraphHsv;

/* For greys (s = 0) h is set to 0 with the warning "gr_rgb2hsv: h undefined". */
KELVO_API void gr_rgb2hsv(const GraphRgb *in, GraphHsv *out);
/* Note: in->h is rewritten (divided by 60, or 360 becomes 0) when s is not
 * 0. With s = 0 the result is the grey (v, v, v) whatever the hue (NaN
 * included); a hue above 0 and up to 360 also gives the warning
 * "gr_hsv2rgb: s is 0, h > 0". */
KELVO_API void gr_hsv2rgb(GraphHsv *in, GraphRgb *out);

KELVO_END_DECLS

#endif
