// CGI core: response header, form fields, cookies, URL and HTML encoding,
// URL building. One request per process; all state lives in this file.
#include "kelvoUtils/cgi.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "frame/console.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "web/cgi_internal.h"

namespace {

// ---- module state ----

int headerPrinted = 0;
int expiry = -1;  // -1: no Expires line; 0: in the past; >0: seconds ahead
// When non-empty, it is appended to Content-Type as "; charset=...".
std::string encoding;
// Holds a whole header line. It is used by one header only, because writeHeader clears it.
std::string disposition;
// The optional keeps "no redirect" apart from an empty URL, which still writes a Location line.
std::optional<std::string> redirect;
// Added to cookies from cgiConstructCookie as "domain=..."; when empty, no domain attribute is
// written.
std::string cookieDomain;
// Keeps the four log-hook registrations paired between cgiInit and cgiResetState.
bool hooksRegistered = false;

// The raw form data: a counted block, not terminated when it came from the body.
char *formBuf = nullptr;
int formLen = 0;
// The read position is shared by every pair reader. cgiGetByName rewinds it, so a cgiGetNext loop
// that calls cgiGetByName carries on from where that lookup stopped.
int formCursor = 0;
bool bodyTried = false;  // the body was read (or refused) once; not again until reset
// 64 MiB.
constexpr int kDefaultBodyLimit = 64 << 20;
int bodyLimit = kDefaultBodyLimit;  // the largest request body read
int iterState = -1;                 // -1: needs cgiGetInit; 1: restart pending; 0: iterating

// Static result strings: functions return pointers into them, valid until the same function runs
// again.
std::string pairName, byNameValue, encodedWord, cookieText, cookieValue, htmlText;
std::string url;
// Stays true from the first cgiURLCreate until cgiResetState; the add functions extend whatever
// URL was created last.
bool urlCreated = false;
bool urlParamAdded = false;

// ---- small helpers ----

bool isAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive (ASCII) test whether text begins with prefix.
bool startsWithNoCase(const char *text, const char *prefix) {
  for (; *prefix; text++, prefix++) {
    if (asciiLower(*text) != asciiLower(*prefix)) return false;
  }
  return true;
}

bool equalsNoCase(const char *a, const char *b) {
  return std::strlen(a) == std::strlen(b) && startsWithNoCase(a, b);
}

struct Decimal {
  char text[16];
};
// Sixteen bytes hold any int, since "-2147483648" is 11 characters plus the zero byte.
Decimal decimal(int value) {
  Decimal d;
  std::snprintf(d.text, sizeof d.text, "%d", value);
  return d;
}

bool hasLineBreak(const char *s) { return std::strpbrk(s, "\r\n") != nullptr; }

// Copies text into a Stringa (stopping at a zero byte, as every Stringa text does).
void setStringa(Stringa s, const std::string &text) { stringCpy(s, text.c_str()); }

// Reads the Stringa's bytes as a zero-terminated C string.
const char *stringaText(Stringa s) { return reinterpret_cast<const char *>(s->data); }

const char *const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The GMT date of t with English names whatever the locale: the HTTP form
// "Tue, 15 Dec 2026 04:03:46 GMT", or the cookie form "Tue, 15-Dec-26 04:03:46 GMT".
std::string gmtDate(std::time_t t, bool cookieForm) {
  struct tm utc;
  // If the time cannot be converted, a fixed epoch date is returned instead of an empty string.
  if (!gmtime_r(&t, &utc)) return "Thu, 01 Jan 1970 00:00:00 GMT";
  char buffer[64];
  if (cookieForm) {
    // The cookie form prints a two-digit year, tm_year % 100, so a tm_year of 126 prints "26".
    std::snprintf(buffer, sizeof buffer, "%s, %02d-%s-%02d %02d:%02d:%02d GMT",
                  kWeekdays[utc.tm_wday], utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year % 100,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
  } else {
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %d %02d:%02d:%02d GMT",
                  kWeekdays[utc.tm_wday], utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
  }
  return buffer;
}

std::time_t nowPlus(long long seconds) {
  // The sum is formed in long long, and negative seconds give a past time, as the stale Expires in
  // writeHeader needs.
  return static_cast<std::time_t>(static_cast<long long>(std::time(nullptr)) + seconds);
}

// ---- the header ----

void writeHeader(const char *contentType, const char *cookie) {
  // Set before any output, so headerHook, which tests it, writes no second header.
  headerPrinted = 1;
  std::string header = "Content-Type: ";
  // Header lines come in this order: Content-Type, Set-Cookie, Expires, Content-disposition,
  // Location, then the empty line that ends the header. A null content type means text/html.
  header += contentType ? contentType : "text/html";
  if (!encoding.empty()) header += "; charset=" + encoding;
  header += "\r\n";
  if (cookie) {
    header += "Set-Cookie: ";
    header += cookie;
    header += "\r\n";
  }
  if (expiry >= 0) {
    // Expiry 0 means "already stale": a date 10 hours back defeats caches.
    header += "Expires: " + gmtDate(nowPlus(expiry ? expiry : -36000), false) + "\r\n";
  }
  if (!disposition.empty()) {
    header += disposition + "\r\n";
    disposition.clear();
  }
  if (redirect) header += "Location: " + *redirect + "\r\n";
  header += "\r\n";
  // Written with kelvo::errWrite; under a web server cgiInit has pointed descriptor 2 at standard
  // output. The fflush sends any buffered stdio output as well.
  kelvo::errWrite(header.c_str());
  std::fflush(nullptr);
}

// Message hook: a message in a CGI process must not come before the header.
void headerHook(const char *, va_list) {
  // Registered for die, warn, usage and romsg messages. In a CGI process the header therefore goes
  // out once, ahead of the first message.
  if (cgiIsCGI() && !headerPrinted) writeHeader(nullptr, nullptr);
}

// Refuses a caller's header value that could start a header line of its own.
bool headerValueOk(const char *function, const char *what, const char *value) {
  if (!value) {
    die("%s: null %s", function, what);
    return false;
  }
  // A CR or LF would let the value start a header line of its own, so it is refused.
  if (hasLineBreak(value)) {
    die("%s: line break in %s refused", function, what);
    return false;
  }
  return true;
}

// ---- encodings ----

std::string urlEncode(const char *in) {
  // ASCII letters, digits, "-", ".", ":" and "_" are kept; every other byte becomes %XX with
  // upper-case hex, so "a b/c~" gives "a%20b%2Fc%7E". Unlike biurl's encode, "~" is encoded here.
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(in); *p; p++) {
    if (isAsciiAlnum(*p) || *p == '-' || *p == '.' || *p == ':' || *p == '_') {
      out += static_cast<char>(*p);
    } else {
      out += '%';
      out += hex[*p >> 4];
      out += hex[*p & 0xF];
    }
  }
  return out;
}

// Lenient on purpose: any character counts as a digit ("%4g" is 0x47).
int hexDigitValue(char c) {
  // The high bit is dropped first, so bytes above 127 map like their ASCII counterparts.
  int code = static_cast<unsigned char>(c) & 0x7F;
  if (code >= 'a' && code <= 'f') return code - 'a' + 10;
  if (code >= 'A' && code <= 'F') return code - 'A' + 10;
  return code - '0';
}

// Decodes s; on a "%" without two following characters reports and leaves s unchanged.
bool urlDecode(std::string &s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // "x%4" fails because i + 2 equals the size. On failure s is untouched, because out is
      // swapped in only at the end.
      if (i + 2 >= s.size()) {
        die("cgiDecodeWord: %% in post not followed by two characters.");
        return false;
      }
      // Each digit value is masked to four bits, so the byte is always built from two nibbles.
      out += static_cast<char>(((hexDigitValue(s[i + 1]) & 0xF) << 4) |
                               (hexDigitValue(s[i + 2]) & 0xF));
      i += 2;
    } else {
      out += c;
    }
  }
  s.swap(out);
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Length of an anchor tag <a href=target> (quoted or not, nothing else in it)
// with a safe target at p, or 0.
size_t safeAnchorLength(const char *p) {
  // Requires "<a" followed by a blank, so "<abbr" and "<a>" give 0. Only a single href attribute
  // is accepted before ">".
  if (!startsWithNoCase(p, "<a") || !isBlank(p[2])) return 0;
  const char *q = p + 2;
  while (isBlank(*q)) q++;
  if (!startsWithNoCase(q, "href")) return 0;
  q += 4;
  while (isBlank(*q)) q++;
  if (*q != '=') return 0;
  q++;
  while (isBlank(*q)) q++;
  std::string target;
  // A quoted target runs to the matching quote and may contain blanks. An unquoted target stops at
  // a blank or at any of <>"'`=.
  if (*q == '"' || *q == '\'') {
    const char *close = std::strchr(q + 1, *q);
    if (!close) return 0;
    target.assign(q + 1, static_cast<size_t>(close - q - 1));
    q = close + 1;
  } else {
    const char *start = q;
    while (*q && !isBlank(*q) && !std::strchr("<>\"'`=", *q)) q++;
    target.assign(start, static_cast<size_t>(q - start));
  }
  while (isBlank(*q)) q++;
  // Example: "<a href=\"x.html\">" returns 17, the length up to and including ">".
  if (*q != '>' || !kelvo::linkTargetSafe(target.c_str())) return 0;
  return static_cast<size_t>(q + 1 - p);
}

