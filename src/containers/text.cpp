// In-place string operations and Texta, the array of owned strings.
#include "kelvoUtils/text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "kelvoUtils/log.h"

namespace {

// Scan state of strField: the rest of the string and whether the last field
// has been handed out.
char *fieldNext = nullptr;
bool fieldDone = true;

inline bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Replaces every character of s by map of it.
char *mapChars(char *s, int (*map)(int), const char *who) {
  if (!s) {
    die("%s: NULL", who);
    return nullptr;
  }
  for (char *p = s; *p; p++) *p = static_cast<char>(map(static_cast<unsigned char>(*p)));
  return s;
}

inline char **textSlots(Texta t) { return reinterpret_cast<char **>(t->data); }

// Length of a text that must fit an int count.
bool fitsInt(size_t length) { return length < static_cast<size_t>(INT_MAX); }

// The count of a Stringa whose text was changed in place.
void stringSetLength(Stringa s, int length) { s->count = length + 1; }

bool properStringa(Stringa s) {
  return s && s->data && s->count >= 1 && s->count <= s->capacity && s->data[s->count - 1] == '\0';
}

// Appends the counted string s (or null) to t, which takes it over; frees s
// and returns false when t cannot grow.
bool appendOwned(Texta t, char *s) {
  int before = t->count;
  char **slot = static_cast<char **>(uArray(t, before));
  if (!slot || t->count != before + 1) {
    hlr_free(s);
    return false;
  }
  *slot = s;
  return true;
}

// Appends a counted copy of text[0..length) to t with leading blanks and tabs
// removed: one line of textFillG.
void storeLine(Texta t, const char *text, size_t length) {
  while (length > 0 && (*text == ' ' || *text == '\t')) {
    text++;
    length--;
  }
  char *line = static_cast<char *>(hlr_malloc(length + 1));
  if (!line) return;
  std::memcpy(line, text, length);
  line[length] = '\0';
  appendOwned(t, line);
}

}  // namespace

