// The ACE reader over real assemblies (tests/data/mira, made by
// make-reports.sh there) and small hand-written files. The fixture test reads
// the CO, AF and RD lines here and compares every contig with them.
#include <regex>
#include <string>
#include <vector>

#include "support/reports.h"

namespace {

// One contig as onContig received it. The read vectors are parallel and in callback order.
struct Contig {
  std::string name, consensus;
  std::vector<int> starts, complemented;
  std::vector<std::string> names, sequences;
};
std::vector<Contig> contigs;
int stopAfter = -1;  // the contig with this number (from 0) returns 0

// Copies the callback's arrays into a Contig. It returns 0 only for the contig whose index equals
// stopAfter, and the default -1 never matches.
int onContig(int count, const char *name, const char *consensus, int *starts, char **names,
             char **sequences, int *complemented) {
  Contig c{name, consensus, {}, {}, {}, {}};
  for (int i = 0; i < count; i++) {
    c.starts.push_back(starts[i]);
    c.complemented.push_back(complemented[i]);
    c.names.push_back(names[i]);
    c.sequences.push_back(sequences[i]);
  }
  contigs.push_back(c);
  return static_cast<int>(contigs.size()) - 1 == stopAfter ? 0 : 1;
}

class PhrapLightParserTest : public kelvo_test::BalancedTest {
 protected:
  // Clears the contigs and stopAfter after re-registering the callback, so each case or rerun
  // starts empty.
  void SetUp() override {
    BalancedTest::SetUp();
    phrlp_init();
    phrlp_register_contig(onContig);
    contigs.clear();
    stopAfter = -1;
  }
  int run(const std::string &text, std::string *printed = nullptr) {
    int result = -1;
    std::string err = kelvo_test::runOverText(text, [&](LineStream ls) { result = phrlp_run(ls); });
    if (printed) *printed = err;
    return result;
  }
};

// Real assemblies: short names, and names as long as sequencers and mira
// make them (44-character contigs, reads of 57 characters and more).
TEST_F(PhrapLightParserTest, RealAssembliesMatchTheirKeywordLines) {
  // contigs is the number of CO lines each file is expected to hold.
  struct Case {
    const char *file;
    size_t contigs;
  } cases[] = {{"assembly.ace", 2}, {"long-names.ace", 3}};
  for (const Case &file : cases) {
    SCOPED_TRACE(file.file);
    SetUp();
    std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/mira/" + file.file);
    // What the file states: per CO line name, bases and reads; per AF line
    // name, orientation and start; per RD line the read's padded length.
    struct Stated {
      std::string name;
      int bases, reads;
      std::vector<std::string> af;
    };
    std::vector<Stated> stated;
    std::vector<std::pair<std::string, int>> rdLengths;
    // CO captures the name, padded base count and read count. AF captures the read, orientation
    // and start, which may be negative. RD captures the read name and padded length.
    static const std::regex co(R"(^CO (\S+) (\d+) (\d+) \d+ [UC])"),
        af(R"(^AF (\S+) ([UC]) (-?\d+))"), rd(R"(^RD (\S+) (\d+))");
    std::smatch m;
    for (const std::string &line : kelvo_test::lines(text)) {
      // Each CO line opens a new entry, and the AF lines that follow are added to that latest
      // contig.
      if (std::regex_search(line, m, co))
        stated.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), {}});
      if (std::regex_search(line, m, af))
        stated.back().af.push_back(m[1].str() + (m[2] == "C" ? " 1 " : " 0 ") + m[3].str());
      // RD lengths from all contigs go into one list and are matched to reads by name.
      if (std::regex_search(line, m, rd)) rdLengths.emplace_back(m[1], std::stoi(m[2]));
    }
    ASSERT_EQ(stated.size(), file.contigs);

    std::string printed;
    EXPECT_EQ(run(text, &printed), 1);
    EXPECT_EQ(printed, "");
    // An ASSERT, so the loop below can index contigs and stated together by i.
    ASSERT_EQ(contigs.size(), stated.size());
    size_t rdSeen = 0;
    for (size_t i = 0; i < stated.size(); i++) {
      const Contig &c = contigs[i];
      EXPECT_EQ(c.name, stated[i].name);
      EXPECT_EQ(c.consensus.size(), static_cast<size_t>(stated[i].bases));
      ASSERT_EQ(c.names.size(), static_cast<size_t>(stated[i].reads));
      for (size_t r = 0; r < c.names.size(); r++) {
        // Reads must arrive in AF order, each with its orientation and start.
        EXPECT_EQ(c.names[r] + " " + std::to_string(c.complemented[r]) + " " +
                      std::to_string(c.starts[r]),
                  stated[i].af[r]);
        // Looks the read up by name among every RD line. A name that had two RD lines would be
        // counted twice.
        for (const auto &rdLength : rdLengths)
          if (rdLength.first == c.names[r]) {
            EXPECT_EQ(c.sequences[r].size(), static_cast<size_t>(rdLength.second)) << c.names[r];
            rdSeen++;
          }
      }
    }
    // Every RD line must have matched some delivered read.
    EXPECT_EQ(rdSeen, rdLengths.size());
  }
}