const char *escapeOf(char c) {
  // Only these four characters are escaped; htmlEscape copies every other byte unchanged.
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

// Request data quoted in a message: the message may end up in a text/html page.
std::string quoted(const char *requestData) { return kelvo::htmlEscape(requestData, false); }

// ---- form data ----

void dropForm() {
  // bodyTried is left as it is, so the body is not read again unless cgiGet2PostReset or
  // cgiResetState clears it.
  hlr_free(formBuf);
  formLen = 0;
  formCursor = 0;
}

// A counted block for the form data; released through dropForm.
bool allocForm(int length) {
  // hlr_allocCnt is incremented next, and only after a successful allocation.
  formBuf = static_cast<char *>(hlr_mallocs(static_cast<uint64_t>(length)));
  if (!formBuf) return false;
  hlr_allocCnt++;
  return true;
}

// Reads the request body once: exactly CONTENT_LENGTH bytes from standard input.
void loadBody() {
  // Data set by cgiFormSet or cgiGet2Post leaves formBuf non-null and takes the place of the body.
  if (formBuf || bodyTried) return;
  const char *lengthText = std::getenv("CONTENT_LENGTH");
  formCursor = 0;
  formLen = 0;
  // With no CONTENT_LENGTH, or with "0", bodyTried stays false, so a later call checks again.
  if (!lengthText) return;
  int length = 0;
  if (!kelvo::cgiParseContentLength(lengthText, &length)) {
    bodyTried = true;
    die("cgiGetNextPair: CONTENT_LENGTH is not a byte count: '%s'", quoted(lengthText).c_str());
    return;
  }
  if (length == 0) return;
  // From here on the body counts as tried even when it is refused or unreadable, so a failed read
  // is not repeated.
  bodyTried = true;
  if (!kelvo::cgiBodyLengthAllowed("cgiGetNextPair", length)) return;
  if (!allocForm(length)) return;
  if (!kelvo::cgiReadStdin(formBuf, length)) {
    dropForm();
    die("cgiGetNextPair fread error - please report the bug");
    return;
  }
  // formLen stays 0 on every failure path, so the readers see an empty form.
  formLen = length;
}

bool finishValue(std::string &value) { return urlDecode(value); }

// The pair reader behind every pair function. Returns true when a pair was
// delivered. A field without "=" ends the form; a value keeps later "=".
bool nextPair(int &restart, std::string &name, std::string &value) {
  // Example: "a=1&b=x+y%21" gives ("a", "1") and then ("b", "x y!"). A nonzero restart rewinds to
  // the first pair and is then cleared. "+" becomes a space before percent-decoding, so "%2B"
  // still yields "+".
  loadBody();
  if (restart) {
    restart = 0;
    formCursor = 0;
  }
  name.clear();
  value.clear();
  bool inValue = false;
  while (formCursor < formLen) {
    char c = formBuf[formCursor++];
    // The final byte needs its own handling because no "&" follows it; it completes the pair
    // there.
    bool last = formCursor == formLen;
    std::string &part = inValue ? value : name;
    if (c == '+') {
      if (!last) {
        part += ' ';
        continue;
      }
      // A form ending in a name with a "+" and no "=" yields no pair.
      if (!inValue) return false;
      value += ' ';
      return finishValue(value);
    }
    if (c == '=' && !inValue) {
      if (!urlDecode(name)) return false;
      inValue = true;
      // "a=" at the very end gives a pair with an empty value.
      if (last) return true;
      continue;
    }
    // An "&" after a name without "=" ends the form, so "a&b=1" yields no pair at all.
    if (c == '&') return inValue && finishValue(value);
    if (last) {
      if (!inValue) return false;
      value += c;
      return finishValue(value);
    }
    // A carriage return in a value is dropped unless it is the form's final byte, which the branch
    // above keeps.
    if (inValue && c == '\r') continue;
    part += c;
  }
  return false;
}

// Returns a pointer into s, valid until s is next assigned.
char *mutableText(std::string &s) { return s.data(); }

// ---- cookies ----

bool cookieNameOk(const char *name) {
  if (!name || !*name) {
    die("cgiConstructCookie: no or empty name supplied");
    return false;
  }
  // CR, LF, ";" and "=" are refused, because they would split the cookie string or the header.
  if (std::strpbrk(name, "\r\n;=")) {
    die("cgiConstructCookie: name '%s' refused", quoted(name).c_str());
    return false;
  }
  return true;
}

// Only an HTTPS value of "on", in any case, counts.
bool requestIsHttps() {
  const char *https = std::getenv("HTTPS");
  return https && equalsNoCase(https, "on");
}

// ---- URL building ----

void urlStart(const std::string &start) {
  url = start;
  urlCreated = true;
  urlParamAdded = false;
}

bool urlAppendPart(const char *function, char later, const char *word) {
  if (!urlCreated) {
    die("%s without cgiURLCreate", function);
    return false;
  }
  if (!word) {
    die("%s: null argument", function);
    return false;
  }
  // The first part gets "?"; later parts get the caller's separator, "+" from cgiURLAdd or "&"
  // from cgiURLAddNV.
  url += urlParamAdded ? later : '?';
  urlParamAdded = true;
  url += urlEncode(word);
  return true;
}

}  // namespace

