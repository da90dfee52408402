// Numerical routines against values computed by R (tests/oracles/stats_oracle.R).
// Tolerances follow each algorithm: the Lanczos log-gamma is good to about
// 1e-10, the incomplete beta and gamma functions stop at a relative step of
// 3e-7, the erfc fit has a fractional error below 1.2e-7, and the SVD and
// Gauss-Jordan routines hold float data.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "stats/oracle.h"
#include "support/capture.h"

using kelvo_test::captureErr;
using kelvo_test::Oracle;
using kelvo_test::RowMatrix;

namespace {

class RcpTest : public kelvo_test::BalancedTest {
 protected:
  // Oracle::get keeps each file it has loaded in a static map, so all the fixtures share one parse
  // of stats_expected.txt.
  const Oracle &R = Oracle::get();
};

TEST_F(RcpTest, SpecialFunctionsMatchR) {
  const auto &x = R["lgamma.x"], &lg = R["lgamma.y"];
  for (size_t i = 0; i < x.size(); i++)
    EXPECT_NEAR(rcp_gammln(x[i]), lg[i], 2e-10 * std::max(1.0, std::fabs(lg[i]))) << x[i];

  const auto &a = R["pbeta.a"], &b = R["pbeta.b"], &px = R["pbeta.x"], &pb = R["pbeta.p"];
  ASSERT_EQ(a.size(), pb.size());
  for (size_t i = 0; i < a.size(); i++)
    EXPECT_NEAR(rcp_betai(a[i], b[i], px[i]), pb[i], 1e-6) << a[i] << " " << b[i] << " " << px[i];

  const auto &ga = R["pgamma.a"], &gx = R["pgamma.x"], &gq = R["pgamma.q"];
  for (size_t i = 0; i < ga.size(); i++)
    EXPECT_NEAR(rcp_gammq(ga[i], gx[i]), gq[i], 1e-6) << ga[i] << " " << gx[i];

  const auto &ex = R["erfc.x"], &ey = R["erfc.y"];
  for (size_t i = 0; i < ex.size(); i++)
    EXPECT_NEAR(rcp_erfcc(ex[i]), ey[i], 1.2e-7 * std::max(1.0, ey[i])) << ex[i];
}

TEST_F(RcpTest, SpecialFunctionEdges) {
  EXPECT_NEAR(rcp_gammln(1), 0, 1e-10);
  EXPECT_NEAR(rcp_gammln(2), 0, 1e-10);
  // Gamma(1/2) = sqrt(pi).
  EXPECT_NEAR(rcp_gammln(0.5), std::log(std::sqrt(M_PI)), 1e-10);
  // At the ends of [0, 1] the incomplete beta function returns exactly 0 and 1.
  EXPECT_EQ(rcp_betai(2.5, 4, 0), 0.0);
  EXPECT_EQ(rcp_betai(2.5, 4, 1), 1.0);
  // With a = b = 1 the beta distribution is uniform, so I_x = x.
  EXPECT_NEAR(rcp_betai(1, 1, 0.3), 0.3, 1e-7);
  for (double x : {0.2, 1.0, 3.0, 12.0}) EXPECT_NEAR(rcp_gammq(1, x), std::exp(-x), 1e-7) << x;
  EXPECT_NEAR(rcp_erfcc(0), 1, 1.2e-7);
  // erfc(-x) = 2 - erfc(x) holds exactly in double here, so negative arguments are reflected.
  EXPECT_DOUBLE_EQ(rcp_erfcc(-0.8), 2 - rcp_erfcc(0.8));

  double result = 0;
  EXPECT_EQ(captureErr([&] { result = rcp_betai(2, 3, 1.5); }),
            "PROBLEM: rcp_betai: x out of range: 1.500000\n");
  // Rejected arguments return NaN as well as printing the message.
  EXPECT_TRUE(std::isnan(result));
  EXPECT_EQ(captureErr([&] { result = rcp_gammq(0, 1); }),
            "PROBLEM: rcp_gammq: invalid arguments a=0.000000 or x=1.000000\n");
  EXPECT_TRUE(std::isnan(result));
  double gln;
  EXPECT_EQ(captureErr([&] { rcp_gser(&result, 2, -1, &gln); }), "PROBLEM: rcp_gser: x < 0.0\n");
  // rcp_gser writes 0 into its result on negative x, replacing the NaN left there by the call
  // before.
  EXPECT_EQ(result, 0.0);
  // too large a for 100 terms: reported, not silent
  EXPECT_NE(captureErr([&] { rcp_gammq(5000, 4990); }).find("itmax too small"), std::string::npos);
}

TEST_F(RcpTest, GeneratorsRestartOnANegativeSeed) {
  int seed = -1;
  double first = rcp_ran3(&seed);
  // A negative seed restarts the generator and is then set to 1.
  EXPECT_EQ(seed, 1);
  std::vector<double> run;
  for (int i = 0; i < 1000; i++) run.push_back(rcp_ran3(&seed));
  for (double u : run) ASSERT_TRUE(u >= 0 && u < 1) << u;
  double mean = std::accumulate(run.begin(), run.end(), 0.0) / run.size();
  EXPECT_NEAR(mean, 0.5, 0.05);
  seed = -1;
  // Setting the seed to -1 again repeats the whole sequence from its first value.
  EXPECT_EQ(rcp_ran3(&seed), first);
  EXPECT_EQ(rcp_ran3(&seed), run[0]);

  unsigned int bits = 1;
  // The register shifts left and the returned bit goes into bit 0: 1 becomes 2 | 1 = 3.
  EXPECT_EQ(rcp_irbit1(&bits), 1);
  EXPECT_EQ(bits, 3u);
  bits = 1u << 17;  // bit 17 feeds back
  EXPECT_EQ(rcp_irbit1(&bits), 1);
  bits = 1u << 3;  // bit 3 does not
  EXPECT_EQ(rcp_irbit1(&bits), 0);
  // 8 shifts to 16, and bit 0 gets the returned 0.
  EXPECT_EQ(bits, 16u);
}

TEST_F(RcpTest, TwoSampleTestsMatchR) {
  std::vector<double> s1 = R["sample.s1"], s2 = R["sample.s2"], p1 = R["sample.p1"];
  int n1 = static_cast<int>(s1.size()), n2 = static_cast<int>(s2.size());
  struct Case {
    const char *key;
    double t, prob;
  } cases[4];
  rcp_ttest(s1.data(), n1, s2.data(), n2, &cases[0].t, &cases[0].prob);
  cases[0].key = "ttest.pooled";
  rcp_ttest_welch(s1.data(), n1, s2.data(), n2, &cases[1].t, &cases[1].prob);
  cases[1].key = "ttest.welch";
  rcp_ttestPaired(s1.data(), p1.data(), n1, &cases[2].t, &cases[2].prob);
  cases[2].key = "ttest.paired";
  rcp_ftest(s1.data(), n1, s2.data(), n2, &cases[3].t, &cases[3].prob);
  cases[3].key = "vartest";
  for (const Case &c : cases) {
    // Each statistic is compared with a relative tolerance of 1e-10 and each probability with an
    // absolute 1e-6.
    EXPECT_NEAR(c.t, R[c.key][0], 1e-10 * std::fabs(R[c.key][0])) << c.key;
    EXPECT_NEAR(c.prob, R[c.key][1], 1e-6) << c.key;
  }
  double t, prob;
  rcp_tutest(s1.data(), n1, s2.data(), n2, &t, &prob);
  // rcp_tutest gives the same p as the Welch test, the one for unequal variances.
  EXPECT_NEAR(prob, R["ttest.welch"][1], 1e-6);

  // the summary forms agree with the data forms
  double ave1, var1, ave2, var2;
  rcp_avevar(s1.data(), n1, &ave1, &var1);
  rcp_avevar(s2.data(), n2, &ave2, &var2);
  // The summary forms take means, standard deviations (the roots of the variances) and sizes in
  // place of the data.
  rcp_ttest_m(ave1, ave2, std::sqrt(var1), std::sqrt(var2), n1, n2, &t, &prob);
  EXPECT_NEAR(prob, R["ttest.pooled"][1], 1e-6);
  EXPECT_NEAR(rcp_ttest_welch_m(ave1, ave2, std::sqrt(var1), std::sqrt(var2), n1, n2, &t, &prob),
              R["ttest.welch"][1], 1e-6);
  // With prob passed as nullptr, rcp_ttest_welch_m returns t instead of the probability.
  EXPECT_NEAR(rcp_ttest_welch_m(ave1, ave2, std::sqrt(var1), std::sqrt(var2), n1, n2, &t, nullptr),
              R["ttest.welch"][0], 1e-12);
}

TEST_F(RcpTest, DegenerateTwoSampleInputGivesTheSentinels) {
  double a[] = {1, 2, 3}, b[] = {4, 5, 6}, t, prob;
  rcp_ttest(a, 3, b, 3, &t, &prob);
  // Both means are 3 apart and both variances are 1, so the standard error is sqrt(1/3 + 1/3) =
  // 0.8165 and t = -3 / 0.8165 = -3.674.
  EXPECT_NEAR(t, -3.674234614, 1e-8);
  EXPECT_NEAR(prob, 0.02131164, 1e-6);

  double one[] = {1}, two[] = {2}, same[] = {5, 5, 5}, alsoSame[] = {7, 7, 7};
  struct Case {
    const char *what;
    std::function<void(double *, double *)> run;
  } cases[] = {
      {"t of two single values", [&](double *t, double *p) { rcp_ttest(one, 1, two, 1, t, p); }},
      {"t of constant samples",
       [&](double *t, double *p) { rcp_ttest(same, 3, alsoSame, 3, t, p); }},
      {"paired on equal arrays", [&](double *t, double *p) { rcp_ttestPaired(a, a, 3, t, p); }},
      {"paired with one pair", [&](double *t, double *p) { rcp_ttestPaired(a, b, 1, t, p); }},
      {"Welch without spread",
       [&](double *t, double *p) { rcp_ttest_welch(same, 3, alsoSame, 3, t, p); }},
      {"F with a zero variance", [&](double *t, double *p) { rcp_ftest(a, 3, same, 3, t, p); }},
      {"F of a single value", [&](double *t, double *p) { rcp_ftest(one, 1, a, 3, t, p); }},
      {"KS with an empty sample", [&](double *t, double *p) { rcp_ks(a, 0, b, 3, t, p); }},
  };
  for (const Case &c : cases) {
    t = prob = 0;
    // Every degenerate input stays silent and writes the sentinels t = -1 and prob = 2.
    EXPECT_EQ(captureErr([&] { c.run(&t, &prob); }), "") << c.what;
    EXPECT_EQ(t, -1.0) << c.what;
    EXPECT_EQ(prob, 2.0) << c.what;
  }
  // Welch with a single value still gives t
  rcp_ttest_welch(one, 1, a, 3, &t, &prob);
  // The single value has no spread, so its term drops out: t = (1 - 2) / sqrt(0 + 1/3); prob still
  // takes the sentinel 2.
  EXPECT_NEAR(t, (1 - 2) / std::sqrt(1.0 / 3), 1e-12);
  EXPECT_EQ(prob, 2.0);
  // Equal means with zero spread return a t of 0.
  EXPECT_EQ(rcp_ttest_welch_m(5, 5, 0, 0, 4, 4, &t, &prob), 0.0);
}

TEST_F(RcpTest, MomentsAndPearsonMatchR) {
  const auto &d = R["desc.x"];
  double ave, adev, sdev, var, skew, curt;
  rcp_moment(d.data(), static_cast<int>(d.size()), &ave, &adev, &sdev, &var, &skew, &curt);
  EXPECT_NEAR(adev, R.one("desc.adev"), 1e-12);
  EXPECT_NEAR(var, R.one("desc.var"), 1e-10);
  EXPECT_NEAR(sdev, R.one("desc.sd"), 1e-12);

  double constant[] = {1e9, 1e9, 1e9};
  rcp_moment(constant, 3, &ave, &adev, &sdev, &var, &skew, &curt);
  // Zero variance leaves skew and kurtosis undefined, and 999.999 is written for both.
  EXPECT_EQ(var, 0.0);
  EXPECT_EQ(skew, 999.999);
  EXPECT_EQ(curt, 999.999);
  EXPECT_EQ(captureErr([&] { rcp_moment(constant, 1, &ave, &adev, &sdev, &var, &skew, &curt); }),
            "PROBLEM: rcp_moment: at least 2 values required\n");

  std::vector<double> s1 = R["sample.s1"], p1 = R["sample.p1"];
  double r, prob, z;
  rcp_pearsn(s1.data(), p1.data(), static_cast<int>(s1.size()), &r, &prob, &z);
  EXPECT_NEAR(r, R["pearson"][0], 1e-12);
  EXPECT_NEAR(prob, R["pearson"][1], 1e-6);
  EXPECT_NEAR(z, R["pearson"][2], 1e-12);
  double flat[] = {2, 2, 2, 2};
  // Constant x gives r = 0, and prob and z may be passed as nullptr.
  rcp_pearsn(flat, s1.data(), 4, &r, nullptr, nullptr);
  EXPECT_EQ(r, 0.0);
}

TEST_F(RcpTest, SortWithCompanionAndRanks) {
  // random with many repeats, already sorted and all equal: the quicksort's hard cases
  std::vector<std::vector<double>> inputs(3);
  int seed = -7;
  // floor(u * 300) gives only the integers 0..299, so 5000 draws repeat each value many times.
  for (int i = 0; i < 5000; i++) inputs[0].push_back(std::floor(rcp_ran3(&seed) * 300));
  for (int i = 0; i < 5000; i++) inputs[1].push_back(i);
  inputs[2].assign(5000, 4.0);
  for (auto &arr : inputs) {
    std::vector<double> companion(arr.size());
    // The companion encodes its key, so after sorting every pair must still satisfy companion =
    // key * 10 + 1.
    for (size_t i = 0; i < arr.size(); i++) companion[i] = arr[i] * 10 + 1;
    std::vector<double> expected = arr;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(
        captureErr([&] { rcp_sort2(static_cast<int>(arr.size()), arr.data(), companion.data()); }),
        "");
    EXPECT_EQ(arr, expected);
    for (size_t i = 0; i < arr.size(); i++) ASSERT_EQ(companion[i], arr[i] * 10 + 1);
  }

  double w[] = {1, 2, 2, 3}, s;
  // The two 2s share ranks 2 and 3 and both get 2.5; s adds t^3 - t for each tie group, 2^3 - 2 =
  // 6.
  rcp_crank(4, w, &s);
  EXPECT_EQ(std::vector<double>(w, w + 4), (std::vector<double>{1, 2.5, 2.5, 4}));
  EXPECT_EQ(s, 6.0);
}

TEST_F(RcpTest, SpearmanWithTiesMatchesR) {
  std::vector<double> x = R["spearman.x"], y = R["spearman.y"];
  std::vector<double> xCopy = x;
  double d, zd, probd, rs, probrs;
  rcp_spear(x.data(), y.data(), static_cast<int>(x.size()), &d, &zd, &probd, &rs, &probrs);
  EXPECT_NEAR(rs, R["spearman"][0], 1e-12);
  EXPECT_NEAR(probrs, R["spearman"][1], 1e-6);
  EXPECT_DOUBLE_EQ(d, R["spearman"][2]);
  EXPECT_EQ(x, xCopy);  // works on copies
  EXPECT_GT(probd, 0);
  EXPECT_LT(probd, 1);

  double tied[] = {3, 3, 3, 3};
  rcp_spear(tied, y.data(), 4, &d, &zd, &probd, &rs, &probrs);
  // With all of x tied there is no rank spread: rs is 0 and its probability 1.
  EXPECT_EQ(rs, 0.0);
  EXPECT_EQ(probrs, 1.0);
}

TEST_F(RcpTest, ContingencyTableMatchesR) {
  RowMatrix<int> table(3, 4, R["table.counts"]);
  double chisq, prob, uygx, uxgy, lr;
  rcp_contTab(table.rows(), 3, 4, &chisq, &prob, &uygx, &uxgy, &lr);
  const auto &expected = R["table.result"];
  EXPECT_NEAR(chisq, expected[0], 1e-10);
  EXPECT_NEAR(prob, expected[1], 1e-6);
  EXPECT_NEAR(uygx, expected[2], 1e-12);
  EXPECT_NEAR(uxgy, expected[3], 1e-12);
  EXPECT_NEAR(lr, expected[4], 1e-9 * expected[4]);

  // With zero rows the routine writes chisq 0 and lr 1.
  rcp_contTab(table.rows(), 0, 4, &chisq, &prob, &uygx, &uxgy, &lr);
  EXPECT_EQ(chisq, 0.0);
  EXPECT_EQ(lr, 1.0);
}

TEST_F(RcpTest, KolmogorovSmirnovMatchesR) {
  for (const char *set : {"a", "t"}) {  // continuous data, then many ties
    std::string key = std::string("ks.") + set;
    std::vector<double> a = R[key + "1"], b = R[key + "2"];
    double d, prob;
    rcp_ks(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), &d, &prob);
    EXPECT_NEAR(d, R[key][0], 1e-12) << set;
    // the series stops once a term falls below 1/1000 of the one before
    EXPECT_NEAR(prob, R[key][1], 1e-5) << set;
    // rcp_ks sorts its input arrays in place.
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
  }
  double one[] = {1}, two[] = {2}, d;
  rcp_ks(one, 1, two, 1, &d, nullptr);
  // Two one-value samples that do not overlap give the largest possible distance, 1.
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(rcp_probks(0), 1.0);
  // rcp_probks falls from 1 at 0 to almost nothing by 3.
  EXPECT_LT(rcp_probks(3), 1e-7);
}

