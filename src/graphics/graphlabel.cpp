// Labels in a built-in stroke font, axis-label steps and RGB/HSV conversion.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "graphics/graph_internal.h"
#include "kelvoUtils/graph.h"
#include "kelvoUtils/log.h"

namespace {

const double kPi = 3.14159;       // as in the drawing engine
const double kGlyphUnit = 0.05;   // glyph grid unit in character sizes
const double kCharGap = 0.2;      // space after each character, in sizes
const double kLabelLimit = 1e15;  // keeps every stroke point a finite float

// Stroke strings for the codes 32..126: pairs (X, Y); a letter is its place
// in the alphabet, a digit d is -d; an upper-case X moves, lower case draws.
const char *const kGlyphs[] = {
    "AaHa",                                      // 32
    "DccbdaebdcDdcjdkejddEbcbDcda",              // 33
    "BhbkEhek",                                  // 34
    "AadkGkdaGdadAhgh",                          // 35
    "AdccdcdaDcecgdgeefcfagahcididkDieigh",      // 36
    "AagkBjaibhcibjFbecfdgcfbAiciBjbhEcgcFbfd",  // 37
    "Gabidkeiaeaccafbgd",                        // 38
    "Dhdk",                                      // 39
    "Dacbbdbhcjdk",                              // 40
    "Bacbdddhcjbk",                              // 41
    "GdahDjdbAdgh",                              // 42
    "DbdjAfgf",                                  // 43
    "C1ebdccbdaCbebDadc",                        // 44
    "Afgf",                                      // 45
    "DaebdccbdaCbebDadc",                        // 46
    "Aagk",                                      // 47
    "Fhfdeacabdbhckekfh",                        // 48
    "CidkdaBafa",                                // 49
    "Aickekgiggffcebdaaga",                      // 50
    "Akgkcfdgfggegceacaac",                      // 51
    "EkaegeFafi",                                // 52
    "Accaeagcgeegbgbkgk",                        // 53
    "Aecgeggegceacaacaickekgi",                  // 54
    "CadfgkakCfef",                              // 55
    "Cfadaccaeagcgdefcfahaickekgighef",          // 56
    "Accaeagcgiekckaiagceeegg",                  // 57
    "DbecddccdbDheidjcidhCcecDbddCieiDhdj",      // 58
    "C1ebdccbdaDheidjcidhCbebDadcCieiDhdj",      // 59
    "Gbafgj",                                    // 60
    "GdadAhgh",                                  // 61
    "Abgfaj",                                    // 62
    "DaebdccbdaDedfefghgiekckaiCbebDadc",        // 63
    "Fcdbcbacahcjdjfhfeeddedgdgcgceddde",        // 64
    "AadkgaCfef",                                // 65
    "AaakekgighefAfefgdgceaaa",                  // 66
    "Gceacaacaickekgi",                          // 67
    "Aaakekgigceaaa",                            // 68
    "GaaaakfkAfef",                              // 69
    "AaakgkAfef",                                // 70
    "Dfgfgceacaacaickekgi",                      // 71
    "AaakAfgfGagk",                              // 72
    "BafaDadkBkfk",                              // 73
    "AcabbadaebekCkgk",                          // 74
    "AkaaGacgAefk",                              // 75
    "Akaaga",                                    // 76
    "Aaakdfgkga",                                // 77
    "Aaakgagk",                                  // 78
    "Aickekgigceacaacai",                        // 79
    "Aaakekgighefaf",                            // 80
    "Caacaickekgigceacacbdcga",                  // 81
    "AaakekgighefafDfga",                        // 82
    "Abbafagbgdffbfagaibkfkgi",                  // 83
    "DadkAkgk",                                  // 84
    "Akaccaeagcgk",                              // 85
    "Akdagk",                                    // 86
    "Akaadfgagk",                                // 87
    "AkgaAagk",                                  // 88
    "AkdfdaDfgk",                                // 89
    "Akgkaaga",                                  // 90
    "Fababkfk",                                  // 91
    "Akga",                                      // 92
    "Bafafkbk",                                  // 93
    "Afdkgf",                                    // 94
    "A1g1",                                      // 95
    "Bkeh",                                      // 96
    "GeegcgaeaccaeagcGagg",                      // 97
    "AkaaAccaeagcgeegcgae",                      // 98
    "Gceacaacaecgegff",                          // 99
    "GeegcgaeaccaeagcGagj",                      // 100
    "Aegeegcgaeaccaeagc",                        // 101
    "BgfgDadjekgk",                              // 102
    "Ggg2e4c4a2Geegcgaeaccaeagc",                // 103
    "AaakAecgeggega",                            // 104
    "DadgDicjdkejdiEjcjDidk",                    // 105
    "A4c4e2egEidjekfjeiFjdjEkej",                // 106
    "AkaaGaceAdfg",                              // 107
    "BafaDadkbk",                                // 108
    "AgaaAebgcgdedaDeegfggega",                  // 109
    "AgaaAecgeggega",                            // 110
    "Egcgaeaccaeagcgeeg",                        // 111
    "Aga4Accaeagcgeegcgae",                      // 112
    "GeegcgaeaccaeagcG4gg",                      // 113
    "AgaaAecgegge",                              // 114
    "Abbafagbgcfdbdaeafbgfggf",                  // 115
    "BgfgGaeadbdj",                              // 116
    "AgaccaeagcGgga",                            // 117
    "Agdagg",                                    // 118
    "Agbadffagg",                                // 119
    "AggaAagg",                                  // 120
    "A2c4e4g2ggAgaccaeagc",                      // 121
    "Agggaaga",                                  // 122
    "Fadbcebfafbfcgdjfk",                        // 123
    "Dadk",                                      // 124
    "Badbeeffgfffegdjbk",                        // 125
    "Aibkckeifigk",                              // 126
};

// Base letters shown for the codes 128..165.
const char kAccentBase[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPFaiounN";

// Indexed by a digit of sizeCodes: '0' keeps the full label size and '9' gives a tenth of it. A
// chosen size persists for the following characters until another digit changes it.
const double kSizeFactor[10] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
// Indexed by a digit of offsetCodes, scaled by the label size rather than the character size.
// '1'..'4' lower a character by 0.8..0.2 sizes, '6'..'9' raise it by 0.2..0.8, and '0' and '5'
// return to the baseline. Like sizes, an offset persists.
const double kOffsetFactor[10] = {0.0, -0.8, -0.6, -0.4, -0.2, 0.0, 0.2, 0.4, 0.6, 0.8};

// Extent of one glyph in grid units: the rightmost X, the highest Y and the lowest Y. Because top
// and bottom start at 0, bottom is 0 or below, reaching negative values for strokes given with
// digits.
struct GlyphMetrics {
  int width = 0, top = 0, bottom = 0;
};

// Turns one stroke character into a grid coordinate. Letters are case-insensitive, so 'A' and 'a'
// are both 0 and 'k' is 10. Digits give 0..-9 so strokes can go below the baseline. Anything else
// counts as 0.
int gridValue(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (std::isdigit(u)) return -(c - '0');
  if (std::isalpha(u)) return std::tolower(u) - 'a';
  return 0;
}

// Codes outside 32..126 have no strokes. Callers treat nullptr as an empty glyph that still
// advances by the gap.
const char *strokesOf(unsigned char code) {
  return code >= 32 && code <= 126 ? kGlyphs[code - 32] : nullptr;
}

// The table is built on the first call by scanning every stroke pair of every glyph; codes without
// strokes keep all-zero metrics. CharWalker only passes results of glyphCode, which lie in
// 32..126, so the & 127 mask does not change them.
const GlyphMetrics &metrics(unsigned char code) {
  static GlyphMetrics table[128];
  static bool ready = false;
  if (!ready) {
    for (int c = 0; c < 128; c++) {
      const char *s = strokesOf(static_cast<unsigned char>(c));
      if (!s) continue;
      GlyphMetrics &m = table[c];
      // Reads (X, Y) pairs; a trailing odd character is ignored. width is the largest X, so a
      // glyph's width is its rightmost point.
      for (; s[0] && s[1]; s += 2) {
        m.width = std::max(m.width, gridValue(s[0]));
        m.top = std::max(m.top, gridValue(s[1]));
        m.bottom = std::min(m.bottom, gridValue(s[1]));
      }
    }
    ready = true;
  }
  return table[code & 127];
}

// Codes 128..165 are drawn as a plain base letter, one entry of kAccentBase per code. Every other
// byte, including control characters, becomes a space, which still advances.
unsigned char glyphCode(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 32 && u <= 126) return u;
  if (u >= 128 && u <= 165) return static_cast<unsigned char>(kAccentBase[u - 128]);
  return ' ';
}

// Walks the text with the per-character size and vertical offset.
class CharWalker {
 public:
  // A null sizeCodes or offsetCodes becomes an empty string, so every character keeps the label
  // size and no offset. The walker keeps pointers into the label, which must stay valid while it
  // walks.
  explicit CharWalker(const GraphLabel &label)
      : text_(label.text),
        sizes_(label.sizeCodes ? label.sizeCodes : ""),
        offsets_(label.offsetCodes ? label.offsetCodes : ""),
        labelSize_(label.size),
        size_(label.size) {}
  // Moves to the next character; false at the end of the text.
  bool next() {
    // Each call consumes one text character and, while they last, one size code and one offset
    // code, so the code strings line up with the text by position. A non-digit uses up its slot
    // without changing the current value.
    if (!*text_) return false;
    code_ = glyphCode(*text_++);
    if (*sizes_) {
      const char c = *sizes_++;
      if (c >= '0' && c <= '9') size_ = labelSize_ * kSizeFactor[c - '0'];
    }
    if (*offsets_) {
      const char c = *offsets_++;
      if (c >= '0' && c <= '9') offset_ = labelSize_ * kOffsetFactor[c - '0'];
    }
    return true;
  }
  unsigned char code() const { return code_; }
  double size() const { return size_; }
  double offset() const { return offset_; }
  // Glyph width plus gap, scaled by the current size. For example, a width of 6 grid units at size
  // 2 gives (6*0.05+0.2)*2 = 1.0.
  double advance() const { return (metrics(code_).width * kGlyphUnit + kCharGap) * size_; }