namespace {

// Named character references whose value is one ASCII character: the ones
// that can spell a scheme's punctuation or blanks. A reference missing here
// stays undecoded, and linkTargetSafe refuses a target that keeps one where
// the scheme could be.
struct NamedReference {
  const char *name;
  char value;
};
// Names are compared case-sensitively, so "&Amp;" matches no entry and stays undecoded.
const NamedReference kAsciiReferences[] = {
    {"Tab", '\t'},         {"NewLine", '\n'},
    {"excl", '!'},         {"quot", '"'},
    {"QUOT", '"'},         {"num", '#'},
    {"dollar", '$'},       {"percnt", '%'},
    {"amp", '&'},          {"AMP", '&'},
    {"apos", '\''},        {"lpar", '('},
    {"rpar", ')'},         {"ast", '*'},
    {"midast", '*'},       {"plus", '+'},
    {"comma", ','},        {"period", '.'},
    {"sol", '/'},          {"colon", ':'},
    {"semi", ';'},         {"lt", '<'},
    {"LT", '<'},           {"equals", '='},
    {"gt", '>'},           {"GT", '>'},
    {"quest", '?'},        {"commat", '@'},
    {"lsqb", '['},         {"lbrack", '['},
    {"bsol", '\\'},        {"rsqb", ']'},
    {"rbrack", ']'},       {"Hat", '^'},
    {"lowbar", '_'},       {"UnderBar", '_'},
    {"grave", '`'},        {"DiacriticalGrave", '`'},
    {"lcub", '{'},         {"lbrace", '{'},
    {"verbar", '|'},       {"vert", '|'},
    {"VerticalLine", '|'}, {"rcub", '}'},
    {"rbrace", '}'},
};
// Decoded without their semicolon too (where no letter, digit or "=" follows).
const NamedReference kLegacyReferences[] = {{"amp", '&'},  {"AMP", '&'}, {"lt", '<'},
                                            {"LT", '<'},   {"gt", '>'},  {"GT", '>'},
                                            {"quot", '"'}, {"QUOT", '"'}};

bool isAsciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Stand-ins in the decoded text (never blanks, never scheme characters).
const char kNonAscii = '\x80';   // any decoded character beyond ASCII
const char kUndecoded = '\xff';  // the "&" of a reference we do not know

// The text of an attribute value as a browser reads it: numeric and known
// named character references decoded (numeric ones also without ";").
std::string decodeReferences(const char *text) {
  std::string out;
  for (const char *p = text; *p;) {
    if (*p != '&') {
      out += *p++;
      continue;
    }
    const char *q = p + 1;
    // Numeric references are decimal, or hexadecimal after "x" or "X"; both "&#65;" and "&#x41"
    // give "A".
    if (*q == '#') {
      q++;
      bool hex = *q == 'x' || *q == 'X';
      if (hex) q++;
      const char *digits = q;
      unsigned long code = 0;
      while (hex ? isHexDigit(*q) : (*q >= '0' && *q <= '9')) {
        int d = *q >= 'a' ? *q - 'a' + 10 : *q >= 'A' ? *q - 'A' + 10 : *q - '0';
        // Accumulation stops once the value passes 0x10FFFF, so a long run of digits cannot
        // overflow; the digits are still consumed.
        if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        q++;
      }
      if (q == digits) {  // "&#" without digits is text
        out += *p++;
        continue;
      }
      if (*q == ';') q++;
      // Zero and every code from 0x80 up become kNonAscii, which is never a blank or a scheme
      // character.
      out += code > 0 && code < 0x80 ? static_cast<char>(code) : kNonAscii;
      p = q;
      continue;
    }
    while (isAsciiAlnum(static_cast<unsigned char>(*q))) q++;
    std::string name(p + 1, static_cast<size_t>(q - p - 1));
    bool decoded = false;
    // Example: "&colon;" gives ":" and "&lt" without ";" gives "<", but "&lt=" stays undecoded
    // because "=" follows it.
    if (*q == ';') {
      for (const NamedReference &r : kAsciiReferences) {
        if (name == r.name) {
          out += r.value;
          p = q + 1;
          decoded = true;
          break;
        }
      }
    } else if (*q != '=') {
      for (const NamedReference &r : kLegacyReferences) {
        if (name == r.name) {
          out += r.value;
          p = q;
          decoded = true;
          break;
        }
      }
    }
    if (!decoded) {
      // For an unknown name, kUndecoded takes the place of "&" and the name's characters are
      // copied as plain text on the next passes. A bare "&" stays "&".
      out += name.empty() ? '&' : kUndecoded;
      p++;
    }
  }
  return out;
}

}  // namespace

