// The multiple-alignment parser over real MSF and CLUSTAL files (made by
// tests/data/clustalw/make-reports.sh and tests/data/emboss/make-reports.sh)
// and small texts. The fixture tests read each file's sequence lines here with
// a regular expression and compare the delivered alignment with them.
#include <regex>
#include <string>
#include <vector>

#include "support/reports.h"

namespace {

// The record of what onAlignment has received. calls counts its invocations, and isNucleotide
// stays -1 until the first call.
struct Alignment {
  int calls = 0;
  int isNucleotide = -1;
  std::vector<std::string> names, sequences;
} got;
// onAlignment returns this value, so a test can check that msfp_run passes the callback's answer
// through. SetUp puts it back to 1.
int answer = 1;

// Appends every one of the count names and sequences to got. A second call would add its rows
// after the first call's rows, which is why the tests also check calls.
int onAlignment(int isNucleotide, int count, char **names, char **sequences) {
  got.calls++;
  got.isNucleotide = isNucleotide;
  for (int i = 0; i < count; i++) {
    got.names.push_back(names[i]);
    got.sequences.push_back(sequences[i]);
  }
  return answer;
}

class MsfParserTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    msfp_init();
    msfp_register_seq(onAlignment);
    // Resets the shared record after registering, so each case, including those that call SetUp
    // again inside a loop, starts from an empty alignment.
    got = Alignment();
    answer = 1;
  }
  int run(const std::string &text) {
    int result = -1;
    // runOverText's result is compared with "", so any text the run prints fails the test. result
    // stays -1 if the lambda never runs.
    EXPECT_EQ(kelvo_test::runOverText(text, [&](LineStream ls) { result = msfp_run(ls); }), "");
    return result;
  }
};

// Names in order of first appearance on "name residues" lines after the
// header, and their residues without blanks.
Alignment expectedAlignment(const std::string &text, const std::string &headerEnd) {
  Alignment out;
  // A row is a name starting with a letter at column 0, then residues and gap characters (. ~ * -
  // and blanks). The lazy residue group leaves trailing blanks out. Indented consensus lines like
  // "   *** " and lines containing digits do not match.
  static const std::regex row(R"(^([A-Za-z][^ ]*) +([A-Za-z.~* -]+?)\s*$)");
  std::smatch m;
  bool inAlignment = false;
  for (const std::string &line : kelvo_test::lines(text)) {
    // A prefix test on the line. Once the header end is seen, the flag stays on for the rest of
    // the text.
    if (line.rfind(headerEnd, 0) == 0) inAlignment = true;
    if (!inAlignment || !std::regex_match(line, m, row)) continue;
    std::string residues;
    for (char c : m[2].str())
      if (c != ' ') residues += c;
    size_t i = 0;
    while (i < out.names.size() && out.names[i] != m[1]) i++;
    if (i == out.names.size()) {
      out.names.push_back(m[1]);
      out.sequences.emplace_back();
    }
    out.sequences[i] += residues;
  }
  return out;
}

TEST_F(MsfParserTest, RealFilesGiveTheirSequencesInOrder) {
  struct Case {
    const char *file, *headerEnd;
    int isNucleotide;
  } cases[] = {
      {"clustalw/dna.aln", "CLUSTAL", 1}, {"clustalw/prot.aln", "CLUSTAL", 0},
      {"clustalw/prot.msf", "//", 0},     {"clustalw/dna.msf", "//", 1},
      {"emboss/seqret.msf", "//", 1},     {"emboss/seqret-prot.msf", "//", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    // All cases share one test body, so SetUp runs again for each file to re-initialise the parser
    // and clear got.
    SetUp();
    std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/" + c.file);
    Alignment expected = expectedAlignment(text, c.headerEnd);
    // Makes sure the regular expression found rows, so an empty expectation cannot pass by
    // matching an empty result.
    ASSERT_FALSE(expected.names.empty());
    EXPECT_EQ(run(text), 1);
    EXPECT_EQ(got.calls, 1);
    EXPECT_EQ(got.isNucleotide, c.isNucleotide);
    EXPECT_EQ(got.names, expected.names);
    EXPECT_EQ(got.sequences, expected.sequences);
    // Every delivered sequence must be as long as the first one.
    for (const std::string &s : got.sequences) EXPECT_EQ(s.size(), got.sequences[0].size());
  }
}

// Type P gives isNucleotide 0. The gap characters '.' and '~' arrive unchanged, and the trailing 8
// on the second block's lines is not part of the residues.
TEST_F(MsfParserTest, MsfHeaderFixesTheOrder) {
  // The header declares c, a, b; the blocks list them otherwise.
  const char text[] =
      "!!AA_MULTIPLE_ALIGNMENT 1.0\n"
      " x.msf MSF: 4 Type: P Check: 1 ..\n"
      " Name: c Len: 4\n Name: a Len: 4\n Name: b Len: 4\n"
      "//\n"
      "a  MK.. \nb  MKLV\nc  MK~~\n\n"
      "a  WW   8\nb  WW   8\nc  WW   8\n";
  EXPECT_EQ(run(text), 1);
  EXPECT_EQ(got.isNucleotide, 0);
  EXPECT_EQ(got.names, (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(got.sequences, (std::vector<std::string>{"MK~~WW", "MK..WW", "MKLVWW"}));
}

// CLUSTAL names come in block order (b, a), and the indented consensus line gives no row.
TEST_F(MsfParserTest, ResultIsTheCallbacksAndZeroWithoutOne) {
  const char text[] = "CLUSTAL W\n\nb  ACGT\na  ACG-\n   *** \n";
  answer = 0;
  EXPECT_EQ(run(text), 0);
  EXPECT_EQ(got.names, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(got.isNucleotide, 1);
  // With no callback registered, the run still returns 0 and got.calls stays at 1 from the first
  // run.
  msfp_register_seq(nullptr);
  EXPECT_EQ(run(text), 0);
  EXPECT_EQ(got.calls, 1);
  // A null stream prints this message and returns 0.
  EXPECT_EQ(kelvo_test::captureErr([] { EXPECT_EQ(msfp_run(nullptr), 0); }),
            "PROBLEM: msfp_run: invalid LineStream\n");
}

}  // namespace
