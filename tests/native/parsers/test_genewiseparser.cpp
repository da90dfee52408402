// The GeneWise parser over real genewise alignments (tests/data/wise, made by
// make-reports.sh there: three exons on the forward and on the reverse
// strand) and over small blocks for frameshifts and malformed introns.
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/reports.h"

using kelvo_test::format;

namespace {

struct Exon {
  std::string protein, translated, dna, notes;
  int pStart, pEnd, identical, phase, start, end;
};
struct Intron {
  int start, end;
  std::string splice1, splice2;
};
std::vector<Exon> exons;
std::vector<Intron> introns;
kelvo_test::EventLog logged;

int onExon(const char *protein, int pStart, int pEnd, const char *translated, int identical,
           const char *dna, int phase, int start, int end, const char *notes) {
  exons.push_back({protein, translated, dna, notes, pStart, pEnd, identical, phase, start, end});
  return logged.record("exon");
}
int onIntron(int start, int end, const char *splice1, const char *splice2) {
  introns.push_back({start, end, splice1, splice2});
  return logged.record("intron");
}

class GeneWiseParserTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    wp_init(1);
    wp_register_exon(onExon);
    wp_register_intron(onIntron);
    exons.clear();
    introns.clear();
    logged.clear();
  }
  int run(const std::string &text, std::string *printed = nullptr) {
    int result = -1;
    std::string err = kelvo_test::runOverText(text, [&](LineStream ls) { result = wp_run(ls); });
    if (printed) *printed = err;
    return result;
  }
};

TEST_F(GeneWiseParserTest, RealAlignmentsGiveExonsAndIntronsOnBothStrands) {
  for (const char *file : {"forward.txt", "reverse.txt"}) {
    SCOPED_TRACE(file);
    SetUp();
    std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/wise/" + file);
    // What the alignment states: the first protein and DNA positions, the
    // number of protein residues, and per intron its phase, its ends and the
    // residue of a codon it splits ("Q:Q[caa]" in the translation line).
    static const std::regex proteinLine(R"(^kvg_p1 +(\d+) (.*)$)"),
        dnaLine(R"(^kvg_d\d +(-?\d+) )"), intronText(R"(<(\d)-+\[(\d+) +: +(\d+)\])"),
        splitCodon(R"((\w):(\w)\[\w+\])");
    int firstProtein = 0, firstDna = 0, residues = 0;
    std::vector<std::vector<int>> stated;  // phase, start, end
    std::vector<std::string> split;
    std::smatch m;
    for (const std::string &line : kelvo_test::lines(text)) {
      if (std::regex_search(line, m, proteinLine)) {
        if (firstProtein == 0) firstProtein = std::stoi(m[1]);
        for (char c : m[2].str()) residues += c >= 'A' && c <= 'Z';
      }
      if (firstDna == 0 && std::regex_search(line, m, dnaLine)) firstDna = std::stoi(m[1]);
      if (std::regex_search(line, m, intronText))
        stated.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
      if (std::regex_search(line, m, splitCodon)) split.push_back(m[1]);
    }
    ASSERT_EQ(stated.size(), 2u);
    std::string printed;
    EXPECT_EQ(run(text, &printed), 1);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(logged.events,
              (std::vector<std::string>{"exon", "intron", "exon", "intron", "exon"}));
    ASSERT_EQ(exons.size(), 3u);
    ASSERT_EQ(introns.size(), 2u);

    bool reverse = firstDna < 0;
    int step = reverse ? -1 : 1;
    EXPECT_EQ(exons[0].start, std::abs(firstDna));
    EXPECT_EQ(exons[0].pStart, firstProtein);
    EXPECT_EQ(exons[0].phase, 0);
    size_t splitSeen = 0;
    for (size_t i = 0; i < exons.size(); i++) {
      const Exon &e = exons[i];
      EXPECT_EQ(e.dna.size(), static_cast<size_t>(std::abs(e.end - e.start) + 1));
      EXPECT_EQ((e.end - e.start) * step >= 0, true);
      EXPECT_EQ(e.translated, e.protein);  // the gene codes for the protein exactly
      EXPECT_EQ(e.identical, static_cast<int>(e.protein.size()));
      EXPECT_EQ(e.notes, "");
      EXPECT_EQ(e.pEnd, e.pStart + static_cast<int>(e.protein.size()) - 1);
      if (i == 0) continue;
      const Intron &before = introns[i - 1];
      const std::vector<int> &s = stated[i - 1];
      EXPECT_EQ(before.start, s[1]);
      EXPECT_EQ(before.end, s[2]);
      EXPECT_EQ(before.start, exons[i - 1].end + step);
      EXPECT_EQ(e.start, before.end + step);
      EXPECT_EQ(e.phase, s[0] == 1 ? 2 : s[0] == 2 ? 1 : s[0]);
      bool splits = s[0] != 0;
      EXPECT_EQ(before.splice1, splits ? split[splitSeen] : "");
      EXPECT_EQ(before.splice2, splits ? split[splitSeen] : "");
      splitSeen += splits;
      EXPECT_EQ(e.pStart, exons[i - 1].pEnd + 1 + (splits ? 1 : 0));
    }
    EXPECT_EQ(splitSeen, split.size());
    // A residue whose codon an intron splits shows in the translation only.
    EXPECT_EQ(exons.back().pEnd, firstProtein + residues + static_cast<int>(split.size()) - 1);
  }
}

