// The FASTA-package report parser over real reports (tests/data/fasta, made
// by make-reports.sh there) and over small hand-written reports for the edge
// cases. The fixture tests read what each report states with a few regular
// expressions, independently of the parser, and compare the events with it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/reports.h"

using kelvo_test::captureErr;
using kelvo_test::format;

namespace {

// Shared by every callback below and by the tests; each callback returns what record returns, and
// the stop test sets stopAfter to end a run early.
kelvo_test::EventLog log;

// The three strings an alignment callback delivers, kept apart from its event line so tests can
// compare them as text.
struct AlignmentStrings {
  std::string query, subject, match;
};
// Filled in the order of onAlignment calls, so entry n belongs to the n-th "alignment" event of
// the same run; runOnStream empties it.
std::vector<AlignmentStrings> alignments;

// Each callback turns its arguments into one text event, and those lines are what the tests
// compare.
int onBegin() { return log.record("begin"); }
int onProgName(const char *name) { return log.record(format("progName %s", name)); }
int onQuery(const char *name, int length, int isNucleotide) {
  return log.record(format("query %s %d %d", name, length, isNucleotide));
}
int onDatabase(const char *name, int sequences, int residues) {
  return log.record(format("database %s %d %d", name, sequences, residues));
}
// '|' separates id, description, frames and scores, so a description with blanks stays one field.
// %g prints bits 25.0 as "25" and an E-value of 1000000 as "1e+06".
int onSummary(const char *id, const char *description, int queryFrame, int subjectFrame, int score,
              float bits, double eValue) {
  return log.record(format("summary %s|%s|%d %d|%d %g %g", id, description, queryFrame,
                           subjectFrame, score, bits, eValue));
}
int onSubjectStart(const char *name, int length, int isNucleotide) {
  return log.record(format("subjectStart %s %d %d", name, length, isNucleotide));
}
// The strings are copied into alignments, and the numbers go into the event as "identity overlap
// qb-qe:sb-se".
int onAlignment(const char *query, const char *subject, const char *match, float identity,
                int overlap, int queryBegin, int queryEnd, int subjectBegin, int subjectEnd) {
  alignments.push_back({query, subject, match});
  return log.record(format("alignment %g %d %d-%d:%d-%d", identity, overlap, queryBegin, queryEnd,
                           subjectBegin, subjectEnd));
}
int onSubjectEnd() { return log.record("subjectEnd"); }
int onEnd() { return log.record("end"); }

// Runs before every test in SetUp, so a test that sets the begin callback to nullptr does not
// change the next test.
void registerAll() {
  pfp_init();
  pfp_register_begin(onBegin);
  pfp_register_progName(onProgName);
  pfp_register_query(onQuery);
  pfp_register_database(onDatabase);
  pfp_register_summary(onSummary);
  pfp_register_subjectStart(onSubjectStart);
  pfp_register_alignment(onAlignment);
  pfp_register_subjectEnd(onSubjectEnd);
  pfp_register_end(onEnd);
}

// Takes over ls and destroys it after the run. Events and alignments are cleared first, so the
// results come from this run only, but log.stopAfter is kept across runs.
void runOnStream(LineStream ls, std::string *printed) {
  log.events.clear();
  alignments.clear();
  *printed = captureErr([&] { pfp_run(ls); });
  ls_destroy(ls);
}

// Runs the parser over a text; returns what it printed on the error console.
std::string runOnText(const std::string &text) {
  // ls_createFromBuffer takes a writable, NUL-terminated char buffer; the copy gives it one that
  // lasts until the run ends.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  std::string printed;
  runOnStream(ls_createFromBuffer(buffer.data()), &printed);
  return printed;
}

// KELVO_TEST_DATA is the data root the build defines; the reports sit in its fasta folder.
std::string fixturePath(const std::string &name) {
  return std::string(KELVO_TEST_DATA) + "/fasta/" + name;
}

// Fixture for every test here: the base SetUp runs first, then all callbacks are registered again
// and the log is reset.
class FastaParserTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    registerAll();
    log.clear();
  }
};

// ---------------------------------------------------------------------------
// Real reports: the events against what the report states.

