// StringPair, StringMap and StringList on top of Array.
#include "kelvoUtils/stringlist.h"

#include <cstring>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

int defaultOrder(const void *a, const void *b) {
  return std::strcmp(static_cast<const StringListEntry *>(a)->string,
                     static_cast<const StringListEntry *>(b)->string);
}

StringListEntry *entryAt(StringList *list, int index) {
  return reinterpret_cast<StringListEntry *>(list->strings->data) + index;
}

// Finds s with the list's order; the key is laid out as an entry.
bool findEntry(StringList *list, const char *s, int *index) {
  StringListEntry key = {const_cast<char *>(s), nullptr};
  return arrayFind(list->strings, &key, index, list->order) == 1;
}

bool usable(StringList *list, const char *function) {
  if (!list || !list->strings) {
    die("%s: null StringList", function);
    return false;
  }
  return true;
}

// Adds a copy of s to a result list. Strings that come from a list with the
// result's order arrive sorted and are appended; others are inserted.
void appendCopy(StringList *list, const char *s, StringListOrderFunc sourceOrder) {
  if (sourceOrder != list->order) {
    sl_addP(list, s, nullptr);
    return;
  }
  char *copy = hlr_strdup(s);
  StringListEntry *slot =
      static_cast<StringListEntry *>(uArray(list->strings, list->strings->count));
  if (!slot) {
    hlr_free(copy);
    return;
  }
  slot->string = copy;
  slot->pointers = nullptr;
}

// Common checks of the set operations; the ordering function of the result.
bool setOperationAllowed(StringList *a, StringList *b, const char *operation) {
  if (!a || !b || !a->strings || !b->strings) {
    die("%s() needs two StringLists", operation);
    return false;
  }
  if (a->hasPointers || b->hasPointers) {
    die("%s() cannot handle StringLists with pointers", operation);
    return false;
  }
  if (a->order != b->order)  // goes on with a's order
    die("%s() cannot handle StringLists with different ordering functions", operation);
  return true;
}

}  // namespace

