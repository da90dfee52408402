/* Draws one small bar chart with axes, tick labels, a dashed trend line and a
 * title twice: as an SVG document and into an 8-bit palette bitmap, which it
 * writes as a binary PPM image (the simplest format any viewer opens).
 * Usage: graph_demo chart.svg chart.ppm */
#include <kelvoUtils.h>
#include <stdio.h>
#include <string.h>

#define PAGE_W 480
#define PAGE_H 300
#define N_VALUES 8

static const double values[N_VALUES] = {3.2, 7.5, 5.1, 9.8, 6.4, 12.3, 8.7, 10.9};

/* Palette of the bitmap; the SVG side takes the same colours as components. */
enum { WHITE, BLACK, GREY, TREND, FIRST_BAR };
static BitmapColor palette[FIRST_BAR + N_VALUES] = {
    {255, 255, 255}, {0, 0, 0}, {170, 170, 170}, {200, 30, 30}};

/* Bars get hues around the colour wheel, converted from HSV. */
static void makeBarColours(void) {
  for (int i = 0; i < N_VALUES; i++) {
    GraphHsv hsv = {200.0f + 20.0f * i, 0.55f, 0.85f};
    GraphRgb rgb;
    gr_hsv2rgb(&hsv, &rgb);
    palette[FIRST_BAR + i] =
        (BitmapColor){(int)(rgb.r * 255), (int)(rgb.g * 255), (int)(rgb.b * 255)};
  }
}

/* Sets the colour for both back ends: a palette index and SVG components. */
static void useColour(int index) {
  gr_setColor(index);
  gr_setSvgColorRGB(palette[index].r / 255.0f, palette[index].g / 255.0f,
                    palette[index].b / 255.0f);
}

static GraphPoint label(const char *text, const char *sizes, const char *offsets, float x, float y,
                        float size, float angle, const char *alignment) {
  GraphLabel l = {text, sizes, offsets, {x, y}, size, angle, ""};
  l.alignment[0] = alignment[0];
  l.alignment[1] = alignment[1];
  return gr_drawLabel(&l);
}

static void drawChart(void) {
  const int left = 60, right = 460, bottom = 50, top = 250;
  GraphCoordTrans *xMap = gr_ct_create(0, N_VALUES, left, right);
  GraphCoordTrans *yMap = gr_ct_create(0, 14, bottom, top);
  char text[32];

  /* Bars, each with a black outline. */
  for (int i = 0; i < N_VALUES; i++) {
    GraphRect bar = {(float)gr_ct_toPix(xMap, i + 0.15), (float)bottom,
                     (float)gr_ct_toPix(xMap, i + 0.85), (float)gr_ct_toPix(yMap, values[i])};
    useColour(FIRST_BAR + i);
    gr_fillBox(&bar);
    useColour(BLACK);
    gr_drawBox(&bar);
    snprintf(text, sizeof text, "Q%d", i % 4 + 1);
    label(text, "", "", (float)gr_ct_toPix(xMap, i + 0.5), bottom - 8.0f, 10, 0, "TC");
  }

  /* Y axis with ticks and grid lines at 1, 2 or 5 times a power of ten. */
  useColour(BLACK);
  gr_setLineWidth(2);
  GraphPoint p = {(float)left, (float)top};
  gr_moveto(&p);
  p.y = (float)bottom;
  gr_drawto(&p);
  p.x = (float)right;
  gr_drawto(&p);
  gr_setLineWidth(1);
  gr_al_init(0, 14, 7);
  while (gr_al_moreLabels()) {
    const double v = gr_al_getLabel();
    const float y = (float)gr_ct_toPix(yMap, v);
    GraphPoint a = {left - 4.0f, y}, b = {(float)left, y};
    useColour(BLACK);
    gr_moveto(&a);
    gr_drawto(&b);
    snprintf(text, sizeof text, "%g", v);
    label(text, "", "", left - 8.0f, y, 10, 0, "MR");
  }
  label("output (t)", "", "", 22, (bottom + top) / 2.0f, 11, 90, "MC");

  /* Trend: running mean, dashed and wide, clipped to the plot area. */
  GraphRect plot = {(float)left, (float)bottom, (float)right, (float)top};
  gr_setClipping(&plot);
  const unsigned char dashes[] = {1, 1, 1, 1, 1, 1, 0, 0, 0}, solid[] = {1};
  useColour(TREND);
  double sum = 0;
  GraphPoint previous = {0, 0};
  for (int i = 0; i < N_VALUES; i++) {
    sum += values[i];
    GraphPoint q = {(float)gr_ct_toPix(xMap, i + 0.5), (float)gr_ct_toPix(yMap, sum / (i + 1))};
    if (i > 0) {
      gr_setLinePattern((int)sizeof dashes, dashes);
      gr_setLineWidth(3);
      gr_moveto(&previous);
      gr_drawto(&q);
    }
    gr_setLinePattern(1, solid);
    gr_setLineWidth(1);
    GraphRect dot = {q.x - 4, q.y - 4, q.x + 4, q.y + 4};
    gr_fillOval(&dot);
    previous = q;
  }

  /* Legend: a filled triangle marker and text. */
  GraphPolygon marker = {{330, 342, 336}, {268, 268, 279}, 3};
  GraphRect page = {0, 0, PAGE_W - 1, PAGE_H - 1};
  gr_setClipping(&page);
  gr_fillPoly(&marker);
  useColour(BLACK);
  label("running mean", "", "", 348, 268, 10, 0, "BL");

  /* Title with a subscript: size code 5 halves the 2, offset code 3 lowers it. */
  label("Output of H2O by quarter", "000000000005000", "000000000003000", PAGE_W / 2.0f, 285, 14, 0,
        "MC");

  gr_ct_destroy(xMap);
  gr_ct_destroy(yMap);
}