// The events a report should give, read with regular expressions only. The
// best-scores header names the columns of its lines (score before "bits",
// E-value after it); a "+-" line, a further alignment of the subject above,
// gives no summary.
std::vector<std::string> expectedFromReport(const std::string &text) {
  // Built once, on the first call. queryLine takes name, length and unit from a line such as "
  // 1>>>q1 first query - 120 aa"; best splits a list line into id, description, optional [f]/[r]
  // bracket and the value columns after "( 320)".
  static const std::regex program(R"(^(T?FAST[AXY]|SSEARCH) )"),
      queryLine(R"(^\s*\d+>>>(\S+) .* - (\d+) (aa|nt)$)"), library(R"(^Library: (\S+))"),
      residues(R"(^\s*(\d+) residues in\s+(\d+) sequences)"),
      header(R"(^The best scores are:\s+(.*)$)"),
      best(R"(^(\S+) (.*?)\s*\(\s*\d+\)(?: \[([fr])\])?\s+(.*)$)"),
      subject(R"(^>>(\S+) .*\((\d+) (aa|nt)\)$)"),
      score(R"(([\d.]+)% identity .* in (\d+) (?:aa|nt) overlap \((\d+)-(\d+):(\d+)-(\d+)\))");
  // name holds the program from the first program line. bits is the index of "bits" among the
  // header's column names, and inBest tells whether the lines read are inside a best-scores list.
  std::vector<std::string> out;
  std::string name;
  long bits = -1;
  bool inBest = false, subjectOpen = false, inSection = false;
  // Ends a query's events: an open subject gets "subjectEnd" and an open section gets "end". Both
  // flags are reset, so a second call adds nothing.
  auto closeSection = [&] {
    if (subjectOpen) out.push_back("subjectEnd");
    if (inSection) out.push_back("end");
    subjectOpen = inSection = false;
  };
  // Splits on whitespace, so padded columns such as "40 18.9    0.96" give three words.
  auto words = [](const std::string &s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string word; in >> word;) w.push_back(word);
    return w;
  };
  for (const std::string &line : kelvo_test::lines(text)) {
    std::smatch m;
    // A blank line or a subject header ends the list, so later lines cannot be taken for
    // summaries.
    if (inBest && (line.empty() || line.find(">>") != std::string::npos)) inBest = false;
    // Only the first program line counts; name stays set for all later queries.
    if (name.empty() && std::regex_search(line, m, program)) {
      name = m[1];
    } else if (std::regex_search(line, m, queryLine)) {
      closeSection();
      inSection = true;
      bool nucleotide = m[3] == "nt";
      out.push_back("begin");
      // FASTA is named by the query's unit, as the parser does: an "nt" query gives "FASTA
      // Nucleotide".
      out.push_back("progName " + (name != "FASTA" ? name
                                   : nucleotide    ? std::string("FASTA Nucleotide")
                                                   : std::string("FASTA Protein")));
      out.push_back(format("query %s %s %d", std::string(m[1]).c_str(), std::string(m[2]).c_str(),
                           nucleotide));
    } else if (std::regex_search(line, m, library)) {
      out.push_back("database " + std::string(m[1]));
    } else if (inSection && std::regex_search(line, m, residues)) {
      // The residues line follows Library:, so the last event is the database one; "1930 residues
      // in 8 sequences" turns "database lib.fa" into "database lib.fa 8 1930".
      out.back() += " " + std::string(m[2]) + " " + std::string(m[1]);
    } else if (std::regex_search(line, m, header)) {
      std::vector<std::string> names = words(m[1]);
      // The value columns of a list line line up with the header's words. With "opt bits E(8)"
      // bits is 1, so for "40 18.9 0.96" the score is word 0, bits word 1 and the E-value word 2.
      // With "initn opt bits E(8)" bits is 2, and initn is skipped.
      bits = std::find(names.begin(), names.end(), "bits") - names.begin();
      inBest = true;
    } else if (line.rfind("!! No sequences", 0) == 0) {
      // A query with no hits gives a fixed summary and ends its section at once. inSection is
      // cleared so closeSection writes no second "end".
      out.push_back("summary -|no hit|0 0|0 0 1e+06");
      out.push_back("end");
      inSection = false;
    } else if (inBest && line.rfind("+-", 0) != 0 && std::regex_search(line, m, best)) {
      std::vector<std::string> values = words(m[4]);
      // The bracket gives 1 for [f], -1 for [r] and 0 when there is none; for example FASTA with
      // [r] gives query frame -1 and subject frame 1.
      int frame = !m[3].matched ? 0 : m[3] == "f" ? 1 : -1;
      int queryFrame = name == "FASTA" || name == "FASTX" ? frame : 0;
      int subjectFrame = name == "TFASTX" ? frame : name == "FASTA" && frame != 0 ? 1 : 0;
      out.push_back(format("summary %s|%s|%d %d|%s %g %g", std::string(m[1]).c_str(),
                           std::string(m[2]).c_str(), queryFrame, subjectFrame,
                           values.at(bits - 1).c_str(), std::stof(values.at(bits)),
                           std::stod(values.at(bits + 1))));
    } else if (std::regex_search(line, m, subject)) {
      // A new subject header closes the one before it, so "subjectEnd" comes before the next
      // "subjectStart".
      if (subjectOpen) out.push_back("subjectEnd");
      subjectOpen = true;
      // The library of tfast* is DNA, that of fastx protein.
      bool nucleotide = name == "TFASTX" || (name != "FASTX" && m[3] == "nt");
      out.push_back(format("subjectStart %s %s %d", std::string(m[1]).c_str(),
                           std::string(m[2]).c_str(), nucleotide));
    } else if (std::regex_search(line, m, score)) {
      // The identity passes through stof and %g as the parser's float does, so "100.0" becomes
      // "100".
      out.push_back(format("alignment %g %s %s-%s:%s-%s", std::stof(m[1]),
                           std::string(m[2]).c_str(), std::string(m[3]).c_str(),
                           std::string(m[4]).c_str(), std::string(m[5]).c_str(),
                           std::string(m[6]).c_str()));
    } else if (line.find("residues in") != std::string::npos || line.rfind(">>><<<", 0) == 0) {
      closeSection();
    }
  }
  // Closes the last query when the report ends without a closing line.
  closeSection();
  return out;
}

