// The primer3 parser over real primer3_core, eprimer32 and eprimer3 output
// (tests/data/primer3, made by make-reports.sh there, with the templates) and
// over a small report in the EMBOSS layout.
#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/reports.h"

using kelvo_test::format;

namespace {

// Shared by all five callbacks, so the events of a run form one ordered list.
kelvo_test::EventLog logged;

int onSequence(const char *name) { return logged.record(format("sequence %s", name)); }
int onProduct(int pair, int size) { return logged.record(format("product %d %d", pair, size)); }
// Formats an oligo event with GC before Tm, each to two decimals. Expected events built from the
// reports must use the same order.
std::string oligo(const char *kind, int start, int end, const char *seq, float gc, float tm) {
  return format("%s %d %d %s %.2f %.2f", kind, start, end, seq, gc, tm);
}
int onForward(int start, int end, const char *seq, float gc, float tm) {
  return logged.record(oligo("forward", start, end, seq, gc, tm));
}
int onReverse(int start, int end, const char *seq, float gc, float tm) {
  return logged.record(oligo("reverse", start, end, seq, gc, tm));
}
int onInternal(int start, int end, const char *seq, float gc, float tm) {
  return logged.record(oligo("internal", start, end, seq, gc, tm));
}

class Primer3ParserTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    pr3p_init();
    pr3p_register_sequence(onSequence);
    pr3p_register_product(onProduct);
    pr3p_register_forward(onForward);
    pr3p_register_reverse(onReverse);
    pr3p_register_internal(onInternal);
    logged.clear();
  }
  // Returns what the run printed. pr3p_run itself is expected to return nullptr in every test,
  // including the malformed ones.
  std::string run(const std::string &text) {
    return kelvo_test::runOverText(text, [](LineStream ls) { EXPECT_EQ(pr3p_run(ls), nullptr); });
  }
};

// The events a boulder-IO file states: per record the name, then per pair
// the product size and the oligos (0-based 5' positions turned into 1-based
// ranges; the right primer's position is its last base).
std::vector<std::string> boulderEvents(const std::string &text) {
  std::vector<std::string> out;
  std::map<std::string, std::string> tags;
  // A line is KEY=VALUE, where the key may be empty. A lone "=" has an empty key and ends the
  // record.
  static const std::regex tag(R"(^([A-Z0-9_]*)=(.*)$)");
  std::smatch m;
  for (const std::string &line : kelvo_test::lines(text)) {
    if (!std::regex_match(line, m, tag)) continue;
    // Tags are only stored until "=" arrives. A repeated key keeps its last value.
    if (!m[1].str().empty()) {
      tags[m[1]] = m[2];
      continue;
    }
    // At the record's end, the name comes first, then the pairs.
    out.push_back("sequence " + tags["SEQUENCE_ID"]);
    int pairs = std::stoi(tags["PRIMER_PAIR_NUM_RETURNED"]);
    for (int i = 0; i < pairs; i++) {
      std::string n = std::to_string(i);
      // Pairs are numbered from 1 in events but from 0 in the tag names.
      out.push_back(
          format("product %d %s", i + 1, tags["PRIMER_PAIR_" + n + "_PRODUCT_SIZE"].c_str()));
      for (const char *kind : {"LEFT", "RIGHT", "INTERNAL"}) {
        std::string key = std::string("PRIMER_") + kind + "_" + n;
        // A kind a pair lacks, often the internal oligo, gives no event.
        if (!tags.count(key)) continue;
        // stoi stops at the comma, so "12,20" gives position 12, and the part after the comma
        // gives length 20.
        int position = std::stoi(tags[key]);
        int length = std::stoi(tags[key].substr(tags[key].find(',') + 1));
        // For LEFT, 0-based 12 becomes 13..32. For RIGHT, the position is the last base: "100,20"
        // gives end 101 and start 100 - 20 + 2 = 82.
        int start = kind[0] == 'R' ? position - length + 2 : position + 1;
        out.push_back(oligo(kind[0] == 'L'   ? "forward"
                            : kind[0] == 'R' ? "reverse"
                                             : "internal",
                            start, start + length - 1, tags[key + "_SEQUENCE"].c_str(),
                            std::stof(tags[key + "_GC_PERCENT"]), std::stof(tags[key + "_TM"])));
      }
    }
    // Clears the tags so that none carry over into the next record.
    tags.clear();
  }
  return out;
}

