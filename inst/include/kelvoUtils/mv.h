/* kelvoUtils/mv.h - vectors and row-pointer matrices of float, double, int and
 * byte elements, and dense and diagonal matrix products.
 *
 * A matrix is an array of row pointers into one contiguous block: m[i][j] is
 * element (i, j) and m[0] is the block itself, so a whole matrix can be
 * handed to code that wants a flat array. Contents are not initialised.
 * Every vector is one counted allocation (hlr_allocCnt), every matrix two.
 *
 *   #include <kelvoUtils.h>
 *
 *   double **a = mv_matrixD(2, 3), **b = mv_matrixD(3, 2), **c = mv_matrixD(2, 2);
 *   for (int i = 0; i < 6; i++) a[0][i] = b[0][i] = i + 1;
 *   mv_dmultMM(c, a, 2, 3, b, 3, 2);      // c = a . b = {{22, 28}, {49, 64}}
 *   mv_freeMatrixDNull(a);
 *   mv_freeMatrixDNull(b);
 *   mv_freeMatrixDNull(c);
 */
#ifndef KELVOUTILS_MV_H
#define KELVOUTILS_MV_H

#include <stddef.h>

#include "api.h"

KELVO_BEGIN_DECLS

/* New vector of n elements (mv_vectorB: n bytes), owned by the caller and
 * released with the matching mv_freeVector*. A negative n, or a size that
 * does not fit in memory, fails and returns null. n = 0 gives a valid
 * vector that holds no element. */
KELVO_API float *mv_vectorF(int n);
KELVO_API double *mv_vectorD(int n);
KELVO_API int *mv_vectorI(int n);
KELVO_API unsigned char *mv_vectorB(int size);

/* New rows x cols matrix, row i starting at element i*cols of one block;
 * released with the matching mv_freeMatrix*. Negative sizes fail (null). */
KELVO_API float **mv_matrixF(int rows, int cols);
KELVO_API double **mv_matrixD(int rows, int cols);
KELVO_API int **mv_matrixI(int rows, int cols);
KELVO_API unsigned char **mv_matrixB(int rows, int cols);

/* Release a vector or a matrix; null is ignored. */
KELVO_API void mv_freeVectorF(float *v);
KELVO_API void mv_freeVectorD(double *v);
KELVO_API void mv_freeVectorI(int *v);
KELVO_API void mv_freeVectorB(unsigned char *v);
KELVO_API void mv_freeMatrixF(float **m);
KELVO_API void mv_freeMatrixD(double **m);
KELVO_API void mv_freeMatrixI(int **m);
KELVO_API void mv_freeMatrixB(unsigned char **m);

/* Release and set the variable to null. */
#define mv_freeVectorFNull(v) (mv_freeVectorF(v), (v) = NULL)
#define mv_freeVectorDNull(v) (mv_freeVectorD(v), (v) = NULL)
#define mv_freeVectorINull(v) (mv_freeVectorI(v), (v) = NULL)
#define mv_freeVectorBNull(v) (mv_freeVectorB(v), (v) = NULL)
#define mv_freeMatrixFNull(m) (mv_freeMatrixF(m), (m) = NULL)
#define mv_freeMatrixDNull(m) (mv_freeMatrixD(m), (m) = NULL)
#define mv_freeMatrixINull(m) (mv_freeMatrixI(m), (m) = NULL)
#define mv_freeMatrixBNull(m) (mv_freeMatrixB(m), (m) = NULL)

/* result (rowsA x colsB, caller-allocated, distinct from a and b) = a . b,
 * summed in the element type; colsA = 0 gives all zeros. colsA != rowsB
 * fails with "Can not multiply matrix of dimension (%iX%i) with one of
 * dimension (%iX%i)." and leaves result untouched. */
KELVO_API void mv_dmultMM(double **result, double **a, int rowsA, int colsA, double **b, int rowsB,
                          int colsB);
KELVO_API void mv_fmultMM(float **result, float **a, int rowsA, int colsA, float **b, int rowsB,
                          int colsB);
KELVO_API void mv_imultMM(int **result, int **a, int rowsA, int colsA, int **b, int rowsB,
                          int colsB);

/* result[i][k] = d[i] * b[i][k], i.e. diag(d) . b, for a caller-allocated
 * n x colsB result. n != rowsB fails with "Can not multiply diagonal matrix
 * of dimension (%iX%i) with one of dimension (%iX%i)." */
KELVO_API void mv_dmultDM(double **result, double *d, int n, double **b, int rowsB, int colsB);
KELVO_API void mv_fmultDM(float **result, float *d, int n, float **b, int rowsB, int colsB);
KELVO_API void mv_imultDM(int **result, int *d, int n, int **b, int rowsB, int colsB);

KELVO_END_DECLS

#endif
