// The BLAST report parser over real BLAST+ reports (tests/data/blast, made by
// make-reports.sh there) and over small hand-written reports for the edge
// cases. The fixture tests read what each report states with a few regular
// expressions, independently of the parser, and compare the events with it.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/events.h"

using kelvo_test::captureErr;
using kelvo_test::format;
using kelvo_test::lines;
using kelvo_test::readFile;

namespace {

// ---------------------------------------------------------------------------
// Recording callbacks

std::vector<std::string> events;
// -1 never equals an event index, because indices start at 0, so by default every callback returns
// 1.
int stopAfter = -1;  // the callback with this event number returns 0

// The new event's index is size()-1. That lets a test stop the run at exactly the Nth callback.
int record(const std::string &event) {
  events.push_back(event);
  return static_cast<int>(events.size()) - 1 == stopAfter ? 0 : 1;
}

int onBegin() { return record("begin"); }
int onProgName(const char *name) { return record(format("progName %s", name)); }
int onDatabase(const char *name, int sequences, int letters) {
  return record(format("database %s|%d|%d", name, sequences, letters));
}
int onQuery(const char *name, int length) { return record(format("query %s %d", name, length)); }
// %g prints the numbers in their shortest form, so 3e-05 stays "3e-05", 0.0 becomes "0" and e-150
// becomes "1e-150".
int onSummary(const char *id, const char *description, float bits, double eValue) {
  return record(format("summary %s|%s|%g|%g", id, description, bits, eValue));
}
int onSubjectStart(const char *id, int length, const char *description) {
  return record(format("subjectStart %s %d|%s", id, length, description));
}
int onHSPStart(float bits, double eValue, int n) {
  return record(format("HSPStart %g %g %d", bits, eValue, n));
}
int onIdFrame(int length, int identity, int positives, int gaps, int queryFrame, int subjectFrame) {
  return record(format("idFrame %d %d %d %d %d %d", length, identity, positives, gaps, queryFrame,
                       subjectFrame));
}
int onHSPEnd(int sStart, int sEnd, int qStart, int qEnd) {
  return record(format("HSPEnd %d %d %d %d", sStart, sEnd, qStart, qEnd));
}
int onHSPSeq(const char *query, const char *subject, const char *match) {
  return record(format("HSPSeq %s|%s|%s", query, subject, match));
}
int onSubjectEnd() { return record("subjectEnd"); }
int onEnd() { return record("end"); }

// bp_init comes first. After bp_init alone no callback fires, as
// WithoutAlignmentCallbacksOnlyCoordinatesArrive shows, so this registers every callback again
// from nothing.
void registerAll() {
  bp_init();
  bp_register_begin(onBegin);
  bp_register_progName(onProgName);
  bp_register_database(onDatabase);
  bp_register_query(onQuery);
  bp_register_summary(onSummary);
  bp_register_subjectStart(onSubjectStart);
  bp_register_HSPStart(onHSPStart);
  bp_register_idFrame(onIdFrame);
  bp_register_HSPEnd(onHSPEnd);
  bp_register_HSPSeq(onHSPSeq);
  bp_register_subjectEnd(onSubjectEnd);
  bp_register_end(onEnd);
}

// Runs the parser over a text; returns what it printed on the error console.
std::string runOnText(const std::string &text) {
  // The text is copied into a buffer with a terminating NUL for ls_createFromBuffer. The buffer
  // outlives the stream because ls_destroy runs before the function returns.
  events.clear();
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  LineStream ls = ls_createFromBuffer(buffer.data());
  // bp_run's result is ignored here: the tests look at events and at what was printed.
  std::string printed = captureErr([&] { bp_run(ls); });
  ls_destroy(ls);
  return printed;
}

class BlastParserTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    registerAll();
    events.clear();
    // Each test starts with every callback registered, no events and no stop.
    stopAfter = -1;
  }
};

// ---------------------------------------------------------------------------
// Real reports: the events against what the report states.

struct Hsp {
  float bits = 0;
  double eValue = 0;
  int n = 0;
  int length = 0, identity = 0, positives = 0, gaps = 0, queryFrame = 0, subjectFrame = 0;
  int qStart = 0, qEnd = 0, sStart = 0, sEnd = 0;
};

