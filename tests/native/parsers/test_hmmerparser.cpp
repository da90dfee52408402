// The HMMER report parser over real reports (tests/data/hmmer, made by
// make-reports.sh there) and over small hand-written reports for the edge
// cases. The fixture tests read what each report states with a few regular
// expressions, independently of the parser, and compare the events with it.
#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/reports.h"

using kelvo_test::captureErr;
using kelvo_test::format;

namespace {

// Shared by every callback below. Each event becomes one line here, and the callback hands
// record's result back to the parser. The stop test expects that, with stopAfter set to n, the
// events end after the event at index n.
kelvo_test::EventLog log;

// The four strings passed to onDomainSeq. They are kept apart because the log records only the
// word "domainSeq". The fixture check expects model2 to equal model.
struct DomainStrings {
  std::string target, model, match, model2;
};
// Cleared by runOnText and before each run in checkEventsAgainstTheReport, but not by SetUp.
std::vector<DomainStrings> domainSeqs;

// Each callback formats its arguments the same way expectedFromReport formats the report's own
// fields, so the two lists can be compared string for string.
int onProgName(const char *name) { return log.record(format("progName %s", name)); }
int onQuery(const char *name) { return log.record(format("query %s", name)); }
int onDb(const char *name) { return log.record(format("db %s", name)); }
// Floats print with %g, so a score of 243.0 shows as "243". The description sits between '|' marks
// because it may hold blanks.
int onSummary(const char *target, const char *description, float score, double eValue, float bias,
              int domains) {
  return log.record(
      format("summary %s|%s|%g %g %g %d", target, description, score, eValue, bias, domains));
}
// The order is aliFrom-aliTo, then hmmFrom-hmmTo, then aliEnds and hmmEnds. The domain-table line
// states the model range before the alignment range.
int onDomain(const char *target, float score, double iEvalue, int number, int aliFrom, int aliTo,
             int hmmFrom, int hmmTo, const char *aliEnds, const char *hmmEnds) {
  return log.record(format("domain %s %g %g %d %d-%d %d-%d %s %s", target, score, iEvalue, number,
                           aliFrom, aliTo, hmmFrom, hmmTo, aliEnds, hmmEnds));
}
// Every expected domainAli event in these tests carries 0 0 for the last two arguments.
int onDomainAli(const char *target, float score, double cEvalue, int number, int zero1, int zero2) {
  return log.record(
      format("domainAli %s %g %g %d %d %d", target, score, cEvalue, number, zero1, zero2));
}
int onDomainSeq(const char *target, const char *model, const char *match, const char *model2) {
  domainSeqs.push_back({target, model, match, model2});
  return log.record("domainSeq");
}

// hmmp_init comes before the registrations. SetUp calls this for each test, so every test starts
// with all seven callbacks in place.
void registerAll() {
  hmmp_init();
  hmmp_register_progName(onProgName);
  hmmp_register_query(onQuery);
  hmmp_register_db(onDb);
  hmmp_register_summary(onSummary);
  hmmp_register_domain(onDomain);
  hmmp_register_domainAli(onDomainAli);
  hmmp_register_domainSeq(onDomainSeq);
}

// Runs the parser over a text; returns what it printed on the error console
// and sets *shown (if given) to what it printed on the output console.
std::string runOnText(const std::string &text, std::string *shown = nullptr) {
  // Both collections are emptied here, but stopAfter is not. A test that sets it keeps it over
  // several calls.
  log.events.clear();
  domainSeqs.clear();
  // The buffer gets a terminating NUL for ls_createFromBuffer. It stays alive until after
  // ls_destroy, because the stream reads from it.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  LineStream ls = ls_createFromBuffer(buffer.data());
  // Capture stops before the stream is destroyed, so only what hmmp_run printed is collected.
  kelvo_test::ConsoleCapture capture;
  hmmp_run(ls);
  capture.stop();
  ls_destroy(ls);
  if (shown != nullptr) *shown = capture.out();
  return capture.err();
}

class HmmerParserTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    registerAll();
    log.clear();
  }
};

