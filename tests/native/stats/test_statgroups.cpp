// Group comparisons against R (tests/oracles/stats2_oracle.R and
// groups_oracle.R): kruskal.test, oneway.test, wilcox.test and fisher.test.
// The exact U and signed-rank enumerations equal R's exact tests on data
// without ties; the random versions are compared with R's exact tests within
// a bound taken from the number of draws. Fisher's test uses a 1e-10
// log-gamma: 1e-8 relative.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "stats/oracle.h"
#include "support/capture.h"

using kelvo_test::captureErr;
using kelvo_test::Oracle;

namespace {

using Groups = std::vector<std::vector<double>>;

// Registered conditions built from plain vectors; released at the end.
class Conditions {
 public:
  explicit Conditions(const Groups &groups) {
    conds_ = arrayCreate(2, StatCondition);
    for (size_t c = 0; c < groups.size(); c++) arrp(conds_, c, StatCondition)->tag = nullptr;
    stat_setConds(conds_);  // creates the sample arrays
    for (size_t c = 0; c < groups.size(); c++)
      for (double v : groups[c]) arrayPush(arrp(conds_, c, StatCondition)->samples, v, double);
    stat_setConds(conds_);
  }
  ~Conditions() {
    stat_setConds(nullptr);
    for (int c = 0; c < arrayMax(conds_); c++)
      arrayDestroy(arrp(conds_, c, StatCondition)->samples);
    arrayDestroy(conds_);
  }