 private:
  const char *text_, *sizes_, *offsets_;
  double labelSize_, size_, offset_ = 0;
  unsigned char code_ = ' ';
};

// Label extent in drawing units measured from the pen origin. top is 0 or above and bottom is 0 or
// below, since both start at 0.
struct Box {
  double width = 0, top = 0, bottom = 0;
};

// Sums the advances and tracks the highest and lowest points, offsets included. The gap of the
// last character only is removed from the width. For an empty text, lastSize stays 0 and the width
// is 0.
Box labelBox(const GraphLabel &label) {
  Box box;
  CharWalker w(label);
  double advances = 0, lastSize = 0;
  while (w.next()) {
    const GlyphMetrics &m = metrics(w.code());
    advances += w.advance();
    lastSize = w.size();
    box.top = std::max(box.top, m.top * kGlyphUnit * w.size() + w.offset());
    box.bottom = std::min(box.bottom, m.bottom * kGlyphUnit * w.size() + w.offset());
  }
  // For example, a single glyph of width 6 at size 1 gives 0.5 - 0.2 = 0.3, exactly its drawn
  // width 6*0.05.
  box.width = advances - kCharGap * lastSize;
  return box;
}

// Rotation by the label angle; small angles use the first-order form.
struct Rotation {
  // theta is in radians. Below 0.02 the first-order form is used, and at 0 degrees it returns (a,
  // b) exactly. c and s are still computed but go unused in that case.
  explicit Rotation(double degrees) : theta(degrees * kPi / 180) {
    small = std::fabs(theta) < 0.02;
    c = std::cos(theta);
    s = std::sin(theta);
  }
  void apply(double a, double b, double &x, double &y) const {
    if (small) {
      x = a - b * theta;
      y = a * theta + b;
    } else {
      x = a * c - b * s;
      y = a * s + b * c;
    }
  }
  double theta, c, s;
  bool small;
};

// Shared null check for the public entry points. Rejecting a null text here lets the later code
// dereference label.text without checking.
bool labelUsable(const char *function, const GraphLabel *label) {
  if (!label || !label->text) {
    die("%s: no label text", function);
    return false;
  }
  return true;
}

// Returns where the pen would continue after the last character, so labels can be chained. On
// rejection it returns the label's own position unchanged.
GraphPoint drawLabel(const GraphLabel &label) {
  const GraphPoint none = label.position;
  // Written as !(... <= ...) so that a NaN position or size, which fails every comparison, is also
  // rejected.
  if (!(std::fabs(label.position.x) <= kLabelLimit && std::fabs(label.position.y) <= kLabelLimit &&
        std::fabs(label.size) <= kLabelLimit && std::isfinite(label.angle))) {
    die("gr_drawLabel: position and size must lie within +-%g and the angle be finite",
        kLabelLimit);
    return none;
  }
  if (!kelvo::graphRequireTarget("gr_drawLabel")) return none;
  double dx = 0, dy = 0;
  // alignment holds the vertical letter, then the horizontal one. If the first character ends the
  // string, the second is not read. "LL" skips measuring the text, since neither shift is needed.
  const char vertical = label.alignment[0];
  const char horizontal = vertical ? label.alignment[1] : '\0';
  if (!(vertical == 'L' && horizontal == 'L')) {
    const Box box = labelBox(label);
    // 'B' puts the lowest point on the position, 'T' the highest, and 'M' their midpoint; for
    // example, bottom -0.2 and top 1.0 give dy = -0.4. 'C' and 'U' use fixed fractions of the
    // label size instead of the measured box. Any other letter keeps the baseline.
    switch (vertical) {
      case 'B':
        dy = -box.bottom;
        break;
      case 'C':
        dy = -0.4 * label.size;
        break;
      case 'M':
        dy = -(box.bottom + box.top) / 2;
        break;
      case 'T':
        dy = -box.top;
        break;
      case 'U':
        dy = -0.8 * label.size;
        break;
      default:
        break;
    }
    // 'C' centres the measured width on the position and 'R' ends the label there. Any other
    // letter starts the label at the position.
    if (horizontal == 'C') dx = -box.width / 2;
    if (horizontal == 'R') dx = -box.width;
  }
  // The alignment shift is rotated with the text, so alignment follows the text direction rather
  // than the page axes.
  const Rotation rot(label.angle);
  double ox, oy;  // pen origin
  rot.apply(dx, dy, ox, oy);
  ox += label.position.x;
  oy += label.position.y;
  // This is returned unchanged for an empty text: the aligned pen origin.
  GraphPoint end = {static_cast<float>(ox), static_cast<float>(oy)};
  CharWalker w(label);
  while (w.next()) {
    double cx, cy;  // character origin
    // The vertical offset is applied perpendicular to the rotated baseline. Each glyph is drawn
    // from this shifted origin, while ox, oy stays on the baseline for the next character.
    rot.apply(0, w.offset(), cx, cy);
    cx += ox;
    cy += oy;
    const char *s = strokesOf(w.code());
    // An upper-case X starts a new polyline with gr_moveto. A lower-case letter or a digit in the
    // X place draws on from the previous point.
    for (; s && s[0] && s[1]; s += 2) {
      double px, py;
      rot.apply(gridValue(s[0]) * kGlyphUnit * w.size(), gridValue(s[1]) * kGlyphUnit * w.size(),
                px, py);
      const GraphPoint p = {static_cast<float>(cx + px), static_cast<float>(cy + py)};
      if (std::isupper(static_cast<unsigned char>(s[0])))
        gr_moveto(&p);
      else
        gr_drawto(&p);
    }
    double ax, ay;
    rot.apply(w.advance(), 0, ax, ay);
    ox += ax;
    oy += ay;
    // Measured from the shifted character origin, so a label ending on a raised or lowered
    // character returns a point moved by that offset.
    end = GraphPoint{static_cast<float>(cx + ax), static_cast<float>(cy + ay)};
  }
  return end;
}

// Shared by gr_al_init, gr_al_moreLabels and gr_al_getLabel. next is the value the next
// gr_al_moreLabels call will hand out, and current is the last one handed out. next > max means
// the sequence is exhausted.
struct AxisState {
  double step = 0, next = 1, max = 0, current = 0;  // no labels before init
};
// There is a single axis at a time: calling gr_al_init again restarts the sequence even if an
// earlier axis was not walked to its end.
AxisState axis;

// Smallest multiple of step not below min, found by repeated addition as
// the labels themselves are; far from 0 it starts from the product.
double firstLabel(double min, double step) {
  // Bounds the simple loops below to about a million additions.
  const double kMaxSteps = 1e6;
  if (min > 0 && min < step) return step;
  // Far from zero, the loops start from ceil(min/step)*step and correct by single steps, since
  // rounding may leave that product one step off. The x ± step != x tests stop once step is below
  // the precision of x.
  if (std::fabs(min / step) > kMaxSteps) {
    double x = std::ceil(min / step) * step;
    while (x - step >= min && x - step != x) x -= step;
    while (x < min && x + step != x) x += step;
    return x;
  }
  double x;
  // Near zero, the loops count from 0 exactly as gr_al_moreLabels adds, so labels share the same
  // rounding. For example, min -0.25 with step 0.1 steps to -0.1 and -0.2, then stops because -0.3
  // < -0.25, giving -0.2.
  if (min <= 0) {
    x = 0;
    while (x - step >= min) x -= step;
  } else {
    x = step;
    while (x < min) x += step;
  }
  return x;
}

}  // namespace

