// The altr decoder on arbitrary text, and the round trip of arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kelvoUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);  // read up to a zero byte
  int len = -1;
  const char *decoded = altr_read(text.c_str(), &len);
  if (decoded && (len < 0 || static_cast<size_t>(len) > std::strlen(text.c_str())))
    __builtin_trap();

  const char *encoded = altr_bytes(text.data(), static_cast<int>(size));
  if (!encoded) __builtin_trap();
  const std::string copy(encoded);
  decoded = altr_read(copy.c_str(), &len);
  if (!decoded || len != static_cast<int>(size) || std::memcmp(decoded, data, size) != 0)
    __builtin_trap();
  altr_end();
  return 0;
}