// ---------------------------------------------------------------------------
// Real reports: the events against what the report states.

struct Expected {
  // The events expected from the report, in the order the parser must give them.
  std::vector<std::string> events;
  // Per domainSeq: the alignment and model ranges of its domain-table line.
  std::vector<std::vector<int>> ranges;
};

// What the report's first query states, read with regular expressions only.
Expected expectedFromReport(const std::string &text) {
  // For hit, group 1 is the full E-value, 2 the score, 3 the bias, 4 the domain count N, 5 the
  // sequence and 6 the description. The four fields of the best domain and exp are skipped. For
  // domain, on "   1 !  127.5 ... 1 12 [] 21 32 .." the groups give number 1, score 127.5,
  // i-Evalue, model 1-12 with ends "[]", and alignment 21-32 with ends "..".
  static const std::regex program(R"(^# (\w+) :: )"), file(R"(^# (query|target) [^:]*:\s+(\S+))"),
      hit(R"(^[+-]?\s+([\d.e+-]+)\s+(\S+)\s+(\S+)\s+\S+\s+\S+\s+\S+\s+\S+\s+(\d+)\s+(\S+)\s*(.*?)\s*$)"),
      target(R"(^>> (\S+))"),
      domain(
          R"(^\s+(\d+) [!?]\s+(\S+)\s+\S+\s+\S+\s+(\S+)\s+(\d+)\s+(\d+) (\S\S)\s+(\d+)\s+(\d+) (\S\S)\s)"),
      domainAli(R"(^  == domain (\d+)\s+score: (\S+) bits;\s+conditional E-value: (\S+))");
  Expected out;
  std::string name;
  // Keyed by target and domain number, because domain numbers start again at 1 for each target.
  std::map<std::string, std::vector<int>> domainRanges;  // "target number"
  bool inHits = false, pending = false;
  for (const std::string &line : kelvo_test::lines(text)) {
    std::smatch m;
    // Only the first query is read. Its part ends at "//" or at the pipeline statistics.
    if (line.rfind("//", 0) == 0 || line.rfind("Internal pipeline ", 0) == 0) break;
    if (std::regex_search(line, m, program)) {
      // A hmmbuild program line gives no event. The search program line that follows it gives the
      // progName, as ProgramLineComesFirstOrNotAtAll expects.
      if (m[1] != "hmmbuild") out.events.push_back("progName " + std::string(m[1]));
    } else if (std::regex_search(line, m, file)) {
      // Only query and target lines that name an HMM file, a sequence file or an HMM database
      // count. For example, "# query HMM file: d1.hmm" gives "query d1.hmm", and "# target
      // sequence database: db.fa" gives "db db.fa".
      bool hmmFile = line.find("HMM file") != std::string::npos;
      bool query = m[1] == "query";
      if (hmmFile || line.find("sequence") != std::string::npos ||
          line.find("HMM database") != std::string::npos)
        out.events.push_back((query ? "query " : "db ") + std::string(m[2]));
    } else if (line.rfind("    -------", 0) == 0) {
      // The dashes under the column heads open the hit list, and the next blank line closes it.
      // Hit lines are only looked for between the two.
      inHits = true;
    } else if (inHits && line.empty()) {
      inHits = false;
    } else if (inHits && std::regex_search(line, m, hit)) {
      out.events.push_back(format("summary %s|%s|%g %g %g %s", std::string(m[5]).c_str(),
                                  std::string(m[6]).c_str(), std::stof(m[2]), std::stod(m[1]),
                                  std::stof(m[3]), std::string(m[4]).c_str()));
    } else if (std::regex_search(line, m, target)) {
      // pending marks a domainAli whose domainSeq has not been added yet. It is added once, before
      // the next target, the next domainAli, or the end of the query.
      if (pending) out.events.push_back("domainSeq");
      pending = false;
      name = m[1];
    } else if (std::regex_search(line, m, domain)) {
      out.events.push_back(format("domain %s %g %g %s %s-%s %s-%s %s %s", name.c_str(),
                                  std::stof(m[2]), std::stod(m[3]), std::string(m[1]).c_str(),
                                  std::string(m[7]).c_str(), std::string(m[8]).c_str(),
                                  std::string(m[4]).c_str(), std::string(m[5]).c_str(),
                                  std::string(m[9]).c_str(), std::string(m[6]).c_str()));
      // Stored as alignment from and to, then model from and to. checkEventsAgainstTheReport reads
      // them as r[0]..r[3].
      domainRanges[name + " " + std::string(m[1])] = {std::stoi(m[7]), std::stoi(m[8]),
                                                      std::stoi(m[4]), std::stoi(m[5])};
    } else if (std::regex_search(line, m, domainAli)) {
      if (pending) out.events.push_back("domainSeq");
      pending = true;
      out.events.push_back(format("domainAli %s %g %g %s 0 0", name.c_str(), std::stof(m[2]),
                                  std::stod(m[3]), std::string(m[1]).c_str()));
      // An unknown key adds an empty vector here. The check on four values then fails for that
      // domain.
      out.ranges.push_back(domainRanges[name + " " + std::string(m[1])]);
    }
  }
  // The last domain of the query gets its domainSeq here, since no later line closes it.
  if (pending) out.events.push_back("domainSeq");
  return out;
}