// Both sides are reduced to the same strings and Hsp values, so they compare directly with ==.
struct Report {
  std::vector<std::string> heads;      // progName and database events
  std::vector<std::string> queries;    // "name length"
  std::vector<std::string> summaries;  // "id bits eValue"
  std::vector<std::string> subjects;   // "id length"
  std::vector<Hsp> hsps;
};

// Puts every field on one line, so a mismatch in any field shows the whole HSP on both sides.
std::string describe(const Hsp &h) {
  return format(
      "bits %g E %g N %d | length %d id %d%% pos %d%% gaps %d%% | frames %d/%d | "
      "query %d-%d subject %d-%d",
      h.bits, h.eValue, h.n, h.length, h.identity, h.positives, h.gaps, h.queryFrame,
      h.subjectFrame, h.qStart, h.qEnd, h.sStart, h.sEnd);
}

// Per cent rounded half up: 8 of 9 gives 88.9 + 0.5, which is 89, as in kBlock's "idFrame 9 89
// 89".
int rounded(int part, int whole) { return static_cast<int>(part * 100.0 / whole + 0.5); }

// std::stoi accepts the leading sign, so "+3" gives 3 and "-2" gives -2.
int frameNumber(const std::string &text) { return std::stoi(text); }

// What the report states, read with regular expressions only.
Report expectedFromReport(const std::string &text) {
  // hitLine takes the identifier, then the bits as the number before the E-value, then an E-value
  // that must contain a '.' or an 'e'. An optional trailing count (the N of tblastx) is skipped.
  static const std::regex program(R"(^T?BLAST[NPX]+ )"),
      sequences(R"(^\s+([\d,]+) sequences; ([\d,]+) total letters)"), queryLine(R"(^Query= (.*))"),
      length(R"(^Length=(\d+))"),
      score(R"(^ Score = ([\d.]+) bits \(\d+\),\s+Expect(?:\((\d+)\))? = ([^,\s]+))"),
      identities(R"(^ Identities = (\d+)/(\d+) \(\d+%\)(?:, Positives = (\d+)/\d+ \(\d+%\))?)"
                 R"((?:, Gaps = (\d+)/\d+)?)"),
      frame(R"(^ Frame = ([+-]\d)(?:/([+-]\d))?)"), strand(R"(^ Strand=(Plus|Minus)/(Plus|Minus))"),
      block(R"(^(Query|Sbjct)\s+(\d+)\s+\S+\s+(\d+)$)"),
      hitLine(R"(^(\S+) .*\s([\d.]+)\s+(\S*[.e]\S*)(?:\s+\d+)?\s*$)");  // tblastx adds N
  Report report;
  std::string programName, database, title;
  bool inTitle = false, afterSubject = false;
  // "Sequences producing" starts kHeading. The first blank line turns it into kList, and the next
  // blank line ends the list.
  enum { kNoList, kHeading, kList } hitList = kNoList;
  for (const std::string &line : lines(text)) {
    std::smatch m;
    if (std::regex_search(line, m, program)) {
      // The program name is the first word, for example "BLASTP" from "BLASTP 2.12.0+".
      programName = line.substr(0, line.find(' '));
      report.heads.push_back("progName " + programName);
    } else if (line.rfind("Database: ", 0) == 0) {
      // Drops the 10 characters of "Database: ". The name is used later, when the sequence count
      // line arrives.
      database = line.substr(10);
    } else if (std::regex_search(line, m, sequences)) {
      // Removes thousands separators: "1,234" becomes "1234", as in the parser's database event.
      auto digits = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ','), s.end());
        return s;
      };
      report.heads.push_back("database " + database + "|" + digits(m[1]) + "|" + digits(m[2]));
    } else if (std::regex_search(line, m, queryLine)) {
      title = m[1];
      inTitle = true;
    } else if (std::regex_search(line, m, length)) {
      // A Length line belongs to the open query title, or else to the subject just opened by '>'.
      // Otherwise it is ignored.
      if (inTitle) {
        // Only the first word of the joined title is the query name.
        report.queries.push_back(title.substr(0, title.find(' ')) + " " + std::string(m[1]));
        inTitle = false;
      } else if (afterSubject) {
        report.subjects.back() += " " + std::string(m[1]);
        afterSubject = false;
      }
    } else if (inTitle) {
      // Every line between "Query=" and "Length=" extends the title.
      title += line;  // BLAST+ breaks long words without a mark
    } else if (line.rfind("Sequences producing", 0) == 0) {
      hitList = kHeading;
    } else if (hitList != kNoList && line.empty()) {
      hitList = hitList == kHeading ? kList : kNoList;
    } else if (hitList == kList && std::regex_search(line, m, hitLine)) {
      report.summaries.push_back(std::string(m[1]) + " " + std::string(m[2]) + " " +
                                 std::string(m[3]));
    } else if (line.rfind(">", 0) == 0) {
      afterSubject = true;
      // The subject identifier is the text after '>' up to the first blank.
      report.subjects.push_back(line.substr(1, line.find(' ') - 1));
    } else if (std::regex_search(line, m, score)) {
      Hsp hsp;
      hsp.bits = std::stof(m[1]);
      // Without "Expect(N)" the count is 0, matching the parser's HSPStart.
      hsp.n = m[2].matched ? std::stoi(m[2]) : 0;
      hsp.eValue = std::stod(m[3]);
      report.hsps.push_back(hsp);
    } else if (std::regex_search(line, m, identities)) {
      Hsp &hsp = report.hsps.back();
      int whole = std::stoi(m[2]);
      hsp.length = whole;
      hsp.identity = rounded(std::stoi(m[1]), whole);
      // Without a Positives part (nucleotide reports) positives equal identities.
      hsp.positives = rounded(std::stoi(m[m[3].matched ? 3 : 1]), whole);
      // A missing Gaps part means 0 per cent.
      hsp.gaps = m[4].matched ? rounded(std::stoi(m[4]), whole) : 0;
    } else if (std::regex_search(line, m, frame)) {
      // One frame belongs to the translated side; tblastx gives both.
      Hsp &hsp = report.hsps.back();
      // Two frames belong to tblastx. One frame belongs to the query under BLASTX and to the
      // subject otherwise.
      if (m[2].matched) {
        hsp.queryFrame = frameNumber(m[1]);
        hsp.subjectFrame = frameNumber(m[2]);
      } else if (programName == "BLASTX") {
        hsp.queryFrame = frameNumber(m[1]);
      } else {
        hsp.subjectFrame = frameNumber(m[1]);
      }
    } else if (std::regex_search(line, m, strand)) {
      // Nucleotide strands become frames +1 or -1, one per side.
      report.hsps.back().queryFrame = m[1] == "Plus" ? 1 : -1;
      report.hsps.back().subjectFrame = m[2] == "Plus" ? 1 : -1;
    } else if (std::regex_search(line, m, block)) {
      Hsp &hsp = report.hsps.back();
      int &start = m[1] == "Query" ? hsp.qStart : hsp.sStart;
      int &end = m[1] == "Query" ? hsp.qEnd : hsp.sEnd;
      // Zero means "not set", so the start comes from the first block of the HSP and the end from
      // the last.
      if (start == 0) start = std::stoi(m[2]);
      end = std::stoi(m[3]);
    }
  }
  return report;
}

