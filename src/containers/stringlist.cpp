// StringPair, StringMap and StringList on top of Array.
#include "kelvoUtils/stringlist.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

// Compares two entries by their strings with strcmp; sl_createG falls back to it when no order is
// given, and every order receives pointers to StringListEntry, so a search key must be laid out as
// an entry.
int defaultOrder(const void *a, const void *b) {
  return std::strcmp(static_cast<const StringListEntry *>(a)->string,
                     static_cast<const StringListEntry *>(b)->string);
}

// Views the Array's bytes as entries, with no bounds check. The pointer goes stale when the array
// grows, so addMany reads old entries only before growing and fetches the storage again
// afterwards.
StringListEntry *entryAt(StringList *list, int index) {
  return reinterpret_cast<StringListEntry *>(list->strings->data) + index;
}

// Finds s with the list's order; the key is laid out as an entry.
bool findEntry(StringList *list, const char *s, int *index) {
  // The string is only read by the order function, so casting away const does not let it be
  // changed.
  StringListEntry key = {const_cast<char *>(s), nullptr};
  return arrayFind(list->strings, &key, index, list->order) == 1;
}

// Checks the inner array too. After the message, callers return a neutral value such as 0, -1 or
// null.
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
  // A different order means the source sequence is not sorted for the result, so sl_addP finds the
  // place and merges duplicates; the result is by value, so sl_addP makes the copy.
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
  // Pointer lists are refused because results get fresh entries with no pointers attached.
  if (!a || !b || !a->strings || !b->strings) {
    die("%s() needs two StringLists", operation);
    return false;
  }
  if (a->hasPointers || b->hasPointers) {
    die("%s() cannot handle StringLists with pointers", operation);
    return false;
  }
  // After this message the operation still goes on, using a's order.
  if (a->order != b->order)  // goes on with a's order
    die("%s() cannot handle StringLists with different ordering functions", operation);
  return true;
}

// Attaches p to an entry as sl_addP does; false when no memory.
bool attach(StringList *list, StringListEntry *entry, void *p) {
  // A null p attaches nothing and counts as success.
  if (!p) return true;
  if (!entry->pointers) {
    // The pointer array is made only when the first pointer arrives; hasPointers then makes the
    // set operations refuse this list.
    entry->pointers = uArrayCreate(list->pointerArrayInitialSize, static_cast<int>(sizeof(void *)));
    if (!entry->pointers) return false;
    list->hasPointers = 1;
  }
  int at = entry->pointers->count;
  void **slot = static_cast<void **>(uArray(entry->pointers, at));
  // Growth is judged by the count, not by the returned slot.
  if (entry->pointers->count != at + 1) return false;
  *slot = p;
  return true;
}

