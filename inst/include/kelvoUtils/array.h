/* kelvoUtils/array.h - growable arrays of equally sized elements, sorted-array
 * operations and set operations on sorted arrays.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     Array a = arrayCreate(4, int);
 *     int i, pos, key = 25;
 *     for (i = 0; i < 3; i++) arrayPush(a, (i + 1) * 10, int);  // 10 20 30
 *     arrayFindInsert(a, &key, &pos, arrayIntcmp);              // 10 20 25 30, pos 2
 *     for (i = 0; i < arrayMax(a); i++) romsg("%d", arru(a, i, int));
 *     arr(a, 9, int) = 90;   // grows: elements 4..8 are zero, count is 10
 *     arrayDestroy(a);       // a == NULL
 *     return arrayNumber();  // 0: no array left
 *   }
 *
 * Element i lies at byte offset i * elementSize of data. Reading data directly
 * below count is the usual unchecked access. The array copies elements
 * byte-wise and never frees what they point to.
 *
 * Storage slots from count up to capacity are zero after creation, after
 * arrayClear and after every growth; arrayRemove, arrayRemoveD and uArrPop
 * shorten count without clearing the freed slot.
 *
 * Any call that may grow an array (uArray past capacity, arrayFindInsert,
 * arrayMove into it, arrayUniq appending to dups) moves its storage: element
 * pointers taken earlier are then invalid.
 *
 * Failures are reported through die(); the array is then left as it was.
 * Arrays keep their own count of live arrays (arrayNumber) and do not touch
 * hlr_allocCnt; a leak check at the end of a run looks at both.
 */
#ifndef KELVOUTILS_ARRAY_H
#define KELVOUTILS_ARRAY_H

#include <stddef.h>

#include "api.h"

KELVO_BEGIN_DECLS

typedef struct ArrayStruct {
  char *data;      /* capacity * elementSize bytes */
  int capacity;    /* element slots allocated, at least 1 */
  int elementSize; /* bytes per element, greater than 0 */
  int count;       /* elements in use, 0..capacity */
} * Array;

/* An array of owned zero-terminated strings (its functions live in text.h). */
typedef Array Texta;

/* qsort-style comparison: two pointers to elements (or to a key laid out as
 * an element); negative, zero or positive. */
typedef int (*ArrayCompareFunc)(const void *a, const void *b);

/* New empty array with zeroed storage for capacity elements (a capacity of
 * 0 or less is taken as 1). Null on failure ("negative size %d in
 * uArrayCreate" for elementSize <= 0). Release with uArrayDestroy. */
KELVO_API Array uArrayCreate(int capacity, int elementSize);
/* Frees storage and record; null does nothing. */
KELVO_API void uArrayDestroy(Array a);
/* Zeroes all capacity slots and sets count to 0. */
KELVO_API void arrayClear(Array a);
/* Number of live arrays (created and not yet destroyed). */
KELVO_API int arrayNumber(void);

/* Pointer to element index, growing the array as needed: an index at or past
 * count sets count to index + 1 (slots beyond the old storage are zero).
 * Capacity doubles up to 1048575 slots and then grows by 1048576 slots.
 * On failure (negative index, byte size past INT_MAX, no memory) returns a
 * pointer to a zeroed module-owned scratch element, so that the typed macros
 * below never dereference null; the array is unchanged. Null for a null
 * array. */
KELVO_API void *uArray(Array a, int index);
/* Pointer to element index, which must be in 0..count-1 ("array index %d
 * out of bounds [0,%d]"); on failure the scratch element as for uArray. */
KELVO_API void *uArrCheck(Array a, int index);
/* Removes the last element and returns a pointer to it, valid until the
 * array next grows. Empty array: "stackPop: empty stack", scratch element. */
KELVO_API void *uArrPop(Array a);

/* New array with the same elements, capacity count (at least 1); null for a
 * null input. */
KELVO_API Array arrayCopy(Array a);
/* Moves elements start..end (inclusive) out of from, appending them to to
 * when it is not null; from's vacated tail slots are zeroed. */