namespace kelvo {

// Returns false only for empty input, an unknown reference where the scheme is read, or a scheme
// other than http, https, ftp, mailto and file (in any case). Anything read as relative is
// accepted.
bool linkSchemeSafe(const std::string &urlText) {
  // As the URL parser sees it: tab and line breaks dropped anywhere, leading
  // and trailing blanks and controls stripped.
  std::string url;
  for (char c : urlText)
    if (c != '\t' && c != '\n' && c != '\r') url += c;
  size_t first = 0, last = url.size();
  while (first < last && static_cast<unsigned char>(url[first]) <= ' ') first++;
  while (last > first && static_cast<unsigned char>(url[last - 1]) <= ' ') last--;
  // Example: "\n HTTP:x " is trimmed to "HTTP:x" and accepted; "data:x" is refused.
  url = url.substr(first, last - first);
  if (url.empty()) return false;
  // head is the text before the first ":", "/", "?", "#" or "\\". When "/" comes first, as in
  // "a/b:c", there is no scheme at all.
  size_t end = url.find_first_of(":/?#\\");
  std::string head = url.substr(0, end);
  // An unknown reference could spell anything where the scheme is read.
  if (head.find(kUndecoded) != std::string::npos) return false;
  if (end == std::string::npos || url[end] != ':') return true;  // relative
  // A scheme is a letter followed by letters, digits, "+", "-" and "."; text
  // before ":" that is no scheme makes a relative reference.
  if (!isAsciiAlpha(static_cast<unsigned char>(head[0]))) return true;
  // Text such as "1a:x" or "a b:x" is read as relative.
  for (unsigned char c : head) {
    if (!isAsciiAlnum(c) && c != '+' && c != '-' && c != '.') return true;
  }
  for (const char *allowed : {"http", "https", "ftp", "mailto", "file"}) {
    if (equalsNoCase(head.c_str(), allowed)) return true;
  }
  return false;
}

// Returns the index just past the markup that starts at text[at]. It returns npos when that "<"
// starts no markup, and text.size() with complete set to false when the markup never closes. name
// gets the lower-cased name of start tags only. Example: "<b class='x>y'>z" at 0 returns 15 with
// name "b", because the quoted ">" does not end the tag.
size_t htmlMarkupEnd(const std::string &text, size_t at, std::string *name, bool *complete) {
  if (name) name->clear();
  if (complete) *complete = true;
  // Unterminated markup runs to the end of the text.
  auto open = [&]() {
    if (complete) *complete = false;
    return text.size();
  };
  const size_t n = text.size();
  size_t i = at + 1;
  // A comment ends at the first "-->", except the short forms "<!-->" and "<!--->", which close at
  // once.
  if (text.compare(at, 4, "<!--") == 0) {
    if (text.compare(at + 4, 1, ">") == 0) return at + 5;   // "<!-->"
    if (text.compare(at + 4, 2, "->") == 0) return at + 6;  // "<!--->"
    size_t close = text.find("-->", at + 4);
    return close == std::string::npos ? open() : close + 3;
  }
  bool endTag = i < n && text[i] == '/';
  if (endTag) i++;
  // After "<" or "</", a non-letter means "<!", "<?" and "</" run to the next ">" as a bogus
  // comment; any other case, such as "< b" or "<3", is text.
  if (i < n && !isAsciiAlpha(static_cast<unsigned char>(text[i]))) {
    if (!endTag && text[i] != '!' && text[i] != '?') return std::string::npos;  // "< b", "<3"
    size_t close = text.find('>', i);                                           // a bogus comment
    return close == std::string::npos ? open() : close + 1;
  }
  // "<" at the end of the text is text, while "</" at the end is open markup.
  if (i >= n) return endTag ? open() : std::string::npos;
  size_t nameStart = i;
  while (i < n && !isBlank(text[i]) && text[i] != '/' && text[i] != '>') i++;
  if (!endTag && name)
    for (size_t j = nameStart; j < i; j++) *name += asciiLower(text[j]);
  // Attribute names, "=" and values are skipped; a quoted value is skipped whole, so a ">" inside
  // it does not close the tag.
  while (i < n) {
    char c = text[i];
    if (c == '>') return i + 1;
    if (isBlank(c) || c == '/') {
      i++;
      continue;
    }
    i++;  // an attribute name; its first character may be "="
    while (i < n && !isBlank(text[i]) && text[i] != '/' && text[i] != '>' && text[i] != '=') i++;
    while (i < n && isBlank(text[i])) i++;
    if (i >= n || text[i] != '=') continue;
    i++;
    while (i < n && isBlank(text[i])) i++;
    if (i < n && (text[i] == '"' || text[i] == '\'')) {
      size_t close = text.find(text[i], i + 1);
      if (close == std::string::npos) return open();
      i = close + 1;
    } else {
      while (i < n && !isBlank(text[i]) && text[i] != '>') i++;
    }
  }
  return open();
}

bool linkTargetSafe(const char *target) {
  // Null or empty targets are refused.
  if (!target || !*target) return false;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(target); *p; p++) {
    // Any byte up to space, DEL, angle brackets, quotes or backtick refuses the target before
    // references are decoded.
    if (*p <= ' ' || *p == 0x7F || *p == '<' || *p == '>' || *p == '"' || *p == '\'' || *p == '`')
      return false;
  }
  // The decoded text is what gets checked, as a browser reads the attribute, so "&#58;" counts as
  // ":".
  return linkSchemeSafe(decodeReferences(target));
}

