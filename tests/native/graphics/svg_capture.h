// Test helper: the text of an SVG document drawn by a callback.
#ifndef KELVO_TEST_GRAPHICS_SVG_CAPTURE_H
#define KELVO_TEST_GRAPHICS_SVG_CAPTURE_H

#include <cstdio>
#include <functional>
#include <string>

#include "kelvoUtils.h"

namespace kelvo_test {

// Initialises the engine for an SVG page of the given size in a temporary
// file, runs draw, finishes the document and returns all of it.
inline std::string drawSvgDocument(float width, float height, const std::function<void()> &draw) {
  FILE *f = std::tmpfile();
  gr_initForSVG(f, width, height);
  draw();
  gr_deinit();
  std::rewind(f);
  std::string text;
  char buf[4096];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
  std::fclose(f);
  return text;
}

// The elements between the two head lines and the end tag.
inline std::string svgBody(const std::string &svg) {
  const size_t start = svg.find('\n', svg.find('\n') + 1) + 1;
  const size_t end = svg.rfind("</svg>\n");
  return end == std::string::npos || end < start ? "?" : svg.substr(start, end - start);
}

}  // namespace kelvo_test

#endif