// Column k of got equals column k of want up to its sign.
template <typename A, typename B>
void expectSameColumns(A got, B want, int rows, int cols, double tolerance) {
  for (int k = 0; k < cols; k++) {
    // Eigenvectors and singular vectors are defined only up to sign, and that sign is taken from
    // row 0, so it decides for the whole column.
    double sign = (got[0][k] * want[0][k] < 0) ? -1 : 1;
    for (int i = 0; i < rows; i++)
      EXPECT_NEAR(sign * got[i][k], want[i][k], tolerance) << "row " << i << " column " << k;
  }
}

TEST_F(RcpTest, SymmetricEigenDecompositionMatchesR) {
  RowMatrix<double> a(5, 5, R["eigen.a"]), want(5, 5, R["eigen.vectors"]);
  double d[5], e[5];
  // rcp_tred2 reduces a to tridiagonal form, with the diagonal in d and the off-diagonal in e, and
  // keeps the transform in a; rcp_tqli then leaves the eigenvalues in d and the eigenvectors in
  // the columns of a.
  rcp_tred2(a.rows(), 5, d, e);
  rcp_tqli(d, e, 5, a.rows());
  // rcp_eigsrt orders the eigenvalues from largest to smallest and moves the vector columns with
  // them.
  rcp_eigsrt(d, a.rows(), 5);
  for (int k = 0; k < 5; k++) EXPECT_NEAR(d[k], R["eigen.values"][k], 1e-12);
  expectSameColumns(a.rows(), want.rows(), 5, 5, 1e-10);

  RowMatrix<double> small(2, 2, std::vector<double>{2, 1, 1, 2});
  rcp_tred2(small.rows(), 2, d, e);
  rcp_tqli(d, e, 2, small.rows());
  EXPECT_NEAR(std::min(d[0], d[1]), 1, 1e-12);
  EXPECT_NEAR(std::max(d[0], d[1]), 3, 1e-12);
  rcp_eigsrt(d, small.rows(), 2);
  EXPECT_NEAR(d[0], 3, 1e-12);
  // The eigenvector of [[2, 1], [1, 2]] for eigenvalue 3 is (1, 1) / sqrt(2).
  EXPECT_NEAR(std::fabs(small[0][0]), std::sqrt(0.5), 1e-12);
}