// What the alignments' own headers state, per query: " initn: 2106 init1: 2106
// opt: 2106  Z-score: 2585.1  bits: 486.6 E(10): 3.5e-141" under ">>" (a
// subject's first alignment; ">--" marks a further one).
std::vector<std::vector<std::string>> statedScores(const std::string &text) {
  // scores takes opt, bits and the E-value from an alignment's own header. Every query line opens
  // a new list, so the lists group per query in the same way as the begin events.
  static const std::regex scores(R"(opt: +(\d+) .*bits: +([\d.]+) E\(\d+\): +(\S+))"),
      queryLine(R"(^\s*\d+>>>\S)");
  std::vector<std::vector<std::string>> out;
  bool further = false;
  std::smatch m;
  for (const std::string &line : kelvo_test::lines(text)) {
    if (std::regex_search(line, queryLine)) out.emplace_back();
    // A subject header (">>" but not ">>>") marks a first alignment, and ">--" a further one; only
    // first alignments are counted.
    if (line.rfind(">>", 0) == 0 && line.rfind(">>>", 0) != 0) further = false;
    if (line.rfind(">--", 0) == 0) further = true;
    if (!further && std::regex_search(line, m, scores))
      out.back().push_back(
          format("%s %g %g", std::string(m[1]).c_str(), std::stof(m[2]), std::stod(m[3])));
  }
  return out;
}

// Whether the first strings of a equal b (b may be shorter: -d limits the
// alignments shown).
bool startsWithAll(const std::vector<std::string> &a, const std::vector<std::string> &b) {
  // For example, a list of 10 summaries and 5 stated headers match when the first 5 agree.
  return b.size() <= a.size() && std::equal(b.begin(), b.end(), a.begin());
}

size_t countOf(const std::string &s, char c) {
  return static_cast<size_t>(std::count(s.begin(), s.end(), c));
}

// Goes by the fixture's file name. For these reports the residue-count check against the
// coordinates is skipped below.
bool translatedReport(const std::string &file) {
  return file.rfind("fastx", 0) == 0 || file.rfind("tfastx", 0) == 0;
}

// Takes one report file name per instance, as listed in the instantiation below.
class FastaFixtureTest : public FastaParserTest,
                         public ::testing::WithParamInterface<const char *> {};