// sl_addManyP after its checks: the new strings are sorted once (stably, so
// that the first of equal strings comes first), then merged with the entries
// in one pass. The new entries and the grown array are had before the list
// changes; only attaching pointers can fail halfway, as with sl_addP.
int addMany(StringList *list, int n, const char *const *strings, void *const *pointers) {
  // Keys are laid out as entries so the list's own order can compare them; sorting indices keeps
  // each string tied to its pointer.
  std::vector<StringListEntry> keys(static_cast<size_t>(n));
  std::vector<int> sorted(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    keys[i] = {const_cast<char *>(strings[i]), nullptr};
    sorted[i] = i;
  }
  StringListOrderFunc order = list->order;
  // With order < 0 and a stable sort, {"b","a","b"} gives indices {1,0,2}: runs "a" = [0,1) and
  // "b" = [1,3), the earlier "b" first.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](int a, int b) { return order(&keys[a], &keys[b]) < 0; });

  const int existing = list->strings->count;
  StringListEntry *old = entryAt(list, 0);
  struct Step {
    int entry;     // index into old, or -1 for a new entry
    size_t first;  // first of this string's run in sorted
    size_t end;    // end of that run (first == end: an old entry alone)
  };
  std::vector<Step> steps;
  steps.reserve(static_cast<size_t>(existing) + sorted.size());
  // fresh counts new distinct strings; at walks the old entries, which are already sorted.
  int fresh = 0, at = 0;
  for (size_t first = 0; first < sorted.size();) {
    size_t end = first + 1;
    while (end < sorted.size() && order(&keys[sorted[first]], &keys[sorted[end]]) == 0) ++end;
    int cmp = -1;
    // Old entries below the current run pass through unchanged.
    while (at < existing && (cmp = order(&old[at], &keys[sorted[first]])) < 0)
      steps.push_back({at++, 0, 0});
    // An equal old entry takes the whole run. With existing {"a","c"} and new {"b","a","b"}, the
    // steps are: old "a" with run [0,1), new "b" with [1,3), then old "c" alone, so fresh = 1.
    if (at < existing && cmp == 0) {
      steps.push_back({at++, first, end});
    } else {
      steps.push_back({-1, first, end});
      ++fresh;
    }
    first = end;
  }
  while (at < existing) steps.push_back({at++, 0, 0});
  // The thrown error reaches the handler in sl_addManyP, which reports it before anything is
  // changed.
  if (existing + static_cast<long long>(fresh) > INT_MAX) throw std::bad_alloc();

  // The merged sequence is built off the list, so any failure up to the copy leaves the list as it
  // was.
  std::vector<StringListEntry> merged(steps.size());
  std::vector<char *> copies;
  for (size_t k = 0; k < steps.size(); ++k) {
    const Step &step = steps[k];
    if (step.entry >= 0) {
      merged[k] = old[step.entry];
      continue;
    }
    // The first of a run is the earliest caller string with that value.
    char *s = keys[sorted[step.first]].string;
    // By-value lists store copies; these are tracked so a later failure can free them all.
    if (!list->byReference) {
      s = hlr_strdup(s);
      if (!s) {
        for (char *copy : copies) hlr_free(copy);
        throw std::bad_alloc();
      }
      copies.push_back(s);
    }
    merged[k] = {s, nullptr};
  }
  const int total = static_cast<int>(merged.size());
  // Grows the array to the merged size; the count check detects failure.
  uArray(list->strings, total - 1);
  if (list->strings->count != total) {
    for (char *copy : copies) hlr_free(copy);
    die("sl_addManyP: out of memory");
    return -1;
  }
  // Old entries move with their strings and pointer arrays, so only their positions change.
  std::copy(merged.begin(), merged.end(), entryAt(list, 0));
  // Within a run, pointers attach in the caller's order because the sort was stable.
  if (pointers) {
    for (size_t k = 0; k < steps.size(); ++k)
      for (size_t r = steps[k].first; r < steps[k].end; ++r)
        if (!attach(list, entryAt(list, static_cast<int>(k)), pointers[sorted[r]])) {
          die("sl_addManyP: out of memory");
          // Entries already merged stay, together with any pointers attached so far.
          return -1;
        }
  }
  // Returns only the number of new distinct strings, not n.
  return fresh;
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
  // The value is optional; a null value stays null.
  pair->value = value ? hlr_strdup(value) : nullptr;
  return pair;
}

// Frees both strings and the pair; a null pair is ignored.
void stringpairDestroyFunc(StringPair *pair) {
  if (!pair) return;
  hlr_free(pair->name);
  hlr_free(pair->value);
  hlr_free(pair);
}

// The map holds pointers to pairs, each owned by the map once added.
StringMap stringmapCreate(int initialCapacity) {
  return uArrayCreate(initialCapacity, static_cast<int>(sizeof(StringPair *)));
}

// Adds without checking for an existing name; lookups see only the newest pair for a name.
StringPair *stringmapAdd(StringMap map, const char *name, const char *value) {
  if (!map) {
    die("stringmapAdd: null StringMap");
    return nullptr;
  }
  StringPair *pair = stringpairCreate(name, value);
  if (!pair) return nullptr;
  // On failure the new pair is destroyed, so nothing leaks.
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
  // Searches from the end, so the latest pair added with a name wins.
  for (int i = map->count - 1; i >= 0; --i)
    if (std::strcmp(pairs[i]->name, name) == 0) return pairs[i];
  return nullptr;
}

// Null both when the name is missing and when its value is null.
char *stringmapGetValue(StringMap map, const char *name) {
  StringPair *pair = stringmapGet(map, name);
  return pair ? pair->value : nullptr;
}

