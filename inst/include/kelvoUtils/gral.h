/* kelvoUtils/gral.h - all-pairs shortest paths (Floyd-Warshall) on one
 * module-owned square matrix of float edge lengths.
 *
 *   #include <kelvoUtils.h>
 *
 *   gral_spInit(3);                // no edges: every entry is -1
 *   gral_matDiagonalSet(0);
 *   gral_spSet(0, 1, 1);
 *   gral_spSet(1, 2, 2);
 *   gral_spCompute();
 *   float d = gral_sp(0, 2);       // 3; gral_sp(2, 0) stays -1 (directed)
 *   gral_spDeInit();
 *
 * Entry [i][j] is the length of the edge or path from i to j; -1 means no
 * connection. Nodes are 0 .. n - 1; an index outside that range (also
 * before gral_spInit or after gral_spDeInit, when n is 0) fails with
 * "<function>: index out of range: %d %d" and changes nothing.
 * Module state (one thread): the matrix.
 */
#ifndef KELVOUTILS_GRAL_H
#define KELVOUTILS_GRAL_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Creates the n x n matrix with every entry -1, releasing a previous one.
 * A negative n fails with "gral_spInit: invalid number of nodes: %d". */
KELVO_API void gral_spInit(int n);
/* Sets entry [i][j]. */
KELVO_API void gral_spSet(int i, int j, float length);
/* Entry [i][j]; -1 on failure. */
KELVO_API float gral_sp(int i, int j);
/* Number of nodes (0 without a matrix). */
KELVO_API int gral_spNGet(void);
/* Sets every diagonal entry to v (0 for the usual meaning of a path). */
KELVO_API void gral_matDiagonalSet(float v);
/* Makes the graph undirected: every entry other than -1 whose mirror is -1
 * is copied to the mirror. */
KELVO_API void gral_matUndirected(void);
/* Replaces every entry by the length of the shortest directed path (O(n^3));
 * the diagonal takes part like any other entry. */
KELVO_API void gral_spCompute(void);
/* The largest entry above 0, its row and column into *i and *j (either may
 * be null); the first in row-major order among equal ones. 0 with the
 * outputs untouched when no entry is above 0. */
KELVO_API float gral_spMaxDistGet(int *i, int *j);
/* Releases the matrix; n becomes 0. */
KELVO_API void gral_spDeInit(void);

KELVO_END_DECLS

#endif
