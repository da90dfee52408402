// altr coder: bytes as text of letters, digits, blank and underscore.
#include "kelvoUtils/altr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kelvoUtils/log.h"

namespace {

// The code. Changing either string changes every text ever written with it.
const char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ _";
const char kEscapes[] = "QXZJ";
constexpr int kAlphabetSize = sizeof kAlphabet - 1;  // 64
constexpr int kEscapeCount = sizeof kEscapes - 1;    // 4

struct Pair {
  char first, second;  // second is 0 for a byte written as one character
};

Pair encodeTable[256];
unsigned char charClass[256];  // 0 outside, 1 plain, 2 + k for escape k
unsigned char decodeTable[kEscapeCount][256];
bool tablesBuilt = false;

// The work buffer shared by the three converting functions.
char *buffer = nullptr;
size_t bufferSize = 0;

bool buildTables() {
  std::memset(encodeTable, 0, sizeof encodeTable);
  for (const char *p = kAlphabet; *p; p++) encodeTable[static_cast<unsigned char>(*p)].first = *p;
  for (const char *p = kEscapes; *p; p++) encodeTable[static_cast<unsigned char>(*p)].first = 0;
  int escape = 0, next = 0;
  for (int byte = 0; byte < 256; byte++) {
    if (encodeTable[byte].first) continue;
    if (escape >= kEscapeCount) {
      die("not enough escape chars defined. fix source code.");
      return false;
    }
    encodeTable[byte] = {kEscapes[escape], kAlphabet[next]};
    if (++next == kAlphabetSize) {
      next = 0;
      escape++;
    }
  }
  std::memset(charClass, 0, sizeof charClass);
  for (const char *p = kAlphabet; *p; p++) charClass[static_cast<unsigned char>(*p)] = 1;
  for (int k = 0; k < kEscapeCount; k++) charClass[static_cast<unsigned char>(kEscapes[k])] = 2 + k;
  std::memset(decodeTable, '?', sizeof decodeTable);
  for (int byte = 0; byte < 256; byte++) {
    const Pair &pair = encodeTable[byte];
    if (!pair.second) continue;
    int k = charClass[static_cast<unsigned char>(pair.first)] - 2;
    decodeTable[k][static_cast<unsigned char>(pair.second)] = static_cast<unsigned char>(byte);
  }
  tablesBuilt = true;
  return true;
}

bool ensureTables() { return tablesBuilt || buildTables(); }

// Grows the buffer (freed and allocated anew, never shrunk) to size bytes.
bool ensureBuffer(uint64_t size) {
  if (size <= bufferSize && buffer) return true;
  if (size > SIZE_MAX / 2) {
    die("altr: %llu bytes refused", static_cast<unsigned long long>(size));
    return false;
  }
  std::free(buffer);
  buffer = static_cast<char *>(std::malloc(static_cast<size_t>(size)));
  bufferSize = buffer ? static_cast<size_t>(size) : 0;
  if (!buffer) {
    die("altr: cannot allocate %llu bytes", static_cast<unsigned long long>(size));
    return false;
  }
  return true;
}

// Writes the encoding of byte at out; returns the characters written.
inline int encodeByte(unsigned char byte, char *out) {
  const Pair &pair = encodeTable[byte];
  out[0] = pair.first;
  if (!pair.second) return 1;
  out[1] = pair.second;
  return 2;
}

}  // namespace

extern "C" {

void altr_init(void) { buildTables(); }

char *altr_bytes(const char *data, int len) {
  if (len < 0 || (len > 0 && !data)) {
    die("altr_bytes: no data or negative length %d", len);
    return nullptr;
  }
  if (!ensureTables() || !ensureBuffer(2 * static_cast<uint64_t>(len) + 1)) return nullptr;
  char *out = buffer;
  for (int i = 0; i < len; i++) out += encodeByte(static_cast<unsigned char>(data[i]), out);
  *out = '\0';
  return buffer;
}

char *altr_read(const char *text, int *len) {
  if (len) *len = 0;
  if (!text) {
    die("altr_read: null text");
    return nullptr;
  }
  size_t textLen = std::strlen(text);
  if (textLen > static_cast<size_t>(INT32_MAX)) {
    die("altr_read: text of %zu characters refused", textLen);
    return nullptr;
  }
  if (!ensureTables() || !ensureBuffer(textLen + 1)) return nullptr;
  char *out = buffer;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
    int cls = charClass[*p];
    if (cls == 0) continue;
    if (cls == 1) {
      *out++ = static_cast<char>(*p);
      continue;
    }
    if (!p[1]) {
      die("altr: premature end of input. abort.");
      return nullptr;
    }
    p++;
    *out++ = static_cast<char>(decodeTable[cls - 2][*p]);
  }
  *out = '\0';
  if (len) *len = static_cast<int>(out - buffer);
  return buffer;
}

int altr_file(FILE *fp, int lineLen, int chunkLen, AltrConsumerFunc consumer) {
  if (!fp || !consumer) {
    die("altr_file: null file or consumer");
    return 0;
  }
  if (lineLen < 1 || chunkLen < 1) {
    die("altr_file: line length %d and chunk length %d must be at least 1", lineLen, chunkLen);
    return 0;
  }
  // A chunk ends on reaching chunkLen characters: at most chunkLen + 2 then,
  // plus its newline and terminating zero.
  const uint64_t needed = static_cast<uint64_t>(chunkLen) + 5;
  if (!ensureTables() || !ensureBuffer(needed)) return 0;
  size_t chunk = 0, lineStart = 0;  // offsets into the buffer
  int c;
  while ((c = std::fgetc(fp)) != EOF) {
    chunk += encodeByte(static_cast<unsigned char>(c), buffer + chunk);
    if (chunk >= static_cast<size_t>(chunkLen)) {
      buffer[chunk++] = '\n';
      buffer[chunk] = '\0';
      if (consumer(buffer) == 0) return 0;
      // The consumer may have used the buffer itself (even freed it).
      if (!ensureBuffer(needed)) return 0;
      chunk = lineStart = 0;
    } else if (chunk - lineStart >= static_cast<size_t>(lineLen)) {
      buffer[chunk++] = '\n';
      lineStart = chunk;
    }
  }
  if (chunk == 0) return -1;
  buffer[chunk++] = '\n';
  buffer[chunk] = '\0';
  return consumer(buffer);
}

void altr_end(void) {
  std::free(buffer);
  buffer = nullptr;
  bufferSize = 0;
}

}  // extern "C"