// Each query of a report as a report of its own: the header, then the
// query's part.
std::vector<std::string> splitQueries(const std::string &text) {
  // Lines before the first "Query:" line form the header. Each "Query:" line starts a new entry
  // that begins with a copy of the header. Text without any "Query:" line gives an empty list.
  std::string head;
  std::vector<std::string> out;
  for (const std::string &line : kelvo_test::lines(text)) {
    if (line.rfind("Query:", 0) == 0) out.push_back(head);
    (out.empty() ? head : out.back()) += line + "\n";
  }
  return out;
}

// A query of search rounds as its last round: the lines from the "Query:"
// line to the last "@@ Round:" line left out.
std::string lastRound(const std::string &query) {
  std::vector<std::string> all = kelvo_test::lines(query);
  size_t first = 0, last = 0;
  for (size_t i = 0; i < all.size(); i++) {
    if (all[i].rfind("Query:", 0) == 0) first = i;
    if (all[i].rfind("@@ Round:", 0) == 0) last = i;
  }
  std::string out;
  for (size_t i = 0; i < all.size(); i++)
    if (last == 0 || i < first || i > last) out += all[i] + "\n";
  return out;
}

// Counts the characters that are not the gap character. For example, "GWA-MC" with '-' gives 5,
// which is 45 - 41 + 1.
size_t residues(const std::string &s, char gap) {
  return s.size() - static_cast<size_t>(std::count(s.begin(), s.end(), gap));
}

// A report of the fixtures and what becomes of it: read, or refused with a
// message.
struct Report {
  // A null refusal means the report must be read. Otherwise it holds the message expected after
  // "PROBLEM: ".
  const char *file, *refusal;
};

// Lets googletest show a parameter by its file name.
void PrintTo(const Report &report, std::ostream *os) { *os << report.file; }

class HmmerFixtureTest : public HmmerParserTest, public ::testing::WithParamInterface<Report> {};