// The templates by name, from the FASTA file beside the reports.
std::map<std::string, std::string> templates() {
  std::map<std::string, std::string> out;
  std::string name;
  for (const std::string &line : kelvo_test::lines(
           kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/primer3/templates.fa"))) {
    // The name is the header up to the first blank: ">kvt_0001 x" gives "kvt_0001". Without a
    // blank, find returns npos and substr takes the whole rest. Every other line, even an empty
    // one, is appended to the latest name.
    if (line[0] == '>')
      name = line.substr(1, line.find(' ') - 1);
    else
      out[name] += line;
  }
  return out;
}

std::string reverseComplement(const std::string &s) {
  std::string out(s.rbegin(), s.rend());
  // A↔T and C↔G; any other character is kept as it is.
  for (char &c : out) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : c == 'T' ? 'A' : c;
  return out;
}

// Every oligo event of a run against its template: a forward primer or
// internal oligo is the template from start to end, a reverse primer the
// reverse complement of it; and a product spans forward start to reverse end.
void expectOligosOnTemplates(const std::vector<std::string> &events) {
  // static, so the FASTA file is read only once for all runs.
  static const std::map<std::string, std::string> byName = templates();
  std::string name;
  // product resets at each sequence event, and forwardStart follows the latest forward primer.
  // Both carry state from one event to the next.
  int product = 0, forwardStart = 0;
  for (const std::string &event : events) {
    std::istringstream in(event);
    std::string kind, oligo;
    int start = 0, end = 0;
    in >> kind;
    if (kind == "sequence") {
      in >> name;
      product = 0;
    }
    // Reads the pair number into start, where it is ignored, and the size into product.
    if (kind == "product") in >> start >> product;
    if (kind != "forward" && kind != "reverse" && kind != "internal") continue;
    in >> start >> end >> oligo;
    SCOPED_TRACE(name + ": " + event);
    ASSERT_TRUE(byName.count(name));
    const std::string &t = byName.at(name);
    // Checks the range before substr, so a bad position fails the assertion instead of throwing.
    ASSERT_TRUE(start >= 1 && end >= start && static_cast<size_t>(end) <= t.size());
    std::string stretch =
        t.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1));
    EXPECT_EQ(kind == "reverse" ? reverseComplement(stretch) : stretch, oligo);
    if (kind == "forward") forwardStart = start;
    // Skipped when there is no product, as with lone primers. For kReport's first pair, 413 - 304
    // + 1 = 110 equals the product size.
    if (kind == "reverse" && product > 0) {
      EXPECT_EQ(end - forwardStart + 1, product);
    }
  }
}

// The events an EMBOSS report states, read with regular expressions: the
// template names, the pairs' product sizes and the oligo lines (start, start
// + length - 1, sequence, GC and Tm).
std::vector<std::string> reportEvents(const std::string &text) {
  // The optional 2 lets one expression cover both EPRIMER3 and EPRIMER32 headers.
  static const std::regex section(R"(^# EPRIMER32? RESULTS FOR (\S+))"),
      product(R"(^ +(\d+) PRODUCT SIZE: (\d+)$)"),
      oligoLine(
          R"(^ +(FORWARD PRIMER|REVERSE PRIMER|INTERNAL OLIGO) +(\d+) +(\d+) +([\d.]+) +([\d.]+) +([ACGT]+)$)");
  std::vector<std::string> out;
  std::smatch m;
  for (const std::string &line : kelvo_test::lines(text)) {
    if (std::regex_search(line, m, section)) out.push_back("sequence " + m[1].str());
    if (std::regex_search(line, m, product))
      out.push_back("product " + m[1].str() + " " + m[2].str());
    if (std::regex_search(line, m, oligoLine)) {
      // The columns are Start, Len, Tm and GC%, so group 5 (GC) is passed before group 4 (Tm) to
      // match oligo's order.
      int start = std::stoi(m[2]), length = std::stoi(m[3]);
      out.push_back(oligo(m[1] == "FORWARD PRIMER"   ? "forward"
                          : m[1] == "REVERSE PRIMER" ? "reverse"
                                                     : "internal",
                          start, start + length - 1, m[6].str().c_str(), std::stof(m[5]),
                          std::stof(m[4])));
    }
  }
  return out;
}

