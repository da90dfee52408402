#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

// Tests that read the warning buffer reset it first; it is emptied after
// each test so that its records do not count as a leak. The counts of the
// last sequence are kept for the next call: each test starts from those of
// the empty sequence, whatever ran before.
class SeqpropTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    sp_calcMW("");
  }
  void TearDown() override {
    warnReset();
    BalancedTest::TearDown();
  }
};

// Tab-separated rows of an oracle file, comment lines left out.
std::vector<std::vector<std::string>> readRows(const std::string &name) {
  std::ifstream in(std::string(KELVO_TEST_ORACLES) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> row;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

TEST_F(SeqpropTest, AgreesWithRFormulas) {
  for (const auto &row : readRows("seqprop_expected.tsv")) {
    ASSERT_EQ(row.size(), 6u);
    const char *seq = row[1].c_str();
    SCOPED_TRACE(row[0]);
    EXPECT_NEAR(sp_calcMW(seq), std::stod(row[2]), 1e-9);
    EXPECT_NEAR(sp_calcAbsorbance(seq), std::stod(row[3]), 1e-12);
    EXPECT_NEAR(sp_calcPartSpecVol(seq), std::stod(row[4]), 1e-12);
    EXPECT_NEAR(sp_calcIEP(seq), std::stod(row[5]), 1e-12);
  }
}

TEST_F(SeqpropTest, WeightAndAbsorbanceCloseToPepstats) {
  // Its mass table differs in the last decimals; B, Z and X are weighed
  // differently there, so that protein is left out.
  std::map<std::string, std::string> sequences;
  for (const auto &row : readRows("seqprop_expected.tsv")) sequences[row[0]] = row[1];
  for (const auto &row : readRows("pepstats_expected.tsv")) {
    if (row[0] == "mixed_case") continue;
    SCOPED_TRACE(row[0]);
    const char *seq = sequences.at(row[0]).c_str();
    EXPECT_NEAR(sp_calcMW(seq), std::stod(row[1]), std::stod(row[1]) * 1e-4);
    EXPECT_NEAR(sp_calcAbsorbance(seq), std::stod(row[2]), 0.0006);
  }
}

TEST_F(SeqpropTest, EmptyAndInvalidCharacters) {
  EXPECT_DOUBLE_EQ(sp_calcMW(""), 18.01534);
  EXPECT_TRUE(std::isnan(sp_calcPartSpecVol("")));
  double iep = sp_calcIEP("");
  EXPECT_GT(iep, 3.6);
  EXPECT_LT(iep, 8.6);
  EXPECT_EQ(sp_calcAbsorbance("GASP"), 0.0);

  warnReset();
  EXPECT_DOUBLE_EQ(sp_calcMW("G1"), sp_calcMW("G"));
  EXPECT_EQ(warnCount("calcMW", "Invalid amino acid encountered: 1, skipped"), 1);
}

TEST_F(SeqpropTest, SameSequenceIsCountedOnce) {
  warnReset();
  const char *seq = "MK-WY";
  sp_calcMW(seq);
  sp_calcAbsorbance(seq);
  sp_calcIEP(seq);
  EXPECT_EQ(warnCount("calcMW", nullptr), 1);
  // A different sequence is counted afresh, then the first one again.
  sp_calcMW("MKWY");
  EXPECT_NEAR(sp_calcMW(seq), sp_calcMW("MKWY"), 0);
  EXPECT_EQ(warnCount("calcMW", nullptr), 2);
}

TEST_F(SeqpropTest, NullIsRefused) {
  std::string err = kelvo_test::captureErr([] { EXPECT_EQ(sp_calcIEP(nullptr), 0.0); });
  EXPECT_NE(err.find("sp_calcIEP: null argument"), std::string::npos);
}

TEST(SeqaTest, HsspThreshold) {
  EXPECT_NEAR(seqa_hsspThresh(100, 50.0f, 0), 50.0 - 31.0 * std::pow(100.0, -0.124), 1e-4);
  EXPECT_NEAR(seqa_hsspThresh(80, 42.0f, 2),
              42.0 - (2 * 18.2 * std::pow(80.0, -0.305) + 31.0 * std::pow(80.0, -0.124)), 1e-4);
  std::string err = kelvo_test::captureErr([] {
    float d = seqa_hsspThresh(0, 50.0f, 0);
    EXPECT_TRUE(std::isinf(d) && d < 0);
  });
  EXPECT_NE(err.find("seqa_hsspThresh: length 0 is not positive"), std::string::npos);
}

}  // namespace
