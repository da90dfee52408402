// Multipart form reader: the body of a multipart/form-data request, part by part.
#include "kelvoUtils/cgimp.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "containers/array_internal.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "web/cgi_internal.h"
#include "web/cgimp_internal.h"

namespace {

char *body = nullptr;  // counted block of exactly bodyLen bytes
int bodyLen = 0;
std::string boundary;  // the first line of the body, "--" included
int firstPart = 0;     // where the first part begins
int cursor = 0;
bool used = false;

bool initialised() { return body && bodyLen > 0 && !boundary.empty(); }

void dropBody() {
  hlr_free(body);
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

// Takes over the body (a counted block) when its first line is a valid boundary.
bool adoptBody(char *data, int length) {
  const char *end = findCrLf(data, data + length);
  if (!end || end == data || !validBoundary(data, static_cast<size_t>(end - data))) {
    std::string shown = excerpt(data, static_cast<size_t>(length));
    hlr_free(data);
    die("cgiMpInit(): invalid content format: %s", shown.c_str());
    return false;
  }
  body = data;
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

// Exactly the bytes, no terminating zero.
bool setBytes(Stringa s, const char *data, size_t length) {
  arrayClear(s);
  if (length == 0) return true;
  if (length > static_cast<size_t>(INT_MAX) ||
      !kelvo::arrayReserve(s, static_cast<int>(length) - 1))
    return false;
  std::memcpy(s->data, data, length);
  s->count = static_cast<int>(length);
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
  const char *partEnd = findBytes(part, bodyEnd, boundary.data(), boundary.size());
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
  if (type.empty()) {
    std::string text;
    for (const char *p = data; p < dataEnd; p++)
      if (*p != '\r') text += *p;
    setText(value, text);  // as text: it ends at a zero byte
  } else if (!setBytes(value, data, static_cast<size_t>(dataEnd - data))) {
    return 0;
  }
  setText(filename, safeFileName(sentFileName));
  setText(contentType, type);
  return 1;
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
  return adoptBody(copy, static_cast<int>(length));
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
  used = true;  // standard input can be read only once
  if (length == 0) {
    die("cgiMpInit(): invalid content format: %s", "");
    return 0;
  }
  char *data = static_cast<char *>(hlr_malloc(static_cast<uint64_t>(length)));
  if (!data) return 0;
  if (!kelvo::cgiReadStdin(data, length)) {
    hlr_free(data);
    die("cgiMpInit(): input length does not match content length %d", length);
    return 0;
  }
  return adoptBody(data, length) ? 1 : 0;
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
