// Immediate-mode drawing engine: clipped lines with a patterned pen into a
// bitmap, or SVG elements into an open file.
#include "kelvoUtils/graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/graph_internal.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

const double kPi = 3.14159;  // the engine's angles use this value throughout
// Pattern bytes kept; longer patterns are cut to this length.
const int kPatternMax = 1000;
// Bitmap shapes loop over rows and columns; beyond this no page can reach.
const double kBitmapShapeLimit = 1e7;

// Selects the back end; None makes every drawing call stop in graphRequireTarget.
enum class Target { None, Bitmap, Svg };

struct Engine {
  Target target = Target::None;
  BitmapObject *bm = nullptr;
  FILE *svg = nullptr;
  // Device size: the bitmap's width and height, or the SVG width and height truncated; in
  // landscape, page x runs along the device height.
  int W = 0, H = 0;
  char orientation = 'P';
  // Clip rectangle in page coordinates, boundaries inclusive; resetClip replaces it with the whole
  // page on every init and orientation change.
  GraphRect clip = {0, 0, -1, -1};
  // Only stored and returned here; no drawing code reads it.
  GraphRect bounds = {0, 0, 0, 0};
  // Current pen position in page coordinates, unrounded.
  GraphPoint pos = {0, 0};
  // Direction of the current stroke in degrees, set by clippedLine for the crossbar in plot.
  double lineAngle = 0;
  // Palette index for bitmap pixels; svgColor holds six hex digits for SVG output.
  unsigned char colorIndex = 0;
  char svgColor[7] = "ffffff";
  int lineWidth = 1;
  // A byte of 1 draws the pixel and anything else skips it; patternPos is the 1-based position of
  // the last pixel and runs on across strokes until the pattern is set again or the engine is
  // re-initialised.
  unsigned char pattern[kPatternMax] = {0};
  int patternLength = kPatternMax;
  int patternPos = 0;
};

// One engine for the whole program: a second init redirects all later drawing.
Engine g;

bool isFiniteF(float v) { return std::isfinite(v); }
bool finitePoint(const GraphPoint &p) { return isFiniteF(p.x) && isFiniteF(p.y); }
bool finiteRect(const GraphRect &r) {
  return isFiniteF(r.x1) && isFiniteF(r.y1) && isFiniteF(r.x2) && isFiniteF(r.y2);
}

bool landscape() { return g.orientation == 'L'; }
// Largest page x and y (page coordinates, before the orientation mapping).
int pageXMax() { return (landscape() ? g.H : g.W) - 1; }
// Example: a 100 x 50 device in landscape gives page x 0..49 and page y 0..99.
int pageYMax() { return (landscape() ? g.W : g.H) - 1; }

// float/double to int for values already bounded by the callers' limits.
int toInt(double v) {
  // Written as !(v > ...) so that NaN also lands on the lower bound.
  if (!(v > -2e9)) return -2000000000;
  if (v > 2e9) return 2000000000;
  return static_cast<int>(v);
}

void resetClip() {
  g.clip = GraphRect{0, 0, static_cast<float>(pageXMax()), static_cast<float>(pageYMax())};
}

void commonInit() {
  // All ones draws a solid line; colour, line width and position carry over from earlier use.
  std::memset(g.pattern, 1, sizeof g.pattern);
  g.patternLength = kPatternMax;
  g.patternPos = 0;
  g.orientation = 'P';
  resetClip();
}

// ---- bitmap back end ----

void plot(int x, int y, int width);

void bresenham(int x0, int y0, int x1, int y1, int width) {
  const int dx = x1 - x0, dy = y1 - y0;
  // Sign steps and a major axis let one loop serve all eight octants.
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int major = xMajor ? std::abs(dx) : std::abs(dy);
  const int minor = xMajor ? std::abs(dy) : std::abs(dx);
  int x = x0, y = y0;
  // A doubled error term keeps the arithmetic in integers. Example (0,0) to (4,2): major 4, minor
  // 2, plots (0,0), (1,1), (2,1), (3,2), (4,2), both ends included.
  int err = 2 * minor - major;
  for (int i = 0; i <= major; i++) {
    plot(x, y, width);
    const bool minorStep = err >= 0;
    err += minorStep ? 2 * minor - 2 * major : 2 * minor;
    if (xMajor || minorStep) x += sx;
    if (!xMajor || minorStep) y += sy;
  }
}

