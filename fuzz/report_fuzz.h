// Shared by the fuzz targets of the report parsers: callbacks count the
// events and ask to stop after a chosen number, and read their strings so
// that a bad pointer shows.
#ifndef KELVO_FUZZ_REPORT_FUZZ_H
#define KELVO_FUZZ_REPORT_FUZZ_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kelvoUtils.h"

namespace report_fuzz {

inline int eventsLeft = 0;  // -1: never stop
inline size_t touched = 0;

inline int event() { return --eventsLeft != 0; }
inline int see(const char *s) {
  touched += std::strlen(s);
  return event();
}

// Runs run(stream) over the input after its first byte, held in memory.
template <class Run>
void runOverText(const uint8_t *data, size_t size, Run run) {
  std::vector<char> text(data + 1, data + size);
  text.push_back('\0');
  LineStream ls = ls_createFromBuffer(text.data());
  run(ls);
  ls_destroy(ls);
}

}  // namespace report_fuzz

#endif