extern "C" {

char *toupperStr(char *s) { return mapChars(s, std::toupper, "toupperStr"); }

char *tolowerStr(char *s) { return mapChars(s, std::tolower, "tolowerStr"); }

char *strCaseStr(const char *s, const char *t) {
  if (!s || !t) {
    die("strCaseStr: NULL");
    return nullptr;
  }
  auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  for (const char *start = s;; start++) {
    const char *a = start;
    const char *b = t;
    while (*b && *a && lower(*a) == lower(*b)) {
      a++;
      b++;
    }
    if (!*b) return const_cast<char *>(start);
    if (!*a) return nullptr;  // the rest of s is shorter than t
  }
}

void strReplace(char **var, const char *value) {
  if (!var) {
    die("strReplace: NULL");
    return;
  }
  // Copy first: value may be the old string itself.
  char *copy = value ? hlr_strdup(value) : nullptr;
  hlr_free(*var);
  *var = copy;
}

char *strCopySubstr(const char *s, char open, char close, Stringa out) {
  if (!s || !out) {
    die("strCopySubstr: NULL");
    return nullptr;
  }
  stringClear(out);
  const char *start = std::strchr(s, open);
  if (!start || !open) return nullptr;
  start++;
  const char *end = close ? std::strchr(start, close) : nullptr;
  if (!end) return nullptr;
  stringNCat(out, start, static_cast<int>(end - start));
  return const_cast<char *>(end + 1);
}

int strTranslate(char *s, const char *from, const char *to) {
  if (!s || !from || !to) {
    die("strTranslate: NULL");
    return 0;
  }
  size_t toLength = std::strlen(to);
  int found = 0;
  char *out = s;
  for (const char *in = s; *in; in++) {
    const char *hit = std::strchr(from, *in);
    if (!hit) {
      *out++ = *in;
      continue;
    }
    found++;
    size_t n = static_cast<size_t>(hit - from);
    if (n < toLength) *out++ = to[n];
  }
  *out = '\0';
  return found;
}

int stringTranslate(Stringa s, const char *from, const char *to) {
  if (!properStringa(s)) {
    die("stringTranslate: NULL or corrupt string");
    return 0;
  }
  int found = strTranslate(s->data, from, to);
  stringSetLength(s, static_cast<int>(std::strlen(s->data)));
  return found;
}

int strTrim(char *s, const char *left, const char *right) {
  if (!s) return 0;
  size_t length = std::strlen(s);
  if (right)
    while (length > 0 && std::strchr(right, s[length - 1])) s[--length] = '\0';
  if (left && length > 0) {
    size_t skip = 0;
    while (skip < length && std::strchr(left, s[skip])) skip++;
    if (skip > 0) {
      std::memmove(s, s + skip, length - skip + 1);
      length -= skip;
    }
  }
  return fitsInt(length) ? static_cast<int>(length) : INT_MAX;
}

int stringTrim(Stringa s, const char *left, const char *right) {
  if (!properStringa(s)) {
    die("stringTrim: NULL or corrupt string");
    return 0;
  }
  int length = strTrim(s->data, left, right);
  stringSetLength(s, length);
  return length;
}

int strScramble(char *s) {
  if (!s) {
    die("strScramble: NULL");
    return -1;
  }
  // Check the whole string first so that a failure changes nothing.
  if (std::strchr(s, '\xff')) {
    die("strScramble: cannot scramble 0xFF");
    return -1;
  }
  for (unsigned char *p = reinterpret_cast<unsigned char *>(s); *p; p++)
    *p = static_cast<unsigned char>(~*p);
  return 0;
}

int strUnscramble(char *s) { return strScramble(s); }

int isBlankStr(const char *s) {
  if (!s) {
    die("isBlankStr: NULL");
    return 0;
  }
  for (; *s; s++)
    if (!isSpace(*s)) return 0;
  return 1;
}

int isEmptyString(Stringa s) {
  if (!s || s->count <= 0 || !s->data) {
    die("isEmptyString: NULL or corrupt string");
    return 0;
  }
  return s->data[0] == '\0';
}

char *dbseqDissect(char *s) {
  if (!s) {
    die("dbseqDissect: NULL");
    return nullptr;
  }
  char *colon = std::strchr(s, ':');
  if (!colon || colon == s || colon[1] == '\0') return nullptr;
  *colon = '\0';
  return colon + 1;
}

int colonDissect(const char *s, Stringa s1, Stringa s2) {
  if (!s1 || !s2) {
    die("colonDissect: s1 or s2 missing");
    return 0;
  }
  if (!s) {
    die("colonDissect: NULL");
    return 0;
  }
  const char *colon = std::strchr(s, ':');
  if (!colon || colon == s) return 0;
  stringNCpy(s1, s, static_cast<int>(colon - s));
  const char *value = colon + 1;
  size_t length = std::strlen(value);
  if (length == 0) return 0;
  if (value[length - 1] == '"') {
    // name:"value": the closing quote must be more than two places after the
    // colon, so that at least one character lies between the quotes.
    if (length > 2 && value[0] == '"') {
      stringNCpy(s2, value + 1, static_cast<int>(length - 2));
      return 1;
    }
    return 0;
  }
  stringCpy(s2, value);
  return 1;
}

char *strField(char *s, char sep) {
  if (s) {
    fieldNext = s;
    fieldDone = false;
  }
  if (fieldDone || !fieldNext) return nullptr;
  char *field = fieldNext;
  char *hit = sep ? std::strchr(field, sep) : nullptr;
  if (hit) {
    *hit = '\0';
    fieldNext = hit + 1;
  } else {
    fieldDone = true;
    fieldNext = nullptr;
  }
  return field;
}

char *textAdd(Texta t, const char *s) {
  if (!t) {
    die("textAdd: NULL Texta");
    return nullptr;
  }
  char *copy = s ? hlr_strdup(s) : nullptr;
  return appendOwned(t, copy) ? copy : nullptr;
}

void textClear(Texta t) {
  if (!t) return;
  char **slots = textSlots(t);
  for (int i = t->count - 1; i >= 0; i--) hlr_free(slots[i]);
  arrayClear(t);
}

void textDestroyFunc(Texta t) {
  if (!t) return;
  textClear(t);
  uArrayDestroy(t);
}

Texta textClone(Texta t) {
  if (!t) return nullptr;
  Texta copy = textCreate(t->count);
  if (!copy) return nullptr;
  char **slots = textSlots(t);
  for (int i = 0; i < t->count; i++) textAdd(copy, slots[i]);
  return copy;
}

void textJoin(Stringa out, const char *sep, Texta t) {
  if (!out || !t) {
    die("textJoin: NULL");
    return;
  }
  stringClear(out);
  char **slots = textSlots(t);
  for (int i = 0; i < t->count; i++) {
    if (!slots[i]) {
      die("textJoin: element %d is NULL", i);
      stringClear(out);
      return;
    }
    if (i > 0 && sep) stringCat(out, sep);
    stringCat(out, slots[i]);
  }
}

void textUniqKeepOrder(Texta t) {
  if (!t) {
    die("textUniqKeepOrder: NULL");
    return;
  }
  char **slots = textSlots(t);
  try {
    // Sorting the positions by string (ties by position) finds every later
    // copy in n log n; a sorted set filled one string at a time would shift.
    std::vector<int> byString;
    byString.reserve(static_cast<size_t>(t->count));
    for (int i = 0; i < t->count; i++)
      if (slots[i]) byString.push_back(i);
    std::stable_sort(byString.begin(), byString.end(),
                     [&](int a, int b) { return std::strcmp(slots[a], slots[b]) < 0; });
    std::vector<bool> later(static_cast<size_t>(t->count));
    for (size_t k = 1; k < byString.size(); k++)
      later[byString[k]] = std::strcmp(slots[byString[k - 1]], slots[byString[k]]) == 0;
    int kept = 0;
    for (int i = 0; i < t->count; i++) {
      if (later[i]) {
        hlr_free(slots[i]);
        continue;
      }
      slots[kept++] = slots[i];
    }
    // Clear the slots given up, as the array's own removals would leave them
    // with stale pointers to freed strings.
    for (int i = kept; i < t->count; i++) slots[i] = nullptr;
    t->count = kept;
  } catch (const std::bad_alloc &) {
    die("textUniqKeepOrder: out of memory");
  }
}

int textFind(Texta t, const char *s) {
  if (!t || !s) {
    die("textFind: NULL");
    return -1;
  }
  char **slots = textSlots(t);
  for (int i = 0; i < t->count; i++)
    if (slots[i] && std::strcmp(slots[i], s) == 0) return i;
  return -1;
}

Texta textFillG(int width, int adjustment, const char *text, const char *breakChars) {
  if (!text) {
    die("textFillG: NULL text");
    return nullptr;
  }
  Texta lines = textCreate(8);
  if (!lines) return nullptr;
  bool breakAtSpace = true;
  const char *breakSet = breakChars ? breakChars : "";
  if (*breakSet == ' ') {
    breakAtSpace = false;
    breakSet++;
  }
  long long limit = static_cast<long long>(width) + adjustment;
  bool firstStored = false;
  auto store = [&](size_t from, size_t to) {
    storeLine(lines, text + from, to - from);
    if (!firstStored) {
      firstStored = true;
      limit = width;
    }
  };

  size_t lineStart = 0;
  size_t i = 0;
  bool skipFirst = false;  // the first character of a wrapped line is not examined
  bool haveCandidate = false, inRun = false;
  size_t candidate = 0, runEnd = 0;
  for (; text[i]; i++) {
    if (skipFirst) {
      skipFirst = false;
      continue;
    }
    char c = text[i];
    if (c == '\n') {
      store(lineStart, i);
      lineStart = i + 1;
      haveCandidate = inRun = false;
      continue;
    }
    if (breakAtSpace && isSpace(c)) {
      if (!inRun) {
        inRun = true;
        haveCandidate = true;
        candidate = i;
      }
      runEnd = i;
      continue;
    }
    inRun = false;
    if (static_cast<long long>(i - lineStart) < limit) continue;
    size_t next;
    if (haveCandidate) {
      store(lineStart, candidate);
      next = runEnd + 1;
    } else {
      size_t k = i;
      while (k > lineStart + 1 && !std::strchr(breakSet, text[k - 1])) k--;
      if (k > lineStart + 1) {
        store(lineStart, k);  // the break character stays on this line
        next = k;
      } else {
        store(lineStart, i);
        next = i;
      }
    }
    haveCandidate = inRun = false;
    lineStart = next;
    i = next - 1;  // the loop steps onto the new line's first character
    skipFirst = true;
  }
  // A run of white space at the very end belongs to no line.
  size_t end = i;
  if (inRun && haveCandidate) end = candidate;
  while (end > lineStart && isSpace(text[end - 1])) end--;
  store(lineStart, end);
  return lines;
}

}  // extern "C"