// The pen: one page point with the current colour, pattern and width.
void plot(int x, int y, int width) {
  int row, col;
  if (landscape()) {
    // Landscape maps page x to bitmap rows and page y to columns counted from the right: with W =
    // 100, page (10, 0) is row 10, column 99.
    if (x < 0 || x >= g.H || y < 0 || y >= g.W) return;
    row = x;
    col = g.W - 1 - y;
  } else {
    if (x < 0 || x >= g.W || y < 0 || y >= g.H) return;
    row = y;
    col = x;
  }
  // Only the main line uses the pattern; crossbars pass width 0, so they neither check nor advance
  // it, and they do not recurse.
  if (width > 0) {
    // Wraps to position 1 after patternLength pixels; a length of 0 or less keeps it at 1, so the
    // first byte alone decides.
    if (++g.patternPos > g.patternLength || g.patternPos > kPatternMax) g.patternPos = 1;
    if (g.pattern[g.patternPos - 1] != 1) return;
  }
  bm_setPix(g.bm, row, col, g.colorIndex);
  if (width <= 1) return;
  // Crossbar across the line; a half width beyond the page adds nothing.
  const int half = std::min(width / 2, g.W + g.H);
  // In single precision: sin(pi/2) then comes out as exactly 1, so the bar of
  // a horizontal line reaches the full half width above it.
  const float theta = static_cast<float>((g.lineAngle + 90) * kPi / 180);
  // Width 5 on a horizontal line: half 2, theta 90 degrees, cx about 0 and cy 2, so the bar runs
  // from (x, y+2) to (x, y-2).
  const float cx = half * std::cos(theta), cy = half * std::sin(theta);
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  bresenham(toInt(fx + cx), toInt(fy + cy), toInt(fx - cx), toInt(fy - cy), 0);
}

// Cohen-Sutherland against r, boundaries inclusive. Keeps the endpoints in
// their order; false when nothing of the segment is inside.
int outcode(float x, float y, const GraphRect &r) {
  // Bits: 1 left of x1, 2 right of x2, 4 below y1, 8 above y2.
  int code = 0;
  if (x < r.x1) code |= 1;
  if (x > r.x2) code |= 2;
  if (y < r.y1) code |= 4;
  if (y > r.y2) code |= 8;
  return code;
}

bool clipSegment(float &x1, float &y1, float &x2, float &y2, const GraphRect &r) {
  int c1 = outcode(x1, y1, r), c2 = outcode(x2, y2, r);
  for (;;) {
    if (!(c1 | c2)) return true;
    if (c1 & c2) return false;
    // Each pass moves one outside endpoint onto the boundary it crosses. The divisor is never
    // zero, because c1 & c2 is 0 here and so the other endpoint is not beyond that boundary.
    // Example: rect 0..10, segment (-5,5) to (5,5): c1 = 1, so the first point moves to (0,5) and
    // both codes become 0.
    const int out = c1 ? c1 : c2;
    float x = 0, y = 0;
    if (out & 8) {
      x = x1 + (x2 - x1) * (r.y2 - y1) / (y2 - y1);
      y = r.y2;
    } else if (out & 4) {
      x = x1 + (x2 - x1) * (r.y1 - y1) / (y2 - y1);
      y = r.y1;
    } else if (out & 2) {
      y = y1 + (y2 - y1) * (r.x2 - x1) / (x2 - x1);
      x = r.x2;
    } else {
      y = y1 + (y2 - y1) * (r.x1 - x1) / (x2 - x1);
      x = r.x1;
    }
    if (out == c1) {
      x1 = x;
      y1 = y;
      c1 = outcode(x1, y1, r);
    } else {
      x2 = x;
      y2 = y;
      c2 = outcode(x2, y2, r);
    }
  }
}

