/* kelvoUtils/stringlist.h - StringPair, StringMap and StringList.
 *
 * StringPair: a name with an optional value (owned copies).
 * StringMap: name/value pairs in insertion order; a lookup finds the latest
 *   pair of that name.
 * StringList: a sorted set of strings, each of which can carry caller
 *   pointers; binary-search lookup, a pointer iteration, union, intersection
 *   and difference.
 *
 *   #include <kelvoUtils.h>
 *
 *   StringList *l = sl_createG(4, 0, NULL);   // byValue: keeps copies
 *   int one = 1, two = 2;
 *   sl_addP(l, "b", &one);                      // 1: new
 *   sl_addP(l, "a", NULL);                      // 1
 *   sl_addP(l, "b", &two);                      // 0: "b" now carries &one, &two
 *   romsg("%s", sl_getStrI(l, 0));              // "a"
 *   if (sl_pIterInit(l, "b")) {
 *     int *p;
 *     while ((p = (int *)sl_pIterNext(l)) != NULL) romsg("%d", *p);  // 1, 2
 *   }
 *   sl_destroy(l);                              // l == NULL
 *
 *   StringMap m = stringmapCreate(4);
 *   stringmapAdd(m, "k", "1");
 *   stringmapAdd(m, "k", "2");
 *   romsg("%s", stringmapGetValue(m, "k"));     // "2"
 *   stringmapDestroy(m);
 *
 * Records and strings are counted in hlr_allocCnt. Misuse is reported through
 * die(); the call then returns its null/zero result without acting.
 */
#ifndef KELVOUTILS_STRINGLIST_H
#define KELVOUTILS_STRINGLIST_H

#include "api.h"
#include "array.h"

KELVO_BEGIN_DECLS

/* ---- StringPair and StringMap ---- */

typedef struct StringPairStruct {
  char *name;  /* owned, never null */
  char *value; /* owned, or null */
} StringPair;

/* An Array of StringPair * in order of addition; owns its pairs. */
typedef Array StringMap;

typedef struct StringMapIterStruct {
  StringMap map;
  int position; /* index of the next pair */
} StringMapIter;

/* New pair holding copies of name and value (value may be null). Null name:
 * fails, returns null. Release with stringpairDestroyFunc. */
KELVO_API StringPair *stringpairCreate(const char *name, const char *value);
/* Frees name, value and the record; null is ignored. */
KELVO_API void stringpairDestroyFunc(StringPair *pair);
#define stringpairDestroy(p) ((void)(stringpairDestroyFunc(p), (p) = NULL))

/* New empty map. Release with stringmapDestroyFunc. */
KELVO_API StringMap stringmapCreate(int initialCapacity);
/* Appends a new pair (no test for an existing name) and returns it; the
 * pair belongs to the map. */
KELVO_API StringPair *stringmapAdd(StringMap map, const char *name, const char *value);
/* The most recently added pair of that name, or null. */
KELVO_API StringPair *stringmapGet(StringMap map, const char *name);
/* That pair's value (possibly null), or null when there is no such pair:
 * use stringmapGet to tell the two apart. */
KELVO_API char *stringmapGetValue(StringMap map, const char *name);
/* Destroys every pair; the map is empty afterwards. */
KELVO_API void stringmapClear(StringMap map);
/* stringmapClear, then frees the map; null is ignored. */
KELVO_API void stringmapDestroyFunc(StringMap map);
#define stringmapDestroy(m) ((void)(stringmapDestroyFunc(m), (m) = NULL))

/* Iterator over the pairs in order of addition; valid while the map is
 * unchanged. Null map: fails, returns null. */
KELVO_API StringMapIter *stringmapiterCreate(StringMap map);
/* Next pair, or null after the last (and on every later call). */
KELVO_API StringPair *stringmapiterNext(StringMapIter *iter);
KELVO_API void stringmapiterDestroyFunc(StringMapIter *iter);
#define stringmapiterDestroy(i) ((void)(stringmapiterDestroyFunc(i), (i) = NULL))

/* ---- StringList ---- */

typedef struct StringListEntryStruct {
  char *string;   /* owned by the list unless it is by reference */
  Array pointers; /* null, or the void * attached, in order of attachment */
} StringListEntry;