// A report read: one run per query, as many as the report holds, and a run
// at the end of the input gives nothing. A query of search rounds gives its
// last round.
void checkEventsAgainstTheReport(const std::string &path) {
  // Each element of queries carries the header, so each run is expected to give the progName,
  // query and db events again.
  std::string text = kelvo_test::readFile(path);
  ASSERT_FALSE(text.empty()) << path;
  std::vector<std::string> queries = splitQueries(text);
  ASSERT_FALSE(queries.empty());

  LineStream ls = ls_createFromFile(path.c_str());
  ASSERT_NE(ls, nullptr);
  // There is at most one run more than there are queries. The bound keeps the loop finite if the
  // parser stops consuming input. The extra run, at the end of the input, must give no event.
  size_t run = 0;
  for (; run <= queries.size() && !ls_isEof(ls); run++) {
    SCOPED_TRACE("query " + std::to_string(run + 1));
    log.events.clear();
    domainSeqs.clear();
    EXPECT_EQ(captureErr([&] { hmmp_run(ls); }), "");
    if (run == queries.size()) {
      EXPECT_TRUE(log.events.empty());
      continue;
    }
    // For a query with search rounds, only its last round is expected.
    Expected expected = expectedFromReport(lastRound(queries[run]));
    // Three is the header's progName, query and db events.
    ASSERT_GE(expected.events.size(), 3u);
    EXPECT_EQ(log.events, expected.events);

    // Each alignment, joined over its blocks without the annotation lines,
    // covers the ranges its domain-table line states.
    ASSERT_EQ(domainSeqs.size(), expected.ranges.size());
    // The model line's residues, without its '.' gaps, match the model range. The target's
    // residues, without its '-' gaps, match the alignment range.
    for (size_t i = 0; i < domainSeqs.size(); i++) {
      const DomainStrings &d = domainSeqs[i];
      const std::vector<int> &r = expected.ranges[i];
      SCOPED_TRACE(d.model + "\n" + d.match + "\n" + d.target);
      ASSERT_EQ(r.size(), 4u);
      EXPECT_EQ(d.model, d.model2);
      EXPECT_EQ(d.match.size(), d.model.size());
      EXPECT_EQ(d.target.size(), d.model.size());
      EXPECT_EQ(residues(d.target, '-'), static_cast<size_t>(r[1] - r[0] + 1));
      EXPECT_EQ(residues(d.model, '.'), static_cast<size_t>(r[3] - r[2] + 1));
    }
  }
  EXPECT_TRUE(ls_isEof(ls));
  EXPECT_GE(run, queries.size());
  ls_destroy(ls);
}

// A report refused: its message once and no event, whatever the runs over
// it; they read it to its end.
void checkRefusal(const std::string &path, const std::string &message) {
  // Up to ten runs, as long as input remains. Together they must print the message exactly once
  // and give no event at all.
  LineStream ls = ls_createFromFile(path.c_str());
  ASSERT_NE(ls, nullptr);
  std::string printed;
  for (int run = 0; run < 10 && !ls_isEof(ls); run++) {
    log.events.clear();
    printed += captureErr([&] { hmmp_run(ls); });
    EXPECT_TRUE(log.events.empty()) << "run " << run;
  }
  EXPECT_TRUE(ls_isEof(ls));
  ls_destroy(ls);
  EXPECT_EQ(printed, "PROBLEM: " + message + "\n");
}

TEST_P(HmmerFixtureTest, ReadAsTheReportStatesOrRefused) {
  std::string path = std::string(KELVO_TEST_DATA) + "/hmmer/" + GetParam().file;
  if (GetParam().refusal == nullptr)
    checkEventsAgainstTheReport(path);
  else
    checkRefusal(path, GetParam().refusal);
}

// Adjacent string literals join, so the program name lands inside one message.
#define NUCLEOTIDE_REFUSAL(program)                                     \
  "hmmp_run: " program                                                  \
  " report refused (line 1): its hits are single alignments on either " \
  "strand, without the domain numbers and conditional E-values of the domain events"

INSTANTIATE_TEST_SUITE_P(
    Reports, HmmerFixtureTest,
    ::testing::Values(Report{"hmmsearch.txt", nullptr},
                      Report{"hmmsearch-two-queries.txt", nullptr},
                      Report{"hmmsearch-noali.txt", nullptr}, Report{"hmmsearch-wide.txt", nullptr},
                      Report{"hmmscan.txt", nullptr}, Report{"hmmscan-no-hits.txt", nullptr},
                      Report{"phmmer.txt", nullptr}, Report{"hmmbuild-then-hmmsearch.txt", nullptr},
                      Report{"jackhmmer.txt", nullptr}, Report{"jackhmmer-two-rounds.txt", nullptr},
                      Report{"nhmmer.txt", NUCLEOTIDE_REFUSAL("nhmmer")},
                      Report{"nhmmscan.txt", NUCLEOTIDE_REFUSAL("nhmmscan")}),
    [](const ::testing::TestParamInfo<Report> &info) {
      // googletest parameter names accept only letters, digits and underscores. So
      // "hmmsearch-two-queries.txt" becomes "hmmsearch_two_queries".
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (char &c : name)
        if (c == '-') c = '_';
      return name;
    });

