/*
 * Checks the label, axis and colour helpers of the graphics layer only through what they produce.
 * Label tests compare gr_labelBounds boxes, the SVG line elements that gr_drawLabel writes and the
 * pen position it returns for different size and offset codes, alignments, rotations and
 * gr_fitLabel boxes, and they also set pixels on a bitmap. Axis tests call gr_al_init first and
 * then pull labels with gr_al_moreLabels and gr_al_getLabel until none remain. Colour tests
 * compare gr_rgb2hsv and gr_hsv2rgb with fixed values and round-trip a grid of colours. Warnings
 * and problems printed to stderr are collected with captureErr and compared exactly.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "graphics/svg_capture.h"
#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class LabelTest : public kelvo_test::BalancedTest {
 protected:
  // Releases the drawing target before the base teardown, so a test stopped early by a failed
  // ASSERT still leaves no bitmap or SVG target behind.
  void TearDown() override {
    gr_deinit();
    BalancedTest::TearDown();
  }
  // Draws on a 100 x 100 SVG page in black and returns the elements written.
  std::string drawSvg(const std::function<void()> &draw) {
    return kelvo_test::svgBody(kelvo_test::drawSvgDocument(100, 100, [&] {
      // Colour 0 gives the stroke="#000000" that svgLine writes into every expected element.
      gr_setSvgColor(0);
      draw();
    }));
  }
};

// Rebuilds the exact text written for one black segment of width 1; comparisons are by string, and
// %g prints whole numbers without a decimal point, so expected coordinates must match exactly.
std::string svgLine(float x1, float y1, float x2, float y2) {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" fill=\"none\" stroke=\"#000000\" "
                "stroke-width=\"1\" />\n",
                x1, y1, x2, y2);
  return buf;
}

TEST_F(LabelTest, BoundsFollowGlyphsSizesAndOffsets) {
  const char accented[] = {static_cast<char>(130), 0};  // shown as 'e'
  const char control[] = {static_cast<char>(200), 0};   // shown as a space
  // In H2O the size code 5 halves the 2 and the offset code 3 lowers it by 0.4 of size 20, which
  // is 8, giving y1 -8; x2 21 is the H's advance 10, plus the half-size 2's advance 5, plus the O
  // reaching 6 further.
  struct Case {
    const char *text, *sizes, *offsets;
    float x1, y1, x2, y2;
  } cases[] = {
      {"T", "", "", 0, 0, 6, 10},
      {"g", "", "", 0, -4, 6, 6},  // descender
      {"H2O", "050", "030", 0, -8, 21, 10},
      {"TT", "5", "", 0, 0, 8, 5},  // an ended code string keeps its last code
      {"", "", "", 0, 0, 0, 0},
      {accented, "", "", 0, 0, 6, 6},
      {control, nullptr, nullptr, 0, 0, 7, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Position (5, 5), angle 30 and alignment MC are set, yet every expected box starts at the
    // origin unrotated, so the bounds depend only on text, sizes, offsets and size 20.
    GraphLabel label = {c.text, c.sizes, c.offsets, {5, 5}, 20, 30, "MC"};
    GraphRect r;
    gr_labelBounds(&r, &label);
    EXPECT_FLOAT_EQ(r.x1, c.x1);
    EXPECT_FLOAT_EQ(r.y1, c.y1);
    EXPECT_FLOAT_EQ(r.x2, c.x2);
    EXPECT_FLOAT_EQ(r.y2, c.y2);
  }
}

TEST_F(LabelTest, GlyphStrokesAreMovesAndDraws) {
  GraphPoint end = {0, 0};
  std::string svg = drawSvg([&] {
    GraphLabel label = {"T", "", "", {10, 20}, 20, 0, "LL"};
    end = gr_drawLabel(&label);
  });
  // "DadkAkgk": stem from (3, 0) up to (3, 10), then the bar (0..6, 10).
  EXPECT_EQ(svg, svgLine(13, 80, 13, 70) + svgLine(10, 70, 16, 70));
  // The 100-high SVG page counts y downwards, so graph y 20 + 0 is written as 80 and 20 + 10 as
  // 70; the pen ends one advance of 10 past x 10.
  EXPECT_FLOAT_EQ(end.x, 20);
  EXPECT_FLOAT_EQ(end.y, 20);

  // The 2 of H2O at half size, 0.4 size lower: its first stroke runs from
  // (0, 8) to (2, 10) in half-size grid units after the H's advance of 10.
  svg = drawSvg([&] {
    GraphLabel label = {"H2O", "050", "030", {0, 50}, 20, 0, "LL"};
    end = gr_drawLabel(&label);
  });
  // Half size scales grid units by 0.5 and the offset lowers the baseline by 8, so (0, 8) lands at
  // graph (10, 46) and (2, 10) at (11, 47), which the page writes as y 54 and 53.
  EXPECT_NE(svg.find(svgLine(10, 54, 11, 53)), std::string::npos) << svg;
  EXPECT_FLOAT_EQ(end.x, 25);  // 10 + 5 + 10
}

TEST_F(LabelTest, AlignmentShiftsByTheBounds) {
  struct Case {
    const char *alignment;
    float endX, endY;  // pen position after "T" (advance 10) placed at (50, 50)
  } cases[] = {
      {"LL", 60, 50}, {"BL", 60, 50}, {"CL", 60, 42}, {"ML", 60, 45}, {"TL", 60, 40},
      {"UL", 60, 34}, {"LC", 57, 50}, {"TR", 54, 40}, {"RT", 60, 50},  // vertical code first: R and
                                                                       // T mean nothing there
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.alignment);
    GraphPoint end = {0, 0};
    std::string svg = drawSvg([&] {
      // The label starts with an empty alignment and the two codes are copied in, because
      // alignment is a character array field and the case holds only a pointer.
      GraphLabel label = {"T", "", "", {50, 50}, 20, 0, ""};
      label.alignment[0] = c.alignment[0];
      label.alignment[1] = c.alignment[1];
      end = gr_drawLabel(&label);
    });
    // The glyph box is 0..6 wide and 0..10 high: M moves the pen down by half the height to 45, T
    // by the whole height to 40, and a horizontal C moves it left by half the width, 60 - 3 = 57.
    EXPECT_FLOAT_EQ(end.x, c.endX);
    EXPECT_FLOAT_EQ(end.y, c.endY);
    if (std::string(c.alignment) == "TR") {  // right end and top on the position
      // The glyph moves left by its width 6 and down by its height 10, so the stem at x 3 lands at
      // 47 and runs from graph y 40 to 50, which is written as 60 to 50.
      EXPECT_EQ(svg, svgLine(47, 60, 47, 50) + svgLine(44, 50, 50, 50));
    }
  }
}

TEST_F(LabelTest, RotationUsesTheFirstOrderFormForSmallAngles) {
  const double theta = 0.5 * 3.14159 / 180;
  struct Case {
    float angle;
    double endX, endY;
  } cases[] = {
      {0.5f, 20, 20 + 10 * theta},  // exact rotation would give x 19.99962
      {90, 10, 30},
      {-90, 10, 10},
  };
  // At 0.5 degrees the advance of 10 leaves x at exactly 20 and adds 10 times the angle in radians
  // to y, about 0.0873; at 90 and -90 degrees the pen moves straight up or down by 10 from (10,
  // 20).
  for (const Case &c : cases) {
    SCOPED_TRACE(c.angle);
    GraphPoint end = {0, 0};
    drawSvg([&] {
      GraphLabel label = {"T", "", "", {10, 20}, 20, c.angle, "LL"};
      end = gr_drawLabel(&label);
    });
    EXPECT_NEAR(end.x, c.endX, 1e-4);
    EXPECT_NEAR(end.y, c.endY, 1e-4);
  }
}

TEST_F(LabelTest, FitLabelCentresAndShrinksToTheBox) {
  struct Case {
    const char *text;
    GraphRect box;
    float endX, endY;
  } cases[] = {
      // size 8, "MC": origin (50 - 1.2, 5 - 2), advance 4
      {"T", {0, 0, 100, 10}, 52.8f, 3},
      // width 38.4 at size 8 exceeds 18: size 3.75, width 18 from x 1
      {"WWWWWWWWWW", {0, 0, 20, 10}, 19.75f, 5 - 3.75f * 0.25f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    GraphPoint end = {0, 0};
    drawSvg([&] {
      // Position, size 50, angle 45 and LL are all replaced: both expected pens lie level inside
      // the box, so gr_fitLabel chooses the origin, size and alignment itself.
      GraphLabel label = {c.text, "", "", {-99, -99}, 50, 45, "LL"};
      end = gr_fitLabel(&label, &c.box);
    });
    // For the W row, ten advances of 1.875, half of size 3.75, starting from x 1 end at 19.75, and
    // centring lowers the baseline by a quarter of the size from the box middle 5.
    EXPECT_NEAR(end.x, c.endX, 1e-4);
    EXPECT_NEAR(end.y, c.endY, 1e-4);
  }
}

TEST_F(LabelTest, LabelsOnABitmapAndBadLabels) {
  BitmapObject *bm = bm_create(20, 12, 1);
  gr_initForBitmap(bm);
  gr_setColor(1);
  GraphLabel label = {"I", "", "", {2, 1}, 20, 0, "LL"};
  gr_drawLabel(&label);  // "BafaDadkBkfk": bottom bar, stem, top bar
  // Only columns 4 to 7, around the stem at x 2 + 3, are checked on the bar rows, so the test does
  // not depend on where the bar ends fall.
  for (int col = 4; col <= 7; col++) {
    EXPECT_EQ(bm_getPix(bm, 1, col), 1) << col;
    EXPECT_EQ(bm_getPix(bm, 11, col), 1) << col;
  }
  for (int row = 1; row <= 11; row++) EXPECT_EQ(bm_getPix(bm, row, 5), 1) << row;

  GraphLabel bad = label;
  // A NaN position and a size of 1e30 are each reported as a PROBLEM instead of drawing, and so is
  // a null label.
  bad.position.x = std::nanf("");
  std::string err = captureErr([&] { gr_drawLabel(&bad); });
  EXPECT_NE(err.find("PROBLEM: gr_drawLabel: position and size"), std::string::npos) << err;
  bad = label;
  bad.size = 1e30f;
  err = captureErr([&] { gr_drawLabel(&bad); });
  EXPECT_NE(err.find("PROBLEM: gr_drawLabel:"), std::string::npos) << err;
  err = captureErr([] { gr_drawLabel(nullptr); });
  EXPECT_NE(err.find("PROBLEM: gr_drawLabel: no label text"), std::string::npos) << err;
  gr_deinit();
  bm_destroy(bm);

  // After gr_deinit the same valid label draws nothing and produces exactly this one message.
  err = captureErr([&] { gr_drawLabel(&label); });
  EXPECT_EQ(err,
            "PROBLEM: gr_drawLabel: nothing to draw on; call gr_initForBitmap or "
            "gr_initForSVG first\n");
}

class AxisTest : public kelvo_test::BalancedTest {};

// Collects labels until gr_al_moreLabels reports none; the 1000 cap keeps a sequence that never
// ends from hanging the test, and DegenerateRangesEnd asserts that the cap is not reached.
std::vector<double> labels() {
  std::vector<double> out;
  while (gr_al_moreLabels() && out.size() < 1000) out.push_back(gr_al_getLabel());
  return out;
}

TEST_F(AxisTest, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double min, max;
    int maxLabels;
    double step;
    std::vector<double> labels;
  } cases[] = {
      {0, 10, 5, 2, {0, 2, 4, 6, 8, 10}},
      {3, 3, 5, 0, {}},
      {5, 1, 5, 0, {}},
      {0.012, 0.05, 4, 0.01, {0.02, 0.03, 0.04, 0.05}},
      {-7, 23, 6, 5, {-5, 0, 5, 10, 15, 20}},
      {250, 1234, 10, 100, {300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200}},
      {0.5, 3, 2, 1, {1, 2, 3}},  // min between 0 and the step: first label is the step
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    // gr_al_init returns the step, and the labels that follow are its multiples within [min, max]
    // with both ends included: for -7..23 the step 5 gives -5 through 20. An empty or reversed
    // range gives step 0 and no labels.
    EXPECT_DOUBLE_EQ(gr_al_init(c.min, c.max, c.maxLabels), c.step);
    std::vector<double> got = labels();
    ASSERT_EQ(got.size(), c.labels.size());
    // A tolerance is used because decimal steps such as 0.01 have no exact binary value.
    for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], c.labels[i], 1e-12) << i;
  }
}

TEST_F(AxisTest, DegenerateRangesEnd) {
  // Far from zero a step can be too small to change the value.
  gr_al_init(1e17, 1e17 + 64, 100);
  // Near 1e17, neighbouring doubles are 16 apart, so a step near 1 cannot change the value; the
  // test requires only that some labels come out and that they stop before the cap.
  std::vector<double> got = labels();
  EXPECT_GE(got.size(), 1u);
  EXPECT_LT(got.size(), 1000u);

  // A NaN max, a width of 2e308 that overflows to infinity and a subnormal width of 1e-320 each
  // give step 0, a PROBLEM line and no labels.
  std::string err = captureErr([] { EXPECT_EQ(gr_al_init(0, NAN, 5), 0); });
  EXPECT_NE(err.find("PROBLEM: gr_al_init:"), std::string::npos);
  EXPECT_TRUE(labels().empty());
  err = captureErr([] { EXPECT_EQ(gr_al_init(-1e308, 1e308, 5), 0); });
  EXPECT_NE(err.find("PROBLEM: gr_al_init:"), std::string::npos);
  EXPECT_TRUE(labels().empty());
  err = captureErr([] { EXPECT_EQ(gr_al_init(0, 1e-320, 5), 0); });
  EXPECT_NE(err.find("PROBLEM: gr_al_init:"), std::string::npos);
  EXPECT_TRUE(labels().empty());
}

class ColourTest : public kelvo_test::BalancedTest {};

TEST_F(ColourTest, RgbToHsv) {
  struct Case {
    GraphRgb in;
    GraphHsv out;
    bool warns;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 1}, false},
      {{0, 1, 0}, {120, 1, 1}, false},
      {{0, 0, 1}, {240, 1, 1}, false},
      {{1, 0, 1}, {300, 1, 1}, false},
      {{0.5f, 0.25f, 0}, {30, 1, 0.5f}, false},
      {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}, true},
      {{0, 0, 0}, {0, 0, 0}, true},
  };
  for (const Case &c : cases) {
    GraphHsv got = {-1, -1, -1};
    std::string err = captureErr([&] { gr_rgb2hsv(&c.in, &got); });
    SCOPED_TRACE(testing::Message() << c.in.r << " " << c.in.g << " " << c.in.b);
    // For (0.5, 0.25, 0), red is the largest at 0.5 and blue the smallest at 0, so v is 0.5, s is
    // 1 and h = 60 * 0.25 / 0.5 = 30. For greys and black, max equals min, so h and s come back 0
    // with a warning.
    EXPECT_FLOAT_EQ(got.h, c.out.h);
    EXPECT_FLOAT_EQ(got.s, c.out.s);
    EXPECT_FLOAT_EQ(got.v, c.out.v);
    EXPECT_EQ(err, c.warns ? "WARNING: gr_rgb2hsv: h undefined\n" : "");
  }
}

TEST_F(ColourTest, HsvToRgb) {
  struct Case {
    GraphHsv in;
    GraphRgb out;
    float hAfter;
    const char *warning;
  } cases[] = {
      {{120, 1, 1}, {0, 1, 0}, 2, ""},
      {{300, 1, 1}, {1, 0, 1}, 5, ""},
      {{30, 1, 0.5f}, {0.5f, 0.25f, 0}, 0.5f, ""},
      {{360, 1, 1}, {1, 0, 0}, 0, ""},
      {{400, 1, 1}, {9, 9, 9}, 400.0f / 60, ""},  // no sector: output untouched
      // saturation 0: the grey of value v whatever the hue
      {{-1, 0, 0.7f}, {0.7f, 0.7f, 0.7f}, -1, ""},
      {{0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 0, ""},
      {{NAN, 0, 0.25f}, {0.25f, 0.25f, 0.25f}, NAN, ""},
      {{0, 0, 0}, {0, 0, 0}, 0, ""},
      {{120, 0, 1}, {1, 1, 1}, 120, "WARNING: gr_hsv2rgb: s is 0, h > 0\n"},
  };
  for (const Case &c : cases) {
    // A copy is used because gr_hsv2rgb rewrites h: hAfter shows it divided by 60 (120 becomes 2),
    // 360 wrapping to 0, and left alone when s is 0.
    GraphHsv in = c.in;
    // The 9s expose the no-sector case of 400 degrees, where h becomes 400 / 60 but no component
    // is written.
    GraphRgb got = {9, 9, 9};
    std::string err = captureErr([&] { gr_hsv2rgb(&in, &got); });
    SCOPED_TRACE(testing::Message() << c.in.h << " " << c.in.s << " " << c.in.v);
    EXPECT_FLOAT_EQ(got.r, c.out.r);
    EXPECT_FLOAT_EQ(got.g, c.out.g);
    EXPECT_FLOAT_EQ(got.b, c.out.b);
    // NaN never compares equal, so a NaN hue is checked with isnan.
    if (std::isnan(c.hAfter))
      EXPECT_TRUE(std::isnan(in.h));
    else
      EXPECT_FLOAT_EQ(in.h, c.hAfter);
    // When s is 0, only a hue above 0 warns; -1, 0 and NaN convert silently.
    EXPECT_EQ(err, c.warning);
  }
}

// Every colour of a grid, greys included, comes back from HSV unchanged.
TEST_F(ColourTest, RoundTrips) {
  // Runs 125 colours through both conversions; greys warn once from gr_rgb2hsv, and their hue of 0
  // keeps gr_hsv2rgb's s-is-0 warning, which needs h > 0, silent.
  const float steps[] = {0, 0.25f, 0.5f, 0.75f, 1};
  for (float r : steps)
    for (float g : steps)
      for (float b : steps) {
        GraphRgb in = {r, g, b}, back = {-1, -1, -1};
        GraphHsv hsv;
        std::string err = captureErr([&] {
          gr_rgb2hsv(&in, &hsv);
          gr_hsv2rgb(&hsv, &back);
        });
        SCOPED_TRACE(testing::Message() << r << " " << g << " " << b);
        EXPECT_NEAR(back.r, r, 1e-6);
        EXPECT_NEAR(back.g, g, 1e-6);
        EXPECT_NEAR(back.b, b, 1e-6);
        bool grey = r == g && g == b;
        EXPECT_EQ(err, grey ? "WARNING: gr_rgb2hsv: h undefined\n" : "");
      }
}

}  // namespace
