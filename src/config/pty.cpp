// Property files: key/value lines in a table sorted by key.
#include "kelvoUtils/pty.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/linestream.h"
#include "kelvoUtils/log.h"

namespace {

const char *const kSeparators = ": =";

int byKey(const void *a, const void *b) {
  return std::strcmp(static_cast<const Property *>(a)->key, static_cast<const Property *>(b)->key);
}

bool usable(Properties props, const char *function) {
  if (!props || !props->pairs) {
    die("%s: null Properties", function);
    return false;
  }
  return true;
}

// The pair of one line; false for a line without a separator.
bool splitLine(const char *line, std::string &key, std::string &value) {
  size_t keyLength = std::strcspn(line, kSeparators);
  if (line[keyLength] == '\0') return false;
  key.assign(line, keyLength);
  value.assign(line + keyLength + std::strspn(line + keyLength, kSeparators));
  return true;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Adds the pairs of a file whose keys are not there yet (the first of equal
// keys in the file wins). They are sorted once and merged with the table in
// one pass: a file of many keys costs n log n, not a shift of the table per
// line.
void addPairs(Properties props, Pairs &fresh) {
  std::stable_sort(fresh.begin(), fresh.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  const int existing = props->pairs->count;
  const Property *old = &arru(props->pairs, 0, Property);
  std::vector<Property> merged, made;
  merged.reserve(static_cast<size_t>(existing) + fresh.size());
  made.reserve(fresh.size());
  int at = 0;
  bool ok = true;
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (i > 0 && fresh[i].first == fresh[i - 1].first) continue;
    const char *key = fresh[i].first.c_str();
    while (at < existing && std::strcmp(old[at].key, key) < 0) merged.push_back(old[at++]);
    if (at < existing && std::strcmp(old[at].key, key) == 0) continue;
    Property pair = {hlr_strdup(key), hlr_strdup(fresh[i].second.c_str())};
    merged.push_back(pair);
    made.push_back(pair);
    ok = ok && pair.key && pair.value;
  }
  while (at < existing) merged.push_back(old[at++]);
  const int total = static_cast<int>(merged.size());
  if (ok && total > existing) {
    uArray(props->pairs, total - 1);
    ok = props->pairs->count == total;
  }
  if (!ok) {  // no memory: the table stays as it was
    for (Property &pair : made) {
      hlr_free(pair.key);
      hlr_free(pair.value);
    }
    die("pty_load: out of memory");
    return;
  }
  std::copy(merged.begin(), merged.end(), &arru(props->pairs, 0, Property));
}

}  // namespace

extern "C" {

Properties pty_create(void) {
  Properties props = static_cast<Properties>(hlr_malloc(sizeof(PropertiesStruct)));
  if (!props) return nullptr;
  props->pairs = arrayCreate(16, Property);
  if (!props->pairs) hlr_free(props);
  return props;
}

void pty_load(Properties props, const char *fileName) {
  if (!usable(props, "pty_load")) return;
  if (!fileName) {
    die("pty_load: null file name");
    return;
  }
  LineStream ls = ls_createFromFile(fileName);
  char *line;
  try {
    Pairs fresh;
    std::string key, value;
    // A stream that could not be opened reports why on its first read.
    while ((line = ls_nextLine(ls)) != nullptr)
      if (splitLine(line, key, value)) fresh.emplace_back(key, value);
    addPairs(props, fresh);
  } catch (const std::bad_alloc &) {
    die("pty_load: out of memory");
  }
  ls_destroy(ls);
}

char *pty_getProperty(Properties props, const char *key) {
  if (!usable(props, "pty_getProperty")) return nullptr;
  if (!key) return nullptr;
  Property probe = {const_cast<char *>(key), nullptr};
  int pos;
  if (!arrayFind(props->pairs, &probe, &pos, byKey)) return nullptr;
  return arru(props->pairs, pos, Property).value;
}

char *pty_getPropertyChecked(Properties props, const char *key) {
  char *value = pty_getProperty(props, key);
  if (!value) die("Could not read property '%s' from Properties.", key ? key : "(null)");
  return value;
}

void pty_destroyFunc(Properties props) {
  if (!props) return;
  if (props->pairs) {
    for (int i = 0; i < arrayMax(props->pairs); ++i) {
      hlr_free(arru(props->pairs, i, Property).key);
      hlr_free(arru(props->pairs, i, Property).value);
    }
    arrayDestroy(props->pairs);
  }
  hlr_free(props);
}

}  // extern "C"