KELVO_API void arrayMove(Array from, int start, int end, Array to);
/* Removes adjacent byte-wise duplicates. */
KELVO_API void arrayByteUniq(Array a);
/* Removes runs of elements equal under cmp, keeping the first of each run;
 * the dropped ones are appended to dups when it is not null. Sort first. */
KELVO_API void arrayUniq(Array a, Array dups, ArrayCompareFunc cmp);
/* qsort by cmp. */
KELVO_API void arraySort(Array a, ArrayCompareFunc cmp);

/* Binary search of a sorted array, cmp(key, element). Returns 1 and the
 * position of an equal element (any one of several), or 0 and the index of
 * the last element sorting before key (-1 if none). pos may be null. */
KELVO_API int arrayFind(Array a, const void *key, int *pos, ArrayCompareFunc cmp);
/* Inserts a copy of elem into the sorted array at its place and returns 1,
 * or returns 0 when an equal element is already there; pos (may be null)
 * receives the position of the inserted or equal element. */
KELVO_API int arrayFindInsert(Array a, const void *elem, int *pos, ArrayCompareFunc cmp);
/* Removes one element equal to key from the sorted array: 1, else 0. */
KELVO_API int arrayRemove(Array a, const void *key, ArrayCompareFunc cmp);
/* Removes element index: 1, or 0 when index is not below count. A negative
 * index fails ("array: referencing element %d < 0") and changes nothing. */
KELVO_API int arrayRemoveD(Array a, int index);

/* New arrays from sorted inputs; the caller destroys them. Null on failure. */
/* Elements of a that also occur in b. */
KELVO_API Array arrayIntersect(Array a, Array b, ArrayCompareFunc cmp);
/* All elements of a then b, sorted (inputs need not be sorted). */
KELVO_API Array arrayMerge(Array a, Array b, ArrayCompareFunc cmp);
/* arrayMerge, then arrayUniq. */
KELVO_API Array arrayUnion(Array a, Array b, ArrayCompareFunc cmp);
/* Elements of a not matched in b (each element of b cancels at most one
 * equal element of a); b null gives a copy of a. */
KELVO_API Array arrayMinus(Array a, Array b, ArrayCompareFunc cmp);

/* Comparisons for the operations above. */
KELVO_API int arrayStrcmp(const void *a, const void *b);  /* char * elements, strcmp */
KELVO_API int arrayStrcmp2(const void *a, const void *b); /* case-insensitive, then strcmp */
KELVO_API int arrayIntcmp(const void *a, const void *b);  /* int: -1, 0, 1 */
/* float / double: 0 equal, -1 first smaller, 1 greater or either NaN */
KELVO_API int arrayFloatcmp(const void *a, const void *b);
KELVO_API int arrayDoublecmp(const void *a, const void *b);

/* Typed forms. */
#define arrayCreate(n, type) uArrayCreate((n), (int)sizeof(type))
/* Destroys the array and sets the variable to null. */
#define arrayDestroy(a) ((void)(uArrayDestroy(a), (a) = NULL))
#define arrayMax(a) ((a)->count)
/* Growing access: an lvalue / a pointer. */
#define arr(a, i, type) (*(type *)uArray((a), (i)))
#define arrp(a, i, type) ((type *)uArray((a), (i)))
/* Checked access (index below count). */
#define arrc(a, i, type) (*(type *)uArrCheck((a), (i)))
#define arrpc(a, i, type) ((type *)uArrCheck((a), (i)))
/* Unchecked access (index below count, not verified). */
#define arru(a, i, type) (((type *)((a)->data))[i])
#define arrpu(a, i, type) (((type *)((a)->data)) + (i))
/* Appends elem; removes and yields the last element; the last element. */
#define arrayPush(a, elem, type) (*(type *)uArray((a), (a)->count) = (elem))
#define arrayPop(a, type) (*(type *)uArrPop(a))
#define arrayLast(a, type) (*(type *)uArrCheck((a), (a)->count - 1))

KELVO_END_DECLS

#endif