void bitmapLine(float x1, float y1, float x2, float y2, int width) {
  // Cut far ends to the page and a wide margin, so that a line to a distant
  // point is not stepped pixel by pixel; only points on the page are drawn.
  const float margin = 2.0f * (g.W + g.H) + 16;
  // Example W = H = 100: margin 416, so the limit runs from -416 to 515 on both axes.
  const GraphRect limit = {-margin, -margin, pageXMax() + margin, pageYMax() + margin};
  if (!clipSegment(x1, y1, x2, y2, limit)) return;
  bresenham(toInt(x1), toInt(y1), toInt(x2), toInt(y2), width);
}

// ---- SVG back end ----

void svgMap(float x, float y, float &sx, float &sy) {
  // SVG y runs down and page y runs up: on a portrait page of height 200, (10, 20) maps to (10,
  // 180).
  if (landscape()) {
    sx = g.W - y;
    sy = g.H - x;
  } else {
    sx = x;
    sy = g.H - y;
  }
}

void svgLine(float x1, float y1, float x2, float y2, int width) {
  float ax, ay, bx, by;
  svgMap(x1, y1, ax, ay);
  svgMap(x2, y2, bx, by);
  std::fprintf(g.svg,
               "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" fill=\"none\" stroke=\"#%s\" "
               "stroke-width=\"%d\" />\n",
               ax, ay, bx, by, g.svgColor, width);
}

// Upper-left corner and extents of a page rectangle in SVG coordinates.
void svgBox(const GraphRect &r, float &x, float &y, float &w, float &h) {
  if (landscape()) {
    // The page's top edge y2 becomes the SVG upper edge; landscape swaps the extents.
    x = g.W - r.y2;
    y = g.H - r.x2;
    w = r.y2 - r.y1;
    h = r.x2 - r.x1;
  } else {
    x = r.x1;
    y = g.H - r.y2;
    w = r.x2 - r.x1;
    h = r.y2 - r.y1;
  }
}

void svgOval(const GraphRect &r, bool filled) {
  const float rx = (r.x2 - r.x1) / 2, ry = (r.y2 - r.y1) / 2;
  float cx, cy;
  svgMap(r.x1 + rx, r.y1 + ry, cx, cy);
  // Landscape swaps the axes, so the radii swap as well.
  const float ex = landscape() ? ry : rx, ey = landscape() ? rx : ry;
  std::fprintf(g.svg, "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\" fill=\"%s%s\" ", cx, cy, ex,
               ey, filled ? "#" : "", filled ? g.svgColor : "none");
  std::fprintf(g.svg, "stroke=\"#%s\" stroke-width=\"%d\" />\n", g.svgColor, g.lineWidth);
}

// ---- shared drawing ----

// The clipped line of every stroke: endpoints raised to integers, line angle
// for the pen, clip, then the back end.
void clippedLine(GraphPoint p1, GraphPoint p2) {
  // Endpoints round up: 2.1 becomes 3 and -2.9 becomes -2.
  float x1 = std::ceil(p1.x), y1 = std::ceil(p1.y), x2 = std::ceil(p2.x), y2 = std::ceil(p2.y);
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  // The angle comes from the whole stroke, before clipping: dx < 0 adds 180, vertical strokes get
  // 90 or 270, and a zero-length stroke gets 270. plot converts it back with the same kPi.
  if (dx > 0)
    g.lineAngle = std::atan(dy / dx) * 180 / kPi;
  else if (dx < 0)
    g.lineAngle = std::atan(dy / dx) * 180 / kPi + 180;
  else
    g.lineAngle = dy > 0 ? 90 : 270;
  // This also raises the stored width for every later stroke.
  if (g.lineWidth < 1) g.lineWidth = 1;
  if (!clipSegment(x1, y1, x2, y2, g.clip)) return;
  if (g.target == Target::Bitmap)
    bitmapLine(x1, y1, x2, y2, g.lineWidth);
  else if (g.target == Target::Svg)
    svgLine(x1, y1, x2, y2, g.lineWidth);
}

void strokeTo(float x, float y) {
  const GraphPoint p = {x, y};
  clippedLine(g.pos, p);
  // The position moves to the unrounded target even when the stroke is clipped away entirely.
  g.pos = p;
}

