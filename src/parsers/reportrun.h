// Internal: the common entry of the report parsers' run functions - a stream
// that is missing (usually one that could not be created) is reported with
// the reason, and no exception leaves the exported function.
#ifndef KELVO_PARSERS_REPORTRUN_H
#define KELVO_PARSERS_REPORTRUN_H

#include <climits>

#include "kelvoUtils/linestream.h"
#include "kelvoUtils/log.h"
#include "sequence/guard.h"

namespace kelvo {

// Coordinates computed from report numbers, kept in the int range.
inline int clampInt(long long value) {
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Runs body(stream) and returns its result; onFailure when the stream is
// null or body throws.
template <typename Result, typename Body>
Result runReport(const char *function, LineStream stream, Result onFailure, Body body) noexcept {
  if (stream == nullptr) {
    if (warnCount(nullptr, nullptr) > 0)
      die("%s", warnReport());
    else
      die("%s: invalid LineStream", function);
    return onFailure;
  }
  return guarded(function, onFailure, [&] { return body(stream); });
}

}  // namespace kelvo

#endif
