// The .Call routines: thin converters between R vectors and plain functions.
//
// An R error (Rf_error, or an allocation that fails) leaves the routine by a
// long jump, so no C++ object with a destructor and no heap block of ours may
// be alive across an R API call. Scratch memory comes from R_alloc, which R
// releases when the .Call returns, however it returns.
#include "r/routines.h"

#include <R.h>
#include <Rinternals.h>
#include <langinfo.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "frame/endec_core.h"
#include "kelvoUtils.h"

namespace {

// ---- all positions of each string in a table (plain core) ----

// A table entry; the first eight bytes of the value, big-endian, decide most
// comparisons without touching the string itself.
struct MatchEntry {
  uint64_t prefix;
  const char *value;
  int position;  // 1-based
};

uint64_t prefixOf(const char *s) {
  uint64_t prefix = 0;
  int i = 0;
  for (; i < 8 && s[i]; i++) prefix = (prefix << 8) | static_cast<unsigned char>(s[i]);
  return prefix << (8 * (8 - i));
}

// strcmp order of the values.
int compareValues(const MatchEntry &a, const MatchEntry &b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
  if ((a.prefix & 0xff) == 0) return 0;  // both end within the first eight bytes
  return std::strcmp(a.value + 8, b.value + 8);
}

// Sorted by value, equal values by ascending position.
void sortTable(MatchEntry *entries, size_t n) {
  std::sort(entries, entries + n, [](const MatchEntry &a, const MatchEntry &b) {
    int c = compareValues(a, b);
    return c != 0 ? c < 0 : a.position < b.position;
  });
}

// The run of entries equal to s: returns its length and stores its start.
size_t findAll(const MatchEntry *entries, size_t n, const char *s, size_t *first) {
  MatchEntry key{prefixOf(s), s, 0};
  auto less = [](const MatchEntry &a, const MatchEntry &b) { return compareValues(a, b) < 0; };
  const MatchEntry *lo = std::lower_bound(entries, entries + n, key, less);
  const MatchEntry *hi = lo;
  while (hi < entries + n && compareValues(*hi, key) == 0) hi++;
  *first = static_cast<size_t>(lo - entries);
  return static_cast<size_t>(hi - lo);
}

// ---- argument checks for direct .Call use (the R functions check first) ----

void requireCharacter(SEXP value, const char *routine, const char *name) {
  if (TYPEOF(value) != STRSXP) Rf_error("%s: '%s' must be a character vector", routine, name);
}

// ---- trim sets ----

bool isAscii(const char *text, size_t length) {
  for (size_t i = 0; i < length; i++)
    if (static_cast<unsigned char>(text[i]) > 0x7f) return false;
  return true;
}

// The length of the UTF-8 character that starts at text (at most length
// bytes there), or 0 when no valid one does.
size_t utf8CharLength(const char *text, size_t length) {
  unsigned char lead = static_cast<unsigned char>(text[0]);
  size_t n = lead < 0x80 ? 1 : lead >= 0xc2 && lead < 0xe0 ? 2 : lead >= 0xe0 && lead < 0xf0 ? 3
           : lead >= 0xf0 && lead < 0xf5                   ? 4
                                                            : 0;
  if (n == 0 || n > length) return 0;
  for (size_t i = 1; i < n; i++)
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) return 0;
  return n;
}

bool validUtf8(const char *text) {
  for (size_t length = std::strlen(text); length > 0;) {
    size_t n = utf8CharLength(text, length);
    if (n == 0) return false;
    text += n;
    length -= n;
  }
  return true;
}

// A set of characters to trim: the text of the first string of the
// argument, null for none. A set with a non-ASCII character is held in
// UTF-8 and trims whole UTF-8 characters.
struct TrimSet {
  const char *chars;
  bool ascii;
};

// The first string of a character set argument (R's way: more strings are
// ignored with a warning).
TrimSet charSet(SEXP set, const char *name) {
  requireCharacter(set, "trim", name);
  if (XLENGTH(set) == 0) return TrimSet{nullptr, true};
  if (XLENGTH(set) > 1)
    Rf_warning("argument '%s' has length > 1 and only the first element will be used", name);
  SEXP first = STRING_ELT(set, 0);
  if (first == NA_STRING) Rf_error("trim: '%s' must not be NA", name);
  const char *chars = R_CHAR(first);
  if (isAscii(chars, static_cast<size_t>(LENGTH(first)))) return TrimSet{chars, true};
  if (Rf_getCharCE(first) == CE_BYTES)
    Rf_error("trim: '%s' must not be in the \"bytes\" encoding", name);
  chars = Rf_translateCharUTF8(first);
  if (!validUtf8(chars)) Rf_error("trim: '%s' is not valid UTF-8", name);
  return TrimSet{chars, false};
}