// The same, from the recorded events; also checks the order of the events.
Report reportFromEvents() {
  Report report;
  bool subjectOpen = false;
  size_t hspStep = 0;  // 0: none open, else the next of idFrame/HSPEnd/HSPSeq expected
  for (const std::string &event : events) {
    // The event name is the first word. in reads the rest of the event.
    std::string name = event.substr(0, event.find(' '));
    EXPECT_TRUE(hspStep == 0 || name == (hspStep == 1   ? "idFrame"
                                         : hspStep == 2 ? "HSPEnd"
                                                        : "HSPSeq"))
        << event;
    std::istringstream in(event.substr(name.size()));
    if (name == "progName" || name == "database") {
      report.heads.push_back(event);
    } else if (name == "query") {
      // Drops "query " and keeps "name length".
      report.queries.push_back(event.substr(6));
    } else if (name == "summary") {
      // The identifier runs from after "summary " to the first '|'. The no-hit entry "-" is
      // skipped because the report's hit list has no line for it.
      std::string id = event.substr(8, event.find('|') - 8);
      if (id == "-") continue;
      float bits;
      double eValue;
      // Scanning starts at the second-last '|', so the bits and the E-value come from the last two
      // fields whatever the description holds. For "summary s1|some subject|50.4|3e-05" it reads
      // from "|50.4|3e-05".
      std::sscanf(event.c_str() + event.rfind('|', event.rfind('|') - 1), "|%g|%lg", &bits,
                  &eValue);
      report.summaries.push_back(id + " " + format("%g %g", bits, eValue));
    } else if (name == "subjectStart") {
      EXPECT_FALSE(subjectOpen) << "subjectStart without subjectEnd";
      subjectOpen = true;
      std::string id, length;
      in >> id >> length;
      // The length token reads as "40|some"; the part before '|' is the length.
      report.subjects.push_back(id + " " + length.substr(0, length.find('|')));
    } else if (name == "subjectEnd") {
      EXPECT_TRUE(subjectOpen) << "subjectEnd without subjectStart";
      subjectOpen = false;
    } else if (name == "HSPStart") {
      EXPECT_TRUE(subjectOpen);
      Hsp hsp;
      in >> hsp.bits >> hsp.eValue >> hsp.n;
      report.hsps.push_back(hsp);
      hspStep = 1;
    } else if (name == "idFrame") {
      Hsp &hsp = report.hsps.back();
      in >> hsp.length >> hsp.identity >> hsp.positives >> hsp.gaps >> hsp.queryFrame >>
          hsp.subjectFrame;
      hspStep = 2;
    } else if (name == "HSPEnd") {
      Hsp &hsp = report.hsps.back();
      in >> hsp.sStart >> hsp.sEnd >> hsp.qStart >> hsp.qEnd;
      hspStep = 3;
    } else if (name == "HSPSeq") {
      // Query, subject and match line are column for column the same length.
      std::string strings = event.substr(7);
      size_t bar1 = strings.find('|');
      size_t bar2 = strings.find('|', bar1 + 1);
      size_t columns = bar1;
      EXPECT_EQ(bar2 - bar1 - 1, columns) << event;
      EXPECT_EQ(strings.size() - bar2 - 1, columns) << event;
      // The column count must equal the length that idFrame gave.
      EXPECT_EQ(static_cast<int>(columns), report.hsps.back().length);
      hspStep = 0;
    }
  }
  // At the end no subject or HSP may still be open.
  EXPECT_FALSE(subjectOpen);
  EXPECT_EQ(hspStep, 0u);
  return report;
}

