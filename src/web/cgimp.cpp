// Multipart form reader: the body of a multipart/form-data request, part by part.
#include "kelvoUtils/cgimp.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "containers/array_internal.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "web/cgi_internal.h"
#include "web/cgimp_internal.h"

namespace {

// The body: a counted heap block, or, for a large body, a read-only mapping
// of an unlinked temporary file (spooled), whose pages are dropped from
// memory behind the reader, so that a large field costs its own size once.
const char *body = nullptr;
bool bodyMapped = false;
int bodyLen = 0;
constexpr int kSpoolFrom = 8 << 20;   // bodies from this size on are spooled
constexpr size_t kWindow = 4u << 20;  // bytes touched before pages are dropped
std::string boundary;                 // the first line of the body, "--" included
int firstPart = 0;                    // where the first part begins
int cursor = 0;
bool used = false;

bool initialised() { return body && bodyLen > 0 && !boundary.empty(); }

void releaseBody(const char *data, size_t length, bool mapped) {
  if (!data) return;
  char *block = const_cast<char *>(data);
  if (mapped)
    munmap(block, length);
  else
    hlr_free(block);
}

void dropBody() {
  releaseBody(body, static_cast<size_t>(bodyLen), bodyMapped);
  body = nullptr;
  bodyMapped = false;
  bodyLen = 0;
  boundary.clear();
  firstPart = cursor = 0;
}

// A short, printable and HTML-escaped excerpt of request data for a message
// (which may end up in a text/html page).
std::string excerpt(const char *data, size_t length) {
  std::string text;
  for (size_t i = 0; i < length && i < 80; i++) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
  }
  if (length > 80) text += "...";
  return kelvo::htmlEscape(text.c_str(), false);
}

// The characters a boundary may consist of; it must not end in a blank.
bool validBoundary(const char *line, size_t length) {
  if (length < 3 || length > 72 || line[0] != '-' || line[1] != '-' || line[length - 1] == ' ')
    return false;
  for (size_t i = 2; i < length; i++) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c != 0 && std::strchr("'()+_,-./:=? ", c));
    if (!ok) return false;
  }
  return true;
}

const char *findBytes(const char *from, const char *to, const char *what, size_t whatLen) {
  if (to <= from) return nullptr;
  return static_cast<const char *>(memmem(from, static_cast<size_t>(to - from), what, whatLen));
}

const char *findByte(const char *from, const char *to, char c) {
  if (to <= from) return nullptr;
  return static_cast<const char *>(std::memchr(from, c, static_cast<size_t>(to - from)));
}

const char *findCrLf(const char *from, const char *to) { return findBytes(from, to, "\r\n", 2); }

// Drops the whole pages of [from, to) of a spooled body from memory; they
// come back from the file when read again.
void dropPages(const char *from, const char *to) {
  if (!bodyMapped) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t start = (reinterpret_cast<uintptr_t>(from) + page - 1) / page * page;
  uintptr_t end = reinterpret_cast<uintptr_t>(to) / page * page;
  if (start < end) madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED);
}

// The next boundary in [from, to), read window by window.
const char *findBoundary(const char *from, const char *to) {
  const size_t n = boundary.size();
  for (const char *window = from; window < to;) {
    const char *next = static_cast<size_t>(to - window) > kWindow ? window + kWindow : to;
    const char *reach = static_cast<size_t>(to - next) >= n - 1 ? next + (n - 1) : to;
    const char *found = findBytes(window, reach, boundary.data(), n);
    if (found) return found;
    dropPages(window, next);
    window = next;
  }
  return nullptr;
}

// Takes over the body (a counted block, or a mapping) when its first line is
// a valid boundary.
bool adoptBody(const char *data, int length, bool mapped) {
  const char *end = findCrLf(data, data + (length < 1024 ? length : 1024));
  if (!end || end == data || !validBoundary(data, static_cast<size_t>(end - data))) {
    std::string shown = excerpt(data, static_cast<size_t>(length));
    releaseBody(data, static_cast<size_t>(length), mapped);
    die("cgiMpInit(): invalid content format: %s", shown.c_str());
    return false;
  }
  body = data;
  bodyMapped = mapped;
  bodyLen = length;
  boundary.assign(data, static_cast<size_t>(end - data));
  firstPart = cursor = static_cast<int>(end - data) + 2;
  return true;
}

bool startsWith(const char *from, const char *to, const char *prefix) {
  size_t n = std::strlen(prefix);
  return static_cast<size_t>(to - from) >= n && std::memcmp(from, prefix, n) == 0;
}

// The text between the two double quotes that follow at (within the line).
bool quotedValue(const char *at, const char *lineEnd, std::string &out) {
  const char *open = findByte(at, lineEnd, '"');
  const char *close = open ? findByte(open + 1, lineEnd, '"') : nullptr;
  if (!close) return false;
  out.assign(open + 1, static_cast<size_t>(close - open - 1));
  return true;
}

