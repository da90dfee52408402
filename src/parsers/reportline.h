// Small readers of report lines shared by the report parsers: character
// classes of the C locale without a library call, words, and numbers the way
// "%d" reads them but clamped to int instead of overflowing.
#ifndef KELVO_PARSERS_REPORTLINE_H
#define KELVO_PARSERS_REPORTLINE_H

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kelvoUtils/linestream.h"
#include "kelvoUtils/log.h"
#include "parsers/reportrun.h"

namespace kelvo {
namespace report {

inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <size_t N>
bool startsWith(const char *line, const char (&prefix)[N]) {
  return line[0] == prefix[0] && std::strncmp(line, prefix, N - 1) == 0;
}

inline bool contains(const char *line, const char *text) {
  return std::strstr(line, text) != nullptr;
}

inline const char *skipBlanks(const char *p) {
  while (*p != '\0' && isBlank(*p)) p++;
  return p;
}

inline const char *wordEnd(const char *p) {
  while (*p != '\0' && !isBlank(*p)) p++;
  return p;
}

// The word at p after optional blanks, cut to at most max characters; sets
// *end (if given) to where the whole word ends. Empty when there is none.
inline std::string wordAt(const char *p, size_t max, const char **end = nullptr) {
  p = skipBlanks(p);
  const char *e = wordEnd(p);
  if (end != nullptr) *end = e;
  size_t n = static_cast<size_t>(e - p);
  return std::string(p, n < max ? n : max);
}

// Reads an int as "%d" does (blanks, optional sign, digits), clamped to the
// int range. Returns the position after it, or null without digits.
inline const char *readInt(const char *p, int *value) {
  p = skipBlanks(p);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (!isDigit(*p)) return nullptr;
  long long v = 0;
  for (; isDigit(*p); p++)
    if (v <= INT_MAX) v = v * 10 + (*p - '0');
  if (negative) v = -v;
  *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return p;
}

// Reads a floating-point number as "%lf" does. Returns the position after
// it, or null.
inline const char *readDouble(const char *p, double *value) {
  p = skipBlanks(p);
  char *end = nullptr;
  *value = std::strtod(p, &end);
  return end == p ? nullptr : end;
}

// Matches a literal after optional blanks, as a blank and a literal in a
// scanf format do. Returns the position after it, or null.
inline const char *expect(const char *p, const char *literal) {
  p = skipBlanks(p);
  size_t n = std::strlen(literal);
  return std::strncmp(p, literal, n) == 0 ? p + n : nullptr;
}

// The blank-separated words of text.
inline std::vector<std::string> wordsOf(const char *text) {
  std::vector<std::string> words;
  for (const char *p = skipBlanks(text); *p != '\0'; p = skipBlanks(p)) {
    const char *e = wordEnd(p);
    words.emplace_back(p, static_cast<size_t>(e - p));
    p = e;
  }
  return words;
}

// Whether the whole word is a number of the kind read (decimal only).
inline bool wholeInt(const std::string &word, int *value) {
  const char *end = readInt(word.c_str(), value);
  return end != nullptr && *end == '\0';
}
inline bool wholeDouble(const std::string &word, double *value) {
  const char *end = readDouble(word.c_str(), value);
  return end != nullptr && *end == '\0';
}

// The checks every run operation makes before parse(stream), on top of
// runReport's: function names the operation in messages. With fresh set, the
// stream must not have been read from, and gets its one line of push-back.
// Running out of memory is reported by runReport; any other exception as an
// unexpected failure.
template <class Parse>
void guardedRun(LineStream stream, const char *function, bool fresh, Parse parse) {
  runReport(function, stream, false, [&](LineStream ls) {
    if (fresh && ls_lineCountGet(ls) > 0) {
      die("%s: the stream has been read from already", function);
      return false;
    }
    try {
      if (fresh) ls_bufferSet(ls, 1);
      parse(ls);
    } catch (const std::bad_alloc &) {
      throw;
    } catch (...) {
      die("%s: unexpected failure", function);
    }
    return true;
  });
}

}  // namespace report
}  // namespace kelvo

#endif