// The summary numbers as the hit list writes them ("2e-114", "553").
std::string normalised(const std::string &summary) {
  std::istringstream in(summary);
  std::string id, bits, eValue;
  in >> id >> bits >> eValue;
  // Formats the bits and E-value with %g, as onSummary does: "0.0" becomes "0", while "553" and
  // "2e-114" stay as they are.
  return id + " " + format("%g %g", std::stof(bits), std::stod(eValue));
}

class BlastFixtureTest : public BlastParserTest,
                         public ::testing::WithParamInterface<const char *> {};

TEST_P(BlastFixtureTest, EventsMatchWhatTheReportStates) {
  std::string path = std::string(KELVO_TEST_DATA) + "/blast/" + GetParam();
  std::string text = readFile(path);
  ASSERT_FALSE(text.empty()) << path;
  Report expected = expectedFromReport(text);
  // The report's E-values are normalised so that they compare with the events' %g form.
  for (std::string &summary : expected.summaries) summary = normalised(summary);

  events.clear();
  LineStream ls = ls_createFromFile(path.c_str());
  ASSERT_NE(ls, nullptr);
  // A clean run of a real report prints nothing.
  EXPECT_EQ(captureErr([&] { bp_run(ls); }), "");
  ls_destroy(ls);
  Report got = reportFromEvents();

  EXPECT_EQ(got.heads, expected.heads);
  EXPECT_EQ(got.queries, expected.queries);
  EXPECT_EQ(got.summaries, expected.summaries);
  EXPECT_EQ(got.subjects, expected.subjects);
  ASSERT_EQ(got.hsps.size(), expected.hsps.size());
  // Without this check, a report where the expressions found no HSP would pass on two empty lists.
  ASSERT_FALSE(expected.hsps.empty());
  for (size_t i = 0; i < got.hsps.size(); i++)
    EXPECT_EQ(describe(got.hsps[i]), describe(expected.hsps[i])) << "HSP " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Reports, BlastFixtureTest,
                         ::testing::Values("blastp.txt", "blastn.txt", "blastx.txt", "tblastn.txt",
                                           "tblastx.txt", "blastp-no-hitlist.txt",
                                           "blastp-wide.txt", "two-reports.txt"));

