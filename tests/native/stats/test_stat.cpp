// Descriptive statistics against R (tests/oracles/stats_oracle.R) and the
// documented edge cases. Location, spread and PCA are plain double
// arithmetic (tolerances near rounding); the normal distribution function is
// a polynomial approximation good to about 1.5e-7 absolute.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "stats/oracle.h"
#include "support/capture.h"
#include "support/isolation.h"

using kelvo_test::captureErr;
using kelvo_test::Oracle;
using kelvo_test::RowMatrix;

namespace {

class StatTest : public kelvo_test::BalancedTest {
 protected:
  const Oracle &R = Oracle::get();
};

// The source once set up stays so for the process: the test starts in a
// process of its own.
TEST_F(StatTest, GaussianSourceMustBeSetUpFirst) {
  if (!kelvo_test::inFreshProcess()) return;
  double value = 0;
  EXPECT_EQ(captureErr([&] { value = stat_randomGauss(); }),
            "PROBLEM: stat_randomGauss: random number generator not initialized\n");
  EXPECT_TRUE(std::isnan(value));
}

TEST_F(StatTest, LocationAndSpreadMatchR) {
  // desc.x holds 101 values, as the percentile comment below relies on, so n is odd and the median
  // is one middle element rather than an average.
  std::vector<double> d = R["desc.x"];
  int n = static_cast<int>(d.size());
  EXPECT_NEAR(stat_variance(d.data(), n), R.one("desc.var"), 1e-10);
  EXPECT_NEAR(stat_stddev(d.data(), n), R.one("desc.sd"), 1e-12);
  EXPECT_NEAR(stat_skew(d.data(), n), R.one("desc.skew"), 1e-12);
  EXPECT_NEAR(stat_kurt(d.data(), n), R.one("desc.kurt"), 1e-11);

  // stat_median sorts its argument in place, so each call gets a fresh copy of d, and the next
  // check confirms the copy came back in ascending order.
  std::vector<double> copy = d;
  EXPECT_DOUBLE_EQ(stat_median(copy.data(), n), R.one("desc.median"));
  EXPECT_TRUE(std::is_sorted(copy.begin(), copy.end()));
  copy = d;
  double lower, upper;
  // desc.quartiles lists the lower quartile, the median and the upper quartile in that order: the
  // median is the return value and the two quartiles come back through the pointers.
  EXPECT_DOUBLE_EQ(stat_median_quart(copy.data(), n, &lower, &upper), R["desc.quartiles"][1]);
  EXPECT_NEAR(lower, R["desc.quartiles"][0], 1e-12);
  EXPECT_NEAR(upper, R["desc.quartiles"][2], 1e-12);
  copy.assign(d.begin(), d.begin() + 40);  // even count: interpolated quartiles
  EXPECT_DOUBLE_EQ(stat_median_quart(copy.data(), 40, &lower, &upper), R.one("desc.even.median"));
  EXPECT_NEAR(lower, R["desc.even.quartiles"][0], 1e-12);
  EXPECT_NEAR(upper, R["desc.even.quartiles"][1], 1e-12);

  copy = d;
  EXPECT_DOUBLE_EQ(stat_median_abs_dev(copy.data(), n), R.one("desc.mad"));
  // with n = 101 every whole percentage is a whole position: the rule equals R's
  const auto &p = R["desc.percentiles.p"], &q = R["desc.percentiles"];
  // stat_percentile also sorts in place, so every percentage is taken on a fresh copy of d.
  for (size_t i = 0; i < p.size(); i++) {
    copy = d;
    EXPECT_DOUBLE_EQ(stat_percentile(copy.data(), n, p[i]), q[i]) << p[i];
  }
}

TEST_F(StatTest, DocumentedSmallCases) {
  // The vector is taken by value, so each call works on its own temporary copy and any of the
  // (double *, int) functions can be checked on a brace list.
  auto run = [](std::vector<double> v, const std::function<double(double *, int)> &f) {
    return f(v.data(), static_cast<int>(v.size()));
  };
  std::vector<double> odd{3, 1, 2};
  EXPECT_EQ(stat_median(odd.data(), 3), 2);
  EXPECT_EQ(odd, (std::vector<double>{1, 2, 3}));
  // Sorted to 1, 2, 3, 4, an even count gives the mean of the two middle values: (2 + 3) / 2 =
  // 2.5.
  EXPECT_EQ(run({4, 1, 3, 2}, stat_median), 2.5);
  EXPECT_EQ(run({7}, stat_median), 7);
  // The position is p * (n - 1) / 100 counted from zero: 50 * 3 / 100 = 1.5 lies between 2 and 3.
  EXPECT_EQ(run({1, 2, 3, 4}, [](double *v, int n) { return stat_percentile(v, n, 50); }), 2.5);
  // position 1.2: the plain mean of the neighbours 2 and 3, not 2.2
  EXPECT_EQ(run({1, 2, 3, 4}, [](double *v, int n) { return stat_percentile(v, n, 40); }), 2.5);
  // A single value gives 0 rather than dividing by n - 1 = 0; with four values the squared
  // deviations from 2.5 sum to 5, and 5 / 3 follows.
  EXPECT_EQ(run({1}, stat_variance), 0);
  EXPECT_DOUBLE_EQ(run({1, 2, 3, 4}, stat_variance), 5.0 / 3);
  EXPECT_EQ(run({1, 1, 1, 1}, stat_gini), 0);
  // 0.75 agrees with the mean absolute difference form: the six unequal ordered pairs differ by 1
  // each, and 6 / (2 * 16 * 0.25) = 0.75.
  EXPECT_EQ(run({0, 0, 0, 1}, stat_gini), 0.75);
  EXPECT_EQ(run({4}, stat_gini), 0);
  // The span is max minus min: 8 - (-1) = 9.
  EXPECT_EQ(run({3, -1, 8, 2}, stat_span), 9);
  EXPECT_EQ(stat_chiSquare(10, 20, 30, 40), 2);

  // Quartiles interpolate linearly, unlike stat_percentile: on 1, 2, 3, 4 the lower position 0.75
  // gives 1 + 0.75 = 1.75, and the upper position 2.25 gives 3.25.
  double values[] = {4, 2, 3, 1}, lower, upper;
  EXPECT_EQ(stat_median_quart(values, 4, &lower, &upper), 2.5);
  EXPECT_EQ(lower, 1.75);
  EXPECT_EQ(upper, 3.25);
  double single[] = {5};
  EXPECT_EQ(stat_median_quart(single, 1, &lower, &upper), 5);
  EXPECT_EQ(lower, 5);
  EXPECT_EQ(upper, 5);
}

TEST_F(StatTest, LargeArraysAreSortedExactly) {
  // large arrays take a key-based sort: data that defeats its spreading
  // (outliers, ties, infinities, NaN) must still come out in order
  int seed = -11;
  // A fixed seed gives the same inputs on every run.
  auto uniform = [&] { return rcp_ran3(&seed); };
  const int n = 200000;
  std::vector<std::vector<double>> inputs(4, std::vector<double>(n));
  for (int i = 0; i < n; i++) {
    // Inverse transform of an exponential: a long right tail above 50 with mean 53; 1 - u keeps
    // log away from 0 when u is 0.
    inputs[0][i] = -std::log(1 - uniform()) * 3 + 50;        // skewed
    // Only the integers -2 to 2 appear, so almost every value is tied; -0.0 and 0 compare equal,
    // so either order passes.
    inputs[1][i] = std::floor(uniform() * 5) - 2;            // five values, -0 and 0
    // All values lie within 1e-9 of each other except one at 1e300, which squeezes the rest into a
    // tiny fraction of the range.
    inputs[2][i] = uniform() * 1e-9 + (i == 7 ? 1e300 : 0);  // one extreme outlier
    inputs[3][i] = uniform() - 0.5;
  }
  inputs[1][3] = -0.0;
  inputs[3][10] = INFINITY;
  inputs[3][20] = -INFINITY;
  inputs[3][30] = NAN;
  for (auto &v : inputs) {
    std::vector<double> expected = v;
    // Plain < plus a rule that places NaN after every number keeps the ordering strict and weak,
    // and puts the single NaN last.
    std::sort(expected.begin(), expected.end(),
              [](double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); });
    // The percentile itself is discarded: the call is made only for its in-place sort.
    stat_percentile(v.data(), n, 50);
    for (int i = 0; i < n; i++)
      ASSERT_TRUE(v[i] == expected[i] || (std::isnan(v[i]) && std::isnan(expected[i]))) << i;
  }
}

