// Growable terminated strings and printf-style formatting with a predicted
// buffer size.
#include "kelvoUtils/stringa.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "containers/array_internal.h"
#include "containers/stringa_internal.h"
#include "kelvoUtils/log.h"

namespace {

Stringa cutBuffer = nullptr;
Stringa printBuffer = nullptr;

enum class Formatter { kPrintf, kAppendf, kPrintBuf };

void reportPredictionFailure(Formatter which) {
  switch (which) {
    case Formatter::kPrintf:
      die("stringPrintf(): result length prediction failed. Memory corrupted. Abort for safety. "
          "Possible cause: %%f specified and printed representation of numeric value requires "
          "more then deflength = 18 bytes. Possible fix: use %%g as format string.");
      break;
    case Formatter::kAppendf:
      die("stringAppendf(): oops");
      break;
    case Formatter::kPrintBuf:
      die("stringPrintBuf(): oops");
  }
}

bool checkStringa(Stringa s, const char *function) {
  if (s) return true;
  die("%s: null Stringa", function);
  return false;
}

bool checkText(const char *t, const char *function) {
  if (t) return true;
  die("%s: null string", function);
  return false;
}

// A proper Stringa has count >= 1 and a zero as its last element.
bool isTerminated(Stringa s) { return s->count >= 1 && s->data[s->count - 1] == '\0'; }

void makeEmpty(Stringa s) {
  s->data[0] = '\0';
  s->count = 1;
}

// Ensures room for a text of length characters plus its zero; count stays.
bool reserveText(Stringa s, int64_t length) {
  if (length >= INT_MAX) {
    die("arrayExtend: oldsize %d, newsize %d", s->count,
        static_cast<int>(static_cast<uint32_t>(length + 1)));
    return false;
  }
  return kelvo::arrayReserve(s, static_cast<int>(length));
}

// When t lies in s's own storage, copies it into own and returns the copy,
// which then survives the growth of s (null when the heap fails).
const char *detach(Stringa s, const char *t, size_t length, kelvo::HeapBlock &own) {
  return kelvo::arrayHolds(s, t) ? own.copy(t, length) : t;
}

// Appends length characters of t (no zero among them) to a terminated s.
void appendText(Stringa s, const char *t, size_t length) {
  int end = s->count - 1;
  kelvo::HeapBlock own;
  t = detach(s, t, length, own);
  if (!t || !reserveText(s, end + static_cast<int64_t>(length))) return;
  std::memcpy(s->data + end, t, length);
  s->data[end + length] = '\0';
  s->count = end + static_cast<int>(length) + 1;
}

// The length of s's text for a message, even when s lacks its terminating zero.
int textLengthForMessage(Stringa s) {
  return static_cast<int>(strnlen(s->data, s->count > 0 ? static_cast<size_t>(s->count) : 0));
}

// ---- length prediction for the formatting functions ----

enum class LengthModifier { kNone, kShort, kLong, kLongLong, kLongDouble, kMax, kSize, kPtrdiff };

struct Prediction {
  int64_t length = 0;
  bool ok = true;
  bool aliases = false;  // a %s argument points into the target's storage
};

// The letters that end a conversion specification.
struct LetterSet {
  bool has[256];
  constexpr explicit LetterSet(const char *letters) : has() {
    for (; *letters; letters++) has[static_cast<unsigned char>(*letters)] = true;
  }
};
constexpr LetterSet kConversionLetters("diouxXeEfFgGaAcCsSpn%");

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

int64_t readNumber(const char *&p) {
  int64_t value = 0;
  while (isDigit(*p)) {
    if (value < INT_MAX) value = value * 10 + (*p - '0');
    p++;
  }
  return value < INT_MAX ? value : INT_MAX;
}

bool isWide(LengthModifier m) { return m == LengthModifier::kLong; }

bool is64Bit(LengthModifier m) {
  return m == LengthModifier::kLongLong || m == LengthModifier::kLongDouble ||
         m == LengthModifier::kMax || m == LengthModifier::kSize || m == LengthModifier::kPtrdiff ||
         (m == LengthModifier::kLong && sizeof(long) == 8);
}

// Consumes an integer argument of the size the modifier gives.
void skipInteger(va_list *args, LengthModifier m) {
  switch (m) {
    case LengthModifier::kLong:
      (void)va_arg(*args, long);
      break;
    case LengthModifier::kLongLong:
    case LengthModifier::kLongDouble:
      (void)va_arg(*args, long long);
      break;
    case LengthModifier::kMax:
      (void)va_arg(*args, intmax_t);
      break;
    case LengthModifier::kSize:
      (void)va_arg(*args, size_t);
      break;
    case LengthModifier::kPtrdiff:
      (void)va_arg(*args, ptrdiff_t);
      break;
    default:
      (void)va_arg(*args, int);
  }
}

// An upper bound of the length vsnprintf gives for format and args, which
// are walked in step. Characters outside conversions count one each; a
// conversion counts its estimate plus one. [lo, hi) is the target's storage.
Prediction predictLength(const char *format, va_list *args, const char *lo, const char *hi) {
  Prediction result;
  int64_t total = 0;
  bool inConversion = false;
  const char *p = format;
  while (*p) {
    if (*p == '%') {
      inConversion = !inConversion;
      total++;
      p++;
      continue;
    }
    if (!inConversion) {
      total++;
      p++;
      continue;
    }
    const char *specStart = p;
    int64_t width = 0, precision = 0;
    bool point = false, havePrecision = false, grouping = false;
    int stars = 0;
    bool starIsPrecision[2] = {false, false};
    LengthModifier modifier = LengthModifier::kNone;
    char conversion = 0;
    while (*p && !conversion) {
      char c = *p;
      if (isDigit(c)) {
        int64_t value = readNumber(p);
        if (point) {
          precision = value;
          havePrecision = true;
        } else {
          width = value;
        }
        continue;
      }
      p++;
      switch (c) {
        case '*':
          if (stars < 2) starIsPrecision[stars] = point;
          stars++;
          break;
        case 'h':
          modifier = LengthModifier::kShort;
          break;
        case 'l':
          modifier =
              modifier == LengthModifier::kLong ? LengthModifier::kLongLong : LengthModifier::kLong;
          break;
        case 'q':
        case 'L':
          modifier = LengthModifier::kLongDouble;
          break;
        case 'j':
          modifier = LengthModifier::kMax;
          break;
        case 'z':
          modifier = LengthModifier::kSize;
          break;
        case 't':
          modifier = LengthModifier::kPtrdiff;
          break;
        case '.':
          point = true;
          havePrecision = true;
          precision = 0;
          break;
        case '$':
          warn("stringPrintf(): argument position manipulation not supported");
          break;
        case '\'':
          grouping = true;
          break;
        default:  // anything else is a flag: '-', '+', ' ', '#', '0'
          if (kConversionLetters.has[static_cast<unsigned char>(c)]) conversion = c;
      }
    }
    if (!conversion) {  // the format ends inside a conversion: printed as it stands
      total += p - specStart;
      break;
    }
    inConversion = false;
    if (stars > 2) {
      die("stringPrintf(): cannot handle format string %s", format);
      result.ok = false;
      return result;
    }
    for (int k = 0; k < stars; k++) {
      int64_t value = va_arg(*args, int);
      if (starIsPrecision[k]) {
        havePrecision = value >= 0;  // a negative precision is taken as omitted
        precision = havePrecision ? value : 0;
      } else {
        width = value < 0 ? -value : value;  // a negative width is a '-' flag
      }
    }
    int64_t estimate = 0;
    int64_t wider = width > precision ? width : precision;
    switch (conversion) {
      case 's': {
        if (isWide(modifier)) {
          die("stringPrintf(): wide character strings not handled");
          result.ok = false;
          return result;
        }
        const char *text = va_arg(*args, const char *);
        int64_t length;
        if (!text) {
          length = 6;  // "(null)"
        } else {
          length =
              havePrecision ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
          if (text >= lo && text < hi) result.aliases = true;
        }
        estimate = width > length ? width : length;
        break;
      }
      case 'S':
        die("stringPrintf(): wide character strings not handled");
        result.ok = false;
        return result;
      case 'C':
        die("stringPrintf(): wide characters not handled");
        result.ok = false;
        return result;
      case 'c':
        if (isWide(modifier)) {
          die("stringPrintf(): wide characters not handled");
          result.ok = false;
          return result;
        }
        (void)va_arg(*args, int);
        estimate = width > 1 ? width : 1;
        break;
      case '%':
        estimate = width > 1 ? width : 1;
        break;
      case 'p':
      case 'n':
        (void)va_arg(*args, void *);
        estimate = wider + 18;
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (modifier == LengthModifier::kLongDouble)
          (void)va_arg(*args, long double);
        else
          (void)va_arg(*args, double);
        // hexadecimal floats are longer: "-0xf.fffffffffffffffp+16383"
        estimate = wider + (conversion == 'a' || conversion == 'A' ? 30 : 18);
        break;
      default:  // d i o u x X
        skipInteger(args, modifier);
        // the longest 64-bit form is "%#llo": a zero and 22 octal digits
        estimate = wider + (is64Bit(modifier) ? 24 : 18);
    }
    if (grouping) estimate += 8;  // thousands separators
    total += estimate + 1;
  }
  result.length = total;
  return result;
}

// The formatting step: vsnprintf limited to the prediction. Returns the
// length written or -1 after a message.
int formatPredicted(Stringa s, int offset, Formatter which, const Prediction &prediction,
                    const char *format, va_list *print) {
  size_t limit = static_cast<size_t>(prediction.length) + 1;
  kelvo::HeapBlock aside;  // an argument lives in s's storage, which may move
  char *target = nullptr;
  if (prediction.aliases)
    target = aside.allocate(limit);
  else if (reserveText(s, offset + prediction.length))
    target = s->data + offset;
  if (!target) return -1;
  int written = std::vsnprintf(target, limit, format, *print);
  if (written < 0 || written > prediction.length) {
    reportPredictionFailure(which);
    return -1;
  }
  if (prediction.aliases) {
    if (!reserveText(s, offset + static_cast<int64_t>(written))) return -1;
    std::memcpy(s->data + offset, target, static_cast<size_t>(written) + 1);
  }
  return written;
}

// Formats into s at offset (the text before it stays). walk and print are two
// lists of the same arguments, one for the prediction and one for the
// formatting. Returns the number of characters written, or -1 after a
// message, with s then ending at offset.
int formatAt(Stringa s, int offset, Formatter which, const char *format, va_list *walk,
             va_list *print) {
  kelvo::HeapBlock ownFormat;  // a format taken from s itself would move or be overwritten
  if (kelvo::arrayHolds(s, format)) format = ownFormat.copy(format, std::strlen(format));
  int written = -1;
  if (format) {
    const char *storageEnd = s->data + static_cast<size_t>(s->capacity);
    Prediction prediction = predictLength(format, walk, s->data, storageEnd);
    if (prediction.ok) written = formatPredicted(s, offset, which, prediction, format, print);
  }
  if (written < 0) {
    s->data[offset] = '\0';
    s->count = offset + 1;
    return -1;
  }
  s->count = offset + written + 1;
  return written;
}

Stringa moduleBuffer(Stringa &buffer, int capacity) {
  if (!buffer) {
    buffer = uArrayCreate(capacity, 1);
    if (buffer) makeEmpty(buffer);
  }
  return buffer;
}

int printfWith(Stringa s, const char *format, va_list *walk, va_list *print) {
  if (!checkStringa(s, "stringPrintf") || !checkText(format, "stringPrintf")) return 0;
  int written = formatAt(s, 0, Formatter::kPrintf, format, walk, print);
  return written < 0 ? 0 : written;
}

int appendfWith(Stringa s, const char *format, va_list *walk, va_list *print) {
  if (!checkStringa(s, "stringAppendf") || !checkText(format, "stringAppendf")) return 0;
  if (!isTerminated(s)) {
    die("stringAppendf: s is not null-terminated (i=%d)", s->count - 1);
    return 0;
  }
  int written = formatAt(s, s->count - 1, Formatter::kAppendf, format, walk, print);
  return written < 0 ? 0 : written;
}

}  // namespace