TEST_F(RcpTest, SingularValueDecompositionMatchesR) {
  RowMatrix<float> a(6, 4, R["svd.a"]), v(4, 4);
  RowMatrix<double> wantU(6, 4, R["svd.u"]), wantV(4, 4, R["svd.v"]);
  float w[4];
  // a is overwritten with U, w receives the singular values and v receives V itself, not its
  // transpose.
  rcp_svdcmp(a.rows(), 6, 4, w, v.rows());
  // the routine leaves the singular values unordered: order them like R
  std::vector<int> order{0, 1, 2, 3};
  // order lists the column indices by falling singular value.
  std::sort(order.begin(), order.end(), [&](int i, int j) { return w[i] > w[j]; });
  RowMatrix<double> u(6, 4), vv(4, 4);
  for (int k = 0; k < 4; k++) {
    EXPECT_NEAR(w[order[k]], R["svd.d"][k], 1e-5 * R["svd.d"][0]);
    for (int i = 0; i < 6; i++) u[i][k] = a[i][order[k]];
    for (int i = 0; i < 4; i++) vv[i][k] = v[i][order[k]];
  }
  expectSameColumns(u.rows(), wantU.rows(), 6, 4, 1e-5);
  expectSameColumns(vv.rows(), wantV.rows(), 4, 4, 1e-5);

  // wide matrix: U . diag(w) . V^T rebuilds it
  const float wide[3][5] = {{1, 2, 0, -1, 3}, {0.5f, -2, 4, 1, 1}, {2, 2, 2, 0, -3}};
  RowMatrix<float> b(3, 5), bv(5, 5);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 5; j++) b[i][j] = wide[i][j];
  float bw[5];
  rcp_svdcmp(b.rows(), 3, 5, bw, bv.rows());
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 5; j++) {
      double sum = 0;
      // sum over k of U[i][k] * w[k] * V[j][k]: the 3 x 5 b now holds U, and bv is indexed by row
      // j.
      for (int k = 0; k < 5; k++) sum += b[i][k] * bw[k] * bv[j][k];
      EXPECT_NEAR(sum, wide[i][j], 1e-5) << i << "," << j;
    }

  b[1][2] = NAN;
  // A NaN element is reported with its row and column and no decomposition is attempted.
  EXPECT_EQ(captureErr([&] { rcp_svdcmp(b.rows(), 3, 5, bw, bv.rows()); }),
            "PROBLEM: rcp_svdcmp: element (1,2) is not a finite number\n");
}

