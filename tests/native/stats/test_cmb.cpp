// Factorials and binomial coefficients against R (tests/oracles/stats2_oracle.R),
// and the k-subset enumerator.
#include <climits>
#include <cmath>
#include <vector>

#include "stats/oracle.h"
#include "support/capture.h"

using kelvo_test::captureErr;
using kelvo_test::Oracle;

namespace {

class CmbTest : public kelvo_test::BalancedTest {
 protected:
  const Oracle &R = Oracle::get("stats2_expected.txt");
};

std::vector<std::vector<int>> enumerate(int n, int k) {
  std::vector<std::vector<int>> all;
  cmb_combInit(n, k);
  int *comb = nullptr;
  while (cmb_combNext(&comb)) all.emplace_back(comb, comb + k);
  EXPECT_EQ(comb, nullptr);
  return all;
}

TEST_F(CmbTest, FactorialAndBinomialMatchR) {
  const auto &n = R["factorial.n"], &f = R["factorial"];
  // R takes large factorials from its gamma function (about 1e-13): the
  // running product here is the more accurate of the two
  for (size_t i = 0; i < n.size(); i++)
    EXPECT_NEAR(cmb_factorial(static_cast<int>(n[i])), f[i], f[i] * (n[i] <= 20 ? 0 : 1e-12))
        << n[i];
  EXPECT_EQ(cmb_factorial(-3), 1);
  EXPECT_TRUE(std::isinf(cmb_factorial(171)));

  const auto &cn = R["choose.n"], &ck = R["choose.k"], &c = R["choose"];
  ASSERT_FALSE(c.empty());
  for (size_t i = 0; i < c.size(); i++)  // exact, also above n = 22
    EXPECT_EQ(cmb_NtiefK(static_cast<int>(cn[i]), static_cast<int>(ck[i])), c[i])
        << cn[i] << " " << ck[i];
}

TEST_F(CmbTest, BinomialOutsideItsRange) {
  EXPECT_EQ(cmb_NtiefK(5, 6), 0);
  EXPECT_EQ(cmb_NtiefK(5, -1), 0);
  EXPECT_EQ(cmb_NtiefK(40, 20), INT_MAX);  // 137846528820 does not fit
  int c = 1;
  EXPECT_EQ(captureErr([&] { c = cmb_NtiefK(-2, 1); }), "PROBLEM: cmb_NtiefK: invalid n: -2\n");
  EXPECT_EQ(c, 0);
}

TEST_F(CmbTest, HugeArgumentsCostNothing) {
  // k > n: no subsets, and no buffer of k entries (2 GB here)
  EXPECT_EQ(cmb_combInit(3, 500000000), nullptr);
  int *comb = reinterpret_cast<int *>(&comb);
  EXPECT_EQ(cmb_combNext(&comb), 0);
  EXPECT_EQ(comb, nullptr);
  // the product loop stops once the value passes INT_MAX
  EXPECT_EQ(cmb_NtiefK(2000000000, 1000000000), INT_MAX);
  EXPECT_EQ(cmb_NtiefK(2000000000, 1), 2000000000);
  EXPECT_EQ(cmb_NtiefK(2000000000, 1999999999), 2000000000);
}

TEST_F(CmbTest, EnumeratesSubsetsInLexicographicOrder) {
  EXPECT_EQ(enumerate(4, 2),
            (std::vector<std::vector<int>>{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(enumerate(3, 3), (std::vector<std::vector<int>>{{0, 1, 2}}));
  EXPECT_EQ(enumerate(5, 0).size(), 1u);  // the empty set
  EXPECT_EQ(enumerate(0, 0).size(), 1u);
  EXPECT_TRUE(enumerate(2, 3).empty());
  auto all = enumerate(9, 4);
  EXPECT_EQ(all.size(), 126u);
  for (size_t i = 1; i < all.size(); i++) EXPECT_LT(all[i - 1], all[i]);
}

TEST_F(CmbTest, EnumeratorStateAndMisuse) {
  int *buffer = cmb_combInit(4, 2);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer[2], 4);  // the sentinel
  int *comb = nullptr;
  ASSERT_EQ(cmb_combNext(&comb), 1);
  EXPECT_EQ(comb, buffer);
  // abandoned early: a new start replaces it
  EXPECT_EQ(enumerate(3, 1).size(), 3u);
  EXPECT_EQ(cmb_combNext(&comb), 0);  // nothing runs any more
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(cmb_combInit(-1, 2), nullptr); }),
            "PROBLEM: cmb_combInit: invalid arguments n=-1 k=2\n");
  EXPECT_EQ(cmb_combNext(&comb), 0);
  EXPECT_EQ(captureErr([] { EXPECT_EQ(cmb_combNext(nullptr), 0); }),
            "PROBLEM: cmb_combNext: null argument\n");
}

}  // namespace