// Whether the character of n bytes at text is one of the set's.
bool inSet(const TrimSet &set, const char *text, size_t n) {
  if (!set.chars) return false;
  if (n == 1) return text[0] != '\0' && std::strchr(set.chars, text[0]) != nullptr;
  for (const char *c = set.chars; *c;) {
    size_t m = utf8CharLength(c, std::strlen(c));
    if (m == n && std::memcmp(c, text, n) == 0) return true;
    c += m ? m : 1;
  }
  return false;
}

// The part of a UTF-8 text that trimming whole characters leaves: the
// right set from the end first, then the left set from the start.
void utf8TrimBounds(const char *text, size_t length, const TrimSet &left, const TrimSet &right,
                    size_t *start, size_t *end) {
  size_t e = length;
  while (e > 0) {
    size_t b = e - 1;  // back over continuation bytes to the character's first byte
    while (b > 0 && e - b < 4 && (static_cast<unsigned char>(text[b]) & 0xc0) == 0x80) b--;
    if (utf8CharLength(text + b, e - b) != e - b || !inSet(right, text + b, e - b)) break;
    e = b;
  }
  size_t s = 0;
  while (s < e) {
    size_t n = utf8CharLength(text + s, e - s);
    if (n == 0 || !inSet(left, text + s, n)) break;
    s += n;
  }
  *start = s;
  *end = e;
}

bool nativeIsUtf8() {
  const char *codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Whether the characters of s are UTF-8 (ASCII is).
bool isUtf8String(SEXP s, bool nativeUtf8) {
  if (isAscii(R_CHAR(s), static_cast<size_t>(LENGTH(s)))) return true;
  cetype_t ce = Rf_getCharCE(s);
  return ce == CE_UTF8 || (ce == CE_NATIVE && nativeUtf8);
}

struct TrimMemo {
  SEXP in, out;
};

// A power of two, up to 65536, in step with the number of strings.
size_t trimMemoSlots(R_xlen_t n) {
  size_t slots = 16;
  while (slots < 65536 && static_cast<R_xlen_t>(slots) < n) slots *= 2;
  return slots;
}

// Whether strTrim would change the text: its last character is in the right
// set or its first in the left set.
bool canTrim(const char *text, size_t length, const char *leftSet, const char *rightSet) {
  if (length == 0) return false;
  unsigned char last = static_cast<unsigned char>(text[length - 1]);
  unsigned char first = static_cast<unsigned char>(text[0]);
  return (rightSet && std::strchr(rightSet, last)) || (leftSet && std::strchr(leftSet, first));
}

}  // namespace

namespace kelvo {

SEXP rPwdecode(SEXP x) {
  if (TYPEOF(x) != RAWSXP || XLENGTH(x) < kEndecRecordSize)
    Rf_error("pwdecode: 'x' must be a raw vector of at least %d bytes", kEndecRecordSize);
  unsigned char record[kEndecRecordSize];
  std::memcpy(record, RAW(x), sizeof record);
  char text[kEndecTextMax + 1];
  const char *problem = endecDecode(record, text);
  if (problem) Rf_error("%s", problem);
  return Rf_ScalarString(Rf_mkChar(text));
}

SEXP rMmatch(SEXP x, SEXP table, SEXP nomatch) {
  requireCharacter(x, "mmatch", "x");
  requireCharacter(table, "mmatch", "table");
  R_xlen_t nx = XLENGTH(x), nt = XLENGTH(table);
  if (nt > INT_MAX) Rf_error("mmatch: 'table' is too long for integer positions");

  SEXP result = PROTECT(Rf_allocVector(VECSXP, nx));
  MatchEntry *entries =
      reinterpret_cast<MatchEntry *>(R_alloc(static_cast<size_t>(nt), sizeof(MatchEntry)));
  for (R_xlen_t i = 0; i < nt; i++) {
    const char *value = R_CHAR(STRING_ELT(table, i));
    entries[i] = MatchEntry{prefixOf(value), value, static_cast<int>(i + 1)};
  }
  sortTable(entries, static_cast<size_t>(nt));

  for (R_xlen_t i = 0; i < nx; i++) {
    size_t first = 0;
    size_t count = findAll(entries, static_cast<size_t>(nt), R_CHAR(STRING_ELT(x, i)), &first);
    if (count == 0) {
      SET_VECTOR_ELT(result, i, nomatch);
      continue;
    }
    SEXP positions = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(count));
    SET_VECTOR_ELT(result, i, positions);  // protected from here on as part of result
    int *out = INTEGER(positions);
    for (size_t k = 0; k < count; k++) out[k] = entries[first + k].position;
  }
  Rf_setAttrib(result, R_NamesSymbol, x);
  UNPROTECT(1);
  return result;
}