namespace kelvo {

int stringVprintf(Stringa s, const char *format, va_list args) {
  va_list walk, print;
  va_copy(walk, args);
  va_copy(print, args);
  int written = printfWith(s, format, &walk, &print);
  va_end(print);
  va_end(walk);
  return written;
}

int stringVappendf(Stringa s, const char *format, va_list args) {
  va_list walk, print;
  va_copy(walk, args);
  va_copy(print, args);
  int written = appendfWith(s, format, &walk, &print);
  va_end(print);
  va_end(walk);
  return written;
}

}  // namespace kelvo

extern "C" {

Stringa stringCreate(int initialCapacity) {
  Stringa s = uArrayCreate(initialCapacity, 1);
  if (s) makeEmpty(s);
  return s;
}

void stringClear(Stringa s) {
  if (checkStringa(s, "stringClear")) makeEmpty(s);
}

char *stringCpy(Stringa s, const char *t) {
  if (!checkStringa(s, "stringCpy")) return nullptr;
  if (!checkText(t, "stringCpy")) return s->data;
  size_t length = std::strlen(t);
  kelvo::HeapBlock own;
  t = detach(s, t, length, own);
  if (!t || !reserveText(s, static_cast<int64_t>(length))) return s->data;
  std::memcpy(s->data, t, length + 1);
  s->count = static_cast<int>(length) + 1;
  return s->data;
}

void stringNCpy(Stringa s, const char *t, int n) {
  if (!checkStringa(s, "stringNCpy") || !checkText(t, "stringNCpy")) return;
  kelvo::HeapBlock own;
  if (n > 0) t = detach(s, t, strnlen(t, static_cast<size_t>(n)), own);
  if (!t) return;
  makeEmpty(s);
  stringNCat(s, t, n);
}

void stringCat(Stringa s, const char *t) {
  if (!checkStringa(s, "stringCat") || !checkText(t, "stringCat")) return;
  if (!isTerminated(s)) {
    die("stringCat: s1 is not null-terminated (i=%d)", s->count - 1);
    return;
  }
  appendText(s, t, std::strlen(t));
}

void stringNCat(Stringa s, const char *t, int n) {
  if (n <= 0) return;
  if (!checkStringa(s, "stringNCat") || !checkText(t, "stringNCat")) return;
  if (!isTerminated(s)) {
    die("stringNCat: s1 is not null-terminated (i=%d)", s->count - 1);
    return;
  }
  appendText(s, t, strnlen(t, static_cast<size_t>(n)));
}

void stringCatInt(Stringa s, int v) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%d", v);
  stringCat(s, digits);
}