bool shapeUsable(const char *function, const GraphRect *rect) {
  if (!kelvo::graphRequireTarget(function)) return false;
  if (!rect) {
    die("%s: no rectangle", function);
    return false;
  }
  if (!finiteRect(*rect)) {
    die("%s: coordinates must be finite numbers", function);
    return false;
  }
  // Only bitmaps are limited; SVG shapes accept any finite coordinates.
  if (g.target == Target::Bitmap &&
      (std::fabs(rect->x1) > kBitmapShapeLimit || std::fabs(rect->y1) > kBitmapShapeLimit ||
       std::fabs(rect->x2) > kBitmapShapeLimit || std::fabs(rect->y2) > kBitmapShapeLimit)) {
    die("%s: coordinates beyond +-%g cannot be drawn on a bitmap", function, kBitmapShapeLimit);
    return false;
  }
  return true;
}

// Integer range lo..hi cut to the page and the clip rectangle along one
// axis; lines outside it draw nothing.
void visibleRange(double clipLo, double clipHi, int pageMax, int &lo, int &hi) {
  // Example: clip y 10.5..20.2 on a page with y max 99 narrows rows 5..50 to 11..20.
  lo = std::max(lo, std::max(0, toInt(std::ceil(clipLo))));
  hi = std::min(hi, std::min(pageMax, toInt(std::floor(clipHi))));
}

// Half height of the ellipse at column offset i.
double ovalHalfHeight(double i, double rx, double ry) {
  if (rx == 0) return std::fabs(ry);
  // ry times sqrt(1 - i*i/(rx*rx)), which is zero for |i| > rx; a zero-width ellipse gives the
  // full |ry| at its one column.
  return std::sqrt(std::max(0.0, 1 - i * i / (rx * rx)) * ry * ry);
}

}  // namespace

bool kelvo::graphRequireTarget(const char *function) {
  if (g.target != Target::None) return true;
  die("%s: nothing to draw on; call gr_initForBitmap or gr_initForSVG first", function);
  return false;
}

extern "C" {

void gr_initForBitmap(BitmapObject *bm) {
  if (!bm) {
    die("gr_initForBitmap: no bitmap object");
    return;
  }
  g.target = Target::Bitmap;
  g.bm = bm;
  g.svg = nullptr;
  // Only width and height are taken; the depth matters to setPixel, not here.
  bm_getSize(bm, &g.W, &g.H, nullptr);
  commonInit();
}

void gr_initForSVG(FILE *file, float width, float height) {
  if (!file) {
    die("gr_initForSVG: no file");
    return;
  }
  // Written as ranges so that NaN fails too; W and H truncate the size, while the viewBox prints
  // it rounded.
  if (!(width >= 0 && width <= 1e9f && height >= 0 && height <= 1e9f)) {
    die("gr_initForSVG: width %g and height %g must be finite and within 0..1e9", width, height);
    return;
  }
  g.target = Target::Svg;
  g.svg = file;
  g.bm = nullptr;
  g.W = static_cast<int>(width);
  g.H = static_cast<int>(height);
  commonInit();
  // SVG drawing starts in white, whatever colour was set before.
  std::strcpy(g.svgColor, "ffffff");
  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg version=\"1.1\" baseprofile=\"tiny\" xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" id=\"svg-root\" width=\"100%%\" "
               "height=\"100%%\" viewBox=\"0 0 %.0f %.0f\">\n",
               width, height);
}

void gr_deinit(void) {
  // The FILE stays open and belongs to the caller.
  if (g.target == Target::Svg) std::fputs("</svg>\n", g.svg);
  // Detach, so that a closed file or a destroyed bitmap is never touched.
  g.target = Target::None;
  g.svg = nullptr;
  g.bm = nullptr;
}

// Truncated to a byte, so 257 becomes 1; setPixel then masks it to the bitmap depth.
void gr_setColor(int index) { g.colorIndex = static_cast<unsigned char>(index); }

void gr_setSvgColor(int code) {
  static const char *const table[] = {"000000", "ffffff", "ff0000", "00ff00", "0000ff",
                                      "ff00ff", "00ffff", "ffff00", "aaaaaa", "888888"};
  if (code < 0 || code > 9) {
    die("gr_setSvgColor: unknown color %d", code);
    return;
  }
  std::strcpy(g.svgColor, table[code]);
}

