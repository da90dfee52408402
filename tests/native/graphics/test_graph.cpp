/*
 * Tests the drawing engine on two targets, bitmaps and SVG files, along with its coordinate
 * helpers. On bitmaps it checks clipping, line patterns, pen widths, box and polygon scan filling,
 * ovals, landscape orientation and the refusal of bad input. SVG output is checked as text and by
 * parsing it back with the XML parser. The last group covers widening bounds to an aspect of one
 * and mapping between user values and pixels. Bitmap results are compared as text from picture,
 * where row 0 is the bottom line and y runs upwards.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphics/svg_capture.h"
#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

// The page as text, top row first: '#' for a non-zero pixel.
std::string picture(BitmapObject *bm) {
  // Rows are written from height-1 down to 0, so the first text line is the highest y.
  std::string out;
  for (int row = bm->height - 1; row >= 0; row--) {
    for (int col = 0; col < bm->width; col++) out += bm_getPix(bm, row, col) ? '#' : '.';
    out += '\n';
  }
  return out;
}

std::string rows(std::initializer_list<const char *> lines) {
  std::string out;
  for (const char *l : lines) out += std::string(l) + "\n";
  return out;
}

class GraphBitmapTest : public kelvo_test::BalancedTest {
 protected:
  // Makes an 8-bit bitmap, binds the engine to it and sets colour 1 and width 1. Loops that call
  // start more than once undo these steps with gr_deinit and bm_destroy before the next call.
  void start(int width, int height) {
    bm_ = bm_create(width, height, 8);
    gr_initForBitmap(bm_);
    gr_setColor(1);
    gr_setLineWidth(1);
  }
  void TearDown() override {
    gr_deinit();
    bm_destroy(bm_);
    BalancedTest::TearDown();
  }
  // A moveto followed by a drawto draws one segment.
  void line(float x1, float y1, float x2, float y2) {
    GraphPoint a = {x1, y1}, b = {x2, y2};
    gr_moveto(&a);
    gr_drawto(&b);
  }
  BitmapObject *bm_ = nullptr;
};

// The end 2.2, 2.5 is raised to 3, 3, so the diagonal runs from the bottom-left corner to column 3
// of the top row. With clip x 2..5, only columns 2 to 5 of the line at y 1 remain.
TEST_F(GraphBitmapTest, LinesAreClippedAtTheClipRectangle) {
  struct Case {
    const char *name;
    GraphRect clip;
    float x1, y1, x2, y2;
    std::string expect;
  } cases[] = {
      {"diagonal, raised to integers",
       {0, 0, 7, 3},
       0,
       0,
       2.2f,
       2.5f,
       rows({"...#....", "..#.....", ".#......", "#......."})},
      {"cut at the border",
       {2, 0, 5, 3},
       0,
       1,
       7,
       1,
       rows({"........", "........", "..####..", "........"})},
      {"wholly outside",
       {2, 2, 5, 3},
       0,
       0,
       7,
       1,
       rows({"........", "........", "........", "........"})},
      {"steep, both ends kept in order",
       {0, 0, 7, 3},
       6,
       3,
       5,
       0,
       rows({"......#.", "......#.", ".....#..", ".....#.."})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    start(8, 4);
    gr_setClipping(&c.clip);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(picture(bm_), c.expect);
    gr_deinit();
    bm_destroy(bm_);
  }
}

// The pattern 1, 1, 0, 0 gives "##..##" along the first line. The second line continues from step
// 6, so it starts with the pattern's two off steps: "..##..".
TEST_F(GraphBitmapTest, PatternRunsOnAcrossLines) {
  start(8, 2);
  const unsigned char pattern[] = {1, 1, 0, 0};
  gr_setLinePattern(4, pattern);
  line(0, 0, 5, 0);
  line(0, 1, 5, 1);
  EXPECT_EQ(picture(bm_), rows({"..##....", "##..##.."}));
}

TEST_F(GraphBitmapTest, WidePensDrawACrossbar) {
  start(10, 7);
  gr_setLineWidth(3);
  line(2, 3, 7, 3);
  // The bar of each point reaches one row up and, through its rounding, the
  // rows below in the column before: all but the last column get three.
  for (int col = 2; col <= 6; col++)
    for (int row = 0; row < 7; row++)
      EXPECT_EQ(bm_getPix(bm_, row, col) != 0, row >= 2 && row <= 4) << row << "," << col;
  // A width of 0 is raised to 1, so the line at y 6 does not reach row 5.
  gr_setLineWidth(0);
  line(0, 6, 9, 6);  // raised to 1
  EXPECT_EQ(bm_getPix(bm_, 5, 5), 0);
  EXPECT_EQ(bm_getPix(bm_, 6, 5), 1);
}

// The box corners are inclusive: x 1..5 and y 1..3 give 5 by 3 pixels. In each polygon the first
// array holds the x values, the second the y values, and the last field the vertex count.
TEST_F(GraphBitmapTest, BoxesAndPolygonsFillWholeScanLines) {
  struct Case {
    const char *name;
    int shape;  // 0 outline box, 1 filled box, 2 filled polygon
    GraphRect rect;
    GraphPolygon poly;
    std::string expect;
  } cases[] = {
      {"box outline", 0, {1, 1, 5, 3}, {}, rows({".#####..", ".#...#..", ".#####..", "........"})},
      {"filled box", 1, {1, 1, 5, 3}, {}, rows({".#####..", ".#####..", ".#####..", "........"})},
      // The apex at y 3 is a local maximum and counts twice. The level base
      // edge is skipped, so its row gets a single, unpaired crossing.
      {"triangle",
       2,
       {},
       {{0, 6, 3}, {0, 0, 3}, 3},
       rows({"...#....", "..###...", ".#####..", "........"})},
      // The lowest vertex is a local minimum: counted twice, one pixel.
      {"diamond",
       2,
       {},
       {{3, 6, 3, 0}, {0, 2, 3, 2}, 4},
       rows({"...#....", "#######.", ".####...", "...#...."})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    start(8, 4);
    if (c.shape == 0) gr_drawBox(&c.rect);
    if (c.shape == 1) gr_fillBox(&c.rect);
    if (c.shape == 2) gr_fillPoly(&c.poly);
    EXPECT_EQ(picture(bm_), c.expect);
    gr_deinit();
    bm_destroy(bm_);
  }
}

TEST_F(GraphBitmapTest, OvalsStayInsideTheirBoxAndAreSymmetric) {
  start(21, 13);
  GraphRect box = {2, 2, 18, 10};
  // The filled and the outline oval are drawn on fresh bitmaps so their pictures can be checked
  // separately.
  gr_fillOval(&box);
  std::string filled = picture(bm_);
  gr_deinit();
  bm_destroy(bm_);
  start(21, 13);
  gr_drawOval(&box);
  std::string outline = picture(bm_);

  for (const std::string *pic : {&filled, &outline}) {
    std::vector<std::string> lines;
    // Splits the picture into its text lines, top line first.
    for (size_t at = 0; at < pic->size(); at = pic->find('\n', at) + 1)
      lines.push_back(pic->substr(at, pic->find('\n', at) - at));
    for (int row = 0; row < 13; row++) {
      // The text line for row r is number 12 - r, because picture writes the top row first.
      const std::string &l = lines[static_cast<size_t>(12 - row)];
      for (int col = 0; col < 21; col++)
        if (l[static_cast<size_t>(col)] == '#') {
          EXPECT_TRUE(col >= 2 && col <= 18 && row >= 2 && row <= 10) << *pic;
          if (pic == &filled) {
            // Only the filled oval is checked against its mirror at column 20 - col around the
            // centre column 10.
            EXPECT_EQ(l[static_cast<size_t>(20 - col)], '#') << "mirror of col " << col << "\n"
                                                             << *pic;
          }
        }
    }
    // The ends of both axes are reached; the corners of the box are not.
    EXPECT_EQ(lines[12 - 6][2], '#') << *pic;
    EXPECT_EQ(lines[12 - 10][10], '#') << *pic;
    EXPECT_EQ(lines[12 - 2][10], '#') << *pic;
    EXPECT_EQ(lines[12 - 10][2], '.') << *pic;
  }
  EXPECT_EQ(bm_getPix(bm_, 6, 10), 0);  // outline: hollow centre
  // Each text line is 21 characters plus a newline, so row 6, column 10 is at (12 - 6) * 22 + 10.
  EXPECT_EQ(filled[(12 - 6) * 22 + 10], '#');
}

TEST_F(GraphBitmapTest, LandscapeTurnsThePage) {
  start(6, 4);
  gr_setOrientation('L');
  // The page is now 4 wide (bitmap rows) and 6 high; x runs up the bitmap,
  // y from its right edge to the left.
  line(0, 0, 3, 0);
  // A single point at x 0, y 5 lands in the bottom-left corner of the bitmap. The line at y 0
  // fills the right-hand column.
  line(0, 5, 0, 5);
  EXPECT_EQ(picture(bm_), rows({".....#", ".....#", ".....#", "#....#"}));
  std::string err = captureErr([] { gr_setOrientation('X'); });
  EXPECT_NE(err.find("gr_setOrientation: unknown orientation 'X'"), std::string::npos);
}

TEST_F(GraphBitmapTest, BadInputGetsAMessageAndDrawsNothing) {
  start(8, 4);
  // 101 vertices is more than the limit of 100.
  GraphPolygon many = {};
  many.n = 101;
  GraphPolygon zigzag = {};
  zigzag.n = 100;
  // A zigzag between y 0.5 and 3.5 makes each scan line cross more edges than the crossing table
  // holds.
  for (int k = 0; k < 100; k++) {
    zigzag.x[k] = static_cast<float>(k % 8);
    zigzag.y[k] = k % 2 ? 3.5f : 0.5f;
  }
  const float nan = std::nanf("");
  GraphRect nanBox = {0, 0, nan, 3};
  // These y values are finite but beyond the range gr_fillOval accepts.
  GraphRect hugeBox = {0, -1e30f, 5, 1e30f};
  GraphPoint nanPoint = {nan, 1};
  struct Case {
    const char *name;
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {"too many vertices", [&] { gr_fillPoly(&many); },
       "gr_fillPoly: number of vertices cannot be larger than 100"},
      {"too many crossings", [&] { gr_fillPoly(&zigzag); }, "gr_fillPoly: hatchx too small"},
      {"NaN corner", [&] { gr_fillBox(&nanBox); }, "gr_fillBox: coordinates must be finite"},
      {"huge box", [&] { gr_fillOval(&hugeBox); }, "gr_fillOval: coordinates beyond"},
      {"NaN point", [&] { gr_drawto(&nanPoint); }, "gr_drawto: need a point of finite numbers"},
      {"NaN clip", [&] { gr_setClipping(&nanBox); }, "gr_setClipping:"},
      {"unknown colour", [] { gr_setSvgColor(10); }, "gr_setSvgColor: unknown color 10"},
      {"no bitmap", [] { gr_initForBitmap(nullptr); }, "gr_initForBitmap: no bitmap object"},
  };
  for (const Case &c : cases) {
    std::string err = captureErr(c.call);
    EXPECT_NE(err.find(std::string("PROBLEM: ") + c.message), std::string::npos)
        << c.name << ": " << err;
  }
  // None of the refused calls drew anything.
  EXPECT_EQ(picture(bm_), rows({"........", "........", "........", "........"}));

  // A line to far away is cut, not stepped pixel by pixel.
  GraphRect far = {-1e30f, -1e30f, 1e30f, 1e30f};
  gr_setClipping(&far);
  // With a clip rectangle far larger than the page, the line is still cut to the bitmap and fills
  // row 1 across all 8 columns.
  line(-1e30f, 1, 1e30f, 1);
  EXPECT_EQ(picture(bm_), rows({"........", "........", "########", "........"}));

  gr_deinit();
  // After gr_deinit no target is bound, so drawing is reported.
  std::string err = captureErr([&] { line(0, 0, 3, 3); });
  EXPECT_NE(err.find("gr_drawto: nothing to draw on"), std::string::npos) << err;
}

// ---- SVG ----

using kelvo_test::drawSvgDocument;
using kelvo_test::svgBody;

// One start tag as seen by the parser, with its attributes by name; parsed collects them in
// document order.
struct Element {
  std::string tag;
  std::map<std::string, std::string> attributes;
};
std::vector<Element> parsed;

// Copies the tag and, for each attribute index, the name and the first value stored under that
// name.
int onStart(const char *tag, StringList *attributes) {
  Element e;
  e.tag = tag;
  for (int i = 0; i < sl_count(attributes); i++) {
    const char *name = sl_getStrIfunc(attributes, i);
    e.attributes[name] = static_cast<const char *>(sl_getFirstP(attributes, name));
  }
  parsed.push_back(e);
  return 1;
}

class GraphSvgTest : public kelvo_test::BalancedTest {};

TEST_F(GraphSvgTest, DocumentIsWellFormedXml) {
  std::string svg = drawSvgDocument(200.4f, 100, [] {
    GraphRect r = {10, 20, 30, 50};
    GraphPolygon tri = {{0, 10, 5}, {0, 0, 8}, 3};
    GraphPoint a = {1, 1}, b = {5, 5};
    gr_moveto(&a);
    gr_drawto(&b);
    gr_drawBox(&r);
    gr_fillBox(&r);
    gr_drawOval(&r);
    gr_fillOval(&r);
    gr_fillPoly(&tri);
  });
  EXPECT_EQ(svg.substr(0, svg.find('\n') + 1), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  parsed.clear();
  // ls_createFromBuffer gets a writable, zero-terminated copy of the document.
  std::vector<char> buf(svg.begin(), svg.end());
  buf.push_back('\0');
  LineStream ls = ls_createFromBuffer(buf.data());
  xmlp_init();
  xmlp_register_startElement(onStart);
  EXPECT_EQ(xmlp_run(ls), 1);
  ls_destroy(ls);
  xmlp_init();
  // No warnings from the XML parser means the document was parsed without complaint; warnReset
  // then clears the buffer.
  EXPECT_EQ(warnCount("xmlparser", nullptr), 0);
  warnReset();

  std::vector<std::string> tags;
  for (const Element &e : parsed) tags.push_back(e.tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"svg", "line", "rect", "rect", "ellipse", "ellipse",
                                            "polygon"}));
  ASSERT_FALSE(parsed.empty());
  std::map<std::string, std::string> head = {{"version", "1.1"},
                                             {"baseprofile", "tiny"},
                                             {"xmlns", "http://www.w3.org/2000/svg"},
                                             {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
                                             {"id", "svg-root"},
                                             {"width", "100%"},
                                             {"height", "100%"},
                                             {"viewBox", "0 0 200 100"}};
  // The width 200.4 appears as 200 in the viewBox.
  EXPECT_EQ(parsed[0].attributes, head);
  // The y values are flipped against the page height: 100 - 0 = 100 and 100 - 8 = 92.
  EXPECT_EQ(parsed.back().attributes["points"], "0,100 10,100 5,92 ");
  EXPECT_EQ(parsed[1].attributes["stroke"], "#ffffff");  // the colour after init
}

// In portrait mode y is flipped: the rect at y 20..50 on a 100-high page starts at y 100 - 50 =
// 50, with height 30. In landscape mode x = 200 - y2 and y = 100 - x2, and width and height swap;
// the same rect becomes x 150, y 70, 30 by 20.
TEST_F(GraphSvgTest, ElementsCarryMappedCoordinates) {
  const GraphRect r = {10, 20, 30, 50};
  struct Case {
    const char *name;
    char orientation;
    std::function<void()> draw;
    std::string expect;
  } cases[] = {
      {"filled box", 'P', [&] { gr_fillBox(&r); },
       "<rect x=\"10\" y=\"50\" width=\"20\" height=\"30\" fill=\"#ff0000\" stroke=\"#ff0000\" "
       "stroke-width=\"2\" />\n"},
      {"box, landscape", 'L', [&] { gr_drawBox(&r); },
       "<rect x=\"150\" y=\"70\" width=\"30\" height=\"20\" fill=\"none\" stroke=\"#ff0000\" "
       "stroke-width=\"2\" />\n"},
      {"filled oval", 'P', [&] { gr_fillOval(&r); },
       "<ellipse cx=\"20\" cy=\"65\" rx=\"10\" ry=\"15\" fill=\"#ff0000\" stroke=\"#ff0000\" "
       "stroke-width=\"2\" />\n"},
      {"oval, landscape", 'L', [&] { gr_drawOval(&r); },
       "<ellipse cx=\"165\" cy=\"80\" rx=\"15\" ry=\"10\" fill=\"none\" stroke=\"#ff0000\" "
       "stroke-width=\"2\" />\n"},
      {"line raised to integers", 'P',
       [] {
         GraphPoint a = {10, 20}, b = {30.5f, 50};
         gr_moveto(&a);
         gr_drawto(&b);
       },
       "<line x1=\"10\" y1=\"80\" x2=\"31\" y2=\"50\" fill=\"none\" stroke=\"#ff0000\" "
       "stroke-width=\"2\" />\n"},
      {"line cut at the clip rectangle", 'P',
       [] {
         GraphRect clip = {0, 0, 50, 99};
         gr_setClipping(&clip);
         GraphPoint a = {10, 20}, b = {110, 20};
         gr_moveto(&a);
         gr_drawto(&b);
         // Drawing back from the current point, the clipped segment keeps its direction, from 50
         // to 10.
         gr_drawto(&a);  // back again: the order of the ends is kept
       },
       "<line x1=\"10\" y1=\"80\" x2=\"50\" y2=\"80\" fill=\"none\" stroke=\"#ff0000\" "
       "stroke-width=\"2\" />\n"
       "<line x1=\"50\" y1=\"80\" x2=\"10\" y2=\"80\" fill=\"none\" stroke=\"#ff0000\" "
       "stroke-width=\"2\" />\n"},
      {"line, landscape", 'L',
       [] {
         GraphPoint a = {10, 20}, b = {30, 50};
         gr_moveto(&a);
         gr_drawto(&b);
       },
       "<line x1=\"180\" y1=\"90\" x2=\"150\" y2=\"70\" fill=\"none\" stroke=\"#ff0000\" "
       "stroke-width=\"2\" />\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string svg = drawSvgDocument(200, 100, [&] {
      gr_setSvgColor(2);
      gr_setLineWidth(2);
      if (c.orientation == 'L') gr_setOrientation('L');
      c.draw();
    });
    EXPECT_EQ(svgBody(svg), c.expect);
  }
  // Sets the line width back to 1 after the cases have used 2.
  gr_setLineWidth(1);
}

TEST_F(GraphSvgTest, ColoursByCodeAndByComponents) {
  const char *table[] = {"000000", "ffffff", "ff0000", "00ff00", "0000ff",
                         "ff00ff", "00ffff", "ffff00", "aaaaaa", "888888"};
  GraphRect r = {0, 0, 1, 1};
  // Codes 0..9 pick the ten colours of table in order.
  for (int code = 0; code < 10; code++) {
    std::string svg = drawSvgDocument(10, 10, [&] {
      gr_setSvgColor(code);
      gr_drawBox(&r);
    });
    EXPECT_NE(svgBody(svg).find(std::string("stroke=\"#") + table[code]), std::string::npos)
        << code;
  }
  struct Case {
    float r, g, b;
    const char *expect;
  } rgb[] = {{1, 0.5f, 0, "ff7f00"}, {0, 0.1f, 1, "0019ff"}, {2, -1, 0.999f, "fe01fe"}};
  for (const Case &c : rgb) {
    std::string svg = drawSvgDocument(10, 10, [&] {
      gr_setSvgColorRGB(c.r, c.g, c.b);
      gr_drawBox(&r);
    });
    EXPECT_NE(svgBody(svg).find(std::string("stroke=\"#") + c.expect), std::string::npos)
        << c.expect << "\n"
        << svg;
  }
}

TEST_F(GraphSvgTest, BadSizesAreRefused) {
  const float inf = INFINITY;
  // A negative, NaN, infinite or very large size is refused, and nothing is written to the file,
  // as ftell 0 shows.
  const float sizes[][2] = {{-1, 10}, {10, std::nanf("")}, {inf, 10}, {1e10f, 10}};
  for (const auto &s : sizes) {
    FILE *f = std::tmpfile();
    std::string err = captureErr([&] { gr_initForSVG(f, s[0], s[1]); });
    EXPECT_NE(err.find("PROBLEM: gr_initForSVG: width"), std::string::npos) << s[0] << " " << s[1];
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
  }
  std::string err = captureErr([] { gr_initForSVG(nullptr, 10, 10); });
  EXPECT_NE(err.find("gr_initForSVG: no file"), std::string::npos);
}

// ---- bounds and coordinate mapping ----

class GraphMappingTest : public kelvo_test::BalancedTest {};

TEST_F(GraphMappingTest, FitBoundsWidensToAnAspectOfOne) {
  struct Case {
    GraphRect in, expect;
  } cases[] = {{{0, 0, 10, 20}, {-5, 0, 15, 20}}, {{0, 0, 20, 10}, {0, -5, 20, 15}}};
  for (const Case &c : cases) {
    gr_fitBounds(&c.in);
    GraphRect got;
    gr_getBounds(&got);
    EXPECT_EQ(got.x1, c.expect.x1);
    EXPECT_EQ(got.y1, c.expect.y1);
    EXPECT_EQ(got.x2, c.expect.x2);
    EXPECT_EQ(got.y2, c.expect.y2);
  }
  EXPECT_EQ(gr_getAspect(), 1.0f);
}

TEST_F(GraphMappingTest, UserValuesMapOntoPixels) {
  struct Case {
    double userMin, userMax;
    int pixMin, pixMax;
    double u;
    int pix;
  } cases[] = {
      {0, 10, 100, 200, 2.5, 125},
      {0, 10, 200, 100, 2.5, 175},  // reversed pixel axis (y upwards)
      {-1, 1, 0, 10, -0.95, 0},     // 0.25 truncated toward zero
      {-1, 1, 0, 10, -1.5, -2},     // -2.5 truncated toward zero
  };
  for (const Case &c : cases) {
    GraphCoordTrans *ct = gr_ct_create(c.userMin, c.userMax, c.pixMin, c.pixMax);
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(gr_ct_toPix(ct, c.u), c.pix) << c.u;
    // Mapping userMax to a pixel and back gives userMax again.
    EXPECT_DOUBLE_EQ(gr_ct_toUser(ct, gr_ct_toPix(ct, c.userMax)), c.userMax);
    gr_ct_destroy(ct);
    EXPECT_EQ(ct, nullptr);
  }
  GraphCoordTrans *ct = gr_ct_create(0, 10, 100, 200);
  EXPECT_DOUBLE_EQ(gr_ct_toUser(ct, 125), 2.5);
  int pix = 0;
  std::string err = captureErr([&] { pix = gr_ct_toPix(ct, 1e300); });
  EXPECT_NE(err.find("gr_ct_toPix:"), std::string::npos);
  // A value far beyond the range is reported, and the result is the largest int.
  EXPECT_EQ(pix, 2147483647);
  gr_ct_destroy(ct);
}

// Null GraphCoordTrans pointers are reported. Empty user or pixel ranges, and a NaN bound, make
// gr_ct_create return null.
TEST_F(GraphMappingTest, MisuseIsReported) {
  struct Case {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[] { gr_ct_toPix(nullptr, 1); }, "gr_ct_toPix: no GraphCoordTrans"},
      {[] { gr_ct_toUser(nullptr, 1); }, "gr_ct_toUser: no GraphCoordTrans"},
      {[] { gr_ct_destroy_func(nullptr); }, "gr_ct_destroy_func: no GraphCoordTrans"},
      {[] { EXPECT_EQ(gr_ct_create(3, 3, 0, 10), nullptr); }, "gr_ct_create: user range 3..3"},
      {[] { EXPECT_EQ(gr_ct_create(0, 1, 5, 5), nullptr); }, "gr_ct_create: pixel range 5..5"},
      {[] { EXPECT_EQ(gr_ct_create(0, NAN, 0, 5), nullptr); }, "gr_ct_create: user range"},
  };
  for (const Case &c : cases) {
    std::string err = captureErr(c.call);
    EXPECT_NE(err.find(std::string("PROBLEM: ") + c.message), std::string::npos) << err;
  }
}

}  // namespace