void stringCatChar(Stringa s, char c) {
  if (!checkStringa(s, "stringCatChar")) return;
  // c replaces the terminating zero (or the last byte of an unterminated text)
  int at = s->count > 0 ? s->count - 1 : 0;
  if (!kelvo::arrayReserve(s, at + 1)) return;
  s->data[at] = c;
  s->data[at + 1] = '\0';
  s->count = at + 2;
}

void stringInsert(Stringa s, int pos, const char *t) {
  if (!checkStringa(s, "stringInsert") || !checkText(t, "stringInsert") || !*t) return;
  if (pos < 0 || pos > s->count - 1) {
    die("stringInsert: k=%d", s->count - pos);
    return;
  }
  size_t length = std::strlen(t);
  kelvo::HeapBlock own;
  t = detach(s, t, length, own);
  if (!t || !reserveText(s, s->count - 1 + static_cast<int64_t>(length))) return;
  std::memmove(s->data + pos + length, s->data + pos, static_cast<size_t>(s->count - pos));
  std::memcpy(s->data + pos, t, length);
  s->count += static_cast<int>(length);
}

char *stringCut(Stringa s, int start, int length) {
  if (!checkStringa(s, "stringCut")) return nullptr;
  if (!isTerminated(s)) {
    die("stringCut: not a proper Stringa");
    return nullptr;
  }
  if (start < 0) {
    die("stringCut: start=%d < 0", start);
    return nullptr;
  }
  int textLength = s->count - 1;
  if (start >= textLength) return nullptr;
  int rest = textLength - start;
  int cut = length < 0 || length > rest ? rest : length;
  Stringa buffer = moduleBuffer(cutBuffer, cut + 1);
  if (!buffer) return nullptr;
  makeEmpty(buffer);
  if (cut == 0) return buffer->data;
  stringNCat(buffer, s->data + start, cut);
  std::memmove(s->data + start, s->data + start + cut, static_cast<size_t>(rest - cut) + 1);
  s->count -= cut;
  return buffer->data;
}