/* Ordering of entries: two StringListEntry * (each also readable as a
 * pointer to the entry's string pointer). */
typedef int (*StringListOrderFunc)(const void *a, const void *b);

typedef struct StringListStruct {
  Array strings;               /* StringListEntry, sorted by order, no two equal */
  int byReference;             /* 0: owns copies; else holds the caller's pointers */
  int hasPointers;             /* a pointer was attached since creation or sl_clear */
  int pointerArrayInitialSize; /* initial capacity of an entry's pointer array */
  StringListOrderFunc order;   /* strcmp of the strings unless given */
  int iterString, iterPointer; /* pointer iteration: entry, next pointer; -1: none */
} StringList;

/* New empty list. byReference non-zero: the list keeps the caller's string
 * pointers (which must outlive it) and never frees them. order null: strcmp.
 * Release with sl_destroy_func. */
KELVO_API StringList *sl_createG(int initialCapacity, int byReference, StringListOrderFunc order);
#define sl_create(initialCapacity) sl_createG((initialCapacity), 0, NULL)
/* Removes all strings (freeing owned copies and the pointer arrays, never the
 * pointers themselves) and ends a pointer iteration. */
KELVO_API void sl_clear(StringList *list);
/* sl_clear, then frees the list; null is ignored. */
KELVO_API void sl_destroy_func(StringList *list);
#define sl_destroy(l) ((void)(sl_destroy_func(l), (l) = NULL))
/* Number of strings. */
KELVO_API int sl_count(StringList *list);
/* Adds s (a copy in a byValue list) unless an equal string is present, then
 * attaches p to it unless p is null. 1 when s was new, 0 otherwise. */
KELVO_API int sl_addP(StringList *list, const char *s, void *p);
#define sl_add(list, s) sl_addP((list), (s), NULL)
/* Adds n strings at once: the same list as n calls of
 * sl_addP(list, strings[i], pointers ? pointers[i] : NULL) in order (the
 * first of equal strings is the one kept, pointers are attached in that
 * order), built in O((count + n) log n) where single additions shift the
 * array each time. Returns the number of new strings; -1 after a message for
 * a null list, a negative n, a null strings array or a null string in it,
 * or no memory, with the list unchanged. */
KELVO_API int sl_addManyP(StringList *list, int n, const char *const *strings,
                          void *const *pointers);
/* The string at index (sorted order), owned by the list or by the caller;
 * null after "sl_getStrI(%d), sl_count()=%d" for an index out of range. */
KELVO_API char *sl_getStrIfunc(StringList *list, int index);
#define sl_getStrI(list, index) sl_getStrIfunc((list), (index))
/* 1 when s is present: *index (if given) gets its index and *pointers (if
 * given) its pointer Array, which may be null and belongs to the list.
 * 0 when absent; outputs untouched. */
KELVO_API int sl_getP(StringList *list, const char *s, int *index, Array *pointers);
/* First pointer attached to s, or null (s absent or without pointers). */
KELVO_API void *sl_getFirstP(StringList *list, const char *s);
/* Starts the list's one pointer iteration on s: 1, or 0 when s is absent
 * (iteration state unchanged). */
KELVO_API int sl_pIterInit(StringList *list, const char *s);
/* Starts the pointer iteration on the entry at index. */
KELVO_API void sl_pIterInitIfunc(StringList *list, int index);
#define sl_pIterInitI(list, index) sl_pIterInitIfunc((list), (index))
/* Next pointer of the iteration, or null at its end (which ends it). */
KELVO_API void *sl_pIterNext(StringList *list);
/* Makes a by-reference list own copies of its strings. */
KELVO_API void sl_ref2val(StringList *list);
/* New byValue lists holding copies of their strings, sorted by a's order:
 * all strings of a and b; those of both; those of a not in b. Lists that
 * carry pointers are refused (null). */
KELVO_API StringList *sl_union(StringList *a, StringList *b);
KELVO_API StringList *sl_intersect(StringList *a, StringList *b);
KELVO_API StringList *sl_diff(StringList *a, StringList *b);

KELVO_END_DECLS

#endif
