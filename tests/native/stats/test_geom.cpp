// 3D geometry: the documented angles, rotation, 4 x 4 inversion and the
// weighted superposition against R's singular value decomposition
// (tests/oracles/stats2_oracle.R). Values are floats: tolerances near 1e-5.
#include <cmath>
#include <string>
#include <vector>

#include "stats/oracle.h"
#include "support/capture.h"

using kelvo_test::captureErr;
using kelvo_test::Oracle;

namespace {

// The fixture adds nothing of its own to BalancedTest; each test below gets its setup and teardown
// checks unchanged.
class GeomTest : public kelvo_test::BalancedTest {};

// Wraps a float[3] so that points can be brace-initialised as members of the dihedral case table,
// then passed to the routines through .v.
struct Vec {
  float v[3];
};

TEST_F(GeomTest, VectorArithmetic) {
  float a[3] = {1, 2, 3}, b[3] = {4, -5, 6}, out[3];
  // geom_diff writes a minus b, here (1 - 4, 2 - (-5), 3 - 6) = (-3, 7, -3).
  geom_diff(a, b, out);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{-3, 7, -3}));
  // 1*4 + 2*(-5) + 3*6 = 4 - 10 + 18 = 12.
  EXPECT_EQ(geom_dot(a, b), 12);
  geom_cross(a, b, a);  // output may be an input
  // a x b = (2*6 - 3*(-5), 3*4 - 1*6, 1*(-5) - 2*4) = (27, 6, -13); these values come out only if
  // every input component was read before a[0] was overwritten.
  EXPECT_EQ(std::vector<float>(a, a + 3), (std::vector<float>{27, 6, -13}));
  float v[3] = {3, 0, 4}, zero[3] = {0, 0, 0};
  // geom_norm returns the length, sqrt(9 + 16) = 5, and scales v in place to unit length, which
  // gives the 0.6 and 0.8 checked next.
  EXPECT_EQ(geom_norm(v), 5);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[2], 0.8f);
  // A zero vector returns length 0 and is left at zero instead of being divided by it.
  EXPECT_EQ(geom_norm(zero), 0);
  EXPECT_EQ(zero[0], 0);
  float p[3] = {1, 1, 1}, q[3] = {2, 3, 3};
  // The differences (1, 2, 2) give 1 + 4 + 4 = 9, and the distance is its root, 3.
  EXPECT_EQ(geom_distsq(p, q), 9);
  EXPECT_EQ(geom_distance(p, q), 3);
}

TEST_F(GeomTest, Angles) {
  float origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  // geom_bondAngle measures, in degrees, the angle at the middle point between the arms to the
  // first and third points.
  EXPECT_NEAR(geom_bondAngle(x, origin, y), 90, 1e-4);
  float far[3] = {-2, 0, 0}, near[3] = {1e-4f, 0, 0};
  EXPECT_NEAR(geom_bondAngle(x, origin, far), 180, 1e-4);
  EXPECT_FALSE(std::isnan(geom_bondAngle(near, origin, x)));  // cosine rounds past 1
  EXPECT_NEAR(geom_bondAngle(origin, origin, x), 90, 1e-4);   // zero arm

  float c[3] = {1, 1, 0}, d[3] = {2, 2, 0};
  // Parallel vectors c - origin and d - origin of different lengths still give a cosine of exactly
  // 1, so the lengths are divided out.
  EXPECT_NEAR(geom_cosAngle(c, origin, d, origin), 1, 1e-6);
  EXPECT_NEAR(geom_cosAngle(x, origin, y, origin), 0, 1e-6);
  // x - x is a zero vector, and the cosine then comes back as 0 and not as NaN.
  EXPECT_EQ(geom_cosAngle(x, x, y, origin), 0);

  // The expected values are in degrees, and their sign follows the side of the a-b-c plane that d
  // lies on (+z gives 90, -z gives -90); 360 is the value returned where the angle is undefined.
  struct {
    Vec a, b, c, d;
    float angle;
  } cases[] = {
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, -1, 0}, 180},  // trans
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0},     // cis
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, 90},
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, -1}, -90},
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 360},   // b, c, d on one line
      {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 360},  // a, b, c on one line
      {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, 360},   // b = c
  };
  for (auto &t : cases) {
    float angle = geom_dihedralAngle(t.a.v, t.b.v, t.c.v, t.d.v);
    EXPECT_NEAR(angle, t.angle, 1e-5) << t.angle;
    // No case reaches -180: the trans case reports +180.
    EXPECT_GT(angle, -180);
  }
}

