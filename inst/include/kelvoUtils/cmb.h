/* kelvoUtils/cmb.h - factorials, binomial coefficients and an enumerator of
 * all k-subsets of {0, ..., n - 1} in lexicographic order.
 *
 *   #include <kelvoUtils.h>
 *
 *   int *comb;
 *   cmb_combInit(4, 2);
 *   while (cmb_combNext(&comb))           // {0,1} {0,2} {0,3} {1,2} {1,3} {2,3}
 *     romsg("%d %d", comb[0], comb[1]);
 *   double f = cmb_factorial(5);          // 120
 *   int c = cmb_NtiefK(6, 3);             // 20
 *
 * Module state (one thread): the enumerator keeps one combination buffer, so
 * only one enumeration runs at a time; a new cmb_combInit ends the last one.
 */
#ifndef KELVOUTILS_CMB_H
#define KELVOUTILS_CMB_H

#include "api.h"

KELVO_BEGIN_DECLS

/* n! as a double; 1 for n < 2, +inf above 170. */
KELVO_API double cmb_factorial(int n);

/* Binomial coefficient C(n, k), exact while it fits in an int; 0 when k < 0
 * or k > n. A value above INT_MAX gives INT_MAX. A negative n fails with
 * "cmb_NtiefK: invalid n: %d" (0). */
KELVO_API int cmb_NtiefK(int n, int k);

/* Starts an enumeration of the k-subsets of {0, ..., n - 1} and returns the
 * module-owned combination buffer (k entries and the sentinel n behind them).
 * k > n gives an enumeration without combinations: nothing is allocated and
 * the result is null, which is no failure. A negative n or k fails
 * with "cmb_combInit: invalid arguments n=%d k=%d" and returns null; the
 * next cmb_combNext then gives 0. */
KELVO_API int *cmb_combInit(int n, int k);

/* Next combination: returns 1 and points *comb at k ascending ints (the
 * first call delivers {0, ..., k - 1}; k = 0 delivers one empty
 * combination), or returns 0, sets *comb to null and frees the buffer when
 * all were delivered or no enumeration runs. The buffer is valid until the
 * next call. A null comb fails with "cmb_combNext: null argument" (0). */
KELVO_API int cmb_combNext(int **comb);

KELVO_END_DECLS

#endif