void stringChop(Stringa s, int k) {
  if (!checkStringa(s, "stringChop")) return;
  if (k < 0) {
    die("stringChop: k=%d < 0", k);
    return;
  }
  if (k < s->count) {
    s->data[s->count - k - 1] = '\0';
    s->count -= k;
  } else {
    makeEmpty(s);
  }
}

void stringTerminate(Stringa s) {
  if (!s) {
    die("stringTerminate: null input");
    return;
  }
  if (isTerminated(s)) {
    die("stringTerminate: already terminated");
    return;
  }
  char *end = kelvo::arrayElement(s, s->count);
  if (end) *end = '\0';
}

void stringTerminateI(Stringa s, int i) {
  if (!checkStringa(s, "stringTerminateI")) return;
  if (i < 0 || i >= s->count) {
    die("stringTerminateI: s='%.*s', i=%d", textLengthForMessage(s), s->data, i);
    return;
  }
  s->data[i] = '\0';
  s->count = i + 1;
}

void stringTerminateP(Stringa s, const char *p) {
  if (!checkStringa(s, "stringTerminateP")) return;
  // outside the storage counts as out of range without forming a wild pointer
  intptr_t offset = reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(s->data);
  int i = offset >= 0 && offset <= INT_MAX ? static_cast<int>(offset) : -1;
  stringTerminateI(s, i);
}

