/* kelvoUtils/hash.h - a hash table with a fixed number of buckets, each
 * bucket an AvlTree.
 *
 *   #include <kelvoUtils.h>
 *   #include <string.h>
 *
 *   static int bucketOf(const void *v, int numTables) {
 *     return (int)(strlen((const char *)v) % (size_t)numTables);
 *   }
 *   static int byText(const void *a, const void *b) { return strcmp(a, b); }
 *   static void freeText(void *v) { hlr_free(v); }
 *   static void dropNew(void *stored, void *fresh) { hlr_free(fresh); }
 *
 *   int main(void) {
 *     HashTable *table = hash_tableCreate(64, bucketOf, byText, freeText);
 *     void *found;
 *     char *v;
 *     hash_tableInsert(table, hlr_strdup("apple"), dropNew);
 *     hash_tableInsert(table, hlr_strdup("apple"), dropNew);  // 0: copy freed
 *     if (hash_tableFind(table, "apple", &found)) romsg("%s", (char *)found);
 *     HashIterator *it = hash_itCreate(table);
 *     while ((v = hash_itNextValue(it)) != NULL) romsg("%s", v);
 *     hash_itDestroy(it);
 *     hash_tableDestroy(table);  // every value to freeText, table == NULL
 *     return hlr_allocCnt;       // 0
 *   }
 *
 * The bucket count is fixed at creation; the table never grows. Equal values
 * must get the same bucket from the selector. Ownership is that of AvlTree:
 * stored values belong to the table and end in its clean function; a value
 * refused as a duplicate stays with the caller.
 *
 * An iterator is valid only while the table lives and is not changed.
 */
#ifndef KELVOUTILS_HASH_H
#define KELVOUTILS_HASH_H

#include <stdarg.h>
#include <stdio.h>

#include "api.h"
#include "avl.h"

KELVO_BEGIN_DECLS

/* The bucket of a value, from 0 to numTables - 1. */
typedef int (*HashSelectorFunc)(const void *value, int numTables);

typedef struct HashTableStruct {
  int numTables;   /* buckets */
  AvlTree **trees; /* one tree per bucket */
  int numElem;     /* stored values */
  HashSelectorFunc TableSelectorFunction;
  AvlCompareFunc IntraTableOrderFunction;
  AvlDestroyFunc cleanFunction;
} HashTable;

typedef struct HashIteratorStruct {
  HashTable *table;
  AvlIterator *treeIterator; /* in the current bucket, or null */
  int index;                 /* current bucket; -1 for a table empty at creation */
} HashIterator;

/* New table with numTables empty buckets (0 or less: 4096). All three
 * functions are required; a missing one fails ("Mandatory to supply ... in
 * hash_create() arguments") and gives null. */
KELVO_API HashTable *hash_tableCreate(int numTables, HashSelectorFunc selector,
                                      AvlCompareFunc order, AvlDestroyFunc clean);
/* Every value to the clean function, then the buckets and the table are
 * freed; null does nothing. */
KELVO_API void hash_tableDestroyFunc(HashTable *table);
#define hash_tableDestroy(t) ((void)(hash_tableDestroyFunc(t), (t) = NULL))

/* As avl_treeInsert on the value's bucket: 1 stored, 0 when an equal value
 * was there (onDuplicate(stored, value) was called). A bucket index outside
 * the table fails with a message and gives 0 (likewise for Find and Delete). */
KELVO_API int hash_tableInsert(HashTable *table, void *value, AvlDuplicateFunc onDuplicate);
/* 1 and the stored value equal to key in *out, else 0. */
KELVO_API int hash_tableFind(HashTable *table, const void *key, void **out);
/* Removes the value equal to key (handing it to the clean function): 1, else 0. */
KELVO_API int hash_tableDelete(HashTable *table, const void *key);
/* Number of stored values. */
KELVO_API int hash_tableNumElem(HashTable *table);
/* "Table:%d\tNum_Elem:%ld\theight:%d\n" for every non-empty bucket (index,
 * values, avl_treeHeight). */
KELVO_API void hash_tablePrintStats(HashTable *table, FILE *f);
/* avl_treeApplyFunc over the buckets in index order. */
KELVO_API void hash_tableApplyFunc(HashTable *table, AvlApplyFunc f, int n, ...);

/* New iterator over all values: bucket by bucket, ascending within one. */
KELVO_API HashIterator *hash_itCreate(HashTable *table);
/* Next value, or null after the last (and on every later call). */
KELVO_API void *hash_itNextValue(HashIterator *it);
/* Frees the iterator; null does nothing. */
KELVO_API void hash_itDestroyFunc(HashIterator *it);
#define hash_itDestroy(it) ((void)(hash_itDestroyFunc(it), (it) = NULL))

KELVO_END_DECLS

#endif