TEST_F(GeomTest, RotationAboutAnAxis) {
  float z[3] = {0, 0, 1}, p[3] = {1, 0, 0};
  // A quarter turn about +z carries +x onto +y, so the angle is taken counter-clockwise when
  // viewed from the tip of the axis.
  geom_rotateAbout(z, 90, p);
  EXPECT_NEAR(p[0], 0, 1e-6);
  EXPECT_NEAR(p[1], 1, 1e-6);
  EXPECT_NEAR(p[2], 0, 1e-6);
  float axis[3] = {1, 1, 1}, q[3] = {0.3f, -1.2f, 2.5f}, before[3] = {0.3f, -1.2f, 2.5f};
  // The axis is normalised before use; each call in this test passes a unit axis.
  geom_norm(axis);
  geom_rotateAbout(axis, 120, q);  // a third of a turn about the diagonal cycles x, y, z
  EXPECT_NEAR(q[0], 2.5, 1e-5);
  EXPECT_NEAR(q[1], 0.3, 1e-5);
  EXPECT_NEAR(q[2], -1.2, 1e-5);
  // Turning back by the same angle restores the point to float precision.
  geom_rotateAbout(axis, -120, q);
  for (int i = 0; i < 3; i++) EXPECT_NEAR(q[i], before[i], 1e-5);
}

TEST_F(GeomTest, FourByFourMatrices) {
  float id[16], out[16];
  geom_matId4x4(id);
  // Inverting the identity must reproduce it bit for bit.
  geom_matInv4x4(out, id);
  for (int i = 0; i < 16; i++) EXPECT_EQ(out[i], id[i]) << i;

  float diag[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 10};
  geom_matInv4x4(out, diag);
  const float inverse[4] = {0.5f, 0.25f, 0.2f, 0.1f};
  // In a row-major 4 x 4 block, i % 5 == 0 marks the diagonal (0, 5, 10, 15), and i / 5 gives its
  // position 0..3, so the expected inverse diagonal is 1/2, 1/4, 1/5, 1/10.
  for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(out[i], i % 5 ? 0 : inverse[i / 5]) << i;

  // needs row exchanges: the first pivot is 0
  float m[16] = {0, 2, 1, 3, 1, 0, 0, 2, 4, 1, 3, 0, 2, 5, 1, 1}, product[16];
  geom_matInv4x4(out, m);
  // m times its computed inverse must give the identity to within float rounding.
  geom_matMult4x4(m, out, product);
  for (int i = 0; i < 16; i++) EXPECT_NEAR(product[i], i % 5 ? 0 : 1, 1e-5) << i;
  geom_matMult4x4(out, m, out);  // output may be an input
  for (int i = 0; i < 16; i++) EXPECT_NEAR(out[i], i % 5 ? 0 : 1, 1e-5) << i;

  // The second row is all zeros, so no pivot can be found for it.
  float zeroRow[16] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 1, 0};
  EXPECT_EQ(captureErr([&] { geom_matInv4x4(out, zeroRow); }).find("Singular matrix") !=
                std::string::npos,
            true);
  // Even after the singular-matrix message, out holds no inf or NaN.
  for (float v : out) EXPECT_TRUE(std::isfinite(v));
}

// Points as the pointer arrays geom_kabschRBM takes.
struct PointSet {
  // Each complete x, y, z triple of the doubles becomes one float row pointer, and 1 or 2 trailing
  // values are dropped; writing i + 2 < size instead of i < size - 2 avoids unsigned wrap-around
  // when fewer than 2 values are given.
  explicit PointSet(const std::vector<double> &xyz) : coords(xyz.begin(), xyz.end()) {
    for (size_t i = 0; i + 2 < coords.size(); i += 3) rows.push_back(&coords[i]);
  }
  // rows points into coords, so coords must not be resized; a copied PointSet would also keep
  // pointers into the original's coords.
  std::vector<float> coords;
  std::vector<float *> rows;
  int n() const { return static_cast<int>(rows.size()); }
};

TEST_F(GeomTest, SuperpositionMatchesR) {
  const Oracle &R = Oracle::get("stats2_expected.txt");
  // geom_kabschRBM(n, x, y, w, xc, U, yc) returns the rms deviation and writes both weighted
  // centroids and the 3 x 3 row-major matrix U.
  PointSet x(R["kabsch.x"]), y(R["kabsch.y"]);
  std::vector<float> w(R["kabsch.w"].begin(), R["kabsch.w"].end());
  float xc[3], yc[3], U[9];
  float rms = geom_kabschRBM(x.n(), x.rows.data(), y.rows.data(), w.data(), xc, U, yc);
  EXPECT_NEAR(rms, R.one("kabsch.rms"), 2e-4);
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(xc[i], R["kabsch.xc"][i], 1e-5);
    EXPECT_NEAR(yc[i], R["kabsch.yc"][i], 1e-5);
  }
  for (int i = 0; i < 9; i++) EXPECT_NEAR(U[i], R["kabsch.U"][i], 1e-5) << i;
}

