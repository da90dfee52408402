// The pattern-search parser over real fuzznuc, fuzzpro and fuzztran reports
// (tests/data/emboss, made by make-reports.sh there) and small texts. The
// fixture tests compare the hits with the rows and pattern lists of each
// report, read here with regular expressions.
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/reports.h"

using kelvo_test::format;

namespace {

// The shared event log. From the tests, record stores the event and returns 0 for the event whose
// index (from 0) equals stopAfter, which ends the run.
kelvo_test::EventLog logged;

// The callback takes ownership of text and frees it with hlr_free. This happens after format has
// copied it into event, so the order matters.
int onHit(const char *seq, char *text, const char *pattern, int mismatches, int start, int end,
          int strand) {
  std::string event =
      format("%s %s %s %d %d %d %d", seq, text, pattern, mismatches, start, end, strand);
  // Freed here, since text is char* and is handed over on each hit.
  hlr_free(text);
  return logged.record(event);
}

class PatternParserTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    fup_init();
    fup_register_hit(onHit);
    logged.clear();
  }
  // printed receives whatever the run printed. The default nullptr discards it.
  int run(const std::string &text, std::string *printed = nullptr) {
    int result = -1;
    std::string err = kelvo_test::runOverText(text, [&](LineStream ls) { result = fup_run(ls); });
    if (printed) *printed = err;
    return result;
  }
};

// The hits a report lists, as the events they should give. rowFormat picks
// start, end, strand, name, mismatch and text out of a row.
std::vector<std::string> expectedHits(const std::string &text, const std::regex &row,
                                      bool hasStrand) {
  std::vector<std::string> hits;
  // Maps each pattern name from the "# p1   1 GAATTC" lines to its pattern. sequence holds the
  // name from the latest "# Sequence:" line, so each hit is credited to the sequence above it.
  std::map<std::string, std::string> patterns;
  std::string sequence;
  std::smatch m;
  static const std::regex sequenceLine(R"(^# Sequence: (\S+))"),
      patternLine(R"(^# (\S+) +\d+ (\S+)$)");
  for (const std::string &line : kelvo_test::lines(text)) {
    if (std::regex_search(line, m, sequenceLine)) sequence = m[1];
    if (std::regex_search(line, m, patternLine)) patterns[m[1]] = m[2];
    if (!std::regex_search(line, m, row)) continue;
    // With a strand column, the groups are start 1, end 2, strand 3, name 4, mismatch 5 and text
    // 6. Without it, name, mismatch and text move down by one. offset covers that shift.
    std::string strand = hasStrand ? m[3].str() : "";
    int offset = hasStrand ? 1 : 0;
    std::string mismatch = m[4 + offset];
    // The event order is sequence, text, pattern, mismatches, start, end, strand. For kFuzznuc's
    // first row this gives "s1 GAATTC GAATTC 0 12 17 -1": "." becomes 0 and "-" becomes -1.
    // operator[] gives an empty pattern for an unlisted name.
    hits.push_back(format("%s %s %s %s %s %s %d", sequence.c_str(), m[5 + offset].str().c_str(),
                          patterns[m[3 + offset]].c_str(), mismatch == "." ? "0" : mismatch.c_str(),
                          m[1].str().c_str(), m[2].str().c_str(),
                          strand == "+"   ? 1
                          : strand == "-" ? -1
                                          : 0));
  }
  return hits;
}