bool cgiParseContentLength(const char *text, int *length) {
  if (!text || !*text) return false;
  long long value = 0;
  for (const char *p = text; *p; p++) {
    // Only digits are accepted; a sign, a blank or empty text is refused. The check after each
    // digit refuses "2147483648" before the cast.
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > INT_MAX) return false;
  }
  *length = static_cast<int>(value);
  return true;
}

bool cgiBodyLengthAllowed(const char *function, int length) {
  // A limit of 0 refuses every non-empty body; loadBody returns before this check when the length
  // is 0.
  if (length <= bodyLimit) return true;
  die("%s: request body of %d bytes is larger than the limit of %d bytes (cgiBodyLimitSet); "
      "nothing was read",
      function, length, bodyLimit);
  return false;
}

bool cgiReadStdin(char *buffer, int length) {
  int got = 0;
  while (got < length) {
    ssize_t n = read(0, buffer + got, static_cast<size_t>(length - got));
    // Interrupted reads are retried, and short reads continue from where they stopped.
    if (n < 0 && errno == EINTR) continue;
    // End of input or an error before length bytes have arrived gives false.
    if (n <= 0) break;
    got += static_cast<int>(n);
  }
  return got == length;
}

void cgiResetState() {
  // Restores the state of a fresh process so another request can be handled; pairName and the
  // other result strings keep their text.
  headerPrinted = 0;
  bodyLimit = kDefaultBodyLimit;
  expiry = -1;
  encoding.clear();
  disposition.clear();
  redirect.reset();
  cookieDomain.clear();
  // Removes the hooks only if cgiInit registered them, so calling this twice is harmless.
  if (hooksRegistered) {
    log_deregisterDie(headerHook);
    log_deregisterWarn(headerHook);
    log_deregisterUsage(headerHook);
    log_deregisterRomsg(headerHook);
    hooksRegistered = false;
  }
  dropForm();
  bodyTried = false;
  iterState = -1;
  url.clear();
  urlCreated = false;
  urlParamAdded = false;
}

