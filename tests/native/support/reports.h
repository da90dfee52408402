// Helpers of the report-parser tests: read fixture files, run a parser over
// a text in memory and record its events as strings.
#ifndef KELVO_TEST_SUPPORT_REPORTS_H
#define KELVO_TEST_SUPPORT_REPORTS_H

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"

namespace kelvo_test {

inline std::string format(const char *fmt, ...) KELVO_PRINTF(1, 2);
inline std::string format(const char *fmt, ...) {
  va_list args, again;
  va_start(args, fmt);
  va_copy(again, args);
  std::string text(static_cast<size_t>(vsnprintf(nullptr, 0, fmt, args)), '\0');
  vsnprintf(&text[0], text.size() + 1, fmt, again);
  va_end(again);
  va_end(args);
  return text;
}

inline std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Runs run(stream) over a copy of text; returns what it printed on the error
// console. The stream is destroyed afterwards.
inline std::string runOverText(const std::string &text,
                               const std::function<void(LineStream)> &run) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  LineStream ls = ls_createFromBuffer(buffer.data());
  std::string printed = captureErr([&] { run(ls); });
  ls_destroy(ls);
  return printed;
}

// Events as strings; the callback with number stopAfter (from 0) returns 0.
struct EventLog {
  std::vector<std::string> events;
  int stopAfter = -1;

  void clear() {
    events.clear();
    stopAfter = -1;
  }
  int record(const std::string &event) {
    events.push_back(event);
    return static_cast<int>(events.size()) - 1 == stopAfter ? 0 : 1;
  }
};

}  // namespace kelvo_test

#endif