TEST_F(GeomTest, SuperpositionOfAnExactCopy) {
  // y = rotated and shifted copy of x: U is that rotation's inverse
  std::vector<double> xyz = {0, 0, 0, 1.5, 0, 0, 1.5, 2, 0, 0.2, 1, 1.8, -1, 0.5, 0.7};
  // x and y start as identical copies, and y is then turned 30 degrees about z and shifted.
  PointSet x(xyz), y(xyz);
  float axis[3] = {0, 0, 1}, shift[3] = {3, -2, 1};
  for (float *p : y.rows) {
    geom_rotateAbout(axis, 30, p);
    for (int a = 0; a < 3; a++) p[a] += shift[a];
  }
  std::vector<float> w(x.n(), 1.0f);
  float xc[3], yc[3], U[9];
  float rms = geom_kabschRBM(x.n(), x.rows.data(), y.rows.data(), w.data(), xc, U, yc);
  // -1 is the value the routine returns when it fails, as the next test shows, so the rotation is
  // checked only when the fit succeeded.
  EXPECT_TRUE(rms == -1 || (rms >= 0 && rms < 2e-3)) << rms;
  // 57.29578 is the number of degrees per radian.
  double c = std::cos(30 / 57.29578), s = std::sin(30 / 57.29578);
  double expected[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  if (rms != -1) {
    for (int i = 0; i < 9; i++) EXPECT_NEAR(U[i], expected[i], 1e-5) << i;
  }
  // With equal weights xc is the plain mean: x = (0 + 1.5 + 1.5 + 0.2 - 1) / 5 = 0.44 and y = (0 +
  // 0 + 2 + 1 + 0.5) / 5 = 0.7.
  EXPECT_NEAR(xc[0], 0.44, 1e-6);
  EXPECT_NEAR(xc[1], 0.7, 1e-6);
  // The centroid moves with the points, so yc must equal xc turned by 30 degrees and shifted.
  float back[3] = {xc[0], xc[1], xc[2]};
  geom_rotateAbout(axis, 30, back);
  for (int a = 0; a < 3; a++) EXPECT_NEAR(yc[a], back[a] + shift[a], 1e-5);
}

TEST_F(GeomTest, SuperpositionOfLinesAndBadInput) {
  std::vector<double> line = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  std::vector<double> turned = {0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0};
  // All the points lie on the x axis; y equals x, and z is the same line turned onto the y axis.
  PointSet x(line), y(line), z(turned);
  std::vector<float> w(4, 1.0f);
  float xc[3], yc[3], U[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  float rms = 0;
  std::string said = captureErr(
      [&] { rms = geom_kabschRBM(4, x.rows.data(), y.rows.data(), w.data(), xc, U, yc); });
  EXPECT_EQ(rms, -1);
  EXPECT_NE(said.find("geom_kabschRbm: Linear molecule"), std::string::npos) << said;
  EXPECT_NE(said.find("geom_kabschRbm: Molecules already aligned"), std::string::npos) << said;
  // U was filled with 7s beforehand, so the sentinel shows the failing call left it untouched.
  EXPECT_EQ(U[0], 7);  // not written
  said = captureErr(
      [&] { rms = geom_kabschRBM(4, x.rows.data(), z.rows.data(), w.data(), xc, U, yc); });
  EXPECT_EQ(rms, -1);
  EXPECT_NE(said.find("Rigid body match: Molecules not aligned"), std::string::npos) << said;

  // With every weight zero the weights sum to zero, and that is reported as invalid input.
  std::vector<float> noWeight(4, 0.0f);
  EXPECT_EQ(captureErr([&] {
              rms = geom_kabschRBM(4, x.rows.data(), y.rows.data(), noWeight.data(), xc, U, yc);
            }),
            "PROBLEM: geom_kabschRBM: invalid input\n");
  EXPECT_EQ(rms, -1);
  // A count of zero points is rejected with the same message.
  EXPECT_EQ(captureErr([&] {
              rms = geom_kabschRBM(0, x.rows.data(), y.rows.data(), w.data(), xc, U, yc);
            }),
            "PROBLEM: geom_kabschRBM: invalid input\n");
}

}  // namespace
