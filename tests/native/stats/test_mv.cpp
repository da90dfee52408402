/*
 * Checks the mv allocators, which hand out each matrix as an element block plus an array of row
 * pointers into it, by watching the allocation counter hlr_allocCnt. It then checks the matrix
 * products for double, float and int elements, including an empty inner dimension and the refusal
 * of mismatched shapes, which leaves the result matrix unchanged.
 */
#include <string>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class MvTest : public kelvo_test::BalancedTest {};

TEST_F(MvTest, MatrixRowsPointIntoOneBlock) {
  int before = hlr_allocCnt;
  double **m = mv_matrixD(3, 4);
  ASSERT_NE(m, nullptr);
  // One matrix counts as two allocations: the element block and the row-pointer array.
  EXPECT_EQ(hlr_allocCnt, before + 2);
  EXPECT_EQ(m[1], m[0] + 4);
  EXPECT_EQ(m[2], m[0] + 8);
  // The rows are contiguous, so walking m[0] over all 12 elements reaches m[2][3].
  for (int i = 0; i < 12; i++) m[0][i] = i;  // the whole block is usable
  EXPECT_EQ(m[2][3], 11.0);
  mv_freeMatrixDNull(m);
  // The Null variant also sets the caller's pointer to nullptr.
  EXPECT_EQ(m, nullptr);

  unsigned char **bytes = mv_matrixB(2, 5);
  EXPECT_EQ(bytes[1], bytes[0] + 5);
  mv_freeMatrixB(bytes);
  int *v = mv_vectorI(7);
  // m and bytes are both freed by now, so only v is still counted.
  EXPECT_EQ(hlr_allocCnt, before + 1);
  mv_freeVectorINull(v);
  // Freeing nullptr is accepted.
  mv_freeVectorD(nullptr);
  mv_freeMatrixF(nullptr);
}

TEST_F(MvTest, EmptyShapesAreValidAndNegativeOnesFail) {
  float **empty = mv_matrixF(0, 3);
  double *none = mv_vectorD(0);
  // Zero-sized shapes still give non-null allocations, which have to be freed like any other.
  EXPECT_NE(empty, nullptr);
  EXPECT_NE(none, nullptr);
  mv_freeMatrixF(empty);
  mv_freeVectorD(none);

  // bad starts non-null so that the nullptr check proves the failing call wrote its result.
  double **bad = reinterpret_cast<double **>(1);
  EXPECT_EQ(captureErr([&] { bad = mv_matrixD(-1, 3); }),
            "PROBLEM: mv_matrixD: invalid dimension (-1X3)\n");
  EXPECT_EQ(bad, nullptr);
  int *badVector = reinterpret_cast<int *>(1);
  EXPECT_EQ(captureErr([&] { badVector = mv_vectorI(-2); }),
            "PROBLEM: mv_vectorI: invalid number of elements: -2\n");
  EXPECT_EQ(badVector, nullptr);
}

TEST_F(MvTest, ProductsInEveryElementType) {
  double **a = mv_matrixD(2, 3), **b = mv_matrixD(3, 2), **c = mv_matrixD(2, 2);
  for (int i = 0; i < 6; i++) a[0][i] = b[0][i] = i + 1;
  mv_dmultMM(c, a, 2, 3, b, 3, 2);
  // Row (1, 2, 3) times column (1, 3, 5) gives 1 + 6 + 15 = 22; row (4, 5, 6) times column (2, 4,
  // 6) gives 8 + 20 + 36 = 64.
  EXPECT_EQ(c[0][0], 22);
  EXPECT_EQ(c[0][1], 28);
  EXPECT_EQ(c[1][0], 49);
  EXPECT_EQ(c[1][1], 64);

  float **fa = mv_matrixF(1, 2), **fb = mv_matrixF(2, 1), **fc = mv_matrixF(1, 1);
  fa[0][0] = 0.5f, fa[0][1] = 2.0f, fb[0][0] = 4.0f, fb[1][0] = 0.25f;
  mv_fmultMM(fc, fa, 1, 2, fb, 2, 1);
  EXPECT_FLOAT_EQ(fc[0][0], 2.5f);

  int **ia = mv_matrixI(2, 2), **ic = mv_matrixI(2, 2);
  ia[0][0] = 1, ia[0][1] = 2, ia[1][0] = 3, ia[1][1] = 4;
  mv_imultMM(ic, ia, 2, 2, ia, 2, 2);
  EXPECT_EQ(ic[0][0], 7);
  EXPECT_EQ(ic[1][1], 22);
  int d[] = {2, -1};
  // Multiplying by diag(2, -1) scales row 0 by 2, giving (2, 4), and row 1 by -1, giving (-3, -4).
  mv_imultDM(ic, d, 2, ia, 2, 2);
  EXPECT_EQ(ic[0][1], 4);
  EXPECT_EQ(ic[1][0], -3);

  // no inner dimension: all zeros
  c[0][0] = c[1][1] = 99;
  // With an inner dimension of 0 each sum is empty, so earlier values such as 99 are overwritten
  // with 0.
  mv_dmultMM(c, a, 2, 0, b, 0, 2);
  EXPECT_EQ(c[0][0], 0);
  EXPECT_EQ(c[1][1], 0);

  mv_freeMatrixD(a), mv_freeMatrixD(b), mv_freeMatrixD(c);
  mv_freeMatrixF(fa), mv_freeMatrixF(fb), mv_freeMatrixF(fc);
  mv_freeMatrixI(ia), mv_freeMatrixI(ic);
}

TEST_F(MvTest, MismatchedDimensionsFailWithoutTouchingTheResult) {
  double **a = mv_matrixD(2, 3), **c = mv_matrixD(3, 3);
  for (int i = 0; i < 9; i++) c[0][i] = 7;
  for (int i = 0; i < 6; i++) a[0][i] = 1;
  EXPECT_EQ(captureErr([&] { mv_dmultMM(c, a, 2, 3, a, 2, 3); }),
            "PROBLEM: Can not multiply matrix of dimension (2X3) with one of dimension (2X3).\n");
  double d[] = {1, 2, 3};
  EXPECT_EQ(captureErr([&] { mv_dmultDM(c, d, 3, a, 2, 3); }),
            "PROBLEM: Can not multiply diagonal matrix of dimension (3X3) with one of dimension "
            "(2X3).\n");
  // Neither refused product wrote to c.
  for (int i = 0; i < 9; i++) EXPECT_EQ(c[0][i], 7);
  mv_freeMatrixD(a);
  mv_freeMatrixD(c);
}

}  // namespace
