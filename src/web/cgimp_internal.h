// Internal: entry points of the multipart reader for the tests and fuzz targets.
#ifndef KELVO_WEB_CGIMP_INTERNAL_H
#define KELVO_WEB_CGIMP_INTERNAL_H

#include <cstddef>

namespace kelvo {

// Back to the state of a fresh process (nothing read, not used).
void cgiMpResetState();
// Initialises the reader from the given body instead of standard input, as
// cgiMpInit would after reading it. False (after the message) when the body
// has no valid boundary line.
bool cgiMpSetBody(const char *data, size_t length);

}  // namespace kelvo

#endif
