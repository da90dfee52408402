#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureOut;

namespace {

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> result;
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

class SeqalignTest : public kelvo_test::BalancedTest {};

TEST_F(SeqalignTest, ProteinMatchLineAndSummary) {
  std::string out = captureOut(
      [] { sa_printAlignment("KR", "RR", "first", "second", 1, 1, 1, 1, 2, 2, 0, 0, 0); });
  std::vector<std::string> l = lines(out);
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[0], "Identities = 1/2 (50%)");
  EXPECT_EQ(l[2], "first           KR");
  EXPECT_EQ(l[3], std::string(16, ' ') + ":|");
  EXPECT_EQ(l[4], "second          RR");
  EXPECT_EQ(l[6], "");
}

TEST_F(SeqalignTest, GapsAndNucleotideMismatches) {
  // Only residues of the first sequence count; nucleotides get no ':'.
  std::string out = captureOut(
      [] { sa_printAlignment("ac-gt", "agtg-", nullptr, nullptr, 1, 1, 1, 1, 4, 5, 1, 0, 0); });
  std::vector<std::string> l = lines(out);
  EXPECT_EQ(l[0], "Identities = 2/4 (50%)");
  EXPECT_EQ(l[2], std::string(16, ' ') + "ac-gt");
  EXPECT_EQ(l[3], std::string(16, ' ') + "|  | ");
}

TEST_F(SeqalignTest, LongNameIsCutAndEmptyAlignmentSaysZero) {
  std::string out = captureOut(
      [] { sa_printAlignment("A", "A", "averyveryverylongname", "b", 1, 1, 1, 1, 1, 1, 0, 0, 0); });
  EXPECT_EQ(lines(out)[2], "averyveryverylo A");
  out = captureOut([] { sa_printAlignment("--", "AA", "a", "b", 1, 1, 1, 1, 1, 1, 0, 0, 0); });
  EXPECT_EQ(lines(out)[0], "Identities = 0/0 (0%)");
}

TEST_F(SeqalignTest, BlocksOfSixtyColumns) {
  std::string seq(130, 'a');
  std::string out = captureOut([&] {
    sa_printAlignment(seq.c_str(), seq.c_str(), "x", "y", 1, 1, 1, 1, 130, 130, 1, 0, 0);
  });
  std::vector<std::string> l = lines(out);
  ASSERT_EQ(l.size(), 1u + 3 * 6);
  EXPECT_EQ(l[2].size(), 16u + 60);
  EXPECT_EQ(l[8].size(), 16u + 60);
  EXPECT_EQ(l[14].size(), 16u + 10);
  // Rulers: 10 ends in column 10, 70 in the second block's tenth column.
  EXPECT_EQ(l[1].substr(16, 10), "        10");
  EXPECT_EQ(l[7].substr(16, 10), "        70");
  EXPECT_EQ(l[13], std::string(16, ' ') + "       130");
}

TEST_F(SeqalignTest, UnequalLengthsPrintBothToTheEnd) {
  std::string longer(70, 'c');
  std::string out = captureOut(
      [&] { sa_printAlignment(longer.c_str(), "cc", "x", "y", 1, 1, 1, 1, 70, 2, 1, 0, 0); });
  std::vector<std::string> l = lines(out);
  ASSERT_EQ(l.size(), 1u + 2 * 6);
  EXPECT_EQ(l[8], "x               cccccccccc");
  EXPECT_EQ(l[10], "y               ");
}

struct RulerCase {
  const char *seq;
  int strand, begin, end, isNucleotide, mayBeTranslated;
  const char *expected;
};

TEST_F(SeqalignTest, PositionLine) {
  const RulerCase cases[] = {
      // forward, gaps take no position
      {"aaaa-aaaaaaa", 1, 5, 15, 1, 0, "     10     "},
      // reverse strand counts down from end; begin and end in either order
      {"aaaaaaaaaaaa", -1, 32, 21, 1, 0, " 30         "},
      // protein against translated DNA: three per residue
      {"MKVLAAGRS", 1, 1, 27, 0, 1, "  10     "},
      // the same protein with a range shorter than the alignment: one each
      {"MKVLAAGRS", 1, 2, 9, 0, 1, "       10"},
      {"aaaa", 1, 97, 100, 1, 0, " 100"},
      // a number that does not fit before its column is left out
      {"aaa", 1, 10, 12, 1, 0, "   "},
      {"a*b.", 1, 9, 11, 1, 0, "10  "},
      {"", 1, 1, 1, 1, 0, ""},
  };
  for (const RulerCase &c : cases)
    EXPECT_EQ(std::string(sa_getPositionLine(c.seq, c.strand, c.begin, c.end, c.isNucleotide,
                                             c.mayBeTranslated)),
              c.expected)
        << c.seq;
}

}  // namespace