extern "C" {

// The rectangle is filled as {0, bottom, width, top} relative to the pen origin, ignoring angle
// and alignment. out is zeroed first, so a rejected label leaves an empty rectangle.
void gr_labelBounds(GraphRect *out, const GraphLabel *label) {
  if (!out) {
    die("gr_labelBounds: no rectangle");
    return;
  }
  *out = GraphRect{0, 0, 0, 0};
  if (!labelUsable("gr_labelBounds", label)) return;
  const Box box = labelBox(*label);
  *out = GraphRect{0, static_cast<float>(box.bottom), static_cast<float>(box.width),
                   static_cast<float>(box.top)};
}

// A null label gives (0, 0) rather than any label position.
GraphPoint gr_drawLabel(const GraphLabel *label) {
  if (!labelUsable("gr_drawLabel", label)) return GraphPoint{0, 0};
  return drawLabel(*label);
}

// Sets the size to 80% of the box height, centres the label in the box at angle 0, and shrinks it
// if it is wider than 90% of the box. The width is proportional to size, so one rescale fits
// exactly. For example, a box 10 wide and 5 high gives size 4; a measured width of 12 becomes size
// 4*9/12 = 3.
GraphPoint gr_fitLabel(const GraphLabel *label, const GraphRect *box) {
  if (!labelUsable("gr_fitLabel", label)) return GraphPoint{0, 0};
  if (!box || !std::isfinite(box->x1) || !std::isfinite(box->y1) || !std::isfinite(box->x2) ||
      !std::isfinite(box->y2)) {
    die("gr_fitLabel: need a box of finite numbers");
    return GraphPoint{0, 0};
  }
  GraphLabel fitted = *label;
  fitted.size = 0.8f * (box->y2 - box->y1);
  fitted.position =
      GraphPoint{box->x1 + (box->x2 - box->x1) / 2, box->y1 + (box->y2 - box->y1) / 2};
  fitted.alignment[0] = 'M';
  fitted.alignment[1] = 'C';
  fitted.alignment[2] = '\0';
  fitted.angle = 0;
  const double room = 0.9 * (static_cast<double>(box->x2) - box->x1);
  const double width = labelBox(fitted).width;
  if (width > room) fitted.size = static_cast<float>(fitted.size * room / width);
  return drawLabel(fitted);
}

// Returns the step and primes the shared axis state. A return of 0 comes with an empty sequence:
// gr_al_moreLabels returns 0 at once for an empty, reversed or invalid range.
double gr_al_init(double min, double max, int maxLabels) {
  axis = AxisState{};
  axis.max = max;
  // next = max + 1 keeps the sequence empty on the early returns below.
  axis.next = max + 1;
  double d = max - min;
  if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(d)) {
    die("gr_al_init: min %g and max %g must be finite numbers", min, max);
    axis.max = 0;
    axis.next = 1;
    return 0;
  }
  if (d <= 0) return 0;
  double e = 1;
  // Ranges below 1 are scaled up by powers of ten, kept in e and divided out afterwards, so the
  // step search works on d >= 1. For example, d 0.037 becomes 3.7 with e 100.
  while (d < 1) {
    d *= 10;
    e *= 10;
  }
  // f is one decade below d's leading digit. For example, d 37 gives trunc(1.57) = 1, so f = 1.
  // The candidate steps 1, 2 and 5 give 37, 18 and 7 labels, so with maxLabels 10 the step is 5.
  // If no factor fits, the step stays 100*f.
  const double f = std::pow(10.0, std::trunc(std::log(d) / 2.302585092994046) - 1);
  double step = 100 * f;
  for (double factor : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0})
    if (std::trunc(d / (factor * f)) <= maxLabels) {
      step = factor * f;
      break;
    }
  step /= e;
  // Catches a step that became 0 or infinite through e or f at the ends of the double range.
  if (!(step > 0) || !std::isfinite(step)) {
    die("gr_al_init: no label step for the range %g..%g", min, max);
    return 0;
  }
  axis.step = step;
  axis.next = firstLabel(min, step);
  return step;
}