void gr_setSvgColorRGB(float r, float gr, float b) {
  if (!isFiniteF(r) || !isFiniteF(gr) || !isFiniteF(b)) {
    die("gr_setSvgColorRGB: color components must be finite numbers");
    return;
  }
  auto byte = [](float v) {
    // Components scale by 255, truncate and wrap into 0..255: 0.5 gives 127 (7f), 1.2 gives 306
    // and wraps to 50, and -0.1 gives -25 and wraps to 231.
    double m = std::fmod(std::trunc(static_cast<double>(v * 255)), 256.0);
    if (m < 0) m += 256;
    return static_cast<int>(m);
  };
  std::snprintf(g.svgColor, sizeof g.svgColor, "%02x%02x%02x", byte(r), byte(gr), byte(b));
}

// Not checked here; a width below 1 becomes 1 at the next stroke.
void gr_setLineWidth(int width) { g.lineWidth = width; }

void gr_setLinePattern(int length, const unsigned char *pattern) {
  if (length > 0 && !pattern) {
    die("gr_setLinePattern: no pattern");
    return;
  }
  // A null pattern is accepted when length is 0 or less, and the old bytes then stay.
  if (length > kPatternMax) length = kPatternMax;
  if (length > 0) std::memcpy(g.pattern, pattern, static_cast<size_t>(length));
  g.patternLength = length;
  // The next pixel starts again at the first pattern byte.
  g.patternPos = 0;
}

void gr_setOrientation(char orientation) {
  if (orientation != 'P' && orientation != 'L') {
    die("gr_setOrientation: unknown orientation '%c' (use 'P' or 'L')", orientation);
    return;
  }
  g.orientation = orientation;
  // The clip returns to the whole page in the new orientation, dropping any earlier
  // gr_setClipping.
  resetClip();
}

void gr_setClipping(const GraphRect *rect) {
  if (!rect || !finiteRect(*rect)) {
    die("gr_setClipping: need a rectangle of finite numbers");
    return;
  }
  // Stored as given, in page coordinates and without ordering the corners.
  g.clip = *rect;
}

void gr_setBounds(const GraphRect *rect) {
  if (!rect) {
    die("gr_setBounds: no rectangle");
    return;
  }
  g.bounds = *rect;
}

void gr_getBounds(GraphRect *out) {
  if (!out) {
    die("gr_getBounds: no rectangle");
    return;
  }
  *out = g.bounds;
}

void gr_fitBounds(const GraphRect *rect) {
  if (!rect) {
    die("gr_fitBounds: no rectangle");
    return;
  }
  GraphRect r = *rect;
  // Grows the shorter side equally at both ends: 0,0,10,4 becomes y -3..7, a 10 x 10 square with
  // the same centre.
  const float w = r.x2 - r.x1, h = r.y2 - r.y1;
  if (h > w) {
    r.x1 -= (h - w) / 2;
    r.x2 += (h - w) / 2;
  } else {
    r.y1 -= (w - h) / 2;
    r.y2 += (w - h) / 2;
  }
  g.bounds = r;
}

float gr_getAspect(void) { return 1.0f; }

void gr_moveto(const GraphPoint *p) {
  if (!p || !finitePoint(*p)) {
    die("gr_moveto: need a point of finite numbers");
    return;
  }
  // Needs no target; it only stores the point.
  g.pos = *p;
}

void gr_drawto(const GraphPoint *p) {
  if (!kelvo::graphRequireTarget("gr_drawto")) return;
  if (!p || !finitePoint(*p) || !finitePoint(g.pos)) {
    die("gr_drawto: need a point of finite numbers");
    return;
  }
  strokeTo(p->x, p->y);
}

void gr_drawBox(const GraphRect *rect) {
  if (!shapeUsable("gr_drawBox", rect)) return;
  const GraphRect r = *rect;
  if (g.target == Target::Svg) {
    float x, y, w, h;
    svgBox(r, x, y, w, h);
    std::fprintf(g.svg,
                 "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"#%s\" "
                 "stroke-width=\"%d\" />\n",
                 x, y, w, h, g.svgColor, g.lineWidth);
    return;
  }
  // Four strokes go round the corners from (x1,y1) back to it, where the position ends.
  g.pos = GraphPoint{r.x1, r.y1};
  strokeTo(r.x2, r.y1);
  strokeTo(r.x2, r.y2);
  strokeTo(r.x1, r.y2);
  strokeTo(r.x1, r.y1);
}