// What the regular expressions cannot see: names that wrap, descriptions
// joined from several lines, the queries without hits.
TEST_F(BlastParserTest, RealReportsWrapNamesAndReportMissingHits) {
  std::string path = std::string(KELVO_TEST_DATA) + "/blast/blastp.txt";
  LineStream ls = ls_createFromFile(path.c_str());
  bp_run(ls);
  ls_destroy(ls);
  auto has = [](const std::string &event) {
    return std::find(events.begin(), events.end(), event) != events.end();
  };
  EXPECT_TRUE(has("database kelvo test proteins|12|3458"));
  EXPECT_TRUE(
      has("query kvq_long_query_identifier_that_is_far_longer_than_usual_so_that_every_line_"
          "holding_it_has_to_wrap_somewhere 250"));
  EXPECT_TRUE(
      has("summary kvp_0004|subject with a very long description that goes on and on|349|"
          "8e-129"));
  EXPECT_TRUE(
      has("subjectStart kvp_0004 180|subject with a very long description that goes on "
          "and on about where it came from, which experiment found it, which conditions "
          "were used and why anybody would care, so that BLAST has to wrap it"));
  // The last query has no hits: its query, the no-hit summary and the "end" closing that query,
  // then the "end" of the whole run.
  std::vector<std::string> tail(events.end() - 4, events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"query kvq_0005 150", "summary -|no hit|0|1e+06", "end",
                                            "end"}));
}

TEST_F(BlastParserTest, SecondReportIsFollowedOnlyWithABeginCallback) {
  std::string path = std::string(KELVO_TEST_DATA) + "/blast/two-reports.txt";
  auto progNames = [&] {
    LineStream ls = ls_createFromFile(path.c_str());
    bp_run(ls);
    ls_destroy(ls);
    return std::count_if(events.begin(), events.end(),
                         [](const std::string &e) { return e.rfind("progName", 0) == 0; });
  };
  // Both reports in the file give a progName while the begin callback is registered.
  EXPECT_EQ(progNames(), 2);
  events.clear();
  // Registering nullptr removes the begin callback, and then only the first report's progName
  // arrives.
  bp_register_begin(nullptr);
  EXPECT_EQ(progNames(), 1);
}

// ---------------------------------------------------------------------------
// Small reports for the edge cases.

const char *const kHead =
    "BLASTP 2.12.0+\n"
    "\n"
    "Database: test db\n"
    "           2 sequences; 1,234 total letters\n"
    "\n";

// A hit-list line with the bit score and E-value from the given column on.
std::string hitLine(const std::string &left, size_t column, const std::string &scores) {
  // resize pads with blanks up to column characters, but it also cuts a longer left part down to
  // column characters.
  std::string line = left;
  line.resize(column, ' ');
  return line + scores + "\n";
}

// The blank line after the hits closes the hit list before the body.
std::string report(const std::string &query, const std::string &hits, const std::string &body) {
  return std::string(kHead) + query +
         "Sequences producing significant alignments:                          (Bits)  Value\n\n" +
         hits + "\n" + body;
}

const std::string kQuery = "Query= q1 first query\n\nLength=98\n";
const std::string kSubject = ">s1 some subject\nLength=40\n\n";
const std::string kScore = " Score = 50.4 bits (121),  Expect = 3e-05\n";
// Nine columns: eight identical and one (F against W) marked by a blank. So identities and
// positives are both 8/9, rounded to 89.
const std::string kBlock =
    "Query  1    ACDEFGHIK  9\n"
    "            ACDEF HIK\n"
    "Sbjct  11   ACDEFWHIK  19\n\n";

TEST_F(BlastParserTest, OneAlignmentGivesTheEventsInReportOrder) {
  std::string text =
      report(kQuery, hitLine("s1 some subject", 67, " 50.4    3e-05"), kSubject + kScore + kBlock);
  EXPECT_EQ(runOnText(text), "");
  // Positives equal identities because the match line has no '+'. Both frames are 0 for BLASTP.
  // HSPEnd lists the subject (11..19) before the query (1..9).
  EXPECT_EQ(events, (std::vector<std::string>{
                        "begin", "progName BLASTP", "database test db|2|1234", "query q1 98",
                        "summary s1|some subject|50.4|3e-05", "subjectStart s1 40|some subject",
                        "HSPStart 50.4 3e-05 0", "idFrame 9 89 89 0 0 0", "HSPEnd 11 19 1 9",
                        "HSPSeq ACDEFGHIK|ACDEFWHIK|ACDEF HIK", "subjectEnd", "end"}));
}

