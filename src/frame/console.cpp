// The consoles: R's console functions inside R, stdio outside.
#include "frame/console.h"

#include <cstdio>

#ifndef KELVO_STANDALONE
#include <R_ext/Print.h>
#endif

namespace kelvo {

// args is used up by the call, so a caller printing the same list twice must pass a va_copy.
void errVprintf(const char *format, va_list args) {
#ifdef KELVO_STANDALONE
  std::vfprintf(stderr, format, args);
#else
  REvprintf(format, args);
#endif
}

void outVprintf(const char *format, va_list args) {
#ifdef KELVO_STANDALONE
  std::vfprintf(stdout, format, args);
#else
  Rvprintf(format, args);
#endif
}

void errPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  errVprintf(format, args);
  va_end(args);
}

void outPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  outVprintf(format, args);
  va_end(args);
}

// The text goes in as the argument of %s, so a percent sign in it prints as it is instead of being
// read as a conversion.
void errWrite(const char *text) { errPrintf("%s", text); }
void outWrite(const char *text) { outPrintf("%s", text); }

}  // namespace kelvo