TEST_F(StatTest, PercentilePositionsAreExactWhenWhole) {
  // 14 * 100 / 100 is exactly 14; 0.14 * 100 would not be
  std::vector<double> v(101);
  // Descending input forces a sort; afterwards v[i] is i, so the value at whole position p is p.
  for (int i = 0; i < 101; i++) v[i] = 100 - i;
  // A position computed even slightly below p would fall between p - 1 and p and average to p -
  // 0.5, so getting p back shows the position was exact.
  for (int p : {1, 14, 28, 29, 57, 58, 99}) EXPECT_EQ(stat_percentile(v.data(), 101, p), p) << p;
}

TEST_F(StatTest, SpreadSurvivesLargeOffsetsAndConstantSamples) {
  // With squares near 1e18 a one-pass sum-of-squares formula would lose every digit of the spread;
  // the result must equal that of 1, 2, 3, 4.
  double shifted[] = {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4};
  EXPECT_DOUBLE_EQ(stat_variance(shifted, 4), 5.0 / 3);
  double constant[] = {0.1, 0.1, 0.1, 0.1, 0.1};
  EXPECT_EQ(stat_variance(constant, 5), 0.0);
  // With zero deviation, skew and kurtosis return the STAT_HUGE sentinel, which the next checks
  // pin to the largest finite float.
  EXPECT_EQ(stat_skew(constant, 5), STAT_HUGE);
  EXPECT_EQ(stat_kurt(constant, 5), STAT_HUGE);
  EXPECT_EQ(stat_skew(constant, 5), 3.4028234663852886e+38);

  double z[] = {1e9 + 1, 1e9 + 2, 1e9 + 3};
  // Mean 1e9 + 2 and sample standard deviation 1 give z-scores -1, 0, 1.
  stat_normalize(z, 3);
  EXPECT_DOUBLE_EQ(z[0], -1);
  EXPECT_DOUBLE_EQ(z[1], 0);
  EXPECT_DOUBLE_EQ(z[2], 1);
  // Dividing by a zero deviation leaves NaN in place of each value.
  stat_normalize(constant, 5);
  EXPECT_TRUE(std::isnan(constant[0]));

  double centred[] = {2, 4, 9};
  // The return value is the sample variance and the array is left centred on its mean 5:
  // deviations -3, -1, 4 give 26 / 2 = 13.
  EXPECT_DOUBLE_EQ(stat_meanCorrect(centred, 3), 13);
  EXPECT_EQ(centred[0], -3);
  EXPECT_EQ(centred[2], 4);
}