void gr_fillBox(const GraphRect *rect) {
  if (!shapeUsable("gr_fillBox", rect)) return;
  const GraphRect r = *rect;
  if (g.target == Target::Svg) {
    float x, y, w, h;
    svgBox(r, x, y, w, h);
    std::fprintf(g.svg,
                 "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"#%s\" stroke=\"#%s\" "
                 "stroke-width=\"%d\" />\n",
                 x, y, w, h, g.svgColor, g.svgColor, g.lineWidth);
    return;
  }
  if (r.y1 > r.y2) return;
  // Rows are the integer y values from y1 to y2, each truncated toward zero: 2.7..5.2 fills rows
  // 2..5, cut to the clip and the page.
  const int last = static_cast<int>(r.y2);
  int lo = static_cast<int>(r.y1), hi = last;
  visibleRange(g.clip.y1, g.clip.y2, pageYMax(), lo, hi);
  for (int i = lo; i <= hi; i++)
    clippedLine(GraphPoint{r.x1, static_cast<float>(i)}, GraphPoint{r.x2, static_cast<float>(i)});
  // The position ends at the right end of the last row, even when rows were clipped.
  g.pos = GraphPoint{r.x2, static_cast<float>(last)};
}

void gr_drawOval(const GraphRect *rect) {
  if (!shapeUsable("gr_drawOval", rect)) return;
  if (g.target == Target::Svg) {
    svgOval(*rect, false);
    return;
  }
  const GraphRect r = *rect;
  const double rx = (static_cast<double>(r.x2) - r.x1) / 2,
               ry = (static_cast<double>(r.y2) - r.y1) / 2;
  const double cx = r.x1 + rx, cy = r.y1 + ry;
  // Strokes wholly left or right of the visible columns draw nothing; they
  // only move the position.
  const double visLo = std::max<double>(g.clip.x1, 0) - 1,
               visHi = std::min<double>(g.clip.x2, pageXMax()) + 1;
  // The one-column margin in visLo and visHi allows for clippedLine rounding x up into the visible
  // range.
  auto to = [&](double x, double y) {
    if ((x < visLo && g.pos.x < visLo) || (x > visHi && g.pos.x > visHi))
      g.pos = GraphPoint{static_cast<float>(x), static_cast<float>(y)};
    else
      strokeTo(static_cast<float>(x), static_cast<float>(y));
  };
  // Starts at the left end of the horizontal axis; the first stroke goes to offset -rx on the
  // upper half, where the half height is 0.
  g.pos = GraphPoint{r.x1, static_cast<float>(cy)};
  // Upper half left to right, then lower half back right to left, in unit column steps: for rx =
  // 3, top offsets -3..3, then bottom 2..-3.
  for (int i = static_cast<int>(-rx); i <= static_cast<int>(rx); i++)
    to(cx + i, cy + ovalHalfHeight(i, rx, ry));
  for (int j = static_cast<int>(rx - 1); j >= static_cast<int>(-rx); j--)
    to(cx + j, cy - ovalHalfHeight(j, rx, ry));
}