TEST_F(RcpTest, GaussJordanMatchesR) {
  RowMatrix<float> a(4, 4, R["solve.a"]), b(4, 2, R["solve.b"]);
  // rcp_gaussJ replaces a by its inverse and each column of b by the solution for that right-hand
  // side.
  rcp_gaussJ(a.rows(), 4, b.rows(), 2);
  const auto &inverse = R["solve.inverse"], &x = R["solve.x"];
  for (int i = 0; i < 16; i++) EXPECT_NEAR(a.block[i], inverse[i], 2e-6) << i;
  for (int i = 0; i < 8; i++) EXPECT_NEAR(b.block[i], x[i], 1e-5) << i;

  RowMatrix<float> singular(2, 2, std::vector<double>{1, 2, 2, 4}), rhs(2, 1);
  std::string printed = captureErr([&] { rcp_gaussJ(singular.rows(), 2, rhs.rows(), 1); });
  // Either wording of the singular-matrix message is accepted.
  EXPECT_TRUE(printed == "gaussj: Singular matrix-2\n" ||
              printed == "rcp_gaussj: Singular matrix-1\n")
      << printed;
}

// y = a0 * exp(-a1 * x) + a2
void decay(float x, float *a, float *y, float *dyda, int ma) {
  // The model's value and its derivatives with respect to a0, a1 and a2 are all computed from the
  // one exponential.
  float e = std::exp(-a[1] * x);
  *y = a[0] * e + a[2];
  dyda[0] = e;
  dyda[1] = -a[0] * x * e;
  dyda[2] = 1;
}