 private:
  Array conds_;
};

class StatGroupsTest : public kelvo_test::BalancedTest {
 protected:
  const Oracle &R = Oracle::get("stats2_expected.txt");
};

TEST_F(StatGroupsTest, SmallDocumentedCases) {
  {
    Conditions c({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(stat_getU(), 0);
    EXPECT_DOUBLE_EQ(stat_getPvalU(), 0.1);  // 1 of C(6, 3) = 20 subsets
    EXPECT_DOUBLE_EQ(stat_getF(), 13.5);
    EXPECT_NEAR(stat_getH(), 12.0 / 42 * (36 + 225) / 3 - 21, 1e-12);
  }
  {
    Conditions c({{1, 2, 3}, {2, 4, 6}});  // paired differences 1, 2, 3, all positive
    EXPECT_DOUBLE_EQ(stat_getPvalSignedRank(), 0.25);
  }
}

// Twice a one-sided share passes 1 at the centre of the distribution.
TEST_F(StatGroupsTest, PValuesAreAtMostOne) {
  const Oracle &G = Oracle::get("groups_expected.txt");
  {
    Conditions c({{1, 4}, {2, 3}});  // 4 of the 6 subsets reach R = 5
    EXPECT_EQ(stat_getPvalU(), G.one("centre.pU"));
  }
  {
    Conditions c({{0, 0, 0, 0}, {1, -2, -3, 4}});  // W+ = W- = 5
    EXPECT_EQ(stat_getPvalSignedRank(), G.one("centre.pSR"));
  }
  for (const Groups &g : {Groups{{1, 2, 3, 4}, {1, 2, 3, 4}},  // no non-zero difference
                          Groups{{0, 0}, {1, -1}},             // one tie across the sides
                          Groups{{0}, {5}}}) {
    Conditions c(g);
    EXPECT_EQ(stat_getPvalSignedRank(), 1);
  }
}

TEST_F(StatGroupsTest, AnovaAndKruskalWallisMatchR) {
  Conditions c({R["groups.g1"], R["groups.g2"], R["groups.g3"]});
  EXPECT_NEAR(stat_getF(), R.one("groups.anova"), 1e-12);
  EXPECT_NEAR(stat_getH(), R.one("groups.kruskal"), 1e-12);
  // {1, 2, 2, 3} and {2, 4}: the three 2s share rank 3, T = 24
  Conditions small({{1, 2, 2, 3}, {2, 4}});
  double h = 12.0 / 42 * (144.0 / 4 + 81.0 / 2) - 21;  // rank sums 12 and 9
  EXPECT_NEAR(stat_getH(), h / (1 - 24.0 / 210), 1e-12);
  // the largest values tied: the tie group at the end of the order counts
  Conditions ties({R["ties.t1"], R["ties.t2"]});
  EXPECT_NEAR(stat_getH(), R.one("ties.kruskal"), 1e-12);
}

TEST_F(StatGroupsTest, UndefinedStatistics) {
  {
    Conditions c({{1, 1, 1}, {2, 2}});  // no spread inside the groups
    EXPECT_EQ(stat_getF(), STAT_HUGE);
  }
  {
    Conditions c({{1, 2, 4}});
    EXPECT_TRUE(std::isnan(stat_getF()));  // a single group
    EXPECT_EQ(stat_getH(), 0);
  }
  {
    Conditions c({{}, {}});
    EXPECT_EQ(stat_getF(), STAT_HUGE);
    EXPECT_EQ(stat_getH(), STAT_HUGE);
  }
  {
    Conditions c({{3, 3}, {3, 3, 3}});  // all tied: the correction would divide by 0
    EXPECT_EQ(stat_getH(), STAT_HUGE);
  }
  {
    Conditions c({{1, 2}, {3}, {}});  // the empty group counts: N = k = 3
    EXPECT_EQ(stat_getF(), STAT_HUGE);
  }
}

TEST_F(StatGroupsTest, MannWhitneyMatchesR) {
  Conditions exact({R["mwu.exact.a"], R["mwu.exact.b"]});
  EXPECT_EQ(stat_getU(), R["mwu.exact"][0]);
  EXPECT_NEAR(stat_getPvalU(), R["mwu.exact"][1], 1e-12);
  EXPECT_EQ(stat_getPvalU(), stat_getPvalU());

  Conditions large({R["mwu.large.a"], R["mwu.large.b"]});  // C(27, 12) subsets: 10000 drawn
  EXPECT_EQ(stat_getU(), R["mwu.large"][0]);
  double p = stat_getPvalU();
  EXPECT_NEAR(p, R["mwu.large"][1], 0.005);
  EXPECT_EQ(stat_getPvalU(), p);  // the same draws every call
}

TEST_F(StatGroupsTest, SignedRankMatchesR) {
  Conditions exact({R["signed.exact.x"], R["signed.exact.y"]});
  EXPECT_NEAR(stat_getPvalSignedRank(), R.one("signed.exact"), 1e-12);
  Conditions large({R["signed.large.x"], R["signed.large.y"]});  // 30 pairs: 32768 drawn
  double p = stat_getPvalSignedRank();
  EXPECT_NEAR(p, R.one("signed.large"), 0.02);
  EXPECT_EQ(stat_getPvalSignedRank(), p);
}

// The joint ranking (H, U, its p-value) and the paired one (signed rank)
// share a cache: each test must find its own kind there, in any order.
TEST_F(StatGroupsTest, JointAndPairedTestsInEitherOrderMatchR) {
  const Oracle &G = Oracle::get("groups_expected.txt");
  enum Kind { kU, kPvalU, kH, kSignedRank };
  const std::vector<std::vector<Kind>> orders = {
      {kSignedRank, kU, kH, kPvalU, kSignedRank},
      {kU, kSignedRank, kPvalU, kSignedRank, kH},
      {kH, kSignedRank, kSignedRank, kU, kPvalU},
      {kPvalU, kSignedRank, kH, kU, kSignedRank},
  };
  for (int set = 1; set <= static_cast<int>(G.one("mixed.count")); set++) {
    std::string key = "mixed." + std::to_string(set);
    for (const std::vector<Kind> &order : orders) {
      Conditions c({G[key + ".x"], G[key + ".y"]});
      for (Kind kind : order) {
        switch (kind) {
          case kU:
            EXPECT_EQ(stat_getU(), G.one(key + ".U")) << key;
            break;
          case kPvalU:  // all C(2n, n) subsets
            EXPECT_NEAR(stat_getPvalU(), G.one(key + ".pU"), 1e-12) << key;
            break;
          case kH:
            EXPECT_NEAR(stat_getH(), G.one(key + ".H"), 1e-12) << key;
            break;
          case kSignedRank:  // all 2^n sign patterns
            EXPECT_NEAR(stat_getPvalSignedRank(), G.one(key + ".pSR"), 1e-12) << key;
            break;
        }
      }
    }
  }

  // {1, 2, 3} and {2, 4, 6}: ranks 1, 2.5, 4 and 2.5, 5, 6; differences 1, 2, 3
  Conditions tied({{1, 2, 3}, {2, 4, 6}});
  EXPECT_DOUBLE_EQ(stat_getPvalSignedRank(), G.one("tied.pSR"));
  EXPECT_EQ(stat_getU(), G.one("tied.W"));
  EXPECT_NEAR(stat_getH(), G.one("tied.H"), 1e-12);
  // 2 of the C(6, 3) = 20 subsets of 1..6 sum to at most R = 7.5 (R's own
  // p-value with ties is a normal approximation)
  EXPECT_DOUBLE_EQ(stat_getPvalU(), 0.2);
  EXPECT_DOUBLE_EQ(stat_getPvalSignedRank(), G.one("tied.pSR"));
}

// The bound for a p-value 2 * hits / draws whose exact value is p: 4.5
// standard deviations of the binomial share (a fixed seed makes every run
// draw the same patterns, so the test cannot fail by chance).
double monteCarloBound(double p, int draws) {
  double q = std::max(p / 2, 1.0 / draws);
  return 4.5 * 2 * std::sqrt(q * (1 - q) / draws);
}

// Above 14 pairs the signed rank draws 32768 sign patterns, above 10000
// subsets the U test draws 10000 subsets.
TEST_F(StatGroupsTest, RandomDrawsMatchRsExactTests) {
  const Oracle &G = Oracle::get("groups_expected.txt");
  struct {
    const char *data;
    double (*test)(void);
    int draws;
  } kinds[] = {{"signedmc", stat_getPvalSignedRank, 32768}, {"umc", stat_getPvalU, 10000}};
  for (const auto &kind : kinds) {
    for (int set = 1; set <= static_cast<int>(G.one(std::string(kind.data) + ".count")); set++) {
      std::string key = kind.data + ("." + std::to_string(set));
      Conditions c({G[key + ".x"], G[key + ".y"]});
      double exact = G.one(key + ".p");
      EXPECT_NEAR(kind.test(), exact, monteCarloBound(exact, kind.draws))
          << key << ": " << G[key + ".x"].size() << " and " << G[key + ".y"].size();
    }
  }
}

TEST_F(StatGroupsTest, Failures) {
  stat_setConds(nullptr);
  struct {
    double (*test)(void);
    const char *said;
  } none[] = {
      {stat_getF, "PROBLEM: stat_getF: no conditions\n"},
      {stat_getH, "PROBLEM: stat_getH: no conditions\nPROBLEM: doRanking: no conditions\n"},
      {stat_getU, "PROBLEM: stat_getU: no conditions\nPROBLEM: doRanking: no conditions\n"},
      {stat_getPvalU, "PROBLEM: stat_getPvalU: no conditions\nPROBLEM: doRanking: no conditions\n"},
      {stat_getPvalSignedRank,
       "PROBLEM: stat_getPvalSignedRank: no conditions\nPROBLEM: doRankingDiff: no conditions\n"},
  };
  for (auto &t : none) {
    double result = 0;
    EXPECT_EQ(captureErr([&] { result = t.test(); }), t.said);
    EXPECT_TRUE(std::isnan(result));
  }

  struct {
    Groups groups;
    double (*test)(void);
    const char *said;
  } cases[] = {
      {{{1, 2}, {3, 4}, {5}},
       stat_getPvalSignedRank,
       "PROBLEM: doRankingDiff: need exactly 2 conditions\n"},
      {{{1, 2}, {3}},
       stat_getPvalSignedRank,
       "PROBLEM: doRankingDiff: both conditions need the same number of samples\n"},
      {{{1, 2}, {3, 4}, {0}}, stat_getU, "PROBLEM: stat_getU: error in calculation\n"},
      {{{1, 2}}, stat_getU, "PROBLEM: stat_getU: need at least 2 conditions\n"},
      {{{1, 2}}, stat_getPvalU, "PROBLEM: stat_getPvalU: need at least 2 conditions\n"},
      {{{1, NAN}, {3}}, stat_getH, "PROBLEM: doRanking: value is not a number in condition 0\n"},
  };
  for (auto &t : cases) {
    Conditions c(t.groups);
    double result = 0;
    EXPECT_EQ(captureErr([&] { result = t.test(); }), t.said);
    EXPECT_TRUE(std::isnan(result));
  }

  Groups many(2);
  for (int i = 0; i < 64; i++) many[0].push_back(i), many[1].push_back(2 * i + 1);
  Conditions c(many);
  EXPECT_EQ(captureErr([] { stat_getPvalSignedRank(); }),
            "PROBLEM: stat_getPvalSignedRank: number of pairs should be smaller than 64\n");

  Array wrong = arrayCreate(2, int);
  EXPECT_EQ(captureErr([&] { stat_setConds(wrong); }),
            "PROBLEM: stat_setConds: not an Array of StatCondition\n");
  EXPECT_EQ(captureErr([] { stat_getF(); }), "PROBLEM: stat_getF: no conditions\n");
  Array conds = arrayCreate(1, StatCondition);
  arrp(conds, 0, StatCondition)->samples = wrong;  // samples of ints
  EXPECT_EQ(captureErr([&] { stat_setConds(conds); }),
            "PROBLEM: stat_setConds: samples of condition 0 are not an Array of double\n");
  EXPECT_EQ(captureErr([] { stat_getF(); }), "PROBLEM: stat_getF: no conditions\n");
  arrayDestroy(conds);
  arrayDestroy(wrong);
}

TEST_F(StatGroupsTest, FisherExactMatchesR) {
  for (int t = 1; t <= 8; t++) {
    const std::vector<double> &v = R["fisher." + std::to_string(t)];
    ASSERT_EQ(v.size(), 8u);
    double left, right, two;
    double p =
        fisher_exact_test(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                          static_cast<int>(v[3]), &left, &right, &two);
    EXPECT_NEAR(p, v[4], v[4] * 1e-8) << t;
    EXPECT_NEAR(left, v[5], v[5] * 1e-8) << t;
    EXPECT_NEAR(right, v[6], v[6] * 1e-8) << t;
    EXPECT_NEAR(two, v[7], v[7] * 1e-8) << t;
  }
  double left = 0, right = 0, two = 0;
  EXPECT_EQ(fisher_exact_test(0, 5, 0, 5, &left, &right, &two), 1);  // one possible table
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(two, 1);
  EXPECT_NEAR(fisher_exact_test(1, 9, 11, 3, nullptr, nullptr, nullptr), R["fisher.1"][4], 1e-12);
  EXPECT_EQ(captureErr([&] {
              EXPECT_TRUE(std::isnan(fisher_exact_test(1, -2, 3, 4, &left, &right, &two)));
            }),
            "PROBLEM: fisher_exact_test: negative cell count\n");
  EXPECT_TRUE(std::isnan(two));
}

// Every table with cells 0..6: sums of many probabilities must not round
// past 1.
TEST_F(StatGroupsTest, FisherExactOnEverySmallTableMatchesR) {
  const std::vector<double> &grid = Oracle::get("groups_expected.txt")["fishergrid"];
  ASSERT_EQ(grid.size(), 2401u * 8);
  for (size_t t = 0; t < grid.size(); t += 8) {
    const double *v = &grid[t];
    double left = -1, right = -1, two = -1;
    double p =
        fisher_exact_test(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                          static_cast<int>(v[3]), &left, &right, &two);
    std::string table = std::to_string(static_cast<int>(v[0])) + " " +
                        std::to_string(static_cast<int>(v[1])) + " / " +
                        std::to_string(static_cast<int>(v[2])) + " " +
                        std::to_string(static_cast<int>(v[3]));
    EXPECT_NEAR(p, v[4], v[4] * 1e-8) << table;
    EXPECT_NEAR(left, v[5], v[5] * 1e-8) << table;
    EXPECT_NEAR(right, v[6], v[6] * 1e-8) << table;
    EXPECT_NEAR(two, v[7], v[7] * 1e-8) << table;
    EXPECT_LE(left, 1) << table;
    EXPECT_LE(right, 1) << table;
    EXPECT_LE(two, 1) << table;
  }
}

TEST_F(StatGroupsTest, TwoSampleScores) {
  std::vector<double> a = R["scores.a"], b = R["scores.b"];
  int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
  EXPECT_NEAR(stat_fisherScore(a.data(), na, b.data(), nb), R["scores"][0], 1e-12);
  EXPECT_NEAR(stat_signalToNoiseRatio(a.data(), na, b.data(), nb), R["scores"][1], 1e-12);
  // medians 3 and 12, ma68 1.5 and 2 (the library's percentile rule)
  double c[] = {5, 1, 4, 2, 3}, d[] = {14, 10, 12};
  EXPECT_DOUBLE_EQ(stat_robustFisherScore(c, 5, d, 3), 81 / 6.25);
  EXPECT_EQ(c[0], 1);  // sorted in place
  EXPECT_EQ(d[2], 14);
  double same[] = {2, 2};
  EXPECT_TRUE(std::isnan(stat_fisherScore(same, 2, same, 2)));
  EXPECT_EQ(captureErr([&] {
              stat_fisherScore(a.data(), 0, b.data(), nb);
            }).rfind("PROBLEM: stat_mean: Invalid number of observations: 0", 0),
            0u);
}

}  // namespace
