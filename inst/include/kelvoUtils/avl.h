/* kelvoUtils/avl.h - a height-balanced binary search tree of caller values,
 * with neighbour queries and iterators in both directions.
 *
 *   #include <kelvoUtils.h>
 *
 *   static int byInt(const void *a, const void *b) {
 *     return *(const int *)a - *(const int *)b;
 *   }
 *   static void freeInt(void *v) { hlr_free(v); }
 *   static void dropNew(void *stored, void *fresh) { hlr_free(fresh); }
 *
 *   int main(void) {
 *     AvlTree *tree = avl_treeCreate(byInt, freeInt);
 *     int i, key = 25, found;
 *     void *v;
 *     for (i = 1; i <= 4; i++) {
 *       int *p = hlr_malloc(sizeof(int));
 *       *p = i * 10;
 *       avl_treeInsert(tree, p, dropNew);        // the tree now owns p
 *     }
 *     v = avl_treeNextValue(tree, &key, &found);  // 30, found 0
 *     AvlIterator *it = avl_itCreate(tree);
 *     while ((v = avl_itNextValue(it)) != NULL) romsg("%d", *(int *)v);
 *     avl_itDestroy(it);
 *     avl_treeDelete(tree, &key);                 // 0: 25 is not stored
 *     avl_treeDestroy(tree);                      // frees every value, tree == NULL
 *     return hlr_allocCnt;                        // 0
 *   }
 *
 * Values are never null (a null value marks the head node above the root).
 * Once stored, a value belongs to the tree, which hands it to the destroy
 * function when it leaves (avl_treeDelete, avl_treeDestroyFunc). A value
 * refused as equal to a stored one stays with the caller: the duplicate
 * function decides what becomes of it.
 *
 * An iterator does not own its tree; it is valid only while the tree lives
 * and is not changed by an insertion or removal.
 *
 * Failures are reported through die(); the call then returns its null or 0
 * result and leaves the tree as it was.
 */
#ifndef KELVOUTILS_AVL_H
#define KELVOUTILS_AVL_H

#include <stdarg.h>
#include <stdio.h>

#include "api.h"

KELVO_BEGIN_DECLS

/* Ordering: negative, 0 or positive when a is below, equal to or above b.
 * a is always the searched or new value, b a stored one. */
typedef int (*AvlCompareFunc)(const void *a, const void *b);
/* Receives every value that leaves the tree. */
typedef void (*AvlDestroyFunc)(void *value);
/* Called by avl_treeInsert with (stored value, refused new value). */
typedef void (*AvlDuplicateFunc)(void *stored, void *refused);
/* Writes a short label for the value to the stream. */
typedef void (*AvlPrintFunc)(void *value, FILE *f);
/* The function of avl_treeApplyFunc. With n from 0 to 6 extra arguments it
 * is called as f(value), f(value, a1), ... f(value, a1, ..., a6), all
 * arguments void pointers; with any other n as f(value, n, args), args being
 * a va_list of the arguments (a fresh copy for every value). Cast the
 * function to this type. */
#ifdef __cplusplus
typedef void (*AvlApplyFunc)(...);
#else
typedef void (*AvlApplyFunc)();
#endif

typedef struct AvlNodeStruct {
  void *value;                  /* null only in the head node */
  int height;                   /* leaf 1, absent child 0 */
  struct AvlNodeStruct *left;   /* values below */
  struct AvlNodeStruct *right;  /* values above */
  struct AvlNodeStruct *parent; /* the root's parent is the head node */
} AvlNode;

typedef struct AvlTreeStruct {
  AvlNode *head; /* above the root: left and right both point to the root */
  AvlCompareFunc compare;
  AvlDestroyFunc destroy;
  int rebalancePending; /* internal to insertion */
  int count;            /* stored values */
} AvlTree;

typedef struct AvlIteratorStruct {
  AvlNode *node; /* whose value the next step returns; null at the end */
} AvlIterator;