TEST_P(FastaFixtureTest, EventsMatchWhatTheReportStates) {
  std::string path = fixturePath(GetParam());
  std::string text = kelvo_test::readFile(path);
  ASSERT_FALSE(text.empty()) << path;
  std::vector<std::string> expected = expectedFromReport(text);
  // A report whose expectations are empty would pass trivially, so at least one summary whose id
  // starts with "kv" must be read from it.
  ASSERT_NE(std::find_if(expected.begin(), expected.end(),
                         [](const std::string &e) { return e.rfind("summary kv", 0) == 0; }),
            expected.end());

  std::string printed;
  // Reads through ls_createFromFile, not a buffer, so file input is exercised as well.
  LineStream ls = ls_createFromFile(path.c_str());
  ASSERT_NE(ls, nullptr);
  runOnStream(ls, &printed);
  EXPECT_EQ(printed, "");
  // Also checks that the parser printed nothing and emitted exactly the events the regular
  // expressions expect.
  EXPECT_EQ(log.events, expected);

  // Score, bits and E-value of each line of a best-scores list against the
  // header of its subject's first alignment, where the report shows one: the
  // lines of a list and the subjects are in one order.
  std::vector<std::vector<std::string>> stated = statedScores(text), listed;
  // Each "begin" opens a new per-query group, and each summary adds its tail after the last '|',
  // such as "2106 486.6 3.5e-141".
  for (const std::string &event : log.events) {
    if (event == "begin") listed.emplace_back();
    if (event.rfind("summary kv", 0) == 0)
      listed.back().push_back(event.substr(event.rfind('|') + 1));
  }
  // Both sides must see the same number of queries before the per-query prefixes are compared.
  ASSERT_EQ(listed.size(), stated.size());
  for (size_t q = 0; q < listed.size(); q++)
    EXPECT_TRUE(startsWithAll(listed[q], stated[q])) << "query " << q + 1;

  // The alignment strings against the numbers of their score lines.
  bool translated = translatedReport(GetParam());
  // Walks alignments in step with the "alignment" events, because both are filled by the same
  // callback in one order.
  size_t next = 0;
  for (const std::string &event : log.events) {
    if (event.rfind("alignment", 0) != 0) continue;
    ASSERT_LT(next, alignments.size());
    const AlignmentStrings &a = alignments[next++];
    float identity = 0;
    int overlap = 0, qb = 0, qe = 0, sb = 0, se = 0;
    // The numbers are read back from the event text, so they are checked as the callback formatted
    // them.
    ASSERT_EQ(std::sscanf(event.c_str(), "alignment %g %d %d-%d:%d-%d", &identity, &overlap, &qb,
                          &qe, &sb, &se),
              6);
    SCOPED_TRACE(event + "\n" + a.query + "\n" + a.match + "\n" + a.subject);
    ASSERT_FALSE(a.match.empty());
    EXPECT_EQ(a.query.size(), a.match.size());
    EXPECT_EQ(a.subject.size(), a.match.size());
    // The context columns around an alignment are trimmed away, so the match line neither starts
    // nor ends with a blank.
    EXPECT_NE(a.match.front(), ' ');
    EXPECT_NE(a.match.back(), ' ');
    // ':' marks the identities (the percent is rounded to one decimal).
    EXPECT_NEAR(countOf(a.match, ':') * 100.0 / overlap, identity, 0.051);
    if (!translated) {
      // Letters without gaps must equal the coordinate span. abs covers a reverse strand, where
      // begin is above end; for example 3-11 gives 9.
      EXPECT_EQ(a.query.size() - countOf(a.query, '-'), static_cast<size_t>(std::abs(qe - qb) + 1));
      EXPECT_EQ(a.subject.size() - countOf(a.subject, '-'),
                static_cast<size_t>(std::abs(se - sb) + 1));
    }
  }
  // Every stored alignment must have been matched by an event.
  EXPECT_EQ(next, alignments.size());
}

// Every report of the matrix that is read (make-reports.sh): the default
// layout, the tabular ones, -d 0 and a large -E, by every program.
INSTANTIATE_TEST_SUITE_P(
    Reports, FastaFixtureTest,
    ::testing::Values("fasta-prot.txt", "fasta-dna.txt", "ssearch.txt", "fastx.txt", "tfastx.txt",
                      "fasta-wide.txt", "fasta-prot-m9.txt", "fasta-prot-m9c.txt",
                      "fasta-prot-m9C.txt", "fasta-prot-m9i.txt", "fasta-dna-m9.txt",
                      "fasta-dna-m9c.txt", "fasta-dna-m9i.txt", "ssearch-m9.txt", "ssearch-m9c.txt",
                      "ssearch-m9i.txt", "fastx-m9.txt", "fastx-m9c.txt", "fastx-m9i.txt",
                      "tfastx-m9.txt", "tfastx-m9c.txt", "tfastx-m9i.txt", "fasta-prot-d0.txt",
                      "fasta-prot-d0-m9c.txt", "ssearch-d0.txt", "fastx-d0.txt", "tfastx-d0.txt",
                      "fasta-prot-E1000.txt", "fasta-dna-E10.txt", "ssearch-E1000.txt",
                      "fastx-E1000.txt", "tfastx-E1000.txt"));

// Events without the descriptions, which -m 9i cuts short.
std::vector<std::string> withoutDescriptions(std::vector<std::string> events) {
  // Removes the text between the first two '|' of each summary, so "summary s1|some subject|0 0|…"
  // becomes "summary s1||0 0|…". bar is found for every event but used only on summaries.
  for (std::string &e : events) {
    size_t bar = e.find('|');
    if (e.rfind("summary", 0) == 0) e.erase(bar + 1, e.find('|', bar + 1) - bar - 1);
  }
  return events;
}