static int writePpm(const char *path, BitmapObject *bm) {
  FILE *f = fopen(path, "wb");
  if (!f) return 0;
  int width, height;
  bm_getSize(bm, &width, &height, NULL);
  BitmapColor *table;
  bm_getColors(bm, &table);
  fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (int row = height - 1; row >= 0; row--) /* row 0 is the bottom of the page */
    for (int col = 0; col < width; col++) {
      const BitmapColor *c = &table[bm_getPix(bm, row, col)];
      unsigned char rgb[3] = {(unsigned char)c->r, (unsigned char)c->g, (unsigned char)c->b};
      fwrite(rgb, 1, 3, f);
    }
  return fclose(f) == 0;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    usage("graph_demo chart.svg chart.ppm");
    return 1;
  }
  makeBarColours();

  FILE *svg = fopen(argv[1], "w");
  if (!svg) {
    die("graph_demo: cannot write %s", argv[1]);
    return 1;
  }
  gr_initForSVG(svg, PAGE_W, PAGE_H);
  drawChart();
  gr_deinit();
  long svgBytes = ftell(svg);
  fclose(svg);

  BitmapObject *bm = bm_create(PAGE_W, PAGE_H, 8);
  for (int i = 0; i < FIRST_BAR + N_VALUES; i++) bm_setColor(bm, i, &palette[i]);
  gr_initForBitmap(bm); /* all pixels start as index 0, white */
  drawChart();
  gr_deinit();

  int counts[FIRST_BAR + N_VALUES] = {0};
  for (int row = 0; row < PAGE_H; row++)
    for (int col = 0; col < PAGE_W; col++) counts[bm_getPix(bm, row, col)]++;
  BitmapColor most = bm_getMostAbundantColor(bm);
  int ok = writePpm(argv[2], bm);
  bm_destroy(bm);

  printf("SVG: %s, %ld bytes\n", argv[1], svgBytes);
  printf("bitmap: %dx%d, 8 bits per pixel, written to %s%s\n", PAGE_W, PAGE_H, argv[2],
         ok ? "" : " FAILED");
  printf("most frequent colour: %d %d %d\n", most.r, most.g, most.b);
  printf("pixels: text and axes %d, trend %d, bars", counts[BLACK], counts[TREND]);
  for (int i = 0; i < N_VALUES; i++) printf(" %d", counts[FIRST_BAR + i]);
  printf("\nleft allocated: %d\n", hlr_allocCnt);
  return ok && hlr_allocCnt == 0 ? 0 : 1;
}