TEST_F(StatTest, InvalidCountsAreReported) {
  double v[] = {1, 2, 3, 4};
  // Each call must report one line and change nothing in v: skew needs at least 3 values, kurtosis
  // 4, the outlier filters 3, and percentages 0 and 100 are refused.
  struct Case {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { stat_mean(v, 0); }, "stat_mean: Invalid number of observations: 0"},
      {[&] { stat_median(v, -1); }, "stat_median: Invalid number of observations: -1"},
      {[&] { stat_median_quart(v, 0, nullptr, nullptr); },
       "stat_median_quart: Invalid number of observations: 0"},
      {[&] { stat_variance(v, 0); }, "stat_variance: Invalid number of observations: 0"},
      {[&] { stat_stddev(v, 0); }, "stat_stddev: Invalid number of observations: 0"},
      {[&] { stat_meanCorrect(v, 0); }, "stat_meanCorrect: Invalid number of observations: 0"},
      {[&] { stat_normalize(v, 0); }, "stat_normalize: Invalid number of observations: 0"},
      {[&] { stat_skew(v, 2); }, "stat_skew: Invalid number of observations: 2"},
      {[&] { stat_kurt(v, 3); }, "stat_kurt: Invalid number of observations: 3"},
      {[&] { stat_percentile(v, 0, 50); }, "stat_percentile: Invalid number of observations: 0"},
      {[&] { stat_percentile(v, 4, 100); }, "stat_percentile: Invalid percentage: 100.000000"},
      {[&] { stat_percentile(v, 4, 0); }, "stat_percentile: Invalid percentage: 0.000000"},
      {[&] { stat_span(v, 0); }, "stat_span: Invalid number of observations: 0"},
      {[&] { stat_dixon(v, 2); }, "dixon: Invalid number of observations: 2"},
      {[&] { stat_grubbs(v, 2, 0); }, "grubbs: Invalid number of observations: 2"},
      {[&] { stat_nalimov(v, 2, 0); },
       "stat_nalimov: Invalid number of observations: 2, at least 3 required"},
      {[&] { stat_nalimov1(v, 2, 0); },
       "stat_nalimov1: Invalid number of observations: 2, at least 3 required"},
      {[&] { stat_x84(v, 2); }, "x84: Invalid number of observations: 2"},
  };
  // captureErr returns what the call wrote to stderr, and each report is "PROBLEM: " plus the
  // message plus a newline.
  for (const Case &c : cases)
    EXPECT_EQ(captureErr(c.call), std::string("PROBLEM: ") + c.message + "\n");
  EXPECT_EQ(v[0], 1);  // nothing sorted or removed
  EXPECT_EQ(v[3], 4);
}