// One search in several layouts gives one set of events: the tabular layouts
// only add columns, and -d 0 leaves out the alignments.
TEST_F(FastaParserTest, LayoutsOfOneSearchGiveOneSetOfEvents) {
  struct Case {
    const char *base;
    std::vector<const char *> layouts;
  } cases[] = {
      {"fasta-prot.txt",
       {"fasta-prot-m9.txt", "fasta-prot-m9c.txt", "fasta-prot-m9C.txt", "fasta-prot-m9i.txt",
        "fasta-prot-d0.txt"}},
      {"fasta-dna.txt", {"fasta-dna-m9.txt", "fasta-dna-m9c.txt", "fasta-dna-m9i.txt"}},
      {"ssearch.txt", {"ssearch-m9.txt", "ssearch-m9c.txt", "ssearch-m9i.txt", "ssearch-d0.txt"}},
      {"fastx.txt", {"fastx-m9.txt", "fastx-m9c.txt", "fastx-m9i.txt", "fastx-d0.txt"}},
      {"tfastx.txt", {"tfastx-m9.txt", "tfastx-m9c.txt", "tfastx-m9i.txt", "tfastx-d0.txt"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(runOnText(kelvo_test::readFile(fixturePath(c.base))), "") << c.base;
    // listed is the base without subject and alignment events, which is what a -d 0 layout should
    // give.
    std::vector<std::string> base = withoutDescriptions(log.events), listed;
    for (const std::string &e : base)
      if (e.rfind("subject", 0) != 0 && e.rfind("alignment", 0) != 0) listed.push_back(e);
    // The base must hold some alignments; otherwise the -d 0 comparison would prove nothing.
    ASSERT_NE(listed.size(), base.size()) << c.base;
    for (const char *layout : c.layouts) {
      SCOPED_TRACE(layout);
      EXPECT_EQ(runOnText(kelvo_test::readFile(fixturePath(layout))), "");
      // File names with "-d0" are compared with listed, and all other layouts with the full base
      // events.
      bool aligned = std::string(layout).find("-d0") == std::string::npos;
      EXPECT_EQ(withoutDescriptions(log.events), aligned ? base : listed);
    }
  }
}

// The layouts whose alignments are not read: refused by the command line the
// report repeats, before any event; without that line, by their alignments,
// before any alignment is delivered.
TEST_F(FastaParserTest, OtherLayoutsAreRefused) {
  struct Case {
    const char *file, *byContent;
  } cases[] = {
      {"fasta-prot-m1.txt", "alignment mark 'x' of another layout"},
      {"fasta-dna-m1.txt", "alignment mark 'X' of another layout"},
      {"ssearch-m1.txt", "alignment mark 'x' of another layout"},
      {"fastx-m1.txt", "alignment mark 'X' of another layout"},
      {"tfastx-m1.txt", "alignment mark 'X' of another layout"},
      {"fasta-prot-m10.txt", "the key:value layout \\(-m 10\\) is not read"},
      {"fasta-dna-m10.txt", "the key:value layout \\(-m 10\\) is not read"},
      {"ssearch-m10.txt", "the key:value layout \\(-m 10\\) is not read"},
      {"fastx-m10.txt", "the key:value layout \\(-m 10\\) is not read"},
      {"tfastx-m10.txt", "the key:value layout \\(-m 10\\) is not read"},
  };
  // Finds the -m option in the command line the report repeats, so the expected message names that
  // layout.
  static const std::regex layout(R"( -m (\S+) )");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    std::string text = kelvo_test::readFile(fixturePath(c.file));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, layout));
    EXPECT_EQ(runOnText(text), "PROBLEM: quillonfastaparser: layout -m " + m[1].str() +
                                   " is not read (only -m 0, 9, 9c, 9C and 9i) in line 1\n");
    EXPECT_TRUE(log.events.empty());

    // Dropping the first line removes the command line, so the refusal has to come from the
    // alignment content; events may come before it, but no alignment may.
    std::string printed = runOnText(text.substr(text.find('\n') + 1));
    EXPECT_TRUE(std::regex_match(printed, std::regex(std::string("PROBLEM: quillonfastaparser: ") +
                                                     c.byContent + ".* in line \\d+\\n")))
        << printed;
    for (const std::string &event : log.events)
      EXPECT_EQ(event.rfind("alignment", 0), std::string::npos);
  }
}

// Programs of the package whose reports have other columns and alignments.
TEST_F(FastaParserTest, ReportsOfOtherProgramsAreRefused) {
  // Each report of these programs must be refused with no event given.
  for (const char *file : {"ggsearch.txt", "glsearch.txt", "lalign.txt"}) {
    SCOPED_TRACE(file);
    std::string printed = runOnText(kelvo_test::readFile(fixturePath(file)));
    EXPECT_TRUE(std::regex_match(
        printed, std::regex("PROBLEM: quillonfastaparser: no program line of FASTA, FASTX/Y, "
                            "TFASTX/Y, FASTF/S/M or SSEARCH found \\(reports of other programs "
                            "are not read\\) by line \\d+\\n")))
        << printed;
    EXPECT_TRUE(log.events.empty());
  }
  EXPECT_EQ(runOnText(""), "");  // nothing to read, nothing to refuse
}