// A report without hits gives only the three header events, with no summary.
TEST_F(HmmerParserTest, ReportWithoutHitsGivesTheHeaderOnly) {
  std::string path = std::string(KELVO_TEST_DATA) + "/hmmer/hmmscan-no-hits.txt";
  LineStream ls = ls_createFromFile(path.c_str());
  EXPECT_EQ(captureErr([&] { hmmp_run(ls); }), "");
  ls_destroy(ls);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"progName hmmscan", "query random.fa", "db doms.hmm"}));
}

// Refusals elsewhere than at the program line, and what follows them.
TEST_F(HmmerParserTest, RefusalsHoldForTheWholeReportOnly) {
  const std::string dir = std::string(KELVO_TEST_DATA) + "/hmmer/";
  const std::string nhmmer = kelvo_test::readFile(dir + "nhmmer.txt"),
                    jackhmmer = kelvo_test::readFile(dir + "jackhmmer.txt"),
                    hmmsearch = kelvo_test::readFile(dir + "hmmsearch.txt");
  // Drops the program line, so the parser must recognise the report from its body.
  auto withoutFirstLine = [](const std::string &text) { return text.substr(text.find('\n') + 1); };
  // Returns the 1-based number of the first line starting with start, or 0 if there is none.
  auto lineOf = [](const std::string &text, const std::string &start) {
    std::vector<std::string> all = kelvo_test::lines(text);
    for (size_t i = 0; i < all.size(); i++)
      if (all[i].rfind(start, 0) == 0) return static_cast<int>(i + 1);
    return 0;
  };
  struct Case {
    std::string what, text, message;
    // A text that must not occur in any event the runs give.
    std::string absent;  // in no event
  } cases[] = {
      // A nucleotide report that lost its program line, by its hit list.
      {"nhmmer without program line", withoutFirstLine(nhmmer),
       format("hmmp_run: nucleotide search report refused (line %d): its hits are single "
              "alignments on either strand, without the domain numbers and conditional E-values "
              "of the domain events",
              lineOf(withoutFirstLine(nhmmer), "Scores for complete hits:")),
       "summary"},
      // Rounds that no program line announced: the first round has been read
      // as the query's result when the second one shows.
      {"jackhmmer without program line", withoutFirstLine(jackhmmer),
       format("hmmp_run: line %d begins a further search round of the query read before; "
              "without the report's program line (# jackhmmer) its rounds are not read",
              lineOf(withoutFirstLine(jackhmmer), "@@ Round:")),
       " 554.2 "},
  };
  // Up to ten runs over the whole text, gathering all their messages. A single message is expected
  // in total.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string printed;
    std::vector<char> buffer(c.text.begin(), c.text.end());
    buffer.push_back('\0');
    LineStream ls = ls_createFromBuffer(buffer.data());
    log.events.clear();
    for (int run = 0; run < 10 && !ls_isEof(ls); run++)
      printed += captureErr([&] { hmmp_run(ls); });
    ls_destroy(ls);
    EXPECT_EQ(printed, "PROBLEM: " + c.message + "\n");
    for (const std::string &event : log.events)
      EXPECT_EQ(event.find(c.absent), std::string::npos) << event;
  }

  // A report after a refused one in the same stream is read.
  std::string text = nhmmer + hmmsearch;
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  LineStream ls = ls_createFromBuffer(buffer.data());
  log.events.clear();
  // The first run prints the refusal and gives no event. The second run then reads the hmmsearch
  // report from its program line onward.
  EXPECT_NE(captureErr([&] { hmmp_run(ls); }), "");
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(captureErr([&] { hmmp_run(ls); }), "");
  ls_destroy(ls);
  ASSERT_GE(log.events.size(), 4u);
  EXPECT_EQ(log.events[0], "progName hmmsearch");
  EXPECT_EQ(log.events[3].rfind("summary kvt_0002|", 0), 0u);
}

