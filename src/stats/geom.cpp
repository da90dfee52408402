// 3D vector geometry, 4 x 4 matrices and the weighted superposition of two
// point sets.
#include "kelvoUtils/geom.h"

#include <algorithm>
#include <cmath>

#include "kelvoUtils/log.h"
#include "kelvoUtils/mv.h"
#include "kelvoUtils/rcp.h"

namespace {

// Degrees in one radian (180 / pi). It turns the radians from acos and atan2 into degrees, and
// geom_rotateAbout divides by it to turn degrees back into radians.
constexpr float kDegreesPerRadian = 57.29578f;

inline double dot3(const double *a, const double *b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void cross3(const double *a, const double *b, double *out) {
  double x = a[1] * b[2] - a[2] * b[1];
  double y = a[2] * b[0] - a[0] * b[2];
  double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x, out[1] = y, out[2] = z;
}

// Widens both floats to double before subtracting, so the dot and cross products built on the
// difference run in double precision.
inline void diff3(const float *a, const float *b, double *out) {
  for (int i = 0; i < 3; i++) out[i] = static_cast<double>(a[i]) - b[i];
}

// Unit vector of v, or v itself when it is the zero vector.
inline void unit3(double *v) {
  double length = std::sqrt(dot3(v, v));
  if (length > 0)
    for (int i = 0; i < 3; i++) v[i] /= length;
}

// LU decomposition of a (row-major 4 x 4, in place) with partial pivoting on
// row-scaled values; rows[j] is the row swapped with j in step j.
void luDecompose(double a[4][4], int rows[4]) {
  // Implicit pivoting: scale[i] is 1 over the largest magnitude in row i. Pivots are then compared
  // by their size relative to their own row, not by raw size. An all-zero row only logs a message
  // and keeps scale 1, so the decomposition goes on.
  double scale[4];
  for (int i = 0; i < 4; i++) {
    double largest = 0;
    for (int j = 0; j < 4; j++) largest = std::max(largest, std::fabs(a[i][j]));
    if (largest == 0) {
      romsg("Singular matrix");
      largest = 1;  // go on with the row unscaled
    }
    scale[i] = 1 / largest;
  }
  // Crout order, column by column. Entries above the diagonal become U, and entries on and below
  // it are first reduced and then searched for the best pivot. Each step uses only columns
  // finished earlier.
  for (int j = 0; j < 4; j++) {
    for (int i = 0; i < j; i++) {
      double sum = a[i][j];
      for (int k = 0; k < i; k++) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double best = -1;
    int pivot = j;
    for (int i = j; i < 4; i++) {
      double sum = a[i][j];
      for (int k = 0; k < j; k++) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      double merit = scale[i] * std::fabs(sum);
      if (merit > best) best = merit, pivot = i;
    }
    if (pivot != j) {
      for (int k = 0; k < 4; k++) std::swap(a[pivot][k], a[j][k]);
      // After the swap, the row that was at j sits at pivot. Its scale moves with it so later
      // pivot searches still compare it correctly. scale[j] is not read again.
      scale[pivot] = scale[j];
    }
    rows[j] = pivot;
    // A zero pivot becomes 1e-20, so the division below never divides by zero. A singular matrix
    // then yields very large entries instead of stopping.
    if (a[j][j] == 0) a[j][j] = 1e-20;
    // These quotients are the multipliers of L. L's unit diagonal is not stored, so L and U share
    // the one array.
    for (int i = j + 1; i < 4; i++) a[i][j] /= a[j][j];
  }
}

// Solves LU x = b in place for the decomposition above.
void luSolve(const double a[4][4], const int rows[4], double b[4]) {
  // Forward pass. Swap i is applied in the same order as in the decomposition. rows[i] is never
  // below i, so the entry swapped in has not been reduced yet. The unit diagonal of L means no
  // division is needed here.
  for (int i = 0; i < 4; i++) {
    std::swap(b[i], b[rows[i]]);
    for (int k = 0; k < i; k++) b[i] -= a[i][k] * b[k];
  }
  // Back substitution through U, from the last row up. This uses the entries already solved below
  // row i.
  for (int i = 3; i >= 0; i--) {
    for (int k = i + 1; k < 4; k++) b[i] -= a[i][k] * b[k];
    b[i] /= a[i][i];
  }
}

}  // namespace

extern "C" {

void geom_diff(const float *a, const float *b, float *out) {
  for (int i = 0; i < 3; i++) out[i] = a[i] - b[i];
}

float geom_dot(const float *a, const float *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void geom_cross(const float *a, const float *b, float *out) {
  float x = a[1] * b[2] - a[2] * b[1];
  float y = a[2] * b[0] - a[0] * b[2];
  float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x, out[1] = y, out[2] = z;
}

// Normalises v in place and returns its old length. A zero or NaN squared length fails the test,
// returns 0 and leaves v unchanged.
float geom_norm(float *v) {
  float squared = geom_dot(v, v);
  if (!(squared > 0)) return 0;
  float length = std::sqrt(squared);
  for (int i = 0; i < 3; i++) v[i] /= length;
  return length;
}

float geom_distsq(const float *a, const float *b) {
  float d[3];
  geom_diff(a, b, d);
  return geom_dot(d, d);
}

float geom_distance(const float *a, const float *b) { return std::sqrt(geom_distsq(a, b)); }

// Angle at vertex b between the rays to a and c, in degrees from 0 to 180. For example, a =
// (1,0,0), b = origin and c = (0,1,0) give 90. If a or c coincides with b, the zero vector gives a
// cosine of 0 and so 90.
float geom_bondAngle(const float *a, const float *b, const float *c) {
  double u[3], v[3];
  diff3(a, b, u);
  diff3(c, b, v);
  unit3(u);
  unit3(v);
  // rounding can push the cosine of nearly straight angles just past +-1
  double cosine = std::clamp(dot3(u, v), -1.0, 1.0);
  return static_cast<float>(std::acos(cosine)) * kDegreesPerRadian;
}

// Cosine of the angle between a - b and c - d. It returns 0 when either vector has zero length or
// the product is NaN.
float geom_cosAngle(const float *a, const float *b, const float *c, const float *d) {
  double u[3], v[3];
  diff3(a, b, u);
  diff3(c, d, v);
  double product = dot3(u, u) * dot3(v, v);
  if (!(product > 0)) return 0;
  return static_cast<float>(dot3(v, u) / std::sqrt(product));
}

// Torsion of a-b-c-d about the axis v = b - c, in degrees. n1 and n2 are the normals of the two
// planes through that axis. j and l are n1's components along n2 and along v x n2, so atan2 places
// the angle in the full circle. 360 is returned when c and d lie on one line with b, or when a
// lies on that axis.
float geom_dihedralAngle(const float *a, const float *b, const float *c, const float *d) {
  double v[3], dc[3], ab[3], n1[3], n2[3], vn2[3];
  diff3(b, c, v);
  diff3(d, c, dc);
  diff3(a, b, ab);
  cross3(v, dc, n2);
  cross3(v, ab, n1);
  cross3(v, n2, vn2);
  double n2sq = dot3(n2, n2), vn2sq = dot3(vn2, vn2);
  if (!(n2sq > 0) || !(vn2sq > 0)) return 360;
  double j = dot3(n1, n2) / std::sqrt(n2sq);
  double l = dot3(vn2, n1) / std::sqrt(vn2sq);
  if (j == 0 && l == 0) return 360;
  float angle = static_cast<float>(std::atan2(l, j)) * kDegreesPerRadian;
  // atan2 gives (-180, 180], but the float conversion can round to exactly -180; that case is
  // reported as 180.
  return angle <= -180 ? 180 : angle;  // keep the range half-open at -180
}

// Rotates p in place about the axis u through the origin by angle degrees, right-handed. The
// matrix is the axis-angle (Rodrigues) form, which is a rotation only when u has unit length.
// Every component is computed into q before p is overwritten.
void geom_rotateAbout(const float *u, float angle, float *p) {
  double radians = angle / kDegreesPerRadian;
  double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
  double x = u[0], y = u[1], z = u[2];
  double r[3][3] = {{(1 - x * x) * c + x * x, x * y * t - z * s, x * z * t + y * s},
                    {x * y * t + z * s, (1 - y * y) * c + y * y, y * z * t - x * s},
                    {x * z * t - y * s, y * z * t + x * s, (1 - z * z) * c + z * z}};
  double q[3];
  for (int i = 0; i < 3; i++) q[i] = r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2];
  for (int i = 0; i < 3; i++) p[i] = static_cast<float>(q[i]);
}

// Row-major product C = A B. It is built in a local buffer and copied at the end, so C may be the
// same array as A or B.
void geom_matMult4x4(const float *A, const float *B, float *C) {
  float product[16];
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      float sum = 0;
      for (int k = 0; k < 4; k++) sum += A[i * 4 + k] * B[k * 4 + j];
      product[i * 4 + j] = sum;
    }
  std::copy(product, product + 16, C);
}

void geom_matId4x4(float *M) {
  // In a row-major 4 x 4 the diagonal sits at indices 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; i++) M[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// Inverts by solving LU x = e_col for each unit column e_col and writing x into that column of
// out. M is copied into lu first, so out may be M itself.
void geom_matInv4x4(float *out, const float *M) {
  double lu[4][4];
  for (int i = 0; i < 16; i++) lu[i / 4][i % 4] = M[i];
  int rows[4];
  luDecompose(lu, rows);
  for (int col = 0; col < 4; col++) {
    double b[4] = {0, 0, 0, 0};
    b[col] = 1;
    luSolve(lu, rows, b);
    for (int i = 0; i < 4; i++) out[i * 4 + col] = static_cast<float>(b[i]);
  }
}

// Weighted superposition of the points y onto x. xc and yc receive the weighted centres and U
// receives a 3 x 3 row-major matrix. The return value is the weighted root-mean-square distance
// between the centred x and U applied to the centred y. It returns -1, leaving U unwritten, on a
// degenerate or collinear set, on a non-positive residual, or when allocation fails.
float geom_kabschRBM(int n, float **x, float **y, const float *w, float *xc, float *U, float *yc) {
  if (n < 1 || !x || !y || !w || !xc || !U || !yc) {
    die("geom_kabschRBM: invalid input");
    return -1;
  }
  double total = 0, cx[3] = {0, 0, 0}, cy[3] = {0, 0, 0}, sx = 0, sy = 0;
  for (int i = 0; i < n; i++) {
    if (!x[i] || !y[i]) {
      die("geom_kabschRBM: invalid input");
      return -1;
    }
    total += w[i];
    for (int a = 0; a < 3; a++) {
      cx[a] += w[i] * x[i][a];
      cy[a] += w[i] * y[i][a];
      sx += w[i] * x[i][a] * x[i][a];
      sy += w[i] * y[i][a] * y[i][a];
    }
  }
  if (!(total > 0)) {
    die("geom_kabschRBM: invalid input");
    return -1;
  }
  for (int a = 0; a < 3; a++) {
    cx[a] /= total, cy[a] /= total;
    xc[a] = static_cast<float>(cx[a]);
    yc[a] = static_cast<float>(cy[a]);
  }
  // spreads about the centres; values lost in rounding count as 0
  double tolerance = std::sqrt(n * 1e-13);
  sx = sx / total - dot3(cx, cx);
  sy = sy / total - dot3(cy, cy);
  if (sx < dot3(cx, cx) * tolerance) sx = 0;
  if (sy < dot3(cy, cy) * tolerance) sy = 0;

  // Weighted cross-covariance of the centred sets: r[a][b] is the mean of x_a times y_b.
  float r[3][3] = {};
  for (int a = 0; a < 3; a++)
    for (int b = 0; b < 3; b++) {
      double sum = 0;
      for (int i = 0; i < n; i++) sum += w[i] * (x[i][a] - cx[a]) * (y[i][b] - cy[b]);
      r[a][b] = static_cast<float>(sum / total);
    }

  double **rtr = mv_matrixD(3, 3);
  double *eigenvalues = mv_vectorD(3), *offDiagonal = mv_vectorD(3);
  float result = -1;
  if (rtr && eigenvalues && offDiagonal) {
    for (int a = 0; a < 3; a++)
      for (int b = 0; b < 3; b++) {
        double sum = 0;
        for (int k = 0; k < 3; k++) sum += static_cast<double>(r[k][a]) * r[k][b];
        rtr[a][b] = sum;
      }
    // Eigen-decomposition of R^T R. Each eigenvector a_k is a right singular vector of R, and its
    // eigenvalue mu_k is the squared singular value.
    rcp_tred2(rtr, 3, eigenvalues, offDiagonal);
    rcp_tqli(eigenvalues, offDiagonal, 3, rtr);  // eigenvector k in column k
    int order[3] = {0, 1, 2};
    // Largest eigenvalues first, so av[0] and av[1] are the two best-determined directions.
    std::sort(order, order + 3, [&](int p, int q) { return eigenvalues[p] > eigenvalues[q]; });
    double mu1 = eigenvalues[order[0]], mu2 = eigenvalues[order[1]];
    double av[3][3], bv[3][3];
    for (int k = 0; k < 2; k++)
      for (int a = 0; a < 3; a++) av[k][a] = rtr[a][order[k]];
    auto image = [&](const double *a, double mu, double *b) {
      // b = R a / sqrt(mu)
      double root = mu > 0 ? std::sqrt(mu) : 0;
      for (int i = 0; i < 3; i++) {
        double sum = r[i][0] * a[0] + r[i][1] * a[1] + r[i][2] * a[2];
        b[i] = root > 0 ? sum / root : 0;
      }
    };
    // Each b_k = R a_k / sqrt(mu_k) is the matching left singular vector. A non-positive mu gives
    // a zero vector instead of a division.
    image(av[0], mu1, bv[0]);
    // A second eigenvalue at most a millionth of the first means the points lie on a line. The
    // rotation about that line is then undetermined, so only messages are produced and the result
    // stays -1.
    if (mu2 <= 1e-6 * mu1 || !(mu1 > 0)) {
      romsg("geom_kabschRbm: Linear molecule");
      double axis[3];
      cross3(av[0], bv[0], axis);
      if (dot3(axis, axis) <= 1e-6)
        romsg("geom_kabschRbm: Molecules already aligned");
      else
        romsg("Rigid body match: Molecules not aligned");
    } else {
      image(av[1], mu2, bv[1]);
      // The third pair comes from cross products rather than the third eigenvector. U = sum of b_k
      // a_k^T is then a proper rotation and never a reflection.
      cross3(av[0], av[1], av[2]);
      cross3(bv[0], bv[1], bv[2]);
      double e = sx + sy;
      for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
          double u = bv[0][i] * av[0][j] + bv[1][i] * av[1][j] + bv[2][i] * av[2][j];
          U[i * 3 + j] = static_cast<float>(u);
          // Accumulates 2 trace(R^T U). The total e = sx + sy - 2 trace(R^T U) is the weighted
          // mean of |x - U y|^2 over the centred points.
          e -= 2 * r[i][j] * u;
        }
      if (e > 0) result = static_cast<float>(std::sqrt(e));
    }
  }
  // These are reached on every path past the input checks, including the collinear and
  // allocation-failure cases.
  mv_freeMatrixD(rtr);
  mv_freeVectorD(eigenvalues);
  mv_freeVectorD(offDiagonal);
  return result;
}

}  // extern "C"