TEST_F(StatTest, PrincipalComponentsMatchPrcomp) {
  RowMatrix<double> data(30, 4, R["pca.data"]), vectors(4, 4), want(4, 4, R["pca.vectors"]);
  std::vector<double> before = data.block;
  double values[4];
  // Thirty observations of four variables go in; four eigenvalues come out, with component k in
  // column k of vectors.
  stat_pca(30, 4, data.rows(), values, vectors.rows());
  for (int k = 0; k < 4; k++) EXPECT_NEAR(values[k], R["pca.values"][k], 1e-10) << k;
  for (int k = 0; k < 4; k++) {
    // Eigenvectors are fixed only up to sign, so column k is flipped when its first entry
    // disagrees in sign with R's.
    double sign = vectors[0][k] * want[0][k] < 0 ? -1 : 1;
    for (int i = 0; i < 4; i++) EXPECT_NEAR(sign * vectors[i][k], want[i][k], 1e-9);
  }
  EXPECT_EQ(data.block, before);
}

TEST_F(StatTest, QuantileNormalisation) {
  // Sorted, the columns are 2, 3, 5 and 1, 4, 6; the rank-wise means are 1.5, 3.5 and 5.5, and
  // each value is replaced by the mean at its rank, so 5 in a becomes 5.5.
  std::vector<double> a{5, 2, 3}, b{4, 1, 6};
  double *columns[] = {a.data(), b.data()};
  double means[3];
  stat_qq(columns, 2, 3, means);
  EXPECT_EQ(std::vector<double>(means, means + 3), (std::vector<double>{1.5, 3.5, 5.5}));
  EXPECT_EQ(a, (std::vector<double>{5.5, 1.5, 3.5}));
  EXPECT_EQ(b, (std::vector<double>{3.5, 1.5, 5.5}));

  // With no columns there is nothing to average and every mean is NaN.
  stat_qq(columns, 0, 3, means);
  for (double m : means) EXPECT_TRUE(std::isnan(m));

  const double target[] = {10, 20, 30};
  a = {0.3, 0.1, 0.2};
  // The target values are assigned by rank: 0.3 is the largest in a and takes 30.
  stat_qq_fixed(columns, 1, 3, target);
  EXPECT_EQ(a, (std::vector<double>{30, 10, 20}));
}

TEST_F(StatTest, BootstrapCanDrawEveryValue) {
  // with {0, 1} a draw that never reaches the last value would give only 0
  double values[] = {0, 1};
  // The -1 entries reveal which slots the bootstrap leaves unwritten.
  double mean = -1, median = -1, pct[100];
  std::fill(pct, pct + 100, -1.0);
  int seed = -5;
  stat_bootstrap(values, 2, &seed, 1000, &mean, &median, pct);
  EXPECT_NEAR(mean, 0.5, 0.05);
  // Replicate means of two draws from {0, 1} can only be 0, 0.5 or 1, so the median is exactly
  // 0.5.
  EXPECT_EQ(median, 0.5);
  EXPECT_EQ(pct[0], -1);  // not written
  EXPECT_EQ(pct[1], 0);
  EXPECT_EQ(pct[99], 1);
  EXPECT_TRUE(std::is_sorted(pct + 1, pct + 100));

  // the percentiles are the ordered replicate means at k * R/100 - 1
  std::vector<double> sample{3, 9, 1, 4, 7, 2, 8};
  seed = -9;
  stat_bootstrap(sample.data(), 7, &seed, 1000, &mean, &median, pct);
  seed = -9;
  std::vector<double> replicates;
  for (int r = 0; r < 1000; r++) {
    double sum = 0;
    // Restarting at the same seed repeats the bootstrap's draws: seven indices of the form int(u *
    // 7) per replicate.
    for (int k = 0; k < 7; k++) sum += sample[static_cast<int>(rcp_ran3(&seed) * 7)];
    replicates.push_back(sum / 7);
  }
  std::sort(replicates.begin(), replicates.end());
  // With 1000 replicates, k = 1 gives index 10 - 1 = 9, k = 99 gives 990 - 1 = 989, and the median
  // is k = 50, index 499.
  EXPECT_EQ(pct[1], replicates[9]);
  EXPECT_EQ(pct[99], replicates[989]);
  EXPECT_EQ(median, replicates[499]);

  // Under that rule, 99 replicates would give index 99 / 100 - 1 = -1 for k = 1 in integer
  // arithmetic.
  EXPECT_EQ(captureErr([&] { stat_bootstrap(sample.data(), 7, &seed, 99, &mean, &median, pct); }),
            "PROBLEM: stat_bootstrap: at least 100 replicates required: 99\n");
}

