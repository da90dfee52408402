// Hash table: a fixed array of AvlTree buckets.
#include "kelvoUtils/hash.h"

#include <cstdarg>
#include <cstdio>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

// Bucket count that hash_tableCreate uses when the caller passes zero or a negative count.
const int kDefaultBuckets = 4096;

// Each public call except create and destroy checks this first; a null table or a table without
// its bucket array is reported through die and gives false.
bool usable(const HashTable *table, const char *function) {
  if (!table || !table->trees) {
    die("%s: null HashTable", function);
    return false;
  }
  return true;
}

// The bucket of a value, or null (with a message) when the selector gives
// an index outside the table.
AvlTree *bucketOf(HashTable *table, const void *value, const char *function) {
  // The selector must map a value to 0..numTables-1. For example, with 4096 buckets a returned
  // 4096 or -1 is reported and gives null, so the caller does nothing.
  int index = table->TableSelectorFunction(value, table->numTables);
  if (index < 0 || index >= table->numTables) {
    die("%s: bucket %d outside 0..%d", function, index, table->numTables - 1);
    return nullptr;
  }
  return table->trees[index];
}

// The first non-empty bucket from index on, or -1.
int nextFilledBucket(HashTable *table, int index) {
  // Callers pass 0 to start and the last used index plus one to continue, so a full walk visits
  // each bucket once and in order.
  for (; index < table->numTables; ++index)
    if (!avl_treeIsEmpty(table->trees[index])) return index;
  return -1;
}

}  // namespace

extern "C" {

// All three callbacks are required. Every bucket gets its own AVL tree that shares the same order
// and clean functions.
HashTable *hash_tableCreate(int numTables, HashSelectorFunc selector, AvlCompareFunc order,
                            AvlDestroyFunc clean) {
  if (!selector) {
    die("Mandatory to supply TableSelectorFunction in hash_create() arguments");
    return nullptr;
  }
  if (!order) {
    die("Mandatory to supply IntraTableOrderFunction in hash_create() arguments");
    return nullptr;
  }
  if (!clean) {
    die("Mandatory to supply cleanFunction in hash_create() arguments");
    return nullptr;
  }
  if (numTables <= 0) numTables = kDefaultBuckets;
  HashTable *table = static_cast<HashTable *>(hlr_malloc(sizeof(HashTable)));
  if (!table) return nullptr;
  // The bucket array is zero-filled, so buckets not yet built hold null if a later tree creation
  // fails and the half-built table is destroyed.
  table->trees = static_cast<AvlTree **>(hlr_calloc(numTables, sizeof(AvlTree *)));
  if (!table->trees) {
    hlr_free(table);
    return nullptr;
  }
  // numTables is set before the loop so that destroy, on a failure partway, walks the whole array.
  table->numTables = numTables;
  table->numElem = 0;
  table->TableSelectorFunction = selector;
  table->IntraTableOrderFunction = order;
  table->cleanFunction = clean;
  for (int i = 0; i < numTables; ++i) {
    table->trees[i] = avl_treeCreate(order, clean);
    if (!table->trees[i]) {
      hash_tableDestroyFunc(table);
      return nullptr;
    }
  }
  return table;
}

void hash_tableDestroyFunc(HashTable *table) {
  if (!table) return;
  if (table->trees)
    for (int i = 0; i < table->numTables; ++i) avl_treeDestroy(table->trees[i]);
  hlr_free(table->trees);
  hlr_free(table);
}

// The element count rises only when the bucket's tree reports a successful insert; what happens on
// a duplicate is left to onDuplicate and the tree.
int hash_tableInsert(HashTable *table, void *value, AvlDuplicateFunc onDuplicate) {
  if (!usable(table, "hash_tableInsert")) return 0;
  AvlTree *tree = bucketOf(table, value, "hash_tableInsert");
  if (!tree || !avl_treeInsert(tree, value, onDuplicate)) return 0;
  table->numElem++;
  return 1;
}

int hash_tableFind(HashTable *table, const void *key, void **out) {
  if (!usable(table, "hash_tableFind")) return 0;
  AvlTree *tree = bucketOf(table, key, "hash_tableFind");
  // An empty bucket answers "not found" without searching its tree.
  if (!tree || avl_treeIsEmpty(tree)) return 0;
  return avl_treeFind(tree, key, out);
}

int hash_tableDelete(HashTable *table, const void *key) {
  if (!usable(table, "hash_tableDelete")) return 0;
  AvlTree *tree = bucketOf(table, key, "hash_tableDelete");
  // The count falls only after a delete the tree reports as done, so a missing key leaves numElem
  // unchanged.
  if (!tree || avl_treeIsEmpty(tree) || !avl_treeDelete(tree, key)) return 0;
  table->numElem--;
  return 1;
}

int hash_tableNumElem(HashTable *table) {
  if (!usable(table, "hash_tableNumElem")) return 0;
  return table->numElem;
}

// Prints one line per non-empty bucket with its node count and tree height, which shows how evenly
// the selector spreads values.
void hash_tablePrintStats(HashTable *table, FILE *f) {
  if (!usable(table, "hash_tablePrintStats")) return;
  if (!f) {
    die("hash_tablePrintStats: null stream");
    return;
  }
  for (int i = 0; i < table->numTables; ++i) {
    AvlTree *tree = table->trees[i];
    if (avl_treeIsEmpty(tree)) continue;
    std::fprintf(f, "Table:%d\tNum_Elem:%ld\theight:%d\n", i, (long)avl_treeNumNodes(tree),
                 avl_treeHeight(tree));
  }
}

// The arguments after n are captured once, and the same va_list goes to every non-empty bucket in
// index order.
void hash_tableApplyFunc(HashTable *table, AvlApplyFunc f, int n, ...) {
  if (!usable(table, "hash_tableApplyFunc")) return;
  va_list args;
  va_start(args, n);
  for (int i = 0; i < table->numTables; ++i)
    if (!avl_treeIsEmpty(table->trees[i]))
      avl_treeApplyFuncFixedArgs(table->trees[i], f, n, args);  // does not consume args
  va_end(args);
}

HashIterator *hash_itCreate(HashTable *table) {
  if (!usable(table, "hash_itCreate")) return nullptr;
  HashIterator *it = static_cast<HashIterator *>(hlr_malloc(sizeof(HashIterator)));
  if (!it) return nullptr;
  it->table = table;
  // If every bucket is empty, index is -1 and treeIterator is null, so the first hash_itNextValue
  // returns null.
  it->index = nextFilledBucket(table, 0);
  it->treeIterator = it->index >= 0 ? avl_itCreate(table->trees[it->index]) : nullptr;
  return it;
}

void *hash_itNextValue(HashIterator *it) {
  if (!it) {
    die("hash_itNextValue: null HashIterator");
    return nullptr;
  }
  // When the current bucket's iterator yields null, it is freed and replaced by one on the next
  // filled bucket. Values come bucket by bucket, each bucket in its tree's order.
  while (it->treeIterator) {
    void *value = avl_itNextValue(it->treeIterator);
    if (value) return value;
    avl_itDestroy(it->treeIterator);
    int next = nextFilledBucket(it->table, it->index + 1);
    if (next < 0) return nullptr;
    it->index = next;
    it->treeIterator = avl_itCreate(it->table->trees[next]);
  }
  return nullptr;
}

// Frees only the current bucket's iterator and the iterator itself; the table and its values
// remain.
void hash_itDestroyFunc(HashIterator *it) {
  if (!it) return;
  avl_itDestroy(it->treeIterator);
  hlr_free(it);
}

}  // extern "C"