// Position of the parameter param (e.g. "name=") in the line: only where it
// starts a parameter, so that "name=" is not found inside "filename=".
const char *findParam(const char *line, const char *lineEnd, const char *param) {
  size_t n = std::strlen(param);
  for (const char *at = line; (at = findBytes(at, lineEnd, param, n)) != nullptr; at++) {
    if (at > line && (at[-1] == ';' || at[-1] == ' ' || at[-1] == '\t')) return at;
  }
  return nullptr;
}

// The last path component, without control characters; "" for "." and "..".
std::string safeFileName(const std::string &sent) {
  size_t slash = sent.find_last_of("/\\");
  std::string name;
  for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < sent.size(); i++) {
    unsigned char c = static_cast<unsigned char>(sent[i]);
    if (c >= 0x20 && c != 0x7F) name += static_cast<char>(c);
  }
  if (name == "." || name == "..") name.clear();
  return name;
}

// No control characters (a zero byte would cut the text short).
bool printable(const std::string &text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

void setText(Stringa s, const std::string &text) {
  if (s) stringCpy(s, text.c_str());
}

// The value straight from the body, window by window: exactly the bytes of
// an upload (no terminating zero), or for a plain field the text without CR
// up to any zero byte, terminated.
bool setValue(Stringa s, const char *data, const char *dataEnd, bool asText) {
  const size_t length = static_cast<size_t>(dataEnd - data);
  if (!asText && length == 0) {
    s->count = 0;
    return true;
  }
  if (length >= static_cast<size_t>(INT_MAX) ||
      !kelvo::arrayReserve(s, static_cast<int>(length) - (asText ? 0 : 1)))
    return false;
  char *out = s->data;
  for (const char *window = data; window < dataEnd;) {
    const char *next = static_cast<size_t>(dataEnd - window) > kWindow ? window + kWindow : dataEnd;
    if (!asText) {
      std::memcpy(out, window, static_cast<size_t>(next - window));
      out += next - window;
    } else {
      for (const char *p = window; p < next; p++) {
        if (*p == '\0') {
          next = dataEnd;  // a text ends at a zero byte
          break;
        }
        if (*p != '\r') *out++ = *p;
      }
    }
    dropPages(window, next);
    window = next;
  }
  if (asText) *out++ = '\0';
  s->count = static_cast<int>(out - s->data);
  return true;
}

bool invalidPart(const char *from, const char *to) {
  die("cgiMpNext(): invalid part format: %s",
      excerpt(from, static_cast<size_t>(to - from)).c_str());
  return false;
}

bool noDelimiter(const char *from, const char *to) {
  die("cgiMpNext(): no line delimiter found until next boundary: %s",
      excerpt(from, static_cast<size_t>(to - from)).c_str());
  return false;
}

bool isStringa(Stringa s) { return !s || s->elementSize == 1; }

int nextPart(Stringa name, Stringa value, Stringa filename, Stringa contentType) {
  if (!initialised()) {
    die("cgiMpNext(): illegal use - not initialized");
    return 0;
  }
  if (!name || !value || !isStringa(name) || !isStringa(value) || !isStringa(filename) ||
      !isStringa(contentType)) {
    die("cgiMpNext(): name and value must be strings");
    return 0;
  }
  stringClear(name);
  stringClear(value);
  if (filename) stringClear(filename);
  if (contentType) stringClear(contentType);
  if (bodyLen - cursor < static_cast<int>(boundary.size())) return 0;
  const char *bodyEnd = body + bodyLen;
  const char *part = body + cursor;
  const char *partEnd = findBoundary(part, bodyEnd);
  if (!partEnd) return 0;
  long long after = (partEnd - body) + static_cast<long long>(boundary.size()) + 2;
  cursor = static_cast<int>(after < bodyLen ? after : bodyLen);

  const char *line1End = findCrLf(part, partEnd);
  if (!line1End) return noDelimiter(part, partEnd);
  if (!startsWith(part, line1End, "Content-Disposition: form-data")) {
    die("cgiMpNext(): invalid part format");
    return 0;
  }
  std::string fieldName, sentFileName, type;
  const char *nameAt = findParam(part, line1End, "name=");
  if (!nameAt || !quotedValue(nameAt, line1End, fieldName)) return invalidPart(part, partEnd);
  const char *fileAt = findParam(part, line1End, "filename=");
  if (fileAt && !quotedValue(fileAt, line1End, sentFileName)) return invalidPart(part, partEnd);

  const char *line2 = line1End + 2;
  const char *line2End = findCrLf(line2, partEnd);
  if (!line2End) return noDelimiter(part, partEnd);
  const char *data = line2End + 2;
  if (line2End != line2) {
    if (!startsWith(line2, line2End, "Content-Type: ")) return invalidPart(part, partEnd);
    type.assign(line2 + 14, static_cast<size_t>(line2End - line2 - 14));
    if (!printable(type)) return invalidPart(part, partEnd);
    const char *line3End = findCrLf(data, partEnd);
    if (!line3End) return noDelimiter(part, partEnd);
    if (line3End != data) return invalidPart(part, partEnd);
    data = line3End + 2;
  }
  const char *dataEnd = partEnd - 2;
  if (dataEnd < data || !startsWith(dataEnd, partEnd, "\r\n")) return invalidPart(part, partEnd);
  if (type == "text/plain") type.clear();

  setText(name, fieldName);
  if (!setValue(value, data, dataEnd, type.empty())) return 0;
  setText(filename, safeFileName(sentFileName));
  setText(contentType, type);
  return 1;
}

const char *readStdin(int length) {
  char *data = static_cast<char *>(hlr_malloc(static_cast<uint64_t>(length)));
  if (!data) return nullptr;
  if (!kelvo::cgiReadStdin(data, length)) {
    hlr_free(data);
    die("cgiMpInit(): input length does not match content length %d", length);
    return nullptr;
  }
  return data;
}

// An unlinked temporary file in TMPDIR (or /tmp); -1 after a message.
int spoolFile() {
  const char *dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  int fd = -1;
#ifdef O_TMPFILE
  fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string path = std::string(dir) + "/kelvo-upload-XXXXXX";
  fd = mkstemp(&path[0]);
  if (fd >= 0) {
    unlink(path.c_str());
    return fd;
  }
  die("cgiMpInit(): cannot spool the request body in %s: %s", dir, std::strerror(errno));
  return -1;
}

// A large body goes to a temporary file chunk by chunk and is read through a
// mapping, so that it never has to be resident as a whole.
const char *spoolStdin(int length) {
  int fd = spoolFile();
  if (fd < 0) return nullptr;
  std::vector<char> chunk(1 << 20);
  long long got = 0;
  bool ok = true;
  while (ok && got < length) {
    size_t want = static_cast<size_t>(std::min<long long>(length - got, chunk.size()));
    ssize_t n = read(0, chunk.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = write(fd, chunk.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
    got += n;
  }
  if (!ok) {
    int err = errno;
    close(fd);
    die("cgiMpInit(): cannot spool the request body: %s", std::strerror(err));
    return nullptr;
  }
  if (got != length) {
    close(fd);
    die("cgiMpInit(): input length does not match content length %d", length);
    return nullptr;
  }
  void *map = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
  close(fd);  // the mapping keeps the file
  if (map == MAP_FAILED) {
    die("cgiMpInit(): cannot map the spooled request body: %s", std::strerror(errno));
    return nullptr;
  }
  return static_cast<const char *>(map);
}

}  // namespace

namespace kelvo {

void cgiMpResetState() {
  dropBody();
  used = false;
}

bool cgiMpSetBody(const char *data, size_t length) {
  dropBody();
  used = true;
  if (length == 0 || length > static_cast<size_t>(INT_MAX)) {
    die("cgiMpInit(): invalid content format: %s", excerpt(data, length).c_str());
    return false;
  }
  char *copy = static_cast<char *>(hlr_malloc(length));
  if (!copy) return false;
  std::memcpy(copy, data, length);
  return adoptBody(copy, static_cast<int>(length), false);
}

}  // namespace kelvo

extern "C" {

int cgiMpInit(void) {
  if (initialised()) {
    die("cgiMpInit(): illegal use - already initialized");
    return 0;
  }
  if (used) {
    die("cgiMpInit(): illegal use - has been used before");
    return 0;
  }
  const char *type = std::getenv("CONTENT_TYPE");
  if (!type || std::strncmp(type, "multipart/form-data", 19) != 0) return 0;
  const char *lengthText = std::getenv("CONTENT_LENGTH");
  int length = 0;
  if (!kelvo::cgiParseContentLength(lengthText, &length)) {
    die("cgiMpInit(): CONTENT_LENGTH is not a byte count: '%s'",
        excerpt(lengthText ? lengthText : "", lengthText ? std::strlen(lengthText) : 0).c_str());
    return 0;
  }
  if (length > 0 && !kelvo::cgiBodyLengthAllowed("cgiMpInit()", length)) return 0;
  used = true;  // standard input can be read only once
  if (length == 0) {
    die("cgiMpInit(): invalid content format: %s", "");
    return 0;
  }
  const char *data = length >= kSpoolFrom ? spoolStdin(length) : readStdin(length);
  if (!data) return 0;
  return adoptBody(data, length, length >= kSpoolFrom) ? 1 : 0;
}

int cgiMpNext(Stringa name, Stringa value, Stringa filename, Stringa contentType) {
  try {
    return nextPart(name, value, filename, contentType);
  } catch (...) {
    die("cgiMpNext(): out of memory");
    return 0;
  }
}

void cgiMpReset(void) {
  if (!initialised()) {
    die("cgiMpReset(): illegal use - not initialized");
    return;
  }
  cursor = firstPart;
}

void cgiMpDeinit(void) {
  if (!initialised()) {
    die("cgiMpDeinit(): illegal use - not initialized");
    return;
  }
  dropBody();
}

}  // extern "C"