void gr_fillOval(const GraphRect *rect) {
  if (!shapeUsable("gr_fillOval", rect)) return;
  if (g.target == Target::Svg) {
    svgOval(*rect, true);
    return;
  }
  const GraphRect r = *rect;
  const double rx = (static_cast<double>(r.x2) - r.x1) / 2,
               ry = (static_cast<double>(r.y2) - r.y1) / 2;
  const double cx = r.x1 + rx, cy = r.y1 + ry;
  // Offsets truncate toward zero; a rectangle whose x2 lies 2 or more below x1 gives first > last
  // and draws nothing.
  const int first = static_cast<int>(-rx), last = static_cast<int>(rx);
  if (first > last) return;
  // Column cx + i is drawn at ceil(cx + i): keep the offsets that land there.
  int lo = first, hi = last;
  int colLo = toInt(std::ceil(std::max<double>(g.clip.x1, 0))),
      colHi = toInt(std::floor(std::min<double>(g.clip.x2, pageXMax())));
  // Example cx = 50.5 with the clip covering columns 0..99: lo is at least floor(-50.5) - 1 = -52,
  // and hi at most ceil(48.5) + 1 = 50.
  lo = std::max(lo, toInt(std::floor(colLo - cx)) - 1);
  hi = std::min(hi, toInt(std::ceil(colHi - cx)) + 1);
  for (int i = lo; i <= hi; i++) {
    const double h = ovalHalfHeight(i, rx, ry);
    // Each column is one vertical stroke from the top to the bottom of the ellipse.
    clippedLine(GraphPoint{static_cast<float>(cx + i), static_cast<float>(cy + h)},
                GraphPoint{static_cast<float>(cx + i), static_cast<float>(cy - h)});
  }
  const double h = ovalHalfHeight(last, rx, ry);
  // The position ends at the bottom of the last column, even when that column was not drawn.
  g.pos = GraphPoint{static_cast<float>(cx + last), static_cast<float>(cy - h)};
}

void gr_fillPoly(const GraphPolygon *poly) {
  if (!kelvo::graphRequireTarget("gr_fillPoly")) return;
  if (!poly) {
    die("gr_fillPoly: no polygon");
    return;
  }
  const int n = poly->n;
  if (n > GR_POLY_MAX) {
    die("gr_fillPoly: number of vertices cannot be larger than %d", GR_POLY_MAX);
    return;
  }
  if (n < 0) {
    die("gr_fillPoly: number of vertices cannot be negative (%d)", n);
    return;
  }
  for (int k = 0; k < n; k++) {
    if (!isFiniteF(poly->x[k]) || !isFiniteF(poly->y[k])) {
      die("gr_fillPoly: coordinates must be finite numbers");
      return;
    }
    if (g.target == Target::Bitmap &&
        (std::fabs(poly->x[k]) > kBitmapShapeLimit || std::fabs(poly->y[k]) > kBitmapShapeLimit)) {
      die("gr_fillPoly: coordinates beyond +-%g cannot be drawn on a bitmap", kBitmapShapeLimit);
      return;
    }
  }
  if (g.target == Target::Svg) {
    // The vertices go out as given; n = 0 writes an empty points list.
    std::fprintf(g.svg, "<polygon fill=\"#%s\" stroke=\"#%s\" stroke-width=\"%d\" points=\"",
                 g.svgColor, g.svgColor, g.lineWidth);
    for (int k = 0; k < n; k++) {
      float x, y;
      svgMap(poly->x[k], poly->y[k], x, y);
      std::fprintf(g.svg, "%g,%g ", x, y);
    }
    std::fputs("\" />\n", g.svg);
    return;
  }
  if (n == 0) return;
  // Closed copy: vertex n repeats vertex 0.
  double X[GR_POLY_MAX + 1], Y[GR_POLY_MAX + 1];
  double yMin = poly->y[0], yMax = poly->y[0];
  for (int k = 0; k < n; k++) {
    X[k] = poly->x[k];
    Y[k] = poly->y[k];
    yMin = std::min(yMin, Y[k]);
    yMax = std::max(yMax, Y[k]);
  }
  X[n] = X[0];
  Y[n] = Y[0];
  const int kMaxCrossings = 100;
  int lo = static_cast<int>(yMin), hi = static_cast<int>(yMax);
  visibleRange(g.clip.y1, g.clip.y2, pageYMax(), lo, hi);
  for (int yy = lo; yy <= hi; yy++) {
    int crossings[kMaxCrossings];
    int count = 0;
    auto record = [&](int x) {
      // One slot stays spare, so at most 99 crossings fit per row; more ends the fill through die.
      if (count >= kMaxCrossings - 1) return false;
      crossings[count++] = x;
      return true;
    };
    bool ok = true;
    for (int k = 0; k < n && ok; k++) {
      const int height = static_cast<int>(Y[k + 1] - Y[k]);
      // Edges whose y extent truncates to 0 add nothing.
      if (height == 0) continue;
      // A vertex on the row is counted once, from its outgoing edge, because the strict test below
      // excludes an edge's end. When both neighbours lie on the same side, a peak or valley, it is
      // counted twice, so the crossings stay paired.
      if (Y[k] == yy) {
        const double before = Y[k == 0 ? n - 1 : k - 1], after = Y[k + 1];
        const bool extreme = (before < yy && after < yy) || (before > yy && after > yy);
        ok = record(static_cast<int>(X[k]));
        if (ok && extreme) ok = record(static_cast<int>(X[k]));
      } else if ((yy > Y[k] && yy < Y[k + 1]) || (yy < Y[k] && yy > Y[k + 1])) {
        const int dx = static_cast<int>(X[k + 1] - X[k]);
        // x comes from the truncated integer dx and height, and is truncated again.
        ok = record(static_cast<int>((yy - Y[k]) * dx / height + X[k]));
      }
    }
    if (!ok) {
      die("gr_fillPoly: hatchx too small");
      return;
    }
    // Sorted crossings pair up as inside spans: first to second, third to fourth.
    std::sort(crossings, crossings + count);
    for (int c = 0; c + 1 < count; c += 2) {
      const float y = static_cast<float>(yy);
      clippedLine(GraphPoint{static_cast<float>(crossings[c]), y},
                  GraphPoint{static_cast<float>(crossings[c + 1]), y});
      // The position ends at the right end of the last span drawn.
      g.pos = GraphPoint{static_cast<float>(crossings[c + 1]), y};
    }
  }
}