// Each algorithm and -both on both strands (make-reports.sh), with the gene
// structure that -genes writes after each alignment: per gene "Exon <start>
// <end> phase <p>" lines. The exons must be those; between the exons of one
// gene lie the introns; the phase of an exon after an intron is the stated
// one with 1 and 2 exchanged. The local algorithm (623L) gives one gene per
// alignment, -both one section per strand.
TEST_F(GeneWiseParserTest, AlgorithmsAndStrandsGiveTheStatedGenes) {
  struct Case {
    const char *file;
    size_t genes;
  } cases[] = {
      {"alg623.txt", 1},  {"alg623-reverse.txt", 1},
      {"alg2193.txt", 1}, {"alg2193-reverse.txt", 1},
      {"alg623L.txt", 3}, {"alg623L-reverse.txt", 3},
      {"both.txt", 2},    {"both-reverse.txt", 2},
      {"alg6-23.txt", 0},
  };
  static const std::regex gene(R"(^Gene \d+$)"), exon(R"(^  Exon (\d+) (\d+) phase (\d)$)");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    SetUp();
    std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/wise/" + c.file);
    std::vector<std::string> expected;
    size_t genes = 0;
    int lastEnd = 0;
    std::smatch m;
    for (const std::string &line : kelvo_test::lines(text)) {
      if (std::regex_match(line, gene)) {
        genes++;
        lastEnd = 0;
      }
      if (!std::regex_match(line, m, exon)) continue;
      int start = std::stoi(m[1]), end = std::stoi(m[2]), phase = std::stoi(m[3]);
      int step = end < start ? -1 : 1;
      if (lastEnd != 0) expected.push_back(format("intron %d %d", lastEnd + step, start - step));
      expected.push_back(format("exon %d %d phase %d", start, end,
                                phase == 1   ? 2
                                : phase == 2 ? 1
                                             : phase));
      lastEnd = end;
    }
    EXPECT_EQ(genes, c.genes);

    std::string printed;
    EXPECT_EQ(run(text, &printed), 1);
    EXPECT_EQ(printed, "");
    std::vector<std::string> events;
    size_t e = 0, i = 0;
    for (const std::string &kind : logged.events) {
      if (kind == "exon") {
        const Exon &x = exons[e++];
        events.push_back(format("exon %d %d phase %d", x.start, x.end, x.phase));
        EXPECT_EQ(x.dna.size(), static_cast<size_t>(std::abs(x.end - x.start) + 1));
        EXPECT_EQ(x.pEnd - x.pStart + 1, static_cast<int>(x.protein.size()));
      } else {
        const Intron &x = introns[i++];
        events.push_back(format("intron %d %d", x.start, x.end));
      }
    }
    EXPECT_EQ(events, expected);
  }
}

// One block of an alignment whose third column is a frameshift of the given
// code (the translation marks its codon with '!').
std::string frameshiftBlock(char code) {
  return std::string("See WWW help for more info\n\n") +
         "p1                 1 MK W\n"
         "                     MK W\n"
         "                     MK!W\n"
         "d1                 1 aa" +
         code +
         "t\n"
         "                     ta g\n"
         "                     ga g\n\n//\n";
}

TEST_F(GeneWiseParserTest, FrameshiftsAddBasesAndNotes) {
  struct Case {
    char code;
    const char *dna, *notes;
  } cases[] = {
      {'1', "atgaaaNtgg", "8=N:8+NN:"},
      {'2', "atgaaaNNtgg", "8=N:9=N:9+N:"},
      {'4', "atgaaaNNNNtgg", "8-:9=N:10=N:11=N:"},
      {'5', "atgaaaNNNNNtgg", "8-:9-:10=N:11=N:12=N:"},
      {'3', "atgaaatgg", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    SetUp();
    EXPECT_EQ(run(frameshiftBlock(c.code)), 1);
    ASSERT_EQ(exons.size(), 1u);
    const Exon &e = exons[0];
    EXPECT_EQ(e.protein, "MKW");
    EXPECT_EQ(e.translated, "MKXW");
    EXPECT_EQ(e.identical, 3);
    EXPECT_EQ(e.dna, c.dna);
    EXPECT_EQ(e.notes, c.notes);
    EXPECT_EQ(e.start, 1);
    EXPECT_EQ(e.end, static_cast<int>(std::string(c.dna).size()));
  }
}

TEST_F(GeneWiseParserTest, MalformedAlignmentsAndStops) {
  std::string printed;
  std::string shifted = frameshiftBlock('1');
  shifted.replace(shifted.find("d1                 1"), 20, "d1                  1");
  EXPECT_EQ(run(shifted, &printed), 0);
  EXPECT_EQ(printed,
            "PROBLEM: Format inconsistencies in lines\np1                 1 MK W\nand\n"
            "d1                  1 aa1t\n");

  SetUp();
  const char badIntron[] =
      "See WWW help for more info\n"
      "p1                 1 M      K\n"
      "                     M      K\n"
      "                     M      K\n"
      "d1                 1 aGT  AGa\n"
      "                     t<0[12]>a\n"
      "                     g      a\n"
      "//\n";
  EXPECT_EQ(run(badIntron, &printed), 0);
  EXPECT_EQ(printed, "PROBLEM: Error in intron <0[12]>\n");
  EXPECT_EQ(logged.events, (std::vector<std::string>{"exon"}));

  SetUp();
  std::string cut = frameshiftBlock('1');
  cut.erase(cut.find("                     ga g\n"), 26);
  EXPECT_EQ(run(cut, &printed), 0);
  EXPECT_EQ(printed, "PROBLEM: wp_run: alignment block of 5 lines before line 9\n");
  EXPECT_TRUE(logged.events.empty());

  SetUp();
  logged.stopAfter = 0;
  std::string text = kelvo_test::readFile(std::string(KELVO_TEST_DATA) + "/wise/forward.txt");
  EXPECT_EQ(run(text), 0);
  EXPECT_EQ(logged.events.size(), 1u);
}

}  // namespace