TEST_F(BlastParserTest, HeaderWithoutSequenceCountGivesNoDatabase) {
  // Without a sequence count line no database event is sent, and the run still ends cleanly.
  EXPECT_EQ(runOnText("BLASTN 2.2.26\n\nDatabase: nt\n"), "");
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "progName BLASTN", "end"}));
}

TEST_F(BlastParserTest, QueryWithoutHitsEndsItsPartAndTheRunGoesOn) {
  std::string text = std::string(kHead) + "Query= q0\nLength=10\n\n***** No hits found *****\n\n" +
                     "Query= q1\nLength=20\n\n***** No hits found *****\n";
  EXPECT_EQ(runOnText(text), "");
  // Each query without hits gets a "-|no hit|0|1e+06" summary and its own "end", and the run adds
  // a final "end".
  EXPECT_EQ(events,
            (std::vector<std::string>{"begin", "progName BLASTP", "database test db|2|1234",
                                      "query q0 10", "summary -|no hit|0|1e+06", "end",
                                      "query q1 20", "summary -|no hit|0|1e+06", "end", "end"}));
}

TEST_F(BlastParserTest, InputEndingBeforeTheHitListLooksLikeACrash) {
  std::string printed = runOnText(std::string(kHead) + "Query= q0\nLength=10\n\n");
  EXPECT_EQ(printed,
            "PROBLEM: It seems that the Blast program crashed, please tell your email address\n"
            "what query you used, what database(s) you searched and what parameters you changed\n");
  std::vector<std::string> tail(events.end() - 3, events.end());
  // Even so, the query receives its no-hit summary and end.
  EXPECT_EQ(tail, (std::vector<std::string>{"query q0 10", "summary -|no hit|0|1e+06", "end"}));
}

TEST_F(BlastParserTest, HitListLinesAreReadFromColumn67Or68) {
  struct Case {
    std::string line;
    std::string expected;
  } cases[] = {
      // Blank at 67: the scores start there.
      {hitLine("gi|1|x a description", 67, " 123 2e-10"), "summary gi|1|x|a description|123|2e-10"},
      // The description reaches column 67: the scores start at 68.
      {hitLine(std::string("sp|P1 ") + std::string(58, 'd') + "...", 68, "  99.5  e-150"),
       "summary sp|P1|" + std::string(58, 'd') + "|99.5|1e-150"},
      // Trailing dots and blanks of a cut description go.
      {hitLine("id7 cut here ... ", 67, " 40.1    0.0"), "summary id7|cut here|40.1|0"},
      // The identifier alone: an empty description.
      {hitLine("lonely", 67, " 33    1.5"), "summary lonely||33|1.5"},
      // Classic lists indent the identifier.
      {hitLine("  gi|9|y old layout", 67, " 33    1e-5"), "summary gi|9|y|old layout|33|1e-05"},
  };
  for (const Case &c : cases) {
    // events[4] is the summary, after begin, progName, database and query.
    EXPECT_EQ(runOnText(report(kQuery, c.line, "")), "") << c.line;
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[4], c.expected);
  }
}

TEST_F(BlastParserTest, UnreadableScoresStopTheRunWithTheLineNumber) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {report(kQuery, "short line 12 1e-5\n", ""), "PROBLEM: Parsing error in line 11\n"},
      {report(kQuery, hitLine("s1", 67, "123"), ""), "PROBLEM: Parsing error in line 11\n"},
      {report(kQuery, hitLine("s1", 67, "bits e-"), ""), "PROBLEM: Parsing error in line 11\n"},
      {report(kQuery, hitLine("s1", 67, "12 x7"), ""), "PROBLEM: Parsing error in line 11\n"},
      {report(kQuery, "", kSubject + " Score = 50 bits (1), Expect = abc\n"),
       "PROBLEM: Parsing error in line 15\n"},
      {"BLASTP 2.12.0+\n\nDatabase: test db\n           2 sequences;\n",
       "PROBLEM: Parsing error in line 4\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(runOnText(c.text), c.message) << c.text;
    // An unreadable line stops the run before the final "end".
    EXPECT_NE(events.back(), "end") << c.text;
  }
}

