// Hierarchical clustering: the documented small cases and every linkage
// rule against R's hclust (tests/oracles/stats2_oracle.R; single, complete,
// mcquitty, average on distances, median, centroid, ward.D on squared
// distances). The merge height is read from the matrix during the callback.
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "stats/oracle.h"
#include "support/capture.h"

using kelvo_test::captureErr;
using kelvo_test::Oracle;
using kelvo_test::RowMatrix;

namespace {

struct Merge {
  int step;
  std::string members;
  int left, right;
  double height;
};

// What the callback saw; stopAt = step at which it returns 0.
struct Recorder {
  std::vector<Merge> merges;
  int stopAt = -1;
  double **d = nullptr;
} recorder;

int record(int step, const char *members, int left, int right, const char *again) {
  std::string m(members);
  EXPECT_EQ(members, again);
  // the left part holds the lower index of the pair merged
  double height = recorder.d ? recorder.d[m.find('1')][m.find('2')] : 0;
  recorder.merges.push_back({step, m, left, right, height});
  return step != recorder.stopAt;
}

class HcTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    recorder = Recorder();
    hc_register_returnCluster(record);
  }
  // n x n matrix with every pair at `fill` unless listed
  static RowMatrix<double> matrix(int n, double fill,
                                  const std::vector<std::vector<double>> &pairs) {
    RowMatrix<double> m(n, n);
    for (double &v : m.block) v = fill;
    for (const auto &p : pairs) m[static_cast<int>(p[0])][static_cast<int>(p[1])] = p[2];
    return m;
  }
};

TEST_F(HcTest, TwoPairsThenTheirUnion) {
  auto d = matrix(4, 10, {{0, 1, 1}, {2, 3, 2}});
  hc_run(d.rows(), 4, HC_SINGLE);
  ASSERT_EQ(recorder.merges.size(), 3u);
  const Merge expected[] = {{0, "1200", -1, -1, 0}, {1, "0012", -1, -1, 0}, {2, "1122", 0, 1, 0}};
  for (int s = 0; s < 3; s++) {
    EXPECT_EQ(recorder.merges[s].step, s);
    EXPECT_EQ(recorder.merges[s].members, expected[s].members);
    EXPECT_EQ(recorder.merges[s].left, expected[s].left);
    EXPECT_EQ(recorder.merges[s].right, expected[s].right);
  }
}

TEST_F(HcTest, TiesStopsAndUnmergeablePairs) {
  auto tie = matrix(4, 10, {{0, 2, 3}, {1, 3, 3}});
  hc_run(tie.rows(), 4, HC_COMPLETE);
  ASSERT_FALSE(recorder.merges.empty());
  EXPECT_EQ(recorder.merges[0].members, "1020");  // (0, 2) before (1, 3)

  recorder = Recorder();
  recorder.stopAt = 0;
  auto stop = matrix(5, 4, {});
  hc_run(stop.rows(), 5, HC_UPGMA);
  EXPECT_EQ(recorder.merges.size(), 1u);

  recorder = Recorder();
  auto never = matrix(4, DBL_MAX, {});
  hc_run(never.rows(), 4, HC_SINGLE);
  EXPECT_TRUE(recorder.merges.empty());
  auto some = matrix(4, DBL_MAX, {{1, 2, 5}});
  hc_run(some.rows(), 4, HC_SINGLE);
  EXPECT_EQ(recorder.merges.size(), 1u);
  hc_run(some.rows(), 1, HC_SINGLE);  // one object: nothing to merge
  EXPECT_EQ(recorder.merges.size(), 1u);
}

TEST_F(HcTest, MedianRuleUpdatesEveryPosition) {
  // 1 and 3 merge first; k = 0 lies below, 2 between, 4 above
  auto d = matrix(5, 20,
                  {{1, 3, 1}, {0, 1, 6}, {0, 3, 8}, {1, 2, 9}, {2, 3, 13}, {1, 4, 7}, {3, 4, 11}});
  recorder.stopAt = 1;  // before the second update
  hc_run(d.rows(), 5, HC_MEDIAN);
  EXPECT_EQ(d[0][1], (6 + 8) / 2.0 - 0.25);
  EXPECT_EQ(d[1][2], (9 + 13) / 2.0 - 0.25);
  EXPECT_EQ(d[1][4], (7 + 11) / 2.0 - 0.25);
}

TEST_F(HcTest, EveryLinkageMatchesR) {
  const Oracle &R = Oracle::get("stats2_expected.txt");
  const auto &pts = R["hc.points"];
  int n = static_cast<int>(pts.size() / 2);
  for (int method = HC_SINGLE; method <= HC_WARD; method++) {
    RowMatrix<double> d(n, n);
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) {
        double dx = pts[2 * i] - pts[2 * j], dy = pts[2 * i + 1] - pts[2 * j + 1];
        double squared = dx * dx + dy * dy;
        d[i][j] = method >= HC_MEDIAN ? squared : std::sqrt(squared);
      }
    recorder = Recorder();
    recorder.d = d.rows();
    hc_run(d.rows(), n, method);
    std::string prefix = "hc." + std::to_string(method) + ".";
    const auto &codes = R[prefix + "members"], &children = R[prefix + "children"],
               &heights = R[prefix + "height"];
    ASSERT_EQ(recorder.merges.size(), static_cast<size_t>(n - 1)) << method;
    for (int s = 0; s < n - 1; s++) {
      std::string code;
      for (int o = 0; o < n; o++)
        code += static_cast<char>('0' + static_cast<int>(codes[s * n + o]));
      const Merge &m = recorder.merges[s];
      EXPECT_EQ(m.members, code) << "method " << method << " step " << s;
      EXPECT_EQ(m.left, children[2 * s]) << "method " << method << " step " << s;
      EXPECT_EQ(m.right, children[2 * s + 1]) << "method " << method << " step " << s;
      EXPECT_NEAR(m.height, heights[s], 1e-10 * heights[s]) << "method " << method << " step " << s;
    }
  }
}

TEST_F(HcTest, MisuseIsReported) {
  hc_register_returnCluster(nullptr);
  auto d = matrix(3, 10, {{0, 1, 1}});
  EXPECT_EQ(captureErr([&] { hc_run(d.rows(), 3, HC_SINGLE); }),
            "PROBLEM: hc_run: returnCluster function not registered\n");
  EXPECT_EQ(d[0][2], 10);  // it ran: the merged cluster's distances were updated
  EXPECT_EQ(d[1][2], 10);

  hc_register_returnCluster(record);
  auto e = matrix(3, 10, {{0, 1, 1}, {1, 2, 4}});
  EXPECT_EQ(captureErr([&] { hc_run(e.rows(), 3, 9); }),
            "WARNING: hc_run: unknown method 9: distances are not updated\n");
  EXPECT_EQ(e[0][2], 10);  // not updated: the last merge is at the old distance
  EXPECT_EQ(recorder.merges.size(), 2u);
  EXPECT_EQ(captureErr([] { hc_run(nullptr, 3, HC_SINGLE); }), "PROBLEM: hc_run: invalid input\n");
}

}  // namespace
