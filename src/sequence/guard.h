// Internal: keeps C++ exceptions (in practice std::bad_alloc from the
// std::string and std::vector work areas) from leaving an exported function.
#ifndef KELVO_SEQUENCE_GUARD_H
#define KELVO_SEQUENCE_GUARD_H

#include "kelvoUtils/log.h"

namespace kelvo {

// Runs body; when it throws, reports "<function>: out of memory" and returns
// onFailure.
template <typename Result, typename Body>
Result guarded(const char *function, Result onFailure, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    die("%s: out of memory", function);
    return onFailure;
  }
}

template <typename Body>
void guardedVoid(const char *function, Body body) noexcept {
  try {
    body();
  } catch (...) {
    die("%s: out of memory", function);
  }
}

}  // namespace kelvo

#endif