// c1's consensus spans two lines, "ACGT" and "AC*T", making the 8 padded bases the CO line states.
// r1 has an AF line but no RD. r2 is complemented, starts at -2, and its 6 bases span two lines.
// The BQ, BS, QA, DS and CT sections carry data the checks ignore.
const char kTwoContigs[] =
    "AS 2 3\n\n"
    "CO c1 8 2 1 U\nACGT\nAC*T\n\nBQ\n20 20 20\n\n"
    "AF r1 U 1\nAF r2 C -2\nBS 1 8 r1\n\n"
    "RD r2 6 0 0\nGGAC\nGT\n\nQA 1 6 1 6\nDS CHROMAT_FILE: r2\n\n"
    "CO c2 3 1 1 U\nTTT\n\nAF r3 U 1\n\nRD r3 3 0 0\nTTT\n\n"
    "CT{\nc2 comment x 1 1 000000:000000\n}\n\n";

TEST_F(PhrapLightParserTest, ContigsArriveWithReadsInAfOrder) {
  EXPECT_EQ(run(kTwoContigs), 1);
  ASSERT_EQ(contigs.size(), 2u);
  EXPECT_EQ(contigs[0].name, "c1");
  EXPECT_EQ(contigs[0].consensus, "ACGTAC*T");
  EXPECT_EQ(contigs[0].names, (std::vector<std::string>{"r1", "r2"}));
  EXPECT_EQ(contigs[0].starts, (std::vector<int>{1, -2}));
  EXPECT_EQ(contigs[0].complemented, (std::vector<int>{0, 1}));
  // r1 has no RD section, so its sequence arrives empty.
  EXPECT_EQ(contigs[0].sequences, (std::vector<std::string>{"", "GGACGT"}));
  EXPECT_EQ(contigs[1].names, (std::vector<std::string>{"r3"}));

  SetUp();
  // The first contig's callback returns 0, so the run returns 0 and c2 is never delivered.
  stopAfter = 0;
  EXPECT_EQ(run(kTwoContigs), 0);
  EXPECT_EQ(contigs.size(), 1u);
}

// Numbers are decimal: a leading zero does not make them octal.
TEST_F(PhrapLightParserTest, NumbersAreDecimal) {
  // 010 is read as 10 everywhere: the consensus and read have 10 bases, and the AF start is 10,
  // not 8.
  EXPECT_EQ(run("AS 1 1\n\nCO c1 010 1 1 U\nACGTACGTAC\n\nAF r1 U 010\n\n"
                "RD r1 010 0 0\nACGTACGTAC\n\n"),
            1);
  ASSERT_EQ(contigs.size(), 1u);
  EXPECT_EQ(contigs[0].starts, (std::vector<int>{10}));
  EXPECT_EQ(contigs[0].sequences, (std::vector<std::string>{"ACGTACGTAC"}));
}

TEST_F(PhrapLightParserTest, MalformedFilesStopTheRun) {
  // The cases are: a consensus shorter than CO states, an RD for a read without an AF line, an AF
  // line missing its start, a non-numeric AS, orientation "UC", and a start written in
  // hexadecimal.
  struct Case {
    const char *text;
    std::string message;  // a regular expression
  } cases[] = {
      {"CO c1 5 1 1 U\nACGT\n\n", "PROBLEM: Contig is 4 bases long,should be 5\n"},
      {"CO c1 4 1 1 U\nACGT\n\nAF r1 U 1\nRD r9 4 0 0\nACGT\n", "PROBLEM: Unknown read r9\n"},
      {"CO c1 4 1 1 U\nACGT\n\nAF r1 U\n",
       R"(PROBLEM: phraplightparser\(l\.\d+\): Format error in line 4:'AF r1 U'\n)"},
      {"AS two\n", R"(PROBLEM: phraplightparser\(l\.\d+\): Format error in line 1:'AS two'\n)"},
      {"CO c1 4 1 1 U\nACGT\n\nAF r1 UC 1\n",
       R"(PROBLEM: phraplightparser\(l\.\d+\): Format error in line 4:'AF r1 UC 1'\n)"},
      {"CO c1 4 1 1 U\nACGT\n\nAF r1 U 0x1\n",
       R"(PROBLEM: phraplightparser\(l\.\d+\): Format error in line 4:'AF r1 U 0x1'\n)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    std::string printed;
    EXPECT_EQ(run(c.text, &printed), 0);
    // The messages are regular expressions because the number after "l." is matched only as \d+.
    EXPECT_TRUE(std::regex_match(printed, std::regex(c.message))) << printed;
    // A malformed file delivers no contig, even when the fault comes after a complete consensus.
    EXPECT_TRUE(contigs.empty());
  }
}

}  // namespace
