// A template for mkstemp/mkdtemp under TMPDIR (or /tmp), so that the targets'
// scratch files land where the test run expects them.
#ifndef KELVO_FUZZ_TEMP_NAME_H
#define KELVO_FUZZ_TEMP_NAME_H

#include <cstdlib>
#include <string>

inline std::string tempNameTemplate(const char *prefix) {
  const char *base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
}

#endif