/* New empty tree; both functions are required (null fails, result null). */
KELVO_API AvlTree *avl_treeCreate(AvlCompareFunc compare, AvlDestroyFunc destroy);
/* Hands every value to destroy (post-order), then frees the nodes and the
 * tree; null does nothing. */
KELVO_API void avl_treeDestroyFunc(AvlTree *tree);
#define avl_treeDestroy(t) ((void)(avl_treeDestroyFunc(t), (t) = NULL))

/* 1 when the tree holds no value, else 0. */
KELVO_API int avl_treeIsEmpty(AvlTree *tree);
/* Checks the balance of every node from the stored heights: 1 when no
 * node's children differ by 2 or more, else 0 (a difference of 3 or more
 * also fails with "Height difference is greater than 3"). */
KELVO_API int avl_treeIsConsistent(AvlTree *tree);
/* Stores value and returns 1; when an equal value is stored already, calls
 * onDuplicate(stored, value), changes nothing and returns 0. Null value or
 * null onDuplicate fail and return 0. */
KELVO_API int avl_treeInsert(AvlTree *tree, void *value, AvlDuplicateFunc onDuplicate);
/* Removes the value equal to key and hands it to destroy: 1; 0 when none. */
KELVO_API int avl_treeDelete(AvlTree *tree, const void *key);
/* 1 and the stored value equal to key in *out; 0 (out untouched) if none. */
KELVO_API int avl_treeFind(AvlTree *tree, const void *key, void **out);
/* 1 and the smallest / largest value in *out; 0 on an empty tree. */
KELVO_API int avl_treeFindMin(AvlTree *tree, void **out);
KELVO_API int avl_treeFindMax(AvlTree *tree, void **out);
/* The smallest stored value above key (largest below it for Prev), or null.
 * *found becomes 1 when key itself is stored, else 0. */
KELVO_API void *avl_treeNextValue(AvlTree *tree, const void *key, int *found);
KELVO_API void *avl_treePrevValue(AvlTree *tree, const void *key, int *found);
/* Number of stored values. */
KELVO_API int avl_treeNumNodes(AvlTree *tree);
/* 0 when empty, else the root's height + 1 (one value gives 2). */
KELVO_API int avl_treeHeight(AvlTree *tree);
/* Calls f for every value in ascending order, with n extra void-pointer
 * arguments (see AvlApplyFunc). */
KELVO_API void avl_treeApplyFunc(AvlTree *tree, AvlApplyFunc f, int n, ...);
/* The same with the arguments already collected; args is not consumed. */
KELVO_API void avl_treeApplyFuncFixedArgs(AvlTree *tree, AvlApplyFunc f, int n, va_list args);
/* Debugging dump to f: "Root Node" and one line per node in pre-order,
 * "[[X]]---->[[L]]\t[[X]]---->[[R]]" with NULL for a missing child; the
 * labels come from print. Nothing for an empty tree. */
KELVO_API void avl_treePrint(AvlTree *tree, AvlPrintFunc print, FILE *f);

/* New iterator at the smallest (Rev: largest) value; at its end at once on
 * an empty tree. Release with avl_itDestroyFunc. */
KELVO_API AvlIterator *avl_itCreate(AvlTree *tree);
KELVO_API AvlIterator *avl_itCreateRev(AvlTree *tree);
/* Frees the iterator; null does nothing. */
KELVO_API void avl_itDestroyFunc(AvlIterator *it);
#define avl_itDestroy(it) ((void)(avl_itDestroyFunc(it), (it) = NULL))
/* The value at the iterator, then a step to the next larger (Prev: smaller)
 * value; null at the end, and on every later call. */
KELVO_API void *avl_itNextValue(AvlIterator *it);
KELVO_API void *avl_itPrevValue(AvlIterator *it);
/* New iterator at the same place; the two move independently. */
KELVO_API AvlIterator *avl_itCopy(AvlIterator *it);

KELVO_END_DECLS

#endif
