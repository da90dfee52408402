// The pairwise alignment parser over real needle and water reports
// (tests/data/emboss, made by make-reports.sh there) and over small texts
// for the edge cases. The fixture tests compare the events with the numbers
// each alignment's header states.
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/reports.h"

using kelvo_test::format;

namespace {

// Shared by the callbacks and the tests, and cleared by SetUp. Setting its stopAfter to an event
// number makes that callback stop the run: with stopAfter 0, bap_run returns 0 after the first
// seqnames.
kelvo_test::EventLog logged;

// One entry per alignment. onNames opens it, and onIdSimi and onSeq fill in the rest, so the tests
// can compare whole alignments rather than formatted event strings.
struct Delivered {
  std::string name1, name2;
  int type = 0, gaps = 0;
  float score = 0, identity = 0, similarity = 0;
  std::string aligned1, aligned2, match;
  int begin1 = 0, end1 = 0, begin2 = 0, end2 = 0;
};
// onIdSimi and onSeq write into back(), so they depend on onNames having pushed an entry for the
// same alignment first.
std::vector<Delivered> delivered;

// Pushes the new entry before recording, so that a stop requested by record still leaves the entry
// in place for the tests to read.
int onNames(const char *name1, const char *name2) {
  delivered.push_back({});
  delivered.back().name1 = name1;
  delivered.back().name2 = name2;
  return logged.record(format("seqnames %s %s", name1, name2));
}
// Type is compared with the header's matrix: 1 when its name contains "DNA", 0 otherwise. The
// percentages are per cent of the alignment length.
int onIdSimi(int type, float score, float identity, float similarity, int gaps) {
  Delivered &d = delivered.back();
  d.type = type;
  d.score = score;
  d.identity = identity;
  d.similarity = similarity;
  d.gaps = gaps;
  return logged.record(format("idsimi %d %g %g %g %d", type, score, identity, similarity, gaps));
}
// Keeps the strings as delivered, which are trimmed and joined over blocks. b1/e1 belong to
// sequence 1 and b2/e2 to sequence 2; e2 < b2 on a reverse strand.
int onSeq(const char *a1, const char *a2, const char *match, int b1, int e1, int b2, int e2) {
  Delivered &d = delivered.back();
  d.aligned1 = a1;
  d.aligned2 = a2;
  d.match = match;
  d.begin1 = b1, d.end1 = e1, d.begin2 = b2, d.end2 = e2;
  return logged.record(format("seq %s|%s|%s %d %d %d %d", a1, a2, match, b1, e1, b2, e2));
}

class AlignParserTest : public kelvo_test::BalancedTest {
 protected:
  // bap_init comes before the registrations. The tests that loop over cases call SetUp again so
  // that each case starts with fresh callbacks and empty records.
  void SetUp() override {
    BalancedTest::SetUp();
    bap_init();
    bap_register_seqnames(onNames);
    bap_register_idsimi(onIdSimi);
    bap_register_seq(onSeq);
    logged.clear();
    delivered.clear();
  }
  // Returns the run's result; what it printed goes to printed.
  int run(const std::string &text, std::string *printed = nullptr) {
    // -1 stays only if runOverText never calls the lambda, which no test expects.
    int result = -1;
    // runOverText gives back what the run printed on the error console, so printed is empty on a
    // clean run.
    std::string err = kelvo_test::runOverText(text, [&](LineStream ls) { result = bap_run(ls); });
    if (printed) *printed = err;
    return result;
  }
};

// What an alignment's header states.
struct Header {
  std::string name1, name2, matrix;
  int length = 0, identities = 0, similarities = 0, gaps = 0;
  float score = 0;
  int firstStart1 = 0, lastEnd1 = 0, firstStart2 = 0, lastEnd2 = 0;
};

// Reads the headers independently of the parser. Each "# Aligned_sequences:" line opens a new
// Header, and lines before the first one are ignored. Sequence lines alternate between sequence 1
// and sequence 2 through second, which is never reset. It therefore depends on every alignment
// having its sequence lines in pairs.
std::vector<Header> readHeaders(const std::string &text) {
  std::vector<Header> headers;
  std::smatch m;
  // seqLine needs a non-blank first character and the end number at the line's end. Match lines
  // start with blanks, so they never match it.
  static const std::regex name(R"(^# ([12]): (\S+))"), matrix(R"(^# Matrix: (\S+))"),
      count(R"(^# (Length|Identity|Similarity|Gaps): +(\d+))"), score(R"(^# Score: (\S+))"),
      seqLine(R"(^(\S+) +(\d+) \S+ +(\d+)$)");
  bool second = false;
  for (const std::string &line : kelvo_test::lines(text)) {
    if (line.rfind("# Aligned_sequences:", 0) == 0) headers.push_back({});
    if (headers.empty()) continue;
    Header &h = headers.back();
    // The captured digit picks the field: "# 1: one" sets name1 and "# 2: two" sets name2.
    if (std::regex_search(line, m, name)) (m[1] == "1" ? h.name1 : h.name2) = m[2];
    if (std::regex_search(line, m, matrix)) h.matrix = m[1];
    if (std::regex_search(line, m, score)) h.score = std::stof(m[1]);
    if (std::regex_search(line, m, count)) {
      int n = std::stoi(m[2]);
      if (m[1] == "Length") h.length = n;
      if (m[1] == "Identity") h.identities = n;
      if (m[1] == "Similarity") h.similarities = n;
      if (m[1] == "Gaps") h.gaps = n;
    }
    if (std::regex_search(line, m, seqLine)) {
      int start = std::stoi(m[2]), end = std::stoi(m[3]);
      if (!second) {
        // Zero means "not set yet", so the first block's start is kept and every later block only
        // moves lastEnd.
        if (h.firstStart1 == 0) h.firstStart1 = start;
        h.lastEnd1 = end;
      } else {
        if (h.firstStart2 == 0) h.firstStart2 = start;
        h.lastEnd2 = end;
      }
      second = !second;
    }
  }
  return headers;
}

// Counts the non-gap characters: "ACGT-" gives 4.
size_t residues(const std::string &s) {
  size_t n = 0;
  for (char c : s) n += c != '-';
  return n;
}

TEST_F(AlignParserTest, RealReportsMatchTheirHeaders) {
  for (const char *file :
       {"needle-dna.txt", "water-protein.txt", "water-reverse.txt", "needle-pair.txt",
        "needle-srspair.txt", "water-pair.txt", "water-srspair.txt"}) {
    SCOPED_TRACE(file);
    delivered.clear();
    std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/emboss/" + file);
    std::vector<Header> headers = readHeaders(text);
    ASSERT_FALSE(headers.empty());
    std::string printed;
    // A clean run returns 1 and prints nothing.
    EXPECT_EQ(run(text, &printed), 1);
    EXPECT_EQ(printed, "");
    ASSERT_EQ(delivered.size(), headers.size());
    for (size_t i = 0; i < headers.size(); i++) {
      const Header &h = headers[i];
      const Delivered &d = delivered[i];
      EXPECT_EQ(d.name1, h.name1);
      EXPECT_EQ(d.name2, h.name2);
      EXPECT_EQ(d.type, h.matrix.find("DNA") != std::string::npos ? 1 : 0);
      EXPECT_FLOAT_EQ(d.score, h.score);
      // Identity is a percentage of the header's Length. For example, 45 identities over length 50
      // give 90.
      EXPECT_NEAR(d.identity, 100.0 * h.identities / h.length, 1e-4);
      EXPECT_NEAR(d.similarity, 100.0 * h.similarities / h.length, 1e-4);
      EXPECT_EQ(d.gaps, h.gaps);
      // Trimmed strings: equally long, no gap column at either end, and
      // coordinates that cover exactly their residues.
      ASSERT_FALSE(d.aligned1.empty());
      EXPECT_EQ(d.aligned2.size(), d.aligned1.size());
      EXPECT_EQ(d.match.size(), d.aligned1.size());
      for (const std::string *s : {&d.aligned1, &d.aligned2}) {
        EXPECT_NE(s->front(), '-');
        EXPECT_NE(s->back(), '-');
      }
      // The trimmed coordinates cover exactly the residues. For 12..17 that is 6. abs() handles a
      // reverse strand, where the end is below the begin.
      EXPECT_EQ(residues(d.aligned1), static_cast<size_t>(std::abs(d.end1 - d.begin1) + 1));
      EXPECT_EQ(residues(d.aligned2), static_cast<size_t>(std::abs(d.end2 - d.begin2) + 1));
      // Trimming leading gaps can only move a begin inward from the first block's start, and
      // trimming trailing gaps can only move an end inward from the last block's end.
      EXPECT_GE(d.begin1, h.firstStart1);
      EXPECT_EQ(d.end1 <= h.lastEnd1, true);
      // The header's second sequence counts down exactly when its first start is above its last
      // end, and the delivered coordinates must agree.
      bool reverse = h.firstStart2 > h.lastEnd2;
      EXPECT_EQ(d.begin2 > d.end2, reverse);
    }
  }
}

// The markx layouts (-aformat markx0 to markx3) hold no three-line blocks:
// refused by the format their header names, before any event.
TEST_F(AlignParserTest, OtherLayoutsAreRefused) {
  for (const char *program : {"needle", "water"})
    for (int markx = 0; markx <= 3; markx++) {
      std::string file = format("%s-markx%d.txt", program, markx);
      SCOPED_TRACE(file);
      // SetUp is called again because the fixture's own SetUp runs once per test, not once per
      // file.
      SetUp();
      std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/emboss/" + file);
      std::smatch m;
      // The expected message names the format that the file's own header gives, not one taken from
      // the file name.
      ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(# Align_format: (\S+))")));
      std::string printed;
      EXPECT_EQ(run(text, &printed), 0);
      EXPECT_EQ(printed, "PROBLEM: bap_run: alignment format " + m[1].str() +
                             " is not read (only pair and srspair) in line 10\n");
      EXPECT_TRUE(logged.events.empty());
    }
}

TEST_F(AlignParserTest, AlignmentIsDeliveredWhenTheNextBegins) {
  std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/emboss/needle-dna.txt");
  // stopAfter 0 makes the first seqnames callback return 0.
  logged.stopAfter = 0;  // the first seqnames
  EXPECT_EQ(run(text), 0);
  ASSERT_EQ(logged.events.size(), 1u);
  EXPECT_EQ(logged.events[0], "seqnames kvd_0001 kvd_0002");
}

const char kHeader[] =
    "# Aligned_sequences: 2\n# 1: one\n# 2: two\n# Matrix: EBLOSUM62\n# Score: 12.5\n\n";

TEST_F(AlignParserTest, BlocksAreJoinedAndGappedEndsTrimmed) {
  struct Case {
    const char *blocks;
    const char *expected;
  } cases[] = {
      // Two leading gaps in the first sequence move the second begin by two.
      {"one                1 --ACGTAC      6\n"
       "                       ||||:|\n"
       "two               10 TTACGTGC     17\n",
       "seq ACGTAC|ACGTGC|||||:| 1 6 12 17"},
      // A trailing gap in the second sequence moves the first end back; the
      // reverse strand counts down.
      {"one                5 ACGTA      9\n"
       "                     ||||\n"
       "two               20 ACGT-     17\n",
       "seq ACGT|ACGT||||| 5 8 20 17"},
      // Blocks are joined; the ends come from the last block.
      {"one                1 ACGT      4\n"
       "                     ||||\n"
       "two                1 ACGT      4\n"
       "\n"
       "one                5 GG      6\n"
       "                     |.\n"
       "two                5 GC      6\n",
       "seq ACGTGG|ACGTGC||||||. 1 6 1 6"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.blocks);
    SetUp();
    // Each case yields exactly three events in the order seqnames, idsimi, seq. Only the seq event
    // depends on the blocks.
    EXPECT_EQ(run(std::string(kHeader) + c.blocks), 1);
    ASSERT_EQ(logged.events.size(), 3u);
    EXPECT_EQ(logged.events[0], "seqnames one two");
    EXPECT_EQ(logged.events[2], c.expected);
  }
}

TEST_F(AlignParserTest, PercentagesAndGapsComeFromTheMatchLine) {
  EXPECT_EQ(run(std::string(kHeader) + "one                1 ACDEFGHIK-     9\n"
                                       "                     |||||||:: \n"
                                       "two                1 ACDEFGHLMN     10\n"),
            1);
  ASSERT_EQ(logged.events.size(), 3u);
  // The match line has 10 columns: seven '|', two ':' and one blank. Identity is 7/10 = 70 and
  // similarity (7+2)/10 = 90. The single '-' in sequence 1 makes 1 gap, and the score 12.5 comes
  // from kHeader.
  EXPECT_EQ(logged.events[1], "idsimi 0 12.5 70 90 1");
}

TEST_F(AlignParserTest, OlderLayoutNamesTheSequencesOnOneLine) {
  // Without "# Aligned_sequences" the names come from "first vs second". Four '|' over four
  // columns give 100 and 100.
  EXPECT_EQ(run("Global: first vs second\nScore: 7\n\n"
                "first              1 ACGT      4\n"
                "                     ||||\n"
                "second             3 ACGT      6\n"),
            1);
  ASSERT_EQ(logged.events.size(), 3u);
  EXPECT_EQ(logged.events[0], "seqnames first second");
  EXPECT_EQ(logged.events[1], "idsimi 0 7 100 100 0");
}

TEST_F(AlignParserTest, MalformedBlocksStopTheRun) {
  struct Case {
    const char *blocks, *message;
  } cases[] = {
      {"one 1 AC 2\n    ||\ntwo 1 AC 2\n\nuno 3 GT 4\n    ||\ntwo 3 GT 4\n",
       "PROBLEM: bap_run: sequence1 name mismatch one vs uno on line 11\n"},
      {"one 1 AC 2\n    ||\ntwo 1 AC 2\n\none 3 GT 4\n    ||\ndos 3 GT 4\n",
       "PROBLEM: bap_run: sequence2 name mismatch two vs dos on line 13\n"},
      {"one 1 AC 2\n    ||\ntwo    1 AC 2\n",
       "PROBLEM: bap_run: problem with begin coordinates on line 9\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.blocks);
    SetUp();
    std::string printed;
    // A malformed block stops the run with 0 before the alignment is delivered, so not even
    // seqnames is recorded.
    EXPECT_EQ(run(std::string(kHeader) + c.blocks, &printed), 0);
    EXPECT_EQ(printed, c.message);
    EXPECT_TRUE(logged.events.empty());
  }
}

TEST_F(AlignParserTest, MisuseIsReported) {
  // A null stream is refused with 0 and a message, before any callback runs.
  EXPECT_EQ(kelvo_test::captureErr([] { EXPECT_EQ(bap_run(nullptr), 0); }),
            "PROBLEM: bap_run: invalid LineStream\n");
  // Text without any alignment still returns 1, with no events.
  EXPECT_EQ(run("no alignment here\n"), 1);
  EXPECT_TRUE(logged.events.empty());
}

}  // namespace