TEST_F(BlastParserTest, ScoreLinesGiveBitsEValueAndExpectCount) {
  struct Case {
    std::string line;
    std::string expected;
  } cases[] = {
      {" Score = 50.4 bits (121),  Expect(2) = 3e-05\n", "HSPStart 50.4 3e-05 2"},
      {" Score = 50.4 bits (121),  Expect = 3e-05\n", "HSPStart 50.4 3e-05 0"},
      {" Score =  553 bits (1426),  Expect = 0.0, Method: Compositional matrix adjust.\n",
       "HSPStart 553 0 0"},
      {"Score = 38.5 bits (88), Expect = e-150\n", "HSPStart 38.5 1e-150 0"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(runOnText(report(kQuery, "", kSubject + c.line + kBlock)), "");
    // With an empty hit list there is no summary, so events[4] is subjectStart and events[5] is
    // HSPStart.
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(events[5], c.expected);
  }
}

TEST_F(BlastParserTest, AlignmentSpanningBlocksKeepsFirstStartAndLastEnd) {
  // Classic layout: "Query:" and "Sbjct:", blanks around "Length = ".
  std::string body = ">s9 classic\n          Length = 1,000\n\n" + kScore +
                     "Query: 30 MKV-LA 34\n          MK  LA\nSbjct: 900 MKWGLA 895\n\n"
                     "Query: 35 GG 36\n          GG\nSbjct: 894 GG 893\n\n"
                     "Query: 37 W 37\n          +\nSbjct: 892 Y 892\n";
  EXPECT_EQ(runOnText(report(kQuery, "", body)), "");
  // Across the three blocks there are 9 columns. The identities are M, K, L, A, G, G, so 6/9
  // rounds to 67. The '+' adds a positive, so 7/9 rounds to 78. The single '-' gives 1/9, which
  // rounds to 11. "Length = 1,000" gives 1000. HSPEnd takes the first start and the last end of
  // each side.
  EXPECT_EQ(
      std::vector<std::string>(events.begin() + 4, events.end()),
      (std::vector<std::string>{"subjectStart s9 1000|classic", "HSPStart 50.4 3e-05 0",
                                "idFrame 9 67 78 11 0 -2", "HSPEnd 900 892 30 37",
                                "HSPSeq MKV-LAGGW|MKWGLAGGY|MK  LAGG+", "subjectEnd", "end"}));
}

TEST_F(BlastParserTest, FramesFollowProgramAndStrand) {
  struct Case {
    const char *program;
    int queryLength;
    std::string block;
    std::string idFrame;
  } cases[] = {
      // Nucleotides: the strand of each side.
      {"BLASTN", 98, "Query  1  ACGT  4\n          ||||\nSbjct  20  ACGT  17\n",
       "idFrame 4 100 100 0 1 -1"},
      // Translated query 3..98 over 32 residues: frame 3; the protein: 0.
      {"BLASTX", 98,
       "Query  3  " + std::string(32, 'M') + "  98\n          " + std::string(32, 'M') +
           "\nSbjct  1  " + std::string(32, 'M') + "  32\n",
       "idFrame 32 100 100 0 3 0"},
      // Minus strand of the query: frame from the query end.
      {"BLASTX", 100, "Query  98  MK  93\n           MK\nSbjct  5  MK  6\n",
       "idFrame 2 100 100 0 -3 0"},
      // A protein query against a translated subject.
      {"TBLASTN", 98, "Query  1  MKL  3\n          MKL\nSbjct  31  MKL  39\n",
       "idFrame 3 100 100 0 0 1"},
      // Identical stop codons count as identities.
      {"TBLASTX", 98, "Query  4  M*K  12\n          M* \nSbjct  31  M*R  39\n",
       "idFrame 3 67 67 0 1 1"},
  };
  for (const Case &c : cases) {
    // Without a hit list the subject follows the query at once.
    std::string text = std::string(c.program) + " 2.12.0+\n\n           2 sequences; 9 total\n" +
                       "Query= q\nLength=" + std::to_string(c.queryLength) + "\n\n" + kSubject +
                       kScore + c.block;
    EXPECT_EQ(runOnText(text), "");
    // Only the first idFrame is checked, since each case holds one HSP.
    auto it = std::find_if(events.begin(), events.end(),
                           [](const std::string &e) { return e.rfind("idFrame", 0) == 0; });
    ASSERT_NE(it, events.end()) << c.program;
    EXPECT_EQ(*it, c.idFrame) << c.program << "\n" << c.block;
  }
}

TEST_F(BlastParserTest, WithoutAlignmentCallbacksOnlyCoordinatesArrive) {
  // After bp_init only HSPEnd is registered, so every other event, including begin and end, stays
  // silent.
  bp_init();
  bp_register_HSPEnd(onHSPEnd);
  EXPECT_EQ(runOnText(report(kQuery, "", kSubject + kScore + kBlock)), "");
  EXPECT_EQ(events, std::vector<std::string>{"HSPEnd 11 19 1 9"});
}

TEST_F(BlastParserTest, QueryNamesContinueAfterASlash) {
  struct Case {
    std::string title;
    std::string expected;
    std::string message;
  } cases[] = {
      {"Query= abc/\ndef ghi\n\n", "query abc/def 5", ""},
      {"Query= abc/\n   def\nxyz\n", "query abc/defxyz 5", ""},
      {"Query= abc\ndef\n", "query abc 5", ""},
      {"Query= " + std::string(250, 'n') + "/\n" + std::string(10, 'm') + "\n", "",
       "PROBLEM: Parsing error in line 7: query name too long\n"},
  };
  for (const Case &c : cases) {
    std::string text = std::string(kHead) + c.title + "Length=5\n\n***** No hits found *****\n";
    EXPECT_EQ(runOnText(text), c.message);
    // The error case sets no expected event, so only its message is checked.
    if (!c.expected.empty()) {
      EXPECT_EQ(events[3], c.expected);
    }
  }
}

TEST_F(BlastParserTest, MissingSubjectLineStopsTheRun) {
  std::string body = kSubject + kScore + "Query  1  ACD  3\n          ACD\n\nSbjct  1  ACD  3\n";
  EXPECT_EQ(runOnText(report(kQuery, "", body)),
            "PROBLEM: Parsing error in line 18: Subject expected\n");
  // The unfinished HSP sends no idFrame, so HSPStart is the last event.
  EXPECT_EQ(events.back(), "HSPStart 50.4 3e-05 0");
  // Also at the end of input.
  body = kSubject + kScore + "Query  1  ACD  3\n";
  EXPECT_EQ(runOnText(report(kQuery, "", body)),
            "PROBLEM: Parsing error in line 16: Subject expected\n");
}

TEST_F(BlastParserTest, InputEndingInASubjectHeaderClosesEverythingOnce) {
  // The trailing '>' line has no Length after it, so no second subject starts. The first subject
  // and the run are each closed exactly once.
  std::string body = kSubject + kScore + kBlock + ">s2 cut off\n";
  EXPECT_EQ(runOnText(report(kQuery, "", body)), "");
  std::vector<std::string> tail(events.end() - 5, events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"idFrame 9 89 89 0 0 0", "HSPEnd 11 19 1 9",
                                            "HSPSeq ACDEFGHIK|ACDEFWHIK|ACDEF HIK", "subjectEnd",
                                            "end"}));
}