// With begin unset, the events start at progName and the run stops after the first query's "end".
TEST_F(FastaParserTest, WithoutABeginCallbackOnlyTheFirstQueryIsRead) {
  pfp_register_begin(nullptr);
  std::string printed;
  runOnStream(ls_createFromFile(fixturePath("fasta-prot.txt").c_str()), &printed);
  EXPECT_EQ(printed, "");
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(log.events.front(), "progName FASTA Protein");
  EXPECT_EQ(log.events.back(), "end");
  EXPECT_EQ(std::count_if(log.events.begin(), log.events.end(),
                          [](const std::string &e) { return e.rfind("query", 0) == 0; }),
            1);
}

// ---------------------------------------------------------------------------
// Small reports for the edge cases.

std::string head(const std::string &program, const std::string &type) {
  return program + " searches a sequence data bank\n version 36.3.8i\n\n" +
         "  1>>>q1 first query - 120 " + type + "\nLibrary: lib.fa\n" +
         "     1930 residues in     8 sequences\n\n";
}

// The list under a header naming its columns, and the blank line that ends it.
std::string bestList(std::string lines, const std::string &columns = "opt bits E(8)") {
  // Adds a final newline when it is missing, so the blank line after it really ends the list.
  if (lines.back() != '\n') lines += '\n';
  return "The best scores are:                                      " + columns + "\n" + lines +
         "\n";
}

// A subject of 320 aa with one alignment: a 9 aa overlap at query 3-11 and subject 21-29.
const std::string kSubject =
    ">>s1 some subject                                   (320 aa)\n"
    " initn: 40 init1: 40 opt: 40  Z-score: 61.5  bits: 18.9 E(8): 0.96\n"
    "Smith-Waterman score: 69; 55.6% identity (66.7% similar) in 9 aa overlap (3-11:21-29)\n\n";
// The alignment has context on both sides: only the marked columns count.
const std::string kBlock =
    "                10\n"
    "q1     MKACDEFGHIKLL\n"
    "         :::.: ::::\n"
    "s1     RRACDEYGWIKLLPP\n"
    "                  30\n\n";

// One query, one hit and one alignment, covering every callback once and in report order.
TEST_F(FastaParserTest, OneAlignmentGivesTheEventsInReportOrder) {
  std::string text = head("FASTA", "aa") +
                     bestList("s1 some subject                   ( 320)   40 18.9    0.96\n") +
                     kSubject + kBlock + "120 residues in 1 query   sequences\n";
  EXPECT_EQ(runOnText(text), "");
  EXPECT_EQ(log.events,
            (std::vector<std::string>{
                "begin", "progName FASTA Protein", "query q1 120 0", "database lib.fa 8 1930",
                "summary s1|some subject|0 0|40 18.9 0.96", "subjectStart s1 320 0",
                "alignment 55.6 9 3-11:21-29", "subjectEnd", "end"}));
  ASSERT_EQ(alignments.size(), 1u);
  // Sequences start at column 7 after "q1     ", and the first ':' is at column 9, so the query
  // letters are taken from its 'A' for the ten marked columns.
  EXPECT_EQ(alignments[0].query, "ACDEFGHIKL");
  EXPECT_EQ(alignments[0].match, ":::.: ::::");
  EXPECT_EQ(alignments[0].subject, "ACDEYGWIKL");
}

// Each case is a one-line list; its fifth event, after begin, progName, query and database, is the
// summary.
TEST_F(FastaParserTest, FramesFollowProgramAndBracket) {
  struct Case {
    const char *program, *type, *scores, *expected;
    // Default header; only the TFASTX case with an initn column overrides it.
    const char *columns = "opt bits E(8)";
  } cases[] = {
      {"FASTA", "nt", "[r]   50 25.0   0.024", "summary s1|d|-1 1|50 25 0.024"},
      {"FASTA", "nt", "[f] 2874 783.7       0", "summary s1|d|1 1|2874 783.7 0"},
      {"FASTA", "aa", "1989 440.4 2.2e-127", "summary s1|d|0 0|1989 440.4 2.2e-127"},
      {"FASTX", "nt", "[r]   44 24.4   0.043", "summary s1|d|-1 0|44 24.4 0.043"},
      {"FASTY", "nt", "[2]   44 24.4   0.043", "summary s1|d|2 0|44 24.4 0.043"},
      // tfastx today writes initn before the score, and names it.
      {"TFASTX", "aa", "[r]   32   35 19.8    0.33", "summary s1|d|0 -1|35 19.8 0.33",
       "initn opt bits E(8)"},
      {"TFASTY", "aa", "[f]   35 19.8    0.33", "summary s1|d|0 1|35 19.8 0.33"},
      {"SSEARCH", "aa", "1989 386.4 4e-111", "summary s1|d|0 0|1989 386.4 4e-111"},
  };
  for (const Case &c : cases) {
    // Builds a list line with id "s1", description "d" and length 320, followed by the case's
    // bracket and values.
    std::string text =
        head(c.program, c.type) + bestList(std::string("s1 d   ( 320) ") + c.scores, c.columns);
    EXPECT_EQ(runOnText(text), "") << c.program;
    ASSERT_GE(log.events.size(), 5u);
    EXPECT_EQ(log.events[4], c.expected) << c.program << " " << c.scores;
  }
}