TEST_F(RcpTest, LevenbergMarquardtFitsAModel) {
  std::vector<float> x, y, sig;
  for (int i = 0; i < 25; i++) {
    x.push_back(i * 0.2f);
    // The data are noise-free, so the fit should drive chisq almost to 0.
    y.push_back(5.0f * std::exp(-0.8f * x.back()) + 1.5f);
    sig.push_back(0.1f);
  }
  struct Case {
    int ia[3];
    float start[3];
  } cases[] = {
      {{0, 0, 0}, {3, 0.3f, 0}},      // all fitted
      {{0, 0, -1}, {3, 0.3f, 1.5f}},  // offset held at its true value
  };
  for (const Case &c : cases) {
    float a[3] = {c.start[0], c.start[1], c.start[2]};
    int ia[3] = {c.ia[0], c.ia[1], c.ia[2]};
    RowMatrix<float> covar(3, 3), alpha(3, 3);
    // alamda = -1 makes the first call set up the fit; the loop stops once alamda passes 1e6 or
    // after 60 calls.
    float chisq = 0, alamda = -1;
    for (int i = 0; i < 60 && alamda < 1e6f; i++)
      rcp_mrqMin(x.data(), y.data(), sig.data(), 25, a, ia, 3, covar.rows(), alpha.rows(), &chisq,
                 decay, &alamda);
    // The final call with alamda = 0 is the one the covariance checks below rely on.
    alamda = 0;
    rcp_mrqMin(x.data(), y.data(), sig.data(), 25, a, ia, 3, covar.rows(), alpha.rows(), &chisq,
               decay, &alamda);
    EXPECT_NEAR(a[0], 5.0f, 1e-3);
    EXPECT_NEAR(a[1], 0.8f, 1e-3);
    EXPECT_NEAR(a[2], 1.5f, 1e-3);
    EXPECT_LT(chisq, 1e-3);
    EXPECT_GT(covar[0][0], 0.0f);
    // ia = -1 holds a parameter at its start value, which is why the second case starts the offset
    // at the true 1.5.
    if (c.ia[2] < 0) {  // the fixed parameter has no variance
      EXPECT_EQ(covar[2][2], 0.0f);
      EXPECT_EQ(covar[0][2], 0.0f);
    }
  }
}