GraphCoordTrans *gr_ct_create(double userMin, double userMax, int pixMin, int pixMax) {
  // The difference test rejects ranges whose span overflows a double.
  if (!std::isfinite(userMin) || !std::isfinite(userMax) || userMin == userMax ||
      !std::isfinite(userMax - userMin)) {
    die("gr_ct_create: user range %g..%g must be finite and not empty", userMin, userMax);
    return nullptr;
  }
  // A reversed pixel range is allowed and flips the axis.
  if (pixMin == pixMax) {
    die("gr_ct_create: pixel range %d..%d is empty", pixMin, pixMax);
    return nullptr;
  }
  GraphCoordTrans *ct = static_cast<GraphCoordTrans *>(hlr_malloc(sizeof(GraphCoordTrans)));
  if (!ct) {
    hlr_allocCnt--;
    return nullptr;
  }
  *ct = GraphCoordTrans{userMin, userMax, pixMin, pixMax};
  return ct;
}

int gr_ct_toPix(GraphCoordTrans *ct, double u) {
  if (!ct) {
    die("gr_ct_toPix: no GraphCoordTrans");
    return 0;
  }
  // Example: user 0..10 onto pixels 0..100; u = 2.59 gives 25.9, returned as 25 by truncation
  // toward zero.
  const double pix = (u - ct->userMin) * (static_cast<double>(ct->pixMax) - ct->pixMin) /
                         (ct->userMax - ct->userMin) +
                     ct->pixMin;
  if (std::isnan(pix)) {
    die("gr_ct_toPix: %g cannot be mapped", u);
    return ct->pixMin;
  }
  // Values outside the int range saturate after die reports them.
  if (pix >= 2147483648.0 || pix <= -2147483649.0) {
    die("gr_ct_toPix: %g maps beyond the int range", u);
    return pix > 0 ? 2147483647 : -2147483647 - 1;
  }
  return static_cast<int>(pix);
}

double gr_ct_toUser(GraphCoordTrans *ct, int p) {
  if (!ct) {
    die("gr_ct_toUser: no GraphCoordTrans");
    return 0;
  }
  // The inverse mapping, without rounding: pixel 25 in that example gives 2.5.
  return (ct->userMax - ct->userMin) * (static_cast<double>(p) - ct->pixMin) /
             (static_cast<double>(ct->pixMax) - ct->pixMin) +
         ct->userMin;
}

void gr_ct_destroy_func(GraphCoordTrans *ct) {
  if (!ct) {
    die("gr_ct_destroy_func: no GraphCoordTrans");
    return;
  }
  hlr_free(ct);
}

}  // extern "C"
