// Vectors and row-pointer matrices, and the matrix products.
#include "kelvoUtils/mv.h"

#include <cstdint>
#include <type_traits>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

// One counted block of n elements; n = 0 still yields a block so that every
// vector can be freed the same way.
template <typename T>
T *newVector(const char *name, int n) {
  if (n < 0) {
    die("%s: invalid number of elements: %d", name, n);
    return nullptr;
  }
  // A request for zero elements still allocates one, so each vector is freed the same way. The
  // decrement keeps hlr_allocCnt equal to the blocks actually live.
  size_t count = n > 0 ? static_cast<size_t>(n) : 1;
  T *v = static_cast<T *>(hlr_malloc(static_cast<uint64_t>(count) * sizeof(T)));
  if (!v) hlr_allocCnt--;  // the counting form counted the failed attempt
  return v;
}

template <typename T>
T **newMatrix(const char *name, int rows, int cols) {
  if (rows < 0 || cols < 0) {
    die("%s: invalid dimension (%dX%d)", name, rows, cols);
    return nullptr;
  }
  // A matrix is two counted blocks: an array of row pointers and one contiguous block of cells.
  // m[0] is the start of the cell block, which freeMatrix relies on.
  size_t rowCount = rows > 0 ? static_cast<size_t>(rows) : 1;
  size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(cols);  // < 2^62, no overflow
  if (cells == 0) cells = 1;
  // Guards the byte count cells * sizeof(T) against overflowing size_t.
  if (cells > SIZE_MAX / sizeof(T)) {
    die("%s: matrix of %zu elements is too large", name, cells);
    return nullptr;
  }
  T **m = static_cast<T **>(hlr_malloc(static_cast<uint64_t>(rowCount) * sizeof(T *)));
  if (!m) {
    hlr_allocCnt--;  // the counting form counted the failed attempt
    return nullptr;
  }
  T *block = static_cast<T *>(hlr_malloc(static_cast<uint64_t>(cells) * sizeof(T)));
  if (!block) {
    hlr_allocCnt--;
    hlr_free(m);
    return nullptr;
  }
  // Row i starts cols cells after row i - 1. With cols = 0, every row points at the one spare
  // cell.
  for (size_t i = 0; i < rowCount; i++) m[i] = block + i * static_cast<size_t>(cols);
  return m;
}

template <typename T>
void freeMatrix(T **m) {
  if (!m) return;
  // The cell block is found through m[0], so row 0 must not be re-pointed before freeing.
  T *block = m[0];
  hlr_free(block);
  hlr_free(m);
}

// Sum type of a product: int sums wrap around like the machine int instead
// of overflowing into undefined behaviour.
template <typename T>
using SumType = std::conditional_t<std::is_same<T, int>::value, unsigned int, T>;

template <typename T>
void multMM(T **result, T **a, int rowsA, int colsA, T **b, int rowsB, int colsB) {
  if (colsA != rowsB) {
    die("Can not multiply matrix of dimension (%iX%i) with one of dimension (%iX%i).", rowsA, colsA,
        rowsB, colsB);
    return;
  }
  if (rowsA < 0 || colsA < 0 || colsB < 0) {
    die("mv_multMM: invalid dimension (%iX%i) . (%iX%i)", rowsA, colsA, rowsB, colsB);
    return;
  }
  // An empty result has nothing to write, so it returns before the null checks.
  if (rowsA == 0 || colsB == 0) return;
  if (!result || (colsA > 0 && (!a || !b))) {
    die("mv_multMM: null matrix");
    return;
  }
  // Each result row is zeroed before the products are added. result must therefore not share rows
  // with a or b, or inputs would be cleared before they are read.
  for (int i = 0; i < rowsA; i++) {
    T *out = result[i];
    for (int j = 0; j < colsB; j++) out[j] = 0;
    // i-k-j order walks b and the result row by row
    SumType<T> *acc = reinterpret_cast<SumType<T> *>(out);
    for (int k = 0; k < colsA; k++) {
      SumType<T> aik = static_cast<SumType<T>>(a[i][k]);
      const T *bk = b[k];
      for (int j = 0; j < colsB; j++) acc[j] += aik * static_cast<SumType<T>>(bk[j]);
    }
  }
}

template <typename T>
void multDM(T **result, T *d, int n, T **b, int rowsB, int colsB) {
  if (n != rowsB) {
    die("Can not multiply diagonal matrix of dimension (%iX%i) with one of dimension (%iX%i).", n,
        n, rowsB, colsB);
    return;
  }
  if (n <= 0 || colsB <= 0) return;
  if (!result || !d || !b) {
    die("mv_multDM: null argument");
    return;
  }
  // Multiplying by a diagonal matrix scales row i of b by d[i]. Each cell is read before it is
  // written, so result may be b itself.
  for (int i = 0; i < n; i++)
    for (int k = 0; k < colsB; k++)
      result[i][k] =
          static_cast<T>(static_cast<SumType<T>>(d[i]) * static_cast<SumType<T>>(b[i][k]));
}

}  // namespace

extern "C" {

float *mv_vectorF(int n) { return newVector<float>("mv_vectorF", n); }
double *mv_vectorD(int n) { return newVector<double>("mv_vectorD", n); }
int *mv_vectorI(int n) { return newVector<int>("mv_vectorI", n); }
unsigned char *mv_vectorB(int size) { return newVector<unsigned char>("mv_vectorB", size); }

float **mv_matrixF(int rows, int cols) { return newMatrix<float>("mv_matrixF", rows, cols); }
double **mv_matrixD(int rows, int cols) { return newMatrix<double>("mv_matrixD", rows, cols); }
int **mv_matrixI(int rows, int cols) { return newMatrix<int>("mv_matrixI", rows, cols); }
unsigned char **mv_matrixB(int rows, int cols) {
  return newMatrix<unsigned char>("mv_matrixB", rows, cols);
}

void mv_freeVectorF(float *v) { hlr_free(v); }
void mv_freeVectorD(double *v) { hlr_free(v); }
void mv_freeVectorI(int *v) { hlr_free(v); }
void mv_freeVectorB(unsigned char *v) { hlr_free(v); }
void mv_freeMatrixF(float **m) { freeMatrix(m); }
void mv_freeMatrixD(double **m) { freeMatrix(m); }
void mv_freeMatrixI(int **m) { freeMatrix(m); }
void mv_freeMatrixB(unsigned char **m) { freeMatrix(m); }

void mv_dmultMM(double **result, double **a, int rowsA, int colsA, double **b, int rowsB,
                int colsB) {
  multMM(result, a, rowsA, colsA, b, rowsB, colsB);
}
void mv_fmultMM(float **result, float **a, int rowsA, int colsA, float **b, int rowsB, int colsB) {
  multMM(result, a, rowsA, colsA, b, rowsB, colsB);
}
void mv_imultMM(int **result, int **a, int rowsA, int colsA, int **b, int rowsB, int colsB) {
  multMM(result, a, rowsA, colsA, b, rowsB, colsB);
}

void mv_dmultDM(double **result, double *d, int n, double **b, int rowsB, int colsB) {
  multDM(result, d, n, b, rowsB, colsB);
}
void mv_fmultDM(float **result, float *d, int n, float **b, int rowsB, int colsB) {
  multDM(result, d, n, b, rowsB, colsB);
}
void mv_imultDM(int **result, int *d, int n, int **b, int rowsB, int colsB) {
  multDM(result, d, n, b, rowsB, colsB);
}

}  // extern "C"