TEST_F(BlastParserTest, ACallbackReturningZeroStopsAtOnce) {
  // The end after a query without hits is consulted too.
  std::string text =
      report("Query= q0\nLength=10\n\n***** No hits found *****\n" + kQuery,
             hitLine("s1 x", 67, " 50.4    3e-05"), kSubject + kScore + kBlock + kScore + kBlock);
  EXPECT_EQ(runOnText(text), "");
  std::vector<std::string> all = events;
  // The sweep stops at every event but the last, since stopping at the final "end" gives the same
  // events as not stopping. Each run must stop right after the chosen event and print nothing.
  for (size_t stop = 0; stop + 1 < all.size(); stop++) {
    stopAfter = static_cast<int>(stop);
    EXPECT_EQ(runOnText(text), "");
    EXPECT_EQ(events, std::vector<std::string>(all.begin(), all.begin() + stop + 1))
        << "stopped by " << all[stop];
  }
}

TEST_F(BlastParserTest, MisuseIsReported) {
  // A null stream is refused with a message.
  EXPECT_EQ(captureErr([] { bp_run(nullptr); }), "PROBLEM: bp_run: invalid LineStream\n");
  char text[] = "BLASTP 2\nx\n";
  LineStream ls = ls_createFromBuffer(text);
  // Reading one line first makes the stream count as already read, and bp_run refuses it.
  ls_nextLine(ls);
  EXPECT_EQ(captureErr([&] { bp_run(ls); }),
            "PROBLEM: bp_run: the stream has been read from already\n");
  ls_destroy(ls);
}

}  // namespace