// ---------------------------------------------------------------------------
// Small reports for the edge cases.

const std::string kHeader =
    "# hmmsearch :: search profile(s) against a sequence database\n"
    "# query HMM file:                  d1.hmm\n"
    "# target sequence database:        db.fa\n\n";
// Its last line is blank, which ends the hit list.
const std::string kHits =
    "    E-value  score  bias    E-value  score  bias    exp  N  Sequence Description\n"
    "    ------- ------ -----    ------- ------ -----   ---- --  -------- -----------\n"
    "    5.3e-77  243.0  43.7    5.8e-41  127.5  16.0    2.4  2  t1        two copies\n\n";
// Two domains on one target, t1. Domain 2 has alignment 41-45 and model 3-8, with ends ".]".
const std::string kDomains =
    ">> t1  two copies\n"
    "   1 !  127.5  16.0   1.9e-41   5.8e-41       1      12 []      21      32 ..      21      "
    "32 .. 0.99\n"
    "   2 ?   -3.8   1.4       1.9       5.6       3       8 .]      41      45 ..      40      "
    "50 .. 0.62\n\n";
// Domain 1's alignment spans two blocks of four lines each. The last line of each block is the
// posterior-probability (PP) line.
const std::string kAlignments =
    "  Alignments for each domain:\n"
    "  == domain 1  score: 127.5 bits;  conditional E-value: 1.9e-41\n"
    "      dom1  1 awgfRm 6\n"
    "              aw+f m\n"
    "        t1 21 AWTFYM 26\n"
    "              7***** PP\n\n"
    "      dom1  7 hSsmqP 12\n"
    "              hS+m P\n"
    "        t1 27 HSEMAP 32\n"
    "              ****98 PP\n\n"
    "  == domain 2  score: -3.8 bits;  conditional E-value: 1.9\n"
    "      dom1  3 gf.Rmh 8\n"
    "              g+  m\n"
    "        t1 41 GWA-MC 45\n"
    "              444445 PP\n\n";

// The domain-table events come first, then a domainAli and domainSeq pair for each domain.
// "Internal pipeline" ends the query.
TEST_F(HmmerParserTest, DomainsAndTheirAlignmentsInReportOrder) {
  EXPECT_EQ(runOnText(kHeader + kHits + kDomains + kAlignments + "\nInternal pipeline x\n"), "");
  EXPECT_EQ(log.events, (std::vector<std::string>{"progName hmmsearch", "query d1.hmm", "db db.fa",
                                                  "summary t1|two copies|243 5.3e-77 43.7 2",
                                                  "domain t1 127.5 5.8e-41 1 21-32 1-12 .. []",
                                                  "domain t1 -3.8 5.6 2 41-45 3-8 .. .]",
                                                  "domainAli t1 127.5 1.9e-41 1 0 0", "domainSeq",
                                                  "domainAli t1 -3.8 1.9 2 0 0", "domainSeq"}));
  ASSERT_EQ(domainSeqs.size(), 2u);
  // Two blocks joined; the PP lines left out.
  EXPECT_EQ(domainSeqs[0].target, "AWTFYMHSEMAP");
  EXPECT_EQ(domainSeqs[0].model, "awgfRmhSsmqP");
  EXPECT_EQ(domainSeqs[0].match, "aw+f mhS+m P");
  // A match line that lost its trailing blank is padded.
  EXPECT_EQ(domainSeqs[1].match, "g+  m ");
}