// Call in a loop. Each return of 1 makes the next label readable through gr_al_getLabel. Labels
// run first, first+step, ... up to max inclusive; for example, 0..37 with step 5 gives 0, 5, ...,
// 35. The !(<=) form also stops on NaN.
int gr_al_moreLabels(void) {
  if (!(axis.next <= axis.max)) return 0;
  axis.current = axis.next;
  // A step too small to change the value would repeat this label for ever.
  axis.next = axis.next + axis.step == axis.next ? HUGE_VAL : axis.next + axis.step;
  return 1;
}

// Valid after gr_al_moreLabels returned 1. Right after gr_al_init it gives 0, because init resets
// the state.
double gr_al_getLabel(void) { return axis.current; }

// v is the largest component, s the spread relative to v, and h a hue in degrees from which
// component is largest. For example, (1, 0.5, 0) gives v 1, s 1 and delta 1; r is largest, so h =
// (0.5-0)/1*60 = 30.
void gr_rgb2hsv(const GraphRgb *in, GraphHsv *out) {
  if (!in || !out) {
    die("gr_rgb2hsv: no color");
    return;
  }
  const float r = in->r, g = in->g, b = in->b;
  const float v = std::max(r, std::max(g, b));
  const float lo = std::min(r, std::min(g, b));
  const float s = v != 0 ? (v - lo) / v : 0;
  out->v = v;
  out->s = s;
  // Greys, including black, have no hue. h is set to 0 with a warning, and gr_hsv2rgb stays quiet
  // about that 0.
  if (s == 0) {
    out->h = 0;
    warn("gr_rgb2hsv: h undefined");
    return;
  }
  const float delta = v - lo;
  if (r == v)
    out->h = (g - b) / delta;
  else if (g == v)
    out->h = 2 + (b - r) / delta;
  else if (b == v)
    out->h = 4 + (r - g) / delta;
  out->h *= 60;
  // Red-largest colours with b > g give a negative hue, which is brought into 0..360. For example,
  // (1, 0, 0.5) gives -30 + 360 = 330.
  if (out->h < 0) out->h += 360;
}