// ---- at the ends of the double range (tests/oracles/tails_oracle.R) ----

class RcpEdgeTest : public kelvo_test::BalancedTest {
 protected:
  const Oracle &R = Oracle::get("tails_expected.txt");
};

TEST_F(RcpEdgeTest, GammaAndBetaAtTinyArguments) {
  // log-gamma keeps its absolute accuracy of 1e-10 down to subnormal x; the
  // incomplete functions their 3e-7
  const auto &x = R["lgamma.tiny.x"], &lg = R["lgamma.tiny"];
  ASSERT_FALSE(x.empty());
  // The oracle value must have come back subnormal, which depends on the strtod reading in Oracle.
  EXPECT_LT(x[0], 2.3e-308);  // subnormal, as read back
  for (size_t i = 0; i < x.size(); i++) EXPECT_NEAR(rcp_gammln(x[i]), lg[i], 1e-10) << x[i];
  const auto &a = R["pbeta.tiny.a"], &pb = R["pbeta.tiny"];
  for (size_t i = 0; i < a.size(); i++) EXPECT_NEAR(rcp_betai(a[i], 1, 0.2), pb[i], 3e-7) << a[i];
  const auto &ga = R["pgamma.tiny.a"], &gq = R["pgamma.tiny"];
  for (size_t i = 0; i < ga.size(); i++) EXPECT_NEAR(rcp_gammq(ga[i], 0.5), gq[i], 3e-7) << ga[i];
}