void stringAdjust(Stringa s) {
  if (!s) {
    die("stringAdjust: null");
    return;
  }
  if (s->count == 0) {
    makeEmpty(s);
    return;
  }
  size_t length = strnlen(s->data, static_cast<size_t>(s->capacity));
  if (length >= static_cast<size_t>(s->count)) {
    die("stringAdjust: memory allocation error? actual string length is %d, but array knows "
        "only about %d chars",
        static_cast<int>(length), s->count - 1);
    return;
  }
  s->count = static_cast<int>(length) + 1;
}

int strEndsWith(const char *str, const char *suffix) {
  if (!str || !suffix) return 0;
  size_t length = std::strlen(str), tail = std::strlen(suffix);
  return length >= tail && std::strcmp(str + length - tail, suffix) == 0;
}

// The argument list is started twice rather than copied: reading a list back
// right after va_start stalls, and this is the hot path of text building.
int stringPrintf(Stringa s, const char *format, ...) {
  va_list walk, print;
  va_start(walk, format);
  va_start(print, format);
  int written = printfWith(s, format, &walk, &print);
  va_end(print);
  va_end(walk);
  return written;
}

int stringAppendf(Stringa s, const char *format, ...) {
  va_list walk, print;
  va_start(walk, format);
  va_start(print, format);
  int written = appendfWith(s, format, &walk, &print);
  va_end(print);
  va_end(walk);
  return written;
}

char *stringPrintBuf(const char *format, ...) {
  Stringa buffer = moduleBuffer(printBuffer, 100);
  if (!buffer) return nullptr;
  if (!checkText(format, "stringPrintBuf")) {
    makeEmpty(buffer);
    return buffer->data;
  }
  va_list walk, print;
  va_start(walk, format);
  va_start(print, format);
  formatAt(buffer, 0, Formatter::kPrintBuf, format, &walk, &print);
  va_end(print);
  va_end(walk);
  return buffer->data;
}

}  // extern "C"