TEST_F(PatternParserTest, RealReportsGiveEveryRow) {
  // Each report gets its own row expression. The fuzztran ones skip the extra numeric columns with
  // \d+ groups that capture nothing.
  struct Case {
    const char *file;
    std::regex row;
    bool hasStrand;
  } cases[] = {
      {"fuzznuc.txt", std::regex(R"(^ +(\d+) +(\d+) +([+-]) (\w+):\S+ +(\S+) (\S+)$)"), true},
      {"fuzzpro.txt", std::regex(R"(^ +(\d+) +(\d+) (\w+):\S+ +(\S+) (\S+)$)"), false},
      {"fuzztran.txt",
       std::regex(R"(^ +(\d+) +(\d+) +([+-]) +\d+ (\w+):\S+ +(\S+) +\d+ +\d+ +\d+ (\S+) *$)"),
       true},
      {"fuzztran-6.txt",
       std::regex(R"(^ +(\d+) +(\d+) +([+-]) +\d+ (\w+):\S+ +(\S+) +\d+ +\d+ +\d+ (\S+) *$)"),
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    // Re-initialises the parser and clears the log for each report.
    SetUp();
    std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/emboss/" + c.file);
    std::vector<std::string> expected = expectedHits(text, c.row, c.hasStrand);
    // Guards against a row expression that matches nothing, which would make the comparison pass
    // trivially.
    ASSERT_FALSE(expected.empty());
    std::string printed;
    EXPECT_EQ(run(text, &printed), 1);
    // An empty printed means the parser reported no problem for a real report.
    EXPECT_EQ(printed, "");
    EXPECT_EQ(logged.events, expected);
  }
}

const char kFuzznuc[] =
    "# Program: fuzznuc\n"
    "# Sequence: s1     from: 1   to: 99\n"
    "# Pattern_name Mismatch Pattern\n"
    "# p1                  1 GAATTC\n"
    "#\n"
    "  Start     End  Strand Pattern        Mismatch Sequence\n"
    "     12      17       - p1:GAATTC             . GAATTC\n"
    "     40      45       + p1:GAATTC             1 GATTTC\n"
    "\n";

TEST_F(PatternParserTest, StrandMismatchesAndStops) {
  EXPECT_EQ(run(kFuzznuc), 1);
  EXPECT_EQ(logged.events, (std::vector<std::string>{"s1 GAATTC GAATTC 0 12 17 -1",
                                                     "s1 GATTTC GAATTC 1 40 45 1"}));
  SetUp();
  // The first hit is recorded and its record returns 0, so the run returns 0 and the second row is
  // not delivered.
  logged.stopAfter = 0;
  EXPECT_EQ(run(kFuzznuc), 0);
  EXPECT_EQ(logged.events.size(), 1u);
}

// Report formats other than the programs' own tables (-rformat) are refused.
TEST_F(PatternParserTest, OtherReportFormatsAreRefused) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/emboss/fuzznuc-table.txt"),
       "PROBLEM: fup_run: report format table of fuzznuc is not read (only seqtable) in line "
       "10\n"},
      {kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/emboss/fuzzpro-gff.txt"),
       "PROBLEM: fup_run: no \"# Program:\" line: not a fuzznuc, fuzzpro or fuzztran report\n"},
      // Columns that are not the program's own, whatever the header says.
      {std::string(kFuzznuc).replace(std::string(kFuzznuc).find("Strand Pattern"), 14,
                                     "Strand   Score Pattern"),
       "PROBLEM: fup_run: table columns in line 6 are not those of fuzznuc (Start End Strand "
       "Pattern Mismatch Sequence)\n"},
  };
  for (const Case &c : cases) {
    // Only the first 200 characters go into the trace, because whole files would flood the output.
    SCOPED_TRACE(c.text.substr(0, 200));
    SetUp();
    // An empty text here would mean the data file was not read.
    ASSERT_FALSE(c.text.empty());
    std::string printed;
    EXPECT_EQ(run(c.text, &printed), 0);
    EXPECT_EQ(printed, c.message);
    // A refused report gives no events at all.
    EXPECT_TRUE(logged.events.empty());
  }
}

TEST_F(PatternParserTest, UnknownPatternsAndProgramsAreNotRead) {
  std::string text = kFuzznuc;
  // Renames the first row's pattern to one the header never lists. The run stops at that row, so
  // even the later p1 row gives no event.
  text.replace(text.find("- p1:"), 5, "- p2:");
  std::string printed;
  EXPECT_EQ(run(text, &printed), 0);
  EXPECT_EQ(printed, "PROBLEM: pattern p2 not found\n");
  EXPECT_TRUE(logged.events.empty());

  text = kFuzznuc;
  // "dreg   " has the same seven characters as fuzznuc, so only the program name changes. Such a
  // report gives no hits, yet the run returns 1.
  text.replace(text.find("fuzznuc"), 7, "dreg   ");
  EXPECT_EQ(run(text), 1);
  EXPECT_TRUE(logged.events.empty());
}

}  // namespace