void cgiFormSet(const char *data, size_t length) {
  // Replaces any earlier form data, whether from the body or from cgiGet2Post. The data needs no
  // zero byte, because it is copied as a counted block.
  dropForm();
  if (length > static_cast<size_t>(INT_MAX)) {
    die("cgiFormSet: form data of %zu bytes refused", length);
    return;
  }
  // A length of zero leaves an empty form.
  if (length == 0) return;
  if (!allocForm(static_cast<int>(length))) return;
  std::memcpy(formBuf, data, length);
  formLen = static_cast<int>(length);
}

std::string htmlEscape(const char *in, bool keepTags) {
  static const char *const keptTags[] = {"</A>", "<EM>", "</EM>", "<B>", "</B>"};
  std::string out;
  // With keepTags, text that starts with "<html>" in any case is returned whole.
  if (keepTags && startsWithNoCase(in, "<html>")) return in;
  for (const char *p = in; *p;) {
    const char *escape = escapeOf(*p);
    if (!escape) {
      out += *p++;
      continue;
    }
    size_t kept = 0;
    // Only "<" can start a kept tag; ">", "&" and "\"" are escaped even with keepTags, so
    // "a<B>b&c" gives "a<B>b&amp;c". The kept tags match as prefixes, so "<em>" is kept but "<em
    // class=x>" is escaped; anchors are left to safeAnchorLength.
    if (keepTags && *p == '<') {
      for (const char *tag : keptTags) {
        if (startsWithNoCase(p, tag)) {
          kept = std::strlen(tag);
          break;
        }
      }
      if (!kept) kept = safeAnchorLength(p);
    }
    if (kept) {
      out.append(p, kept);
      p += kept;
    } else {
      out += escape;
      p++;
    }
  }
  return out;
}

}  // namespace kelvo