// Writes back into in: h is left divided by 60, or set to 0 for a hue of exactly 360. A caller
// reusing the struct sees the changed hue.
void gr_hsv2rgb(GraphHsv *in, GraphRgb *out) {
  if (!in || !out) {
    die("gr_hsv2rgb: no color");
    return;
  }
  const float s = in->s, v = in->v;
  if (s != 0) {
    // A hue of exactly 360 is the same as 0: v in red and p in the other two components.
    if (in->h == 360) {
      in->h = 0;
      const float p = v * (1 - s);
      *out = GraphRgb{v, p, p};
      return;
    }
    in->h /= 60;
    const float h = in->h;
    // Hues outside [0, 360), and NaN, leave out untouched, although in->h has already been divided
    // by 60.
    if (!(h >= 0 && h < 6)) return;  // no sector: output unchanged
    // The sector i chooses which component gets v, p, q or t, and f is the position inside the
    // sector. For example, h 30 with s 1 and v 1 gives h 0.5, i 0, f 0.5, t 0.5 and p 0, so the
    // output is (1, 0.5, 0), the inverse of the gr_rgb2hsv example.
    const int i = static_cast<int>(std::floor(h));
    const float f = h - i;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
      case 0:
        *out = GraphRgb{v, t, p};
        break;
      case 1:
        *out = GraphRgb{q, v, p};
        break;
      case 2:
        *out = GraphRgb{p, v, t};
        break;
      case 3:
        *out = GraphRgb{p, q, v};
        break;
      case 4:
        *out = GraphRgb{t, p, v};
        break;
      default:
        *out = GraphRgb{v, p, q};
        break;
    }
    return;
  }
  // Saturation 0 is the grey of value v whatever the hue; a hue given with
  // it is worth a word, the 0 of a grey from gr_rgb2hsv (or NaN) is not.
  *out = GraphRgb{v, v, v};
  if (in->h > 0 && in->h <= 360) warn("gr_hsv2rgb: s is 0, h > 0");
}

}  // extern "C"