// The first run stops at "//" after the second domainSeq. The second run gives the header events
// again, even though the header lines appear only once in the text.
TEST_F(HmmerParserTest, ARunEndsAtTheFirstQueryAndTheNextRunReadsTheNext) {
  std::string text =
      kHeader + kHits + kDomains + kAlignments + "//\nQuery:  dom2  [M=9]\n" + kHits + "//\n";
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  LineStream ls = ls_createFromBuffer(buffer.data());
  hmmp_run(ls);
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "domainSeq"), 2);
  EXPECT_EQ(log.events.back(), "domainSeq");
  log.events.clear();
  hmmp_run(ls);
  EXPECT_EQ(log.events, (std::vector<std::string>{"progName hmmsearch", "query d1.hmm", "db db.fa",
                                                  "summary t1|two copies|243 5.3e-77 43.7 2"}));
  ls_destroy(ls);
}

// Each case expects the message with the line number, the state the line belongs to, the state the
// parser is in, and the line itself.
TEST_F(HmmerParserTest, LinesInTheWrongPlaceAreReportedAndReadAnyway) {
  const char *message =
      "PROBLEM: Parsing problem in line no %d,\naccording to the current line, the parser should "
      "be in state 0x%x,\nbut actually it is in state(s) 0x%x, current line:\n%s\n";
  struct Case {
    std::string text, printed, event;
  } cases[] = {
      // The alignments before any domain line.
      {kHeader + kHits + ">> t1\n  Alignments for each domain:\n",
       format(message, 10, 0x1, 0x2, "  Alignments for each domain:"), ""},
      // A file line inside the hit list.
      {kHeader + kHits.substr(0, kHits.size() - 1) + "# target HMM database:  d.hmm\n",
       format(message, 8, 0xa0, 0x202, "# target HMM database:  d.hmm"), "db d.hmm"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(runOnText(c.text), c.printed);
    if (!c.event.empty()) {
      EXPECT_EQ(log.events.back(), c.event);
    }
  }
}

// A program line counts only as the first line, or after a hmmbuild log. After a leading blank
// line, nothing is read and nothing is reported.
TEST_F(HmmerParserTest, ProgramLineComesFirstOrNotAtAll) {
  // The search after the log of hmmbuild; no program line at the top.
  EXPECT_EQ(runOnText("# hmmbuild :: x\n# input alignment file: a\n# hmmsearch :: y\n"), "");
  EXPECT_EQ(log.events, std::vector<std::string>{"progName hmmsearch"});
  EXPECT_EQ(runOnText("\n# hmmsearch :: y\n"), "");
  EXPECT_TRUE(log.events.empty());
}

// For each event but the last, the run is repeated with that event's callback returning zero. The
// events must end exactly there.
TEST_F(HmmerParserTest, ACallbackReturningZeroStopsAtOnce) {
  std::string text = kHeader + kHits + kDomains + kAlignments;
  EXPECT_EQ(runOnText(text), "");
  std::vector<std::string> all = log.events;
  // With these ten events, domainSeq sits at indexes 7 and 9. Only index 7 is tested, and 7 + 2 <
  // 10, so the note is expected there.
  for (size_t stop = 0; stop + 1 < all.size(); stop++) {
    log.stopAfter = static_cast<int>(stop);
    std::string shown;
    EXPECT_EQ(runOnText(text, &shown), "");
    EXPECT_EQ(log.events, std::vector<std::string>(all.begin(), all.begin() + stop + 1))
        << "stopped by " << all[stop];
    // A domainSeq that stops the run before the next domain is noted.
    EXPECT_EQ(shown,
              all[stop] == "domainSeq" && stop + 2 < all.size() ? "Problem with domainSeq!\n" : "")
        << "stopped by " << all[stop];
  }
}

// A null stream gives only the message. The later run shows the registrations made in SetUp still
// in force.
TEST_F(HmmerParserTest, MisuseIsReported) {
  EXPECT_EQ(captureErr([] { hmmp_run(nullptr); }), "PROBLEM: hmmp_run: invalid LineStream\n");
  // begin and end take no callback and change nothing.
  hmmp_register_begin();
  hmmp_register_end();
  EXPECT_EQ(runOnText(kHeader), "");
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"progName hmmsearch", "query d1.hmm", "db db.fa"}));
}

}  // namespace
