// The multipart reader on arbitrary bodies.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kelvoUtils.h"
#include "web/cgimp_internal.h"

namespace {

// Text outputs must always be terminated strings whose count agrees.
void checkText(Stringa s) {
  // An empty text still has count 1 for its terminating zero, so a count below 1 or a last byte
  // other than zero traps.
  if (s->count < 1 || s->data[s->count - 1] != '\0') __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Only a body that is accepted is read; either way the reader's state is reset at the end.
  if (kelvo::cgiMpSetBody(reinterpret_cast<const char *>(data), size)) {
    Stringa name = stringCreate(8), value = stringCreate(8);
    Stringa file = stringCreate(8), type = stringCreate(8);
    // The second round reads the same body again after cgiMpReset, so reading after a reset is
    // reached too.
    for (int round = 0; round < 2; round++) {
      while (cgiMpNext(name, value, file, type)) {
        checkText(name);
        checkText(file);
        checkText(type);
        // The value must be a terminated text only when the type is empty; any value must still be
        // no longer than the whole body.
        if (stringLen(type) == 0) checkText(value);
        if (arrayMax(value) > static_cast<int>(size)) __builtin_trap();
        // A reported file name that holds a slash or is exactly ".." traps.
        if (std::strchr(stringText(file), '/') || std::strcmp(stringText(file), "..") == 0)
          __builtin_trap();
      }
      cgiMpReset();
    }
    cgiMpDeinit();
    stringDestroy(name);
    stringDestroy(value);
    stringDestroy(file);
    stringDestroy(type);
  }
  kelvo::cgiMpResetState();
  return 0;
}
