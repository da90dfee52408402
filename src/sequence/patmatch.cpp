// Wildcard matching with '*' and '?'.
#include "kelvoUtils/patmatch.h"

#include <cstring>
#include <string>
#include <vector>

#include "kelvoUtils/log.h"
#include "sequence/guard.h"

namespace {

// Does pattern part p (no '*') match text at t, character for character?
bool partMatches(const std::string &p, const char *t) {
  for (size_t i = 0; i < p.size(); i++)
    if (p[i] != '?' && p[i] != t[i]) return false;
  return true;
}

}  // namespace

extern "C" int pm_match(const char *pattern, const char *text) {
  return kelvo::guarded("pm_match", 0, [&]() -> int {
    if (!pattern || !text) {
      die("pm_match: null argument");
      return 0;
    }
    size_t textLength = std::strlen(text);
    if (textLength == 0) return pattern[0] == '\0';
    if (!std::strchr(pattern, '*'))
      return std::strlen(pattern) == textLength && partMatches(pattern, text);

    // Cut the pattern at its stars; a run of stars gives empty middle parts,
    // which match anywhere and so count as one star.
    std::vector<std::string> parts(1);
    for (const char *p = pattern; *p; p++) {
      if (*p == '*')
        parts.emplace_back();
      else
        parts.back() += *p;
    }
    const std::string &prefix = parts.front(), &suffix = parts.back();
    // Prefix and suffix may not share characters of the text.
    if (prefix.size() + suffix.size() > textLength) return 0;
    if (!partMatches(prefix, text)) return 0;
    if (!partMatches(suffix, text + textLength - suffix.size())) return 0;
    // Middle parts in order, each at its leftmost place in what is left
    // between prefix and suffix: the leftmost place leaves the most room for
    // the parts after it.
    size_t from = prefix.size(), limit = textLength - suffix.size();
    for (size_t k = 1; k + 1 < parts.size(); k++) {
      const std::string &part = parts[k];
      if (part.empty()) continue;
      bool found = false;
      for (; from + part.size() <= limit; from++) {
        if (partMatches(part, text + from)) {
          found = true;
          break;
        }
      }
      if (!found) return 0;
      from += part.size();
    }
    return 1;
  });
}
