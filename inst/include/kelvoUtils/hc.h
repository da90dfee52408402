/* kelvoUtils/hc.h - agglomerative hierarchical clustering of n objects from
 * a distance matrix, with seven linkage rules; every merge is handed to a
 * registered callback.
 *
 *   #include <kelvoUtils.h>
 *
 *   static int onMerge(int step, const char *members, int left, int right,
 *                      const char *again) {
 *     romsg("step %d: %s (children %d, %d)", step, members, left, right);
 *     return 1;                              // 0 would stop the run
 *   }
 *
 *   int main(void) {
 *     double **d = mv_matrixD(4, 4);         // upper triangle: d[i][j], i < j
 *     d[0][1] = 1; d[2][3] = 2;
 *     d[0][2] = d[0][3] = d[1][2] = d[1][3] = 10;
 *     hc_register_returnCluster(onMerge);
 *     hc_run(d, 4, HC_SINGLE);               // "1200", "0012", "1122"
 *     mv_freeMatrixDNull(d);
 *     return 0;
 *   }
 *
 * The membership string of a step has one character per object: '1' for the
 * members of the left part, '2' for the right part, '0' for the others. The
 * left part is the one holding the lower object index. A child is the step
 * that formed that part, or -1 for a single object.
 * Module state (one thread): the callback.
 */
#ifndef KELVOUTILS_HC_H
#define KELVOUTILS_HC_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Linkage rules of hc_run. Centroid, median and Ward's rule assume squared
 * Euclidean distances. */
enum {
  HC_SINGLE = 0,   /* min(dik, djk) */
  HC_COMPLETE = 1, /* max(dik, djk) */
  HC_WPGMA = 2,    /* (dik + djk) / 2 */
  HC_UPGMA = 3,    /* size-weighted mean */
  HC_MEDIAN = 4,   /* (dik + djk) / 2 - dij / 4 */
  HC_CENTROID = 5, /* size-weighted mean - ni nj dij / (ni + nj)^2 */
  HC_WARD = 6      /* ((ni+nk) dik + (nj+nk) djk - nk dij) / (ni + nj + nk) */
};

/* Called once per merge with the step index (from 0), the membership string
 * (owned by the run, valid during the call; passed twice), and the child
 * steps of the left and the right part. Returning 0 stops the run. */
typedef int (*HcReturnClusterFunc)(int step, const char *membership, int left, int right,
                                   const char *membership2);

/* Registers (replaces) the callback; null removes it. */
KELVO_API void hc_register_returnCluster(HcReturnClusterFunc f);

/* Clusters n objects. Only the upper triangle d[i][j], i < j, is read, and it
 * is overwritten with the updated distances. Each step merges the closest
 * pair of clusters (ties: the first pair with i, then j ascending) and keeps
 * the lower index for the merged cluster; pairs at 1.7976931348623157e+308
 * (DBL_MAX) or NaN are never merged, so the run may end early. Without a
 * callback it fails with "hc_run: returnCluster function not registered" and
 * runs without calling back. An unknown method warns "hc_run: unknown
 * method %d: distances are not updated" and runs so. A null d or a negative
 * n fails with "hc_run: invalid input". */
KELVO_API void hc_run(double **d, int n, int method);

KELVO_END_DECLS

#endif