extern "C" {

/* ---- StringPair and StringMap ---- */

StringPair *stringpairCreate(const char *name, const char *value) {
  if (!name) {
    die("stringpairCreate() needs name");
    return nullptr;
  }
  StringPair *pair = static_cast<StringPair *>(hlr_malloc(sizeof(StringPair)));
  if (!pair) return nullptr;
  pair->name = hlr_strdup(name);
  pair->value = value ? hlr_strdup(value) : nullptr;
  return pair;
}

void stringpairDestroyFunc(StringPair *pair) {
  if (!pair) return;
  hlr_free(pair->name);
  hlr_free(pair->value);
  hlr_free(pair);
}

StringMap stringmapCreate(int initialCapacity) {
  return uArrayCreate(initialCapacity, static_cast<int>(sizeof(StringPair *)));
}

StringPair *stringmapAdd(StringMap map, const char *name, const char *value) {
  if (!map) {
    die("stringmapAdd: null StringMap");
    return nullptr;
  }
  StringPair *pair = stringpairCreate(name, value);
  if (!pair) return nullptr;
  StringPair **slot = static_cast<StringPair **>(uArray(map, map->count));
  if (!slot) {
    stringpairDestroyFunc(pair);
    return nullptr;
  }
  *slot = pair;
  return pair;
}

StringPair *stringmapGet(StringMap map, const char *name) {
  if (!map || !name) {
    die("stringmapGet: null argument");
    return nullptr;
  }
  StringPair **pairs = reinterpret_cast<StringPair **>(map->data);
  for (int i = map->count - 1; i >= 0; --i)
    if (std::strcmp(pairs[i]->name, name) == 0) return pairs[i];
  return nullptr;
}

char *stringmapGetValue(StringMap map, const char *name) {
  StringPair *pair = stringmapGet(map, name);
  return pair ? pair->value : nullptr;
}

void stringmapClear(StringMap map) {
  if (!map) return;
  StringPair **pairs = reinterpret_cast<StringPair **>(map->data);
  for (int i = map->count - 1; i >= 0; --i) stringpairDestroyFunc(pairs[i]);
  arrayClear(map);
}

void stringmapDestroyFunc(StringMap map) {
  if (!map) return;
  stringmapClear(map);
  uArrayDestroy(map);
}

StringMapIter *stringmapiterCreate(StringMap map) {
  if (!map) {
    die("stringmapiterCreate() needs StringMap");
    return nullptr;
  }
  StringMapIter *iter = static_cast<StringMapIter *>(hlr_malloc(sizeof(StringMapIter)));
  if (!iter) return nullptr;
  iter->map = map;
  iter->position = 0;
  return iter;
}

StringPair *stringmapiterNext(StringMapIter *iter) {
  if (!iter || !iter->map) {
    die("stringmapiterNext: null StringMapIter");
    return nullptr;
  }
  if (iter->position >= iter->map->count) return nullptr;
  return reinterpret_cast<StringPair **>(iter->map->data)[iter->position++];
}

void stringmapiterDestroyFunc(StringMapIter *iter) {
  if (iter) hlr_free(iter);
}

/* ---- StringList ---- */

StringList *sl_createG(int initialCapacity, int byReference, StringListOrderFunc order) {
  StringList *list = static_cast<StringList *>(hlr_malloc(sizeof(StringList)));
  if (!list) return nullptr;
  list->strings = uArrayCreate(initialCapacity, static_cast<int>(sizeof(StringListEntry)));
  if (!list->strings) {
    hlr_free(list);
    return nullptr;
  }
  list->byReference = byReference;
  list->hasPointers = 0;
  list->pointerArrayInitialSize = 1;
  list->order = order ? order : defaultOrder;
  list->iterString = list->iterPointer = -1;
  return list;
}

void sl_clear(StringList *list) {
  if (!usable(list, "sl_clear")) return;
  for (int i = list->strings->count - 1; i >= 0; --i) {
    StringListEntry *entry = entryAt(list, i);
    if (entry->pointers) uArrayDestroy(entry->pointers);
    entry->pointers = nullptr;
    if (!list->byReference) hlr_free(entry->string);
  }
  list->strings->count = 0;
  list->hasPointers = 0;
  list->iterString = list->iterPointer = -1;
}

void sl_destroy_func(StringList *list) {
  if (!list) return;
  sl_clear(list);
  uArrayDestroy(list->strings);
  hlr_free(list);
}

int sl_count(StringList *list) {
  if (!usable(list, "sl_count")) return 0;
  return list->strings->count;
}

int sl_addP(StringList *list, const char *s, void *p) {
  if (!usable(list, "sl_addP")) return 0;
  if (!s) {
    die("sl_addP: null string");
    return 0;
  }
  StringListEntry key = {const_cast<char *>(s), nullptr};
  int index = -1;
  int isNew = arrayFindInsert(list->strings, &key, &index, list->order);
  if (index < 0 || index >= list->strings->count) return 0;  // the array reported a failure
  StringListEntry *entry = entryAt(list, index);
  if (isNew && !list->byReference) entry->string = hlr_strdup(s);
  if (p) {
    if (!entry->pointers) {
      entry->pointers =
          uArrayCreate(list->pointerArrayInitialSize, static_cast<int>(sizeof(void *)));
      if (!entry->pointers) return isNew;
      list->hasPointers = 1;
    }
    void **slot = static_cast<void **>(uArray(entry->pointers, entry->pointers->count));
    if (slot) *slot = p;
  }
  return isNew;
}

char *sl_getStrIfunc(StringList *list, int index) {
  if (!usable(list, "sl_getStrI")) return nullptr;
  if (index < 0 || index >= list->strings->count) {
    die("sl_getStrI(%d), sl_count()=%d", index, list->strings->count);
    return nullptr;
  }
  return entryAt(list, index)->string;
}

int sl_getP(StringList *list, const char *s, int *index, Array *pointers) {
  if (!usable(list, "sl_getP") || !s) return 0;
  int found = -1;
  if (!findEntry(list, s, &found)) return 0;
  if (index) *index = found;
  if (pointers) *pointers = entryAt(list, found)->pointers;
  return 1;
}

void *sl_getFirstP(StringList *list, const char *s) {
  Array pointers = nullptr;
  if (!sl_getP(list, s, nullptr, &pointers) || !pointers || pointers->count == 0) return nullptr;
  return reinterpret_cast<void **>(pointers->data)[0];
}

int sl_pIterInit(StringList *list, const char *s) {
  int index = -1;
  if (!sl_getP(list, s, &index, nullptr)) return 0;
  list->iterString = index;
  list->iterPointer = 0;
  return 1;
}

void sl_pIterInitIfunc(StringList *list, int index) {
  if (!usable(list, "sl_pIterInitI")) return;
  if (index < 0 || index >= list->strings->count) {
    die("sl_pIterInitI(%d), sl_count()=%d", index, list->strings->count);
    return;
  }
  list->iterString = index;
  list->iterPointer = 0;
}

void *sl_pIterNext(StringList *list) {
  if (!usable(list, "sl_pIterNext")) return nullptr;
  if (list->iterString == -1 || list->iterPointer == -1) {
    die("sl_pIterNext() without sl_pIterInit()");
    return nullptr;
  }
  if (list->iterString < list->strings->count) {
    Array pointers = entryAt(list, list->iterString)->pointers;
    if (pointers && list->iterPointer >= 0 && list->iterPointer < pointers->count)
      return reinterpret_cast<void **>(pointers->data)[list->iterPointer++];
  }
  list->iterString = list->iterPointer = -1;
  return nullptr;
}

void sl_ref2val(StringList *list) {
  if (!usable(list, "sl_ref2val")) return;
  if (!list->byReference) {
    die("sl_ref2val() on 'byValue' StringList");
    return;
  }
  for (int i = list->strings->count - 1; i >= 0; --i) {
    StringListEntry *entry = entryAt(list, i);
    entry->string = hlr_strdup(entry->string);
  }
  list->byReference = 0;
}

// The results own copies of all their strings, so that inputs and results
// can be destroyed in any order.
StringList *sl_union(StringList *a, StringList *b) {
  if (!setOperationAllowed(a, b, "sl_union")) return nullptr;
  StringList *larger = b->strings->count > a->strings->count ? b : a;
  StringList *smaller = larger == a ? b : a;
  StringList *result = sl_createG(larger->strings->count, 0, a->order);
  if (!result) return nullptr;
  for (int i = 0; i < larger->strings->count; ++i)
    appendCopy(result, entryAt(larger, i)->string, larger->order);
  for (int i = smaller->strings->count - 1; i >= 0; --i)
    sl_addP(result, entryAt(smaller, i)->string, nullptr);
  return result;
}

StringList *sl_intersect(StringList *a, StringList *b) {
  if (!setOperationAllowed(a, b, "sl_intersect")) return nullptr;
  StringList *smaller = a->strings->count < b->strings->count ? a : b;
  StringList *larger = smaller == a ? b : a;
  StringList *result = sl_createG(smaller->strings->count, 0, a->order);
  if (!result) return nullptr;
  for (int i = 0; i < smaller->strings->count; ++i) {
    StringListEntry *entry = entryAt(smaller, i);
    if (arrayFind(larger->strings, entry, nullptr, larger->order))
      appendCopy(result, entry->string, smaller->order);
  }
  return result;
}

StringList *sl_diff(StringList *a, StringList *b) {
  if (!setOperationAllowed(a, b, "sl_diff")) return nullptr;
  StringList *result = sl_createG(a->strings->count, 0, a->order);
  if (!result) return nullptr;
  for (int i = 0; i < a->strings->count; ++i) {
    StringListEntry *entry = entryAt(a, i);
    if (!arrayFind(b->strings, entry, nullptr, b->order))
      appendCopy(result, entry->string, a->order);
  }
  return result;
}

}  // extern "C"