TEST_F(RcpEdgeTest, PearsonStaysInRangeAtAnyScale) {
  // exactly linear data: r may not round beyond 1 (z and prob became NaN,
  // and a false range message came from the incomplete beta function)
  double x[] = {1, 2, 6}, y[] = {0.1, 0.2, 0.6};
  double r = 0, prob = -1, z = 0;
  // Exactly linear data must print no message at all.
  EXPECT_EQ(captureErr([&] { rcp_pearsn(x, y, 3, &r, &prob, &z); }), "");
  EXPECT_EQ(r, R["pearson.linear"][0]);
  EXPECT_NEAR(prob, R["pearson.linear"][1], 1e-10);  // the 1e-20 guards keep it above 0
  EXPECT_TRUE(std::isfinite(z));
  double negated[] = {-0.1, -0.2, -0.6};
  rcp_pearsn(x, negated, 3, &r, &prob, &z);
  // Negated data give exactly -1.
  EXPECT_EQ(r, -1);

  // the sums of squares of data scaled by 1e-200 underflow, their product
  // from 1e80 on overflows: r, p and z do not depend on the scale
  const auto &px = R["pearson.x"], &py = R["pearson.y"], &want = R["pearson"];
  // The same points at each scale must give the unscaled results.
  for (double scale : R["pearson.scales"]) {
    std::vector<double> sx = px, sy = py;
    for (double &v : sx) v *= scale;
    for (double &v : sy) v *= scale;
    EXPECT_EQ(captureErr([&] {
                rcp_pearsn(sx.data(), sy.data(), static_cast<int>(sx.size()), &r, &prob, &z);
              }),
              "");
    EXPECT_NEAR(r, want[0], 1e-12) << scale;
    EXPECT_NEAR(prob, want[1], 1e-6 * want[1]) << scale;
    EXPECT_NEAR(z, want[2], 1e-11) << scale;
  }
}

TEST_F(RcpEdgeTest, CorrelationsReportNaNWhereverItStands) {
  // The NaN is placed first, in the middle and last, so its detection does not depend on where it
  // stands.
  for (int position : {0, 3, 6}) {
    std::vector<double> x{3, 1, 4, 1, 5, 9, 2}, y{2, 7, 1, 8, 2, 8, 1};
    x[position] = NAN;
    double d, zd, probd, rs = 0, probrs = 0;
    EXPECT_EQ(captureErr([&] { rcp_spear(x.data(), y.data(), 7, &d, &zd, &probd, &rs, &probrs); }),
              "PROBLEM: rcp_spear: NaN in the input\n")
        << position;
    // Besides printing the message, every output is set to NaN.
    EXPECT_TRUE(std::isnan(rs) && std::isnan(probrs) && std::isnan(d)) << position;
    double r = 0, prob = 0, z = 0;
    EXPECT_EQ(captureErr([&] { rcp_pearsn(y.data(), x.data(), 7, &r, &prob, &z); }),
              "PROBLEM: rcp_pearsn: NaN in the input\n")
        << position;
    EXPECT_TRUE(std::isnan(r) && std::isnan(prob) && std::isnan(z)) << position;
  }
}

}  // namespace