TEST_F(StatTest, GaussianSource) {
  // Mean 10 and standard deviation 2; the third argument selects the process-id seed.
  stat_randomGaussInit(10, 2, 1);
  std::vector<double> draws(20000);
  for (double &x : draws) x = stat_randomGauss();
  // The standard error of the mean is 2 / sqrt(20000), about 0.014, so 0.06 allows about four of
  // them.
  EXPECT_NEAR(stat_mean(draws.data(), 20000), 10, 0.06);
  EXPECT_NEAR(stat_stddev(draws.data(), 20000), 2, 0.06);
  // the process-id seed restarts the generator even after it has been used
  stat_randomGaussInit(10, 2, 1);
  EXPECT_EQ(stat_randomGauss(), draws[0]);
  // without it the sequence goes on
  stat_randomGaussInit(10, 2, 0);
  EXPECT_NE(stat_randomGauss(), draws[0]);
}

TEST_F(StatTest, NormalAndTDistributions) {
  const auto &x = R["pnorm.x"], &px = R["pnorm.y"];
  for (size_t i = 0; i < x.size(); i++) EXPECT_NEAR(stat_phi(x[i]), px[i], 1.5e-7) << x[i];
  // At 0 and at ±46 the function returns exact values: the far tails reach 1 and 0 exactly.
  EXPECT_EQ(stat_phi(0), 0.5);
  EXPECT_EQ(stat_phi(46), 1);
  EXPECT_EQ(stat_phi(-46), 0);

  // the quantile inverts stat_phi, so its error is that function's error
  // divided by the density: small in the middle, larger in the tails
  const auto &p = R["qnorm.p"], &qp = R["qnorm.y"];
  for (size_t i = 0; i < p.size(); i++) {
    // The standard normal density at the expected quantile scales the allowed error: about 0.4 at
    // the centre, which gives a bound of about 5e-7.
    double density = std::exp(-qp[i] * qp[i] / 2) / std::sqrt(2 * M_PI);
    EXPECT_NEAR(stat_phiQuantile(p[i]), qp[i], 2e-7 / density) << p[i];
  }
  EXPECT_NEAR(stat_phiQuantile(0.975), 1.959964, 1e-5);
  EXPECT_NEAR(stat_phiQuantile(0.025), -stat_phiQuantile(0.975), 1e-12);
  // A probability of 0 maps to negative infinity rather than an error.
  EXPECT_EQ(stat_phiQuantile(0), -INFINITY);

  // exact forms up to 6 degrees of freedom; above, the four-term expansion
  const auto &df = R["qt.df"], &q975 = R["qt.975"], &q10 = R["qt.1"];
  for (size_t i = 0; i < df.size(); i++) {
    // The expansion used above 6 degrees of freedom is checked only to 2e-4.
    double tolerance = df[i] <= 6 ? 3e-6 : 2e-4;
    EXPECT_NEAR(stat_studentTQuantile(0.975, static_cast<int>(df[i])), q975[i], tolerance) << df[i];
    EXPECT_NEAR(stat_studentTQuantile(0.1, static_cast<int>(df[i])), q10[i], tolerance) << df[i];
  }
  // The t distribution is symmetric about 0, so its median is exactly 0.
  EXPECT_EQ(stat_studentTQuantile(0.5, 4), 0);
  double value = 0;
  // A probability outside the range 0 to 1 is reported, and the result is NaN.
  EXPECT_EQ(captureErr([&] { value = stat_phiQuantile(1.5); }),
            "PROBLEM: stat_phiQuantile: probability out of range: 1.500000\n");
  EXPECT_TRUE(std::isnan(value));
}

