// Shortest paths against a Floyd-Warshall in R (tests/oracles/stats2_oracle.R;
// R adds in double, the matrix holds floats: 1e-5 relative) and the
// documented small cases.
#include <string>

#include "stats/oracle.h"
#include "support/capture.h"

using kelvo_test::captureErr;
using kelvo_test::Oracle;

namespace {

// Calling gral_spDeInit before the base TearDown releases the matrix each test builds with
// gral_spInit before the base class's own checks run.
class GralTest : public kelvo_test::BalancedTest {
 protected:
  void TearDown() override {
    gral_spDeInit();
    BalancedTest::TearDown();
  }
};

TEST_F(GralTest, ChainIsDirectedUnlessMadeUndirected) {
  for (bool undirected : {false, true}) {
    // Every pass starts a new 3-node matrix, so the undirected pass does not see the edges of the
    // directed one.
    gral_spInit(3);
    // A diagonal of 0 gives each node distance 0 to itself; without it, the diagonal stays at -1,
    // as the next test shows.
    gral_matDiagonalSet(0);
    gral_spSet(0, 1, 1);
    gral_spSet(1, 2, 2);
    if (undirected) gral_matUndirected();
    gral_spCompute();
    EXPECT_EQ(gral_sp(0, 2), 3);
    // -1 means there is no path: the edges run only from lower to higher index until
    // gral_matUndirected mirrors them.
    EXPECT_EQ(gral_sp(2, 0), undirected ? 3 : -1);
    EXPECT_EQ(gral_sp(1, 1), 0);
  }
  EXPECT_EQ(gral_spNGet(), 3);
  int i = 0, j = 0;
  EXPECT_EQ(gral_spMaxDistGet(&i, &j), 3);  // [0][2] comes before [2][0]
  EXPECT_EQ(i, 0);
  EXPECT_EQ(j, 2);
}

TEST_F(GralTest, DiagonalTakesPartInTheSearch) {
  gral_spInit(2);
  gral_spSet(0, 1, 4);
  gral_spSet(1, 0, 5);
  gral_spCompute();  // diagonal left at -1: the cycle 0 -> 1 -> 0 fills it
  EXPECT_EQ(gral_sp(0, 0), 9);
  EXPECT_EQ(gral_sp(1, 1), 9);
}

TEST_F(GralTest, MatchesFloydWarshallInR) {
  const Oracle &R = Oracle::get("stats2_expected.txt");
  int n = static_cast<int>(R.one("paths.n"));
  const auto &edges = R["paths.edges"], &expected = R["paths.shortest"];
  // Both the edges and the expected distances are n x n row-major blocks.
  ASSERT_EQ(expected.size(), static_cast<size_t>(n * n));
  gral_spInit(n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (edges[i * n + j] != -1) gral_spSet(i, j, static_cast<float>(edges[i * n + j]));
  gral_matDiagonalSet(0);
  gral_spCompute();
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      double e = expected[i * n + j];
      // An unreachable pair must give exactly -1; any other distance gets a relative tolerance for
      // float sums.
      EXPECT_NEAR(gral_sp(i, j), e, e == -1 ? 0 : e * 1e-5 + 1e-6) << i << " " << j;
    }
}

TEST_F(GralTest, NoPositiveEntryAndBadIndexes) {
  gral_spInit(3);
  gral_matDiagonalSet(0);
  int i = 7, j = 8;
  // With no positive distance the result is 0 and i and j keep their old values.
  EXPECT_EQ(gral_spMaxDistGet(&i, &j), 0);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(j, 8);
  EXPECT_EQ(captureErr([] { gral_spSet(3, 0, 1); }),
            "PROBLEM: gral_spSet: index out of range: 3 0\n");
  float got = 0;
  EXPECT_EQ(captureErr([&] { got = gral_sp(0, -1); }),
            "PROBLEM: gral_sp: index out of range: 0 -1\n");
  // An out-of-range read returns the no-path value -1.
  EXPECT_EQ(got, -1);
  gral_spInit(2);  // replaces the first matrix (TearDown checks the balance)
  EXPECT_EQ(gral_sp(1, 1), -1);
  gral_spDeInit();
  EXPECT_EQ(gral_spNGet(), 0);
  // After gral_spDeInit the size is 0, so these calls do nothing and even index (0, 0) is out of
  // range.
  gral_spCompute();  // no matrix: nothing to do
  gral_matUndirected();
  EXPECT_EQ(gral_spMaxDistGet(nullptr, nullptr), 0);
  EXPECT_EQ(captureErr([] { gral_spSet(0, 0, 1); }),
            "PROBLEM: gral_spSet: index out of range: 0 0\n");
  EXPECT_EQ(captureErr([] { gral_spInit(-2); }),
            "PROBLEM: gral_spInit: invalid number of nodes: -2\n");
}

}  // namespace