extern "C" {

// ---- environment and header ----

void cgiInit(void) {
  // The presence of SERVER_SOFTWARE decides the redirection here, not the variables cgiIsCGI
  // tests.
  if (std::getenv("SERVER_SOFTWARE")) {
    // Any web server: the header and messages on descriptor 2 must reach the
    // client, not the server's error log.
    std::fflush(nullptr);
    int fd = dup2(1, 2);
    if (fd < 0) {
      int err = errno;
      kelvo::errWrite("PROBLEM: could not duplicate stdout\n");
      kelvo::errPrintf("PROBLEM: cgiInit: dup: %s\n", std::strerror(err));
    }
    // This is also reached when dup2 failed and fd is -1.
    if (fd != 2) {
      kelvo::errPrintf(
          "PROBLEM: cgiInit(): could not redirect stderr (fd %d) - possibly cgiInit() several "
          "calls to cgiInit().\n",
          fd);
    }
  }
  // Once only: a second cgiInit must not fill the hook tables.
  if (!hooksRegistered) {
    log_registerDie(headerHook);
    log_registerWarn(headerHook);
    log_registerUsage(headerHook);
    log_registerRomsg(headerHook);
    hooksRegistered = true;
  }
}

int cgiIsCGI(void) {
  // A process counts as CGI when HTTP_HOST, HTTP_USER_AGENT or HTTP_ACCEPT is set; otherwise
  // cgiHeader and headerHook write nothing.
  return std::getenv("HTTP_HOST") || std::getenv("HTTP_USER_AGENT") || std::getenv("HTTP_ACCEPT")
             ? 1
             : 0;
}

void cgiContentDispositionSet(const char *filename) {
  if (!headerValueOk("cgiContentDispositionSet", "file name", filename)) return;
  // The whole header line is stored, and only the next header uses it.
  disposition = "Content-disposition: attachment; filename=";
  disposition += filename;
}

void cgiExpiresSet(int seconds) {
  // -1 turns the Expires line off, 0 writes a past date, and values below -1 are refused.
  if (seconds < -1) {
    die("cgiExpiresSet: %d", seconds);
    return;
  }
  // The header is written only once, so a later change could not take effect.
  if (headerPrinted) {
    die("cgiExpiresSet: called after cgiHeader()");
    return;
  }
  expiry = seconds;
}

void cgiRedirSet(const char *url) {
  if (!headerValueOk("cgiRedirSet", "URL", url)) return;
  redirect.emplace();
  redirect->assign(url);
}

void cgiEncodingSet(const char *encodingName) {
  // Null or empty clears the setting, so no charset is written.
  if (!encodingName || !*encodingName) {
    encoding.clear();
    return;
  }
  if (!headerValueOk("cgiEncodingSet", "charset", encodingName)) return;
  encoding = encodingName;
}

void cgiHeader(const char *contentType) {
  if (!cgiIsCGI()) return;
  // An empty content type marks the header as printed without writing it, for callers that write
  // their own; later messages then add no header.
  if (contentType && !*contentType) {
    headerPrinted = 1;
    return;
  }
  // Once the header is printed, a further cgiHeader does nothing.
  if (!headerPrinted) writeHeader(contentType, nullptr);
}

int cgiHeaderIsPrinted(void) { return headerPrinted; }

void cgiHeaderCookie(const char *contentType, const char *cookie) {
  // The cookie is checked first, even outside CGI. Unlike in cgiHeader, an empty content type here
  // means text/html.
  if (!headerValueOk("cgiHeaderCookie", "cookie", cookie)) return;
  if (!cgiIsCGI() || headerPrinted) return;
  writeHeader(contentType && *contentType ? contentType : nullptr, cookie);
}

void cgiDomainSet(const char *domain) {
  // Null clears the domain, so cookies carry no domain attribute.
  if (!domain) {
    cookieDomain.clear();
    return;
  }
  if (!headerValueOk("cgiDomainSet", "domain", domain)) return;
  cookieDomain = domain;
}

// ---- form data ----

void cgiBodyLimitSet(int maxBytes) {
  if (maxBytes < 0) {
    die("cgiBodyLimitSet: %d", maxBytes);
    return;
  }
  // Applies to the next body read; a body already read is not affected.
  bodyLimit = maxBytes;
}

int cgiBodyLimitGet(void) { return bodyLimit; }

char *cgiGet2Post(void) {
  char *query = std::getenv("QUERY_STRING");
  // An empty or missing query string leaves the form as it was and returns null. Otherwise the
  // query is copied, so the form does not depend on the environment text.
  if (!query || !*query) return nullptr;
  kelvo::cgiFormSet(query, std::strlen(query));
  return query;
}

void cgiGet2PostReset(void) {
  // bodyTried is cleared too, so the next pair read can take the body again.
  dropForm();
  bodyTried = false;
}

void cgiGetInit(void) {
  // The value 1 makes the next nextPair rewind to the first pair.
  iterState = 1;
  pairName.clear();
}

char *cgiGetNext(Stringa value) {
  if (iterState == -1) {
    die("cgiGetNext() without cgiGetInit()");
    return nullptr;
  }
  if (!value) {
    die("cgiGetNextPair: Array for item or value not initialized");
    return nullptr;
  }
  std::string text;
  // At the end iterState goes back to -1 and value is cleared, so a new loop needs cgiGetInit
  // again.
  if (!nextPair(iterState, pairName, text)) {
    iterState = -1;
    stringClear(value);
    return nullptr;
  }
  setStringa(value, text);
  // The name pointer aims into pairName and changes with the next call.
  return mutableText(pairName);
}

int cgiGetNextNamed(const char *name, Stringa value) {
  if (iterState == -1) {
    die("cgiGetNext() without cgiGetInit()");
    return 0;
  }
  if (!value) {
    die("cgiGetNextPair: Array for item or value not initialized");
    return 0;
  }
  std::string text;
  // The pair is consumed before the name is checked, so a null name or a mismatch still moves on
  // to the next pair.
  if (!nextPair(iterState, pairName, text)) {
    iterState = -1;
    stringClear(value);
    die("cgiGetNextNamed(): no more form fields (expected form field '%s')",
        quoted(name ? name : "").c_str());
    return 0;
  }
  if (!name || !*name) {
    die("cgiGetNextNamed: no or empty name supplied");
    return 0;
  }
  if (std::strcmp(pairName.c_str(), name) != 0) {
    die("cgiGetNextNamed(): expected form field '%s' but found '%s'", quoted(name).c_str(),
        quoted(pairName.c_str()).c_str());
    return 0;
  }
  setStringa(value, text);
  return 1;
}

char *cgiGetByName(const char *name) {
  if (!name) {
    die("cgiGetByName: null name");
    return nullptr;
  }
  // Its own restart flag rewinds the shared cursor on every call, so each lookup scans from the
  // first pair and returns the first field with that name.
  int restart = 1;
  std::string pairNameSeen;
  // byNameValue holds the result and is overwritten by the next cgiGetByName, including when
  // nothing is found.
  while (nextPair(restart, pairNameSeen, byNameValue)) {
    if (std::strcmp(pairNameSeen.c_str(), name) == 0) return mutableText(byNameValue);
  }
  return nullptr;
}

char *cgiGetByNameM(const char *name) {
  char *value = cgiGetByName(name);
  // A null name has already been reported by cgiGetByName.
  if (!value && name) die("cgiGetByNameM: name %s not found", quoted(name).c_str());
  return value;
}

// ---- encoding ----

void cgiEncodeWord(const char *in, Stringa out) {
  if (!out) {
    die("cgiEncodeWord");
    return;
  }
  if (!in) {
    die("cgiEncodeWord: null input");
    return;
  }
  setStringa(out, urlEncode(in));
}

char *cgiEncodeW(const char *in) {
  if (!in) {
    die("cgiEncodeWord: null input");
    return nullptr;
  }
  encodedWord = urlEncode(in);
  return mutableText(encodedWord);
}

void cgiDecodeWord(Stringa s) {
  if (!s) {
    die("cgiDecodeWord: null input");
    return;
  }
  std::string text = stringaText(s);
  // A malformed "%" leaves s as it was.
  if (urlDecode(text)) setStringa(s, text);
}

void html_encode(const char *in, Stringa out, int keepTags) {
  if (!in || !out) {
    die("html_encode: null input");
    return;
  }
  setStringa(out, kelvo::htmlEscape(in, keepTags != 0));
}

char *html_encodeS(const char *in) {
  if (!in) {
    die("html_encode: null input");
    return nullptr;
  }
  htmlText = kelvo::htmlEscape(in, false);
  return mutableText(htmlText);
}

// ---- cookies ----

char *cgiConstructCookie(const char *name, const char *value, int expiresInSeconds) {
  if (!cookieNameOk(name)) return nullptr;
  std::string cookie = name;
  cookie += '=';
  // A null value gives an empty value after "=".
  cookie += urlEncode(value ? value : "");
  // Zero seconds leaves out expires, which gives a session cookie; negative seconds give a past
  // date.
  if (expiresInSeconds != 0) cookie += "; expires=" + gmtDate(nowPlus(expiresInSeconds), true);
  cookie += "; path=/;";
  if (!cookieDomain.empty()) cookie += " domain=" + cookieDomain + ";";
  cookie += " HttpOnly; SameSite=Lax;";
  // Example: name "s", value "a b", zero seconds, no domain and no HTTPS give "s=a%20b; path=/;
  // HttpOnly; SameSite=Lax;".
  if (requestIsHttps()) cookie += " Secure;";
  cookieText = cookie;
  return mutableText(cookieText);
}

char *cgiReadCookie(const char *name) {
  const char *header = std::getenv("HTTP_COOKIE");
  if (!header || !name) return nullptr;
  const std::string all = header;
  std::optional<std::string> found;
  size_t pos = 0;
  while (pos < all.size()) {
    while (pos < all.size() && (all[pos] == ' ' || all[pos] == '\t')) pos++;
    size_t eq = all.find_first_of("=;", pos);
    if (eq == std::string::npos) break;
    if (all[eq] == ';') {  // a part without "=" holds no cookie
      pos = eq + 1;
      continue;
    }
    const std::string cookieName = all.substr(pos, eq - pos);
    size_t valueStart = eq + 1;
    std::string value;
    // A quoted value runs to the next quote and may contain ";"; any text after the closing quote,
    // up to ";", is dropped.
    if (valueStart < all.size() && all[valueStart] == '"') {
      size_t close = all.find('"', valueStart + 1);
      if (close == std::string::npos) {
        if (cookieName == name) {
          die("Cannot parse cookie ]]%s[[. Trailing \" missing.", quoted(header).c_str());
          return nullptr;
        }
        // An unterminated quote under another name ends the scan, so a later cookie with the
        // wanted name is not seen.
        break;  // the rest of the header is inside the open quote
      }
      value = all.substr(valueStart + 1, close - valueStart - 1);
      size_t end = all.find(';', close);
      pos = end == std::string::npos ? all.size() : end + 1;
    } else {
      size_t end = all.find(';', valueStart);
      value =
          all.substr(valueStart, end == std::string::npos ? std::string::npos : end - valueStart);
      pos = end == std::string::npos ? all.size() : end + 1;
    }
    // Example: asked for "a", the header "a=1; b=\"x;y\"; a=2" gives "2".
    if (cookieName == name) found = value;  // the last one counts
  }
  // The value is percent-decoded, and a malformed "%" gives null.
  if (!found || !urlDecode(*found)) return nullptr;
  cookieValue = *found;
  return mutableText(cookieValue);
}

// ---- URL building ----

void cgiURLCreate(const char *host, int port, const char *path) {
  if (!host) {
    die("cgiURLCreate: NULL host");
    return;
  }
  if (!path) {
    die("cgiURLCreate: NULL path");
    return;
  }
  std::string start = "http://";
  start += host;
  // Port 0 means no port. Example: host "h", port 8080 and path "p" give the http scheme, then
  // "h:8080" and "/p".
  if (port != 0) start += std::string(":") + decimal(port).text;
  if (*path != '/') start += '/';
  start += path;
  urlStart(start);
}

void cgiURLCreate2(const char *prefix, const char *path) {
  if (!prefix) {
    die("cgiURLCreate2: NULL prefix");
    return;
  }
  std::string start = prefix;
  // With a null path the prefix stands alone, with no slash added.
  if (path) {
    start += '/';
    start += path;
  }
  urlStart(start);
}

void cgiURLAdd(const char *word) { urlAppendPart("cgiURLAdd", '+', word); }

void cgiURLAddNV(const char *name, const char *value) {
  if (!urlAppendPart("cgiURLAddNV", '&', name)) return;
  // A null value appends the encoded name alone, without "=". Example: after cgiURLCreate2("p",
  // nullptr), cgiURLAddNV("a", "1") and then cgiURLAdd("x y") give "p?a=1+x%20y".
  if (value) url += "=" + urlEncode(value);
}

void cgiURLAddNVInt(const char *name, int value) { cgiURLAddNV(name, decimal(value).text); }

void cgiURLAddInt(int value) { cgiURLAdd(decimal(value).text); }

char *cgiURLGet(void) {
  if (!urlCreated) {
    die("cgiURLGet without cgiURLCreate");
    return nullptr;
  }
  // The pointer aims into url, and later additions may move it.
  return mutableText(url);
}

}  // extern "C"