SEXP rTrim(SEXP x, SEXP left, SEXP right) {
  requireCharacter(x, "trim", "x");
  TrimSet leftSet = charSet(left, "left");
  TrimSet rightSet = charSet(right, "right");
  R_xlen_t n = XLENGTH(x);
  if (!leftSet.ascii || !rightSet.ascii) {
    // Whole UTF-8 characters: the strings must be UTF-8 too.
    bool nativeUtf8 = nativeIsUtf8();
    for (R_xlen_t i = 0; i < n; i++) {
      SEXP s = STRING_ELT(x, i);
      if (s != NA_STRING && !isUtf8String(s, nativeUtf8))
        Rf_error("trim: a non-ASCII 'left' or 'right' trims UTF-8 strings only (element %lld)",
                 static_cast<long long>(i + 1));
    }
    SEXP result = PROTECT(Rf_allocVector(STRSXP, n));
    for (R_xlen_t i = 0; i < n; i++) {
      SEXP s = STRING_ELT(x, i);
      size_t start = 0, end = 0, length = s == NA_STRING ? 0 : static_cast<size_t>(LENGTH(s));
      if (s != NA_STRING) utf8TrimBounds(R_CHAR(s), length, leftSet, rightSet, &start, &end);
      if (s == NA_STRING || (start == 0 && end == length)) {
        SET_STRING_ELT(result, i, s);
        continue;
      }
      SET_STRING_ELT(result, i,
                     Rf_mkCharLenCE(R_CHAR(s) + start, static_cast<int>(end - start),
                                    Rf_getCharCE(s)));
    }
    UNPROTECT(1);
    return result;
  }

  SEXP result = PROTECT(Rf_allocVector(STRSXP, n));
  // Columns repeat their values: the results of recent input strings are
  // remembered by the input's address (the result vector keeps them alive).
  size_t memoSlots = trimMemoSlots(n);
  TrimMemo *memo = reinterpret_cast<TrimMemo *>(R_alloc(memoSlots, sizeof(TrimMemo)));
  std::memset(memo, 0, memoSlots * sizeof(TrimMemo));
  char *buffer = nullptr;
  size_t capacity = 0;
  for (R_xlen_t i = 0; i < n; i++) {
    SEXP s = STRING_ELT(x, i);
    if (s == NA_STRING) {
      SET_STRING_ELT(result, i, NA_STRING);
      continue;
    }
    const char *text = R_CHAR(s);
    size_t length = static_cast<size_t>(LENGTH(s));
    if (!canTrim(text, length, leftSet.chars, rightSet.chars)) {
      SET_STRING_ELT(result, i, s);
      continue;
    }
    TrimMemo &slot = memo[(reinterpret_cast<uintptr_t>(s) >> 4) & (memoSlots - 1)];
    if (slot.in != s) {
      if (length + 1 > capacity) {  // R releases the smaller buffers at the end
        capacity = std::max(2 * capacity, length + 1);
        buffer = R_alloc(capacity, 1);
      }
      std::memcpy(buffer, text, length + 1);
      int trimmed = strTrim(buffer, leftSet.chars, rightSet.chars);
      slot.out = Rf_mkCharLenCE(buffer, trimmed, Rf_getCharCE(s));
      slot.in = s;
    }
    SET_STRING_ELT(result, i, slot.out);
  }
  UNPROTECT(1);
  return result;
}

}  // namespace kelvo