// Destroys every pair and empties the array; the map itself remains usable.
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
  // The iterator keeps only the map and a position; it owns neither.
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
  // The count is read on each call, so pairs added during iteration are returned too.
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
  // Each string's pointer array starts with room for one pointer.
  list->pointerArrayInitialSize = 1;
  list->order = order ? order : defaultOrder;
  // -1 marks that no pointer iteration has been started.
  list->iterString = list->iterPointer = -1;
  return list;
}

// Frees only the pointer arrays, not the pointers in them; strings are freed only when the list
// owns them.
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
  // arrayFindInsert reports through index where s is or was put, and whether it is new.
  int isNew = arrayFindInsert(list->strings, &key, &index, list->order);
  if (index < 0 || index >= list->strings->count) return 0;  // the array reported a failure
  StringListEntry *entry = entryAt(list, index);
  // A by-value list replaces the caller's pointer in a new entry with its own copy.
  if (isNew && !list->byReference) entry->string = hlr_strdup(s);
  // The result of attach is ignored; the return tells only whether the string was new.
  attach(list, entry, p);
  return isNew;
}

int sl_addManyP(StringList *list, int n, const char *const *strings, void *const *pointers) {
  if (!usable(list, "sl_addManyP")) return -1;
  // Every argument is checked before anything changes.
  if (n < 0 || (n > 0 && !strings)) {
    die("sl_addManyP: %d strings from %s", n, strings ? "an array" : "a null array");
    return -1;
  }
  for (int i = 0; i < n; ++i)
    if (!strings[i]) {
      die("sl_addManyP: null string at %d", i);
      return -1;
    }
  if (n == 0) return 0;
  // Allocation failures inside addMany, from the vectors or thrown on purpose, come back as -1
  // after a message.
  try {
    return addMany(list, n, strings, pointers);
  } catch (const std::bad_alloc &) {
    die("sl_addManyP: out of memory");
    return -1;
  }
}

char *sl_getStrIfunc(StringList *list, int index) {
  if (!usable(list, "sl_getStrI")) return nullptr;
  if (index < 0 || index >= list->strings->count) {
    die("sl_getStrI(%d), sl_count()=%d", index, list->strings->count);
    return nullptr;
  }
  return entryAt(list, index)->string;
}

// A null s gives 0 with no message; index and pointers are optional outputs, and *pointers may be
// null when nothing is attached.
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

// The iteration state lives in the list, so only one pointer iteration per list can run at a time.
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
  // Both fields are -1 until an init and again after the end is reached.
  if (list->iterString == -1 || list->iterPointer == -1) {
    die("sl_pIterNext() without sl_pIterInit()");
    return nullptr;
  }
  // The entry index is checked again because the list may have shrunk since the init.
  if (list->iterString < list->strings->count) {
    Array pointers = entryAt(list, list->iterString)->pointers;
    if (pointers && list->iterPointer >= 0 && list->iterPointer < pointers->count)
      return reinterpret_cast<void **>(pointers->data)[list->iterPointer++];
  }
  // Reaching the end resets the state; a further call without an init gets the message.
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
    // Each entry gets its own copy; the strings it pointed to stay owned by the caller.
    entry->string = hlr_strdup(entry->string);
  }
  list->byReference = 0;
}

// The results own copies of all their strings, so that inputs and results
// can be destroyed in any order.
StringList *sl_union(StringList *a, StringList *b) {
  if (!setOperationAllowed(a, b, "sl_union")) return nullptr;
  // On equal counts a is taken as the larger list.
  StringList *larger = b->strings->count > a->strings->count ? b : a;
  StringList *smaller = larger == a ? b : a;
  StringList *result = sl_createG(larger->strings->count, 0, a->order);
  if (!result) return nullptr;
  // The larger list's entries are appended in sequence when its order is the result's; otherwise
  // each goes through sl_addP.
  for (int i = 0; i < larger->strings->count; ++i)
    appendCopy(result, entryAt(larger, i)->string, larger->order);
  // sl_addP merges the strings both lists share.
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
    // Each string of the smaller list is looked up in the larger one with the larger list's order;
    // hits arrive in the smaller list's sequence.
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
    // Keeps the strings of a that b lacks, in a's sequence.
    if (!arrayFind(b->strings, entry, nullptr, b->order))
      appendCopy(result, entry->string, a->order);
  }
  return result;
}

}  // extern "C"
