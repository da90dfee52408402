// Property files: key/value lines in a table sorted by key.
#include "kelvoUtils/pty.h"

#include <cstring>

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

// Adds the pair of one line, unless its key is there already.
void addLine(Properties props, char *line) {
  size_t keyLength = std::strcspn(line, kSeparators);
  if (line[keyLength] == '\0') return;  // no separator: no pair
  const char *value = line + keyLength + std::strspn(line + keyLength, kSeparators);
  line[keyLength] = '\0';
  Property probe = {line, nullptr};
  int pos;
  if (arrayFind(props->pairs, &probe, &pos, byKey)) return;
  Property pair = {hlr_strdup(line), hlr_strdup(value)};
  if (!pair.key || !pair.value || !arrayFindInsert(props->pairs, &pair, &pos, byKey)) {
    hlr_free(pair.key);
    hlr_free(pair.value);
  }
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
  // A stream that could not be opened reports why on its first read.
  while ((line = ls_nextLine(ls)) != nullptr) addLine(props, line);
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