// Whether a subject's length counts as nucleotides depends on the program, not only on its unit.
TEST_F(FastaParserTest, SubjectUnitsFollowTheProgram) {
  struct Case {
    const char *program, *header, *expected;
  } cases[] = {
      {"TFASTX", ">>s1 d      (800 aa)", "subjectStart s1 800 1"},
      {"FASTX", ">>s1 d      (200 nt)", "subjectStart s1 200 0"},
      {"FASTA", ">>s1 d      (800 nt)", "subjectStart s1 800 1"},
  };
  for (const Case &c : cases) {
    std::string text = head(c.program, "aa") + bestList("s1 d  ( 320) 35 19.8 0.33") + c.header +
                       "\n" + kSubject.substr(kSubject.find('\n') + 1);
    EXPECT_EQ(runOnText(text), "");
    ASSERT_GE(log.events.size(), 6u);
    EXPECT_EQ(log.events[5], c.expected);
  }
}

// Two queries without hits, each giving its own begin…end section.
TEST_F(FastaParserTest, QueryWithoutHitsGivesTheNoHitSummary) {
  std::string text = head("FASTA", "aa") + "!! No sequences with E() < 0.01\n\n" +
                     "  2>>>q2 second - 50 aa\nLibrary: lib.fa\n  1930 residues in 8 sequences\n" +
                     "!! No sequences with E() < 0.01\n";
  EXPECT_EQ(runOnText(text), "");
  std::vector<std::string> section = {"begin",
                                      "progName FASTA Protein",
                                      "query q1 120 0",
                                      "database lib.fa 8 1930",
                                      "summary -|no hit|0 0|0 0 1e+06",
                                      "end"};
  std::vector<std::string> both = section;
  both.insert(both.end(), {"begin", "progName FASTA Protein", "query q2 50 0",
                           "database lib.fa 8 1930", "summary -|no hit|0 0|0 0 1e+06", "end"});
  EXPECT_EQ(log.events, both);
  // Without a begin callback the run ends with the first query.
  pfp_register_begin(nullptr);
  EXPECT_EQ(runOnText(text), "");
  section.erase(section.begin());
  // Without the begin event, the second query is never read.
  EXPECT_EQ(log.events, section);
}

// A ">--" alignment adds a second alignment event within the same subjectStart/subjectEnd pair.
TEST_F(FastaParserTest, SeveralAlignmentsWithOneSubjectShareItsEvents) {
  std::string second =
      ">--\n initn: 30\n"
      "Smith-Waterman score: 20; 100.0% identity (100.0% similar) in 3 aa overlap (40-42:60-62)\n\n"
      "        40\nq1     KLM\n       :::\ns1     KLM\n        60\n\n";
  std::string text =
      head("FASTA", "aa") + bestList("s1 d  ( 320) 35 19.8 0.33") + kSubject + kBlock + second;
  EXPECT_EQ(runOnText(text), "");
  EXPECT_EQ(std::vector<std::string>(log.events.begin() + 5, log.events.end()),
            (std::vector<std::string>{"subjectStart s1 320 0", "alignment 55.6 9 3-11:21-29",
                                      "alignment 100 3 40-42:60-62", "subjectEnd", "end"}));
  ASSERT_EQ(alignments.size(), 2u);
  EXPECT_EQ(alignments[1].query, "KLM");
}

// The first block is marked from column 9 ("ACDEF") and the second from column 7 ("GHI"); each
// block's marked columns are appended in order.
TEST_F(FastaParserTest, AlignmentOverSeveralBlocksIsJoined) {
  std::string blocks =
      "               10\n"
      "q1     MKACDEF\n"
      "         ::: :\n"
      "s1     RRACDWF\n"
      "               20\n\n"
      "           20\n"
      "q1     GHIKLL\n"
      "       :.:\n"
      "s1     GYIPP\n"
      "           30\n\n";
  std::string text =
      head("FASTA", "aa") + bestList("s1 d  ( 320) 35 19.8 0.33") + kSubject + blocks;
  EXPECT_EQ(runOnText(text), "");
  ASSERT_EQ(alignments.size(), 1u);
  EXPECT_EQ(alignments[0].query, "ACDEFGHI");
  EXPECT_EQ(alignments[0].match, "::: ::.:");
  EXPECT_EQ(alignments[0].subject, "ACDWFGYI");
}

