// Helpers for the report-parser tests: a log of the events the callbacks
// saw (a callback can be told to stop the run), and file and line readers.
#ifndef KELVO_TEST_SUPPORT_EVENTS_H
#define KELVO_TEST_SUPPORT_EVENTS_H

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvoUtils.h"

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

// The events of the last run; the callback with number stopAfter returns 0.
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

}  // namespace kelvo_test

#endif
