#include <cctype>
#include <cfloat>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/isolation.h"

using kelvo_test::captureErr;

namespace {

struct Alignment {
  float score;
  std::string a, b;
};

Alignment run(int algorithm, float open, float ext, int endWeight = 0, float endOpen = 0,
              float endExt = 0) {
  Alignment result;
  result.score = algutil_run(algorithm, open, ext, endWeight, endOpen, endExt);
  char *a = nullptr, *b = nullptr;
  algutil_getAlg(&a, &b);
  result.a = a;
  result.b = b;
  return result;
}

// The module keeps its matrices for the process; grow them once up front so
// that the tests can check the allocation balance of each run.
class AlgutilTest : public kelvo_test::BalancedTest {
 protected:
  static void SetUpTestSuite() {
    std::string big(300, 'a');
    algutil_setSeqs("a", big.c_str(), "b", big.c_str(), 1);
    algutil_run(1, 10, 0.5, 0, 0, 0);
    algutil_run(2, 10, 0.5, 0, 0, 0);
  }
};

// Once a pair is set the module keeps one for the process: the run before
// any pair is tried in a process of its own.
TEST(AlgutilFirstUse, RunNeedsSequencesFirst) {
  if (!kelvo_test::inFreshProcess()) return;
  EXPECT_EQ(captureErr([] { EXPECT_EQ(algutil_run(1, 10, 0.5, 0, 0, 0), 0.0f); }),
            "PROBLEM: algutil_run: call first algutil_setSeqs with boolean isNuc\n");
}

TEST_F(AlgutilTest, GlobalAndLocalExamples) {
  struct {
    const char *a, *b;
    int isNuc, algorithm;
    float endWeight;
    float score;
    const char *alignedA, *alignedB;
  } cases[] = {
      {"acgt", "acgt", 1, 1, 0, 20, "acgt", "acgt"},
      {"acgtacgt", "acgacgt", 1, 1, 1, 25, "acgtacgt", "acg.acgt"},
      {"acgtt", "cgt", 1, 2, 0, 15, "cgt", "cgt"},
      {"W", "W", 0, 1, 0, 11, "W", "W"},
      {"ACDEFGHIK", "DEFGH", 0, 1, 0, 31, "ACDEFGHIK", "..DEFGH.."},
      {"ACDEFGHIK", "DEFGH", 0, 1, 1, 10, "ACDEFGHIK", "..DEFGH.."},
      {"ACDEFGHIK", "DEFGH", 0, 2, 0, 31, "DEFGH", "DEFGH"},
      // One residue: the local score is that of the start cell.
      {"W", "W", 0, 2, 0, 11, "W", "W"},
      {"acdefghik", "DEFGH", 0, 2, 0, 31, "DEFGH", "DEFGH"},
  };
  for (const auto &c : cases) {
    algutil_setSeqs("x", c.a, "y", c.b, c.isNuc);
    Alignment got = run(c.algorithm, 10, 0.5, c.endWeight != 0, 10, 0.5);
    EXPECT_FLOAT_EQ(got.score, c.score) << c.a << " / " << c.b << " alg " << c.algorithm;
    EXPECT_EQ(got.a, c.alignedA) << c.a << " / " << c.b;
    EXPECT_EQ(got.b, c.alignedB) << c.a << " / " << c.b;
  }
}

TEST_F(AlgutilTest, BuiltInWeightsAndCase) {
  struct {
    const char *a, *b;
    int isNuc;
    float score;
  } cases[] = {
      {"n", "n", 1, 5}, {"N", "a", 1, -2}, {"a", "C", 1, -4}, {"w", "W", 0, 11}, {"a", "r", 0, -1}};
  for (const auto &c : cases) {
    algutil_setSeqs("x", c.a, "y", c.b, c.isNuc);
    // Charged end gaps, else two free end gaps (score 0) beat a mismatch.
    EXPECT_FLOAT_EQ(run(1, 10, 0.5, 1, 10, 0.5).score, c.score) << c.a << " " << c.b;
  }
}

float everythingScoresOne(int, int) { return 1.0f; }
float identityOnly(char a, char b) { return a == b ? 1.0f : -1.0f; }

TEST_F(AlgutilTest, WeightFunctions) {
  algutil_register_weight_pos(everythingScoresOne);
  algutil_setSeqs("x", "acgt", "y", "aggt", 1);  // removes the position weights
  EXPECT_FLOAT_EQ(run(1, 10, 0.5).score, 11);
  algutil_register_weight_pos(everythingScoresOne);
  EXPECT_FLOAT_EQ(run(1, 10, 0.5).score, 4);
  algutil_register_weight_pos(nullptr);
  algutil_register_weight_symb(identityOnly);
  EXPECT_FLOAT_EQ(run(1, 10, 0.5).score, 2);
  EXPECT_EQ(captureErr([] { algutil_register_weight_symb(nullptr); }),
            "PROBLEM: algutil_register_weight_symb: null weight function\n");
  EXPECT_FLOAT_EQ(run(1, 10, 0.5).score, 2);
}

TEST_F(AlgutilTest, RunsOnOnePairAreIndependent) {
  algutil_setSeqs("x", "ACDEFGHIK", "y", "DEFGH", 0);
  Alignment global = run(1, 10, 0.5);
  Alignment local = run(2, 10, 0.5);
  Alignment again = run(1, 10, 0.5);
  EXPECT_EQ(local.a, "DEFGH");
  EXPECT_FLOAT_EQ(global.score, again.score);
  EXPECT_EQ(global.a, again.a);
  EXPECT_EQ(global.b, again.b);
}

TEST_F(AlgutilTest, EmptySequencesAndMisuse) {
  struct {
    const char *a, *b;
    int algorithm, endWeight;
    float score;
    const char *alignedA, *alignedB;
  } cases[] = {
      {"", "acg", 1, 0, 0, "...", "acg"},
      {"ac", "", 1, 1, -10.5f, "ac", ".."},
      {"", "", 1, 1, 0, "", ""},
      {"", "acg", 2, 0, 0, "", ""},
  };
  for (const auto &c : cases) {
    algutil_setSeqs("x", c.a, "y", c.b, 1);
    Alignment got = run(c.algorithm, 10, 0.5, c.endWeight, 10, 0.5);
    EXPECT_FLOAT_EQ(got.score, c.score) << c.a << "/" << c.b;
    EXPECT_EQ(got.a, c.alignedA);
    EXPECT_EQ(got.b, c.alignedB);
  }
  EXPECT_EQ(captureErr([] { algutil_setSeqs("x", nullptr, "y", "a", 1); }),
            "PROBLEM: algutil_setSeqs: null sequence\n");
}

// Score of an alignment under the affine model with end gaps: a run of k
// gaps costs open + (k-1) ext, or endOpen + (k-1) endExt at either end.
double rescore(const std::string &a, const std::string &b, bool isNuc, float open, float ext,
               float endOpen, float endExt) {
  double score = 0;
  size_t n = a.size(), k = 0;
  while (k < n) {
    if (a[k] != '.' && b[k] != '.') {
      char x = static_cast<char>(isNuc ? std::tolower(static_cast<unsigned char>(a[k]))
                                       : std::toupper(static_cast<unsigned char>(a[k])));
      char y = static_cast<char>(isNuc ? std::tolower(static_cast<unsigned char>(b[k]))
                                       : std::toupper(static_cast<unsigned char>(b[k])));
      score += isNuc ? (x == y ? 5 : (x == 'n' || y == 'n') ? -2 : -4) : su_blosum62(x, y);
      k++;
      continue;
    }
    const std::string &gapped = a[k] == '.' ? a : b;
    size_t start = k;
    while (k < n && gapped[k] == '.') k++;
    bool atEnd = start == 0 || k == n;
    score -= atEnd ? endOpen + (k - start - 1) * endExt : open + (k - start - 1) * ext;
  }
  return score;
}

std::string upperCase(std::string s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// needle and water runs stored by tests/oracles/emboss_oracle.py.
TEST_F(AlgutilTest, AgreesWithEmboss) {
  std::ifstream in(std::string(KELVO_TEST_ORACLES) + "/emboss-align.tsv");
  ASSERT_TRUE(in) << "oracle file missing";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    ASSERT_EQ(f.size(), 13u) << line;
    const bool global = f[0] == "needle", isNuc = f[1] == "1";
    const float open = std::stof(f[2]), ext = std::stof(f[3]);
    const int endWeight = std::stoi(f[4]);
    // A local alignment has no end gaps of its own: any gap is charged fully.
    const float endOpen = global ? (endWeight ? std::stof(f[5]) : 0) : open,
                endExt = global ? (endWeight ? std::stof(f[6]) : 0) : ext;
    const double expected = std::stod(f[9]);
    const std::string context = f[0] + " " + f[7] + " / " + f[8];
    rows++;

    algutil_setSeqs("a", f[7].c_str(), "b", f[8].c_str(), isNuc);
    Alignment got = run(global ? 1 : 2, open, ext, endWeight, endOpen, endExt);
    if (expected < -1e30) {
      // EMBOSS scores a one-residue local alignment as the most negative
      // float; the library reports the score of the aligned residues.
      EXPECT_FLOAT_EQ(got.score, rescore(got.a, got.b, isNuc, open, ext, open, ext)) << context;
    } else {
      EXPECT_NEAR(got.score, expected, 1e-3) << context;
      // The scoring model is the same: EMBOSS's own alignment reaches its score.
      EXPECT_NEAR(rescore(f[10], f[11], isNuc, open, ext, endOpen, endExt), expected, 1e-3)
          << context;
    }
    EXPECT_NEAR(rescore(got.a, got.b, isNuc, open, ext, endOpen, endExt), got.score, 1e-3)
        << context << "\n"
        << got.a << "\n"
        << got.b;
    if (f[12] == "1") {
      EXPECT_EQ(upperCase(got.a), upperCase(f[10])) << context;
      EXPECT_EQ(upperCase(got.b), upperCase(f[11])) << context;
    }
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