// Each broken report prints one PROBLEM line naming the line it failed on, and the run stops
// before the final "end".
TEST_F(FastaParserTest, MalformedLinesStopTheRunWithTheirMessage) {
  std::string best = bestList("s1 d  ( 320) 35 19.8 0.33");
  struct Case {
    std::string text, message;
  } cases[] = {
      {"FASTA x\n  1>>>q1 no length\n", "quillonfastaparser: - not found in line 2"},
      {"FASTA x\n  1>>>q1 - 12 aa\nNo library\n",
       "quillonfastaparser: database not found in line 3"},
      {"FASTA x\n  1>>>q1 - 12 aa\nLibrary: l\n 12 residues in many sequences\n",
       "quillonfastaparser: numSeq and numLetters not found line 4"},
      {head("FASTA", "aa") + bestList("s1 d 320) 35 19.8 0.33"),
       "quillonfastaparser: end of description not found in line 9"},
      // A further alignment with no subject before it.
      {head("FASTA", "aa") + bestList("+-     35 19.8 0.33"),
       "quillonfastaparser: end of description not found in line 9"},
      // Without statistics (-z -1) the list holds the score alone.
      {head("FASTA", "aa") + bestList("s1 d ( 320) 35", "opt"),
       "quillonfastaparser: no score, bits and E() columns named in line 8"},
      {head("FASTA", "aa") + bestList("s1 d ( 320 35 19.8 0.33"),
       "quillonfastaparser: last parenthesis not found in line 9"},
      {head("FASTA", "aa") + bestList("s1 d ( 320) [x] 35 19.8 0.33"),
       "quillonfastaparser: unexpected [x]"},
      {head("FASTA", "aa") + bestList("s1 d ( 320) 35 19.8"),
       "quillonfastaparser: could not parse scores in line 9"},
      {head("FASTA", "aa") + bestList("s1 d ( 320) 35 bits 0.3"),
       "quillonfastaparser: could not parse scores in line 9"},
      {head("FASTA", "aa") + best + ">>s1 no length\n",
       "quillonfastaparser: subject length not found in line 11"},
      {head("FASTA", "aa") + best +
           ">>s1 (9 aa)\n initn\nscore: 3; 50% in 9 aa overlap (1-9:1-9)\n",
       "quillonfastaparser: identity not found in line 13"},
      {head("FASTA", "aa") + best + ">>s1 (9 aa)\n initn\nscore: 3; 50% identity (1-9:1-9)\n",
       "quillonfastaparser: overlap not found in line 13"},
      {head("FASTA", "aa") + best + ">>s1 (9 aa)\n initn\nscore: 3; 50% identity in 9 aa overlap\n",
       "quillonfastaparser: begins and ends not found in line 13"},
  };
  // The captured output must be exactly the message plus a newline.
  for (const Case &c : cases) {
    EXPECT_EQ(runOnText(c.text), "PROBLEM: " + c.message + "\n") << c.text;
    EXPECT_TRUE(log.events.empty() || log.events.back() != "end") << c.text;
  }
}

// Two queries: one with a hit and alignment, one with none.
TEST_F(FastaParserTest, ACallbackReturningZeroStopsAtOnce) {
  std::string text = head("FASTA", "aa") + bestList("s1 d  ( 320) 35 19.8 0.33") + kSubject +
                     kBlock +
                     "  2>>>q2 second - 50 aa\nLibrary: lib.fa\n 1930 residues in 8 sequences\n" +
                     "!! No sequences with E() < 0.01\n";
  EXPECT_EQ(runOnText(text), "");
  std::vector<std::string> all = log.events;
  // Stopping at event index stop must leave exactly events 0..stop. The last event is skipped,
  // since stopping there equals a full run.
  for (size_t stop = 0; stop + 1 < all.size(); stop++) {
    log.stopAfter = static_cast<int>(stop);
    EXPECT_EQ(runOnText(text), "");
    EXPECT_EQ(log.events, std::vector<std::string>(all.begin(), all.begin() + stop + 1))
        << "stopped by " << all[stop];
  }
}

// A null stream and a stream that has already been read from are both refused with a message, and
// no parse is attempted.
TEST_F(FastaParserTest, MisuseIsReported) {
  EXPECT_EQ(captureErr([] { pfp_run(nullptr); }), "PROBLEM: pfp_run: invalid LineStream\n");
  char text[] = "FASTA\nx\n";
  LineStream ls = ls_createFromBuffer(text);
  // Reads one line first, so the stream is no longer at its start when pfp_run gets it.
  ls_nextLine(ls);
  EXPECT_EQ(captureErr([&] { pfp_run(ls); }),
            "PROBLEM: pfp_run: the stream has been read from already\n");
  ls_destroy(ls);
}

}  // namespace