TEST_F(StatTest, OutlierFiltersWorkedExamples) {
  struct Case {
    const char *name;
    std::function<int(double *, int)> filter;
    std::vector<double> in, kept;
  } cases[] = {
      {"dixon removes the high value", stat_dixon, {1, 2, 3, 4, 100}, {1, 2, 3, 4}},
      {"dixon removes the low value", stat_dixon, {50, 51, 52, 53, -40}, {50, 51, 52, 53}},
      {"dixon keeps a tight sample", stat_dixon, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {"grubbs level 0",
       [](double *v, int n) { return stat_grubbs(v, n, 0); },
       {1, 100, 2, 3, 4},
       {1, 2, 3, 4}},
      {"grubbs level 1",
       [](double *v, int n) { return stat_grubbs(v, n, 1); },
       {1, 100, 2, 3, 4},
       {1, 2, 3, 4}},
      {"nalimov stops at two values",
       [](double *v, int n) { return stat_nalimov(v, n, 0); },
       {1, 1, 100},
       {1, 1}},
      {"nalimov",
       [](double *v, int n) { return stat_nalimov(v, n, 1); },
       {10, 10.1, 9.9, 15, 10.2, 9.8},
       {10, 10.1, 9.9, 10.2, 9.8}},
      {"nalimov1",
       [](double *v, int n) { return stat_nalimov1(v, n, 1); },
       {10, 10.1, 9.9, 15, 10.2, 9.8},
       {10, 10.1, 9.9, 10.2, 9.8}},
      {"x84", stat_x84, {1, 2, 3, 4, 1000}, {1, 2, 3, 4}},
      {"x84 with no spread", stat_x84, {5, 5, 7, 5, 5}, {5, 5, 5, 5}},
  };
  for (Case &c : cases) {
    int kept = 0;
    // A successful filter writes nothing to stderr; it returns how many values it kept, and those
    // values sit at the front of the array.
    EXPECT_EQ(captureErr([&] { kept = c.filter(c.in.data(), static_cast<int>(c.in.size())); }), "")
        << c.name;
    // ASSERT ends the test here, so the comparison below never reads a count larger than the
    // array.
    ASSERT_EQ(kept, static_cast<int>(c.kept.size())) << c.name;
    EXPECT_EQ(std::vector<double>(c.in.begin(), c.in.begin() + kept), c.kept) << c.name;
  }

  // all values equal: nothing sorted, nothing removed
  double same[] = {3, 3, 3};
  EXPECT_EQ(stat_dixon(same, 3), 3);
}

TEST_F(StatTest, OutlierFiltersRefuseWhatTheirTablesDoNotCover) {
  // The values 1 to 51 give one more than Grubbs' 50-value limit.
  std::vector<double> many(51);
  std::iota(many.begin(), many.end(), 1.0);
  std::vector<double> original = many;
  struct Case {
    std::function<int()> call;
    int count;
    const char *message;
  } cases[] = {
      {[&] { return stat_dixon(many.data(), 31); }, 31,
       "dixon: Too many data points for this test (max: 30)."},
      {[&] { return stat_grubbs(many.data(), 51, 0); }, 51,
       "grubbs: Too many data points for this test (max: 50)"},
      {[&] { return stat_grubbs(many.data(), 10, 2); }, 10, "grubbs: Invalid level: 2 (0 or 1)"},
      {[&] { return stat_nalimov(many.data(), 10, 3); }, 10,
       "stat_nalimov: Invalid level: 3 (0, 1 or 2)"},
      {[&] { return stat_nalimov1(many.data(), 10, -1); }, 10,
       "stat_nalimov1: Invalid level: -1 (0, 1 or 2)"},
  };
  for (const Case &c : cases) {
    int count = 0;
    EXPECT_EQ(captureErr([&] { count = c.call(); }), std::string("PROBLEM: ") + c.message + "\n");
    // A refused call returns the count it was given, as if nothing had been removed.
    EXPECT_EQ(count, c.count) << c.message;
  }
  EXPECT_EQ(many, original);
  // level 2 is valid for Nalimov
  EXPECT_EQ(captureErr([&] { stat_nalimov(many.data(), 10, 2); }), "");
}

}  // namespace