// eprimer32 across its options (make-reports.sh): every template gives its
// sequence event, then its pairs, or its lone primers with -task 2 and 3.
TEST_F(Primer3ParserTest, Eprimer32ReportsGiveEveryTemplateAndPrimer) {
  // The counts check that reportEvents itself read each report as make-reports.sh produced it,
  // before the parser is compared with it.
  struct Case {
    const char *file;
    size_t sequences, oligos;
  } cases[] = {
      {"eprimer32.txt", 2, 8},         {"eprimer32-forward.txt", 2, 4},
      {"eprimer32-reverse.txt", 2, 4}, {"eprimer32-probe.txt", 2, 8},
      {"eprimer32-explain.txt", 2, 8}, {"eprimer32-regions.txt", 2, 12},
      {"eprimer32-short.txt", 3, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    SetUp();
    std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/primer3/" + c.file);
    std::vector<std::string> expected = reportEvents(text);
    auto count = [&](const char *prefix) {
      return static_cast<size_t>(
          std::count_if(expected.begin(), expected.end(),
                        [&](const std::string &e) { return e.rfind(prefix, 0) == 0; }));
    };
    EXPECT_EQ(count("sequence"), c.sequences);
    EXPECT_EQ(count("forward") + count("reverse") + count("internal"), c.oligos);
    EXPECT_EQ(run(text), "");
    EXPECT_EQ(logged.events, expected);
    // Checks the delivered positions against the template sequences as well as against the
    // report's own lines.
    expectOligosOnTemplates(logged.events);
  }
}

TEST_F(Primer3ParserTest, RealOutputGivesEveryPairInOrder) {
  std::string text =
      kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/primer3/primer3.boulder");
  std::vector<std::string> expected = boulderEvents(text);
  // A guard so that a failed boulder read cannot pass with few or no events.
  ASSERT_GT(expected.size(), 10u);
  EXPECT_EQ(run(text), "");
  EXPECT_EQ(logged.events, expected);
  expectOligosOnTemplates(logged.events);

  SetUp();
  // This report gives only the two sequence events.
  EXPECT_EQ(run(kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/primer3/eprimer3.txt")), "");
  EXPECT_EQ(logged.events, (std::vector<std::string>{"sequence kvt_0001", "sequence kvt_0002"}));
}

// Pair 2 has no internal oligo, so it yields two oligo events, not three.
const char kReport[] =
    "# EPRIMER3 RESULTS FOR tpl1\n"
    "\n"
    "#                      Start  Len   Tm     GC%   Sequence\n"
    "\n"
    "   1 PRODUCT SIZE: 110\n"
    "     FORWARD PRIMER     304   20  60.04  55.00  ACTAGCGTGTTGGGTCCATG\n"
    "\n"
    "     REVERSE PRIMER     394   20  60.11  45.00  CCTCGATGCCGTATACGCAT\n"
    "\n"
    "     INTERNAL OLIGO     330   18  59.68  70.00  ACTTACTCCTCCCGGGGC\n"
    "\n"
    "   2 PRODUCT SIZE: 111\n"
    "     FORWARD PRIMER     303   20  60.04  55.00  CACTAGCGTGTTGGGTCCAT\n"
    "\n"
    "     REVERSE PRIMER     394   20  60.11  45.00  CCTCGATGCCGTATACGCAT\n";

// The ends are inclusive: start 304 with length 20 gives 304 + 20 - 1 = 323.
TEST_F(Primer3ParserTest, EmbossReportGivesPairsWithInclusiveEnds) {
  EXPECT_EQ(run(kReport), "");
  EXPECT_EQ(logged.events, (std::vector<std::string>{
                               "sequence tpl1",
                               "product 1 110",
                               "forward 304 323 ACTAGCGTGTTGGGTCCATG 55.00 60.04",
                               "reverse 394 413 CCTCGATGCCGTATACGCAT 45.00 60.11",
                               "internal 330 347 ACTTACTCCTCCCGGGGC 70.00 59.68",
                               "product 2 111",
                               "forward 303 322 CACTAGCGTGTTGGGTCCAT 55.00 60.04",
                               "reverse 394 413 CCTCGATGCCGTATACGCAT 45.00 60.11",
                           }));
}

TEST_F(Primer3ParserTest, StopAndMalformedLinesEndTheEvents) {
  // The sequence event and the first product are recorded. The product's record returns 0, and the
  // run then ends without printing anything.
  logged.stopAfter = 1;  // the first product
  EXPECT_EQ(run(kReport), "");
  EXPECT_EQ(logged.events.size(), 2u);

  // The cases are: a non-numeric product size, a primer line missing columns, and a boulder tag
  // with no ",length". In each, the sequence event comes before the error, and the message quotes
  // the bad line.
  struct Case {
    const char *text, *message;
  } cases[] = {
      {"# EPRIMER3 RESULTS FOR t\n   1 PRODUCT SIZE: lots\n   2 PRODUCT SIZE: 9\n",
       "PROBLEM: primer3parser: format error on line    1 PRODUCT SIZE: lots\n"},
      {"# EPRIMER3 RESULTS FOR t\n     FORWARD PRIMER     304   20\n",
       "PROBLEM: primer3parser: format error on line      FORWARD PRIMER     304   20\n"},
      {"SEQUENCE_ID=t\nPRIMER_LEFT_0=12\n=\n",
       "PROBLEM: primer3parser: format error on line PRIMER_LEFT_0=12\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    EXPECT_EQ(run(c.text), c.message);
    EXPECT_EQ(logged.events, (std::vector<std::string>{"sequence t"}));
  }
}

TEST_F(Primer3ParserTest, BoulderRecordWithoutEndAndOtherBaseIndex) {
  // With PRIMER_FIRST_BASE_INDEX=1, positions are used as given: LEFT 5,4 gives 5..8 and RIGHT
  // 30,4 gives 27..30. The record is delivered at end of input without "=". The missing TM and GC
  // show as 0.00, and no product event appears.
  EXPECT_EQ(run("SEQUENCE_ID=t\nPRIMER_FIRST_BASE_INDEX=1\nPRIMER_LEFT_0=5,4\n"
                "PRIMER_LEFT_0_SEQUENCE=ACGT\nPRIMER_LEFT_0_TM=50\nPRIMER_LEFT_0_GC_PERCENT=50\n"
                "PRIMER_RIGHT_0=30,4\nPRIMER_RIGHT_0_SEQUENCE=TTTT\n"),
            "");
  EXPECT_EQ(logged.events, (std::vector<std::string>{"sequence t", "forward 5 8 ACGT 50.00 50.00",
                                                     "reverse 27 30 TTTT 0.00 0.00"}));
}

}  // namespace
