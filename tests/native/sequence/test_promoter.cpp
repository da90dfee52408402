/*
 * Tests promoter-analysis routines: the base-4 code of oligomers, word counts inside and outside a
 * region, and CpG and skew counts over sliding windows. They also cover two CpG-island finders,
 * the rating of their lines, word-frequency tables read from files with window scores built on
 * them, and FASTA reading. Several counts come in a fresh form and in an update form that shifts
 * the window by one base. The tests slide the window base by base and compare each updated value
 * with a fresh count at every start. Island lines and ratings are compared with tab-separated
 * oracle files, and refusals are checked through the messages captured from stderr.
 */
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/isolation.h"

using kelvo_test::captureErr;

namespace {

std::string repeat(const std::string &unit, int times) {
  std::string s;
  for (int i = 0; i < times; i++) s += unit;
  return s;
}

// Only A, C, G and T, fixed for a given seed so that failures repeat.
std::string randomDna(int length, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  for (int i = 0; i < length; i++) s += "ACGT"[rng() % 4];
  return s;
}

// Copies the items of a Texta into strings so that whole lists can be compared at once.
std::vector<std::string> lines(Texta t) {
  std::vector<std::string> v;
  for (int i = 0; i < t->count; i++) v.push_back(textItem(t, i));
  return v;
}

// A FASTA entry over a copy of seq, as prom_fastaFromFile makes them.
PromFastaEntry entryOf(const std::string &seq) {
  // The name is left empty, and the caller frees both strings, through prom_clearFastaEntries or
  // stringDestroy.
  PromFastaEntry e;
  e.sequence = stringCreate(10);
  stringCpy(e.sequence, seq.c_str());
  e.name = stringCreate(10);
  e.length = static_cast<int>(seq.size());
  return e;
}

class PromoterTest : public kelvo_test::BalancedTest {
 protected:
  // Writes text to a file in the scratch directory and returns its path.
  std::string file(const std::string &name, const std::string &text) {
    return dir_.write(name, text);
  }
  kelvo_test::ScratchDir dir_;
};

// Words are coded in base 4 with T=0, G=1, C=2 and A=3, first base most significant: ACGT is 3·64
// + 2·16 + 1·4 + 0 = 228, and CG is 2·4 + 1 = 9. Lower case, N, or a text shorter than n give -1,
// and word size 0 gives 0.
TEST_F(PromoterTest, OligomerCodes) {
  struct Case {
    const char *text;
    int n, index;
  } cases[] = {{"ACGT", 4, 228}, {"TT", 2, 0},  {"AA", 2, 15},     {"CG", 2, 9},
               {"ACNT", 4, -1},  {"AC", 3, -1}, {"GATTACA", 0, 0}, {"acgt", 4, -1}};
  for (const auto &c : cases) EXPECT_EQ(prom_nmer2index(c.text, c.n), c.index) << c.text;
  EXPECT_STREQ(prom_index2nmer(228, 4), "ACGT");
  // Decoding and then coding every 3-mer index from 0 to 63 must give the index back.
  for (int i = 0; i < 4 * 4 * 4; i++) EXPECT_EQ(prom_nmer2index(prom_index2nmer(i, 3), 3), i);
  EXPECT_STREQ(prom_revComp("AACGN", 5), "NCGTT");
  // Asked for four bases of the two-base text, the complement TC is preceded by N for each
  // position the text lacks.
  EXPECT_STREQ(prom_revComp("GA", 4), "NNTC");
}

TEST_F(PromoterTest, WordSizeAboveEightIsRefused) {
  // One slot is enough, since every call below is refused before it counts.
  int counts[1], total;
  Array seqs = arrayCreate(1, PromFastaEntry);
  std::string err = captureErr([&] {
    EXPECT_EQ(prom_createFreqStat(9), nullptr);
    EXPECT_EQ(prom_nmer2index("AAAAAAAAA", 9), -1);
    EXPECT_STREQ(prom_index2nmer(0, 9), "");
    EXPECT_STREQ(prom_revComp("AAAAAAAAA", 9), "");
    prom_oligoCount(seqs, counts, &total, counts, &total, 1, 2, 0, 9);
    // With two-base words the indices run from 0 to 15, so 16 is out of range.
    EXPECT_STREQ(prom_index2nmer(16, 2), "");
  });
  for (const char *f : {"prom_createFreqStat", "prom_nmer2index", "prom_index2nmer", "prom_revComp",
                        "prom_oligoCount"})
    EXPECT_NE(err.find(std::string(f) + ": oligomer exceeds maximum word size"), std::string::npos)
        << f;
  EXPECT_NE(err.find("prom_index2nmer: index 16 out of range"), std::string::npos);
  arrayDestroy(seqs);
}

// Words of no base (or fewer) count nothing: refused, the outputs untouched.
TEST_F(PromoterTest, WordSizeBelowOneIsRefused) {
  Array seqs = arrayCreate(1, PromFastaEntry);
  arrayPush(seqs, entryOf("ACGTACGT"), PromFastaEntry);
  for (int n : {0, -1}) {
    SCOPED_TRACE(n);
    // The outputs start at -7 so that any write to them would show.
    int counts[1] = {-7}, inTotal = -7, outTotal = -7;
    std::string err = captureErr([&] {
      EXPECT_EQ(prom_createFreqStat(n), nullptr);
      prom_oligoCount(seqs, counts, &inTotal, counts, &outTotal, 1, 4, 0, n);
    });
    std::string sizes = "word size " + std::to_string(n) + "; oligomers have 1 to 8 bases\n";
    // The whole of stderr is compared, so each call prints exactly one message.
    EXPECT_EQ(err, "PROBLEM: prom_createFreqStat: " + sizes + "PROBLEM: prom_oligoCount: " + sizes);
    EXPECT_EQ(counts[0], -7);
    EXPECT_EQ(inTotal, -7);
    // A frequency file with that word size is refused as well, and the message names the file.
    std::string path =
        file("zero.freq", "total: 5\nwordsize: " + std::to_string(n) + "\n0 T 1 1\n");
    err = captureErr([&] { EXPECT_EQ(prom_freqStatFromFile(path.c_str()), nullptr); });
    EXPECT_EQ(err, "PROBLEM: prom_freqStatFromFile: word size " + std::to_string(n) + " in file " +
                       path + "; oligomers have 1 to 8 bases\n");
  }
  prom_clearFastaEntries(seqs);
  arrayDestroy(seqs);
}

TEST_F(PromoterTest, OligoCountSplitsAtTheRegion) {
  Array seqs = arrayCreate(2, PromFastaEntry);
  arrayPush(seqs, entryOf("ACGTACGT"), PromFastaEntry);
  arrayPush(seqs, entryOf("ANGT"), PromFastaEntry);
  // Filled with -1 so that the zeros expected for unseen words show that the call clears both
  // tables.
  std::vector<int> in(16, -1), out(16, -1);
  int inTotal = -1, outTotal = -1;
  // Windows start at 0..5 (not at 6, which ends at the last base); region
  // 3..5 with offset 0 takes starts 2..4: GT, TA, AC. Windows with N count
  // nowhere.
  prom_oligoCount(seqs, in.data(), &inTotal, out.data(), &outTotal, 3, 5, 0, 2);
  EXPECT_EQ(inTotal, 3);
  EXPECT_EQ(outTotal, 3);
  std::vector<int> expectIn(16, 0), expectOut(16, 0);
  expectIn[prom_nmer2index("GT", 2)] = expectIn[prom_nmer2index("TA", 2)] =
      expectIn[prom_nmer2index("AC", 2)] = 1;
  expectOut[prom_nmer2index("AC", 2)] = 1;
  expectOut[prom_nmer2index("CG", 2)] = 2;
  EXPECT_EQ(in, expectIn);
  EXPECT_EQ(out, expectOut);
  prom_clearFastaEntries(seqs);
  arrayDestroy(seqs);
}

TEST_F(PromoterTest, SlidingUpdatesMatchFreshCounts) {
  // 800 bases with a run of CG pairs in the middle, so the C, G and CG counts rise and fall as the
  // window passes.
  std::string seq = randomDna(400, 5) + repeat("CG", 50) + randomDna(300, 6);
  const int w = 120;
  int c, g, cg;
  // The fresh counts of the window at start 0 seed the running values that the updates change in
  // place.
  prom_CpGCount(seq.c_str(), w, &c, &g, &cg);
  double at, gc;
  prom_skewness(seq.c_str(), w, &at, &gc);
  for (int start = 1; start + w <= static_cast<int>(seq.size()); start++) {
    const char *window = seq.c_str() + start;
    // Each update is given the new window's start, and its result must equal a fresh count of the
    // same window.
    prom_updateCpGCount(window, w, &c, &g, &cg);
    double returned = prom_updateSkewness(window, w, &at, &gc);
    int c2, g2, cg2;
    prom_CpGCount(window, w, &c2, &g2, &cg2);
    ASSERT_EQ(c, c2) << start;
    ASSERT_EQ(g, g2) << start;
    ASSERT_EQ(cg, cg2) << start;
    // prom_skewness counts afresh and keeps its counts for the next update.
    double atFresh, gcFresh;
    prom_skewness(window, w, &atFresh, &gcFresh);
    ASSERT_DOUBLE_EQ(at, atFresh) << start;
    ASSERT_DOUBLE_EQ(gc, gcFresh) << start;
    ASSERT_DOUBLE_EQ(returned, gcFresh) << start;
  }
}

// The values fit an AT skew of (A−T)/(A+T) and a GC skew of (C−G)/(C+G). AAT gives (2−1)/3, and
// with no C or G the GC skew is 0/0, which is NaN. CCCGTTTT gives (0−4)/4 = −1 and (3−1)/4 = 0.5.
TEST_F(PromoterTest, Skewness) {
  double at, gc;
  prom_skewness("AAT", 3, &at, &gc);
  EXPECT_DOUBLE_EQ(at, 1.0 / 3);
  EXPECT_TRUE(std::isnan(gc));
  prom_skewness("CCCGTTTT", 8, &at, &gc);
  EXPECT_DOUBLE_EQ(at, -1.0);
  EXPECT_DOUBLE_EQ(gc, 0.5);
}

TEST_F(PromoterTest, CpGScore) {
  // 1270 bases, with CG pairs at 600 to 659 and from 1200 to the end.
  std::string seq = repeat("A", 600) + repeat("CG", 30) + repeat("A", 540) + repeat("CG", 35);
  PromFastaEntry e = entryOf(seq);
  // Positions within 499 of either end give -1; 500 from either end is the nearest accepted.
  EXPECT_EQ(prom_CpGScore(&e, 499), -1);
  EXPECT_EQ(prom_CpGScore(&e, e.length - 499), -1);
  // Windows start from 0 to 999 and end before the pairs at the end.
  EXPECT_EQ(prom_CpGScore(&e, 500), 15.0);
  // The last windows run past the last base and keep what exists.
  EXPECT_EQ(prom_CpGScore(&e, e.length - 500), 17.5);
  stringDestroy(e.sequence);
  stringDestroy(e.name);
}

struct IslandCase {
  const char *what;
  std::string seq;
  std::vector<std::string> method1, method2;
};

TEST_F(PromoterTest, CpGIslands) {
  // Each line is start:middle:end:size with size = end − start + 1; for example, 1575 to 2399
  // gives 825. The first finder's lines for the CG repeats start at 0, the second finder's at 1.
  const IslandCase cases[] = {
      {"CG repeats", repeat("CG", 500), {"0:500:999:1000"}, {"1:500:999:999"}},
      {"short", repeat("CG", 249), {}, {}},
      // The base at which the share of C+G drops below 0.55 ends the island
      // and stays in it.
      {"repeats then A",
       repeat("CG", 300) + repeat("A", 600),
       {"0:545:1090:1091"},
       {"1:425:850:850"}},
      // C*G/length truncates to 0: one CG pair makes the ratio infinite.
      {"truncated quotient",
       repeat("C", 274) + "G" + repeat("A", 325),
       {"0:250:500:501"},
       {"1:263:525:525"}},
      {"two islands",
       repeat("CG", 300) + repeat("AT", 600) + repeat("CG", 300),
       {"0:545:1090:1091", "1575:1987:2399:825"},
       {"1:425:850:850", "1551:1975:2399:849"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Texta islands = textCreate(4);
    // Each finder returns the number of lines it adds.
    EXPECT_EQ(prom_CpGIslands(c.seq.c_str(), static_cast<int>(c.seq.size()), islands),
              static_cast<int>(c.method1.size()));
    EXPECT_EQ(lines(islands), c.method1);
    // The list is cleared so that the second finder's lines are compared alone.
    textClear(islands);
    EXPECT_EQ(prom_CpGIslands2(c.seq.c_str(), static_cast<int>(c.seq.size()), islands),
              static_cast<int>(c.method2.size()));
    EXPECT_EQ(lines(islands), c.method2);
    // Without a list, the second finder still returns its count.
    EXPECT_EQ(prom_CpGIslands2(c.seq.c_str(), static_cast<int>(c.seq.size()), nullptr),
              static_cast<int>(c.method2.size()));
    textDestroy(islands);
  }
}

TEST_F(PromoterTest, RatingsAgreeWithR) {
  std::ifstream in(std::string(KELVO_TEST_ORACLES) + "/promoter_expected.tsv");
  ASSERT_TRUE(in.good());
  std::string line, seq;
  int rated = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    std::string first;
    fields >> first;
    // A sequence row sets the sequence for the rating rows below it; each rating row gives the
    // model, the island line and the five expected values.
    if (first == "sequence") {
      fields >> seq;
      continue;
    }
    std::string island, strand;
    double at, gc, p1, p2;
    fields >> island >> at >> gc >> p1 >> strand >> p2;
    Texta t = textCreate(1);
    textAdd(t, island.c_str());
    // The rating rewrites the line in place, keeping the island fields and appending a colon and
    // five fields after them.
    prom_rateCpGIslands(seq.c_str(), t, std::stoi(first));
    double got[4];
    char gotStrand = 0;
    int used = 0;
    std::string out = textItem(t, 0);
    ASSERT_EQ(out.compare(0, island.size() + 1, island + ":"), 0) << out;
    // %n counts the characters read, so the size check that follows shows that nothing comes after
    // the last value.
    ASSERT_EQ(std::sscanf(out.c_str() + island.size(), ":%lf:%lf:%lf:%c:%lf%n", &got[0], &got[1],
                          &got[2], &gotStrand, &got[3], &used),
              5)
        << out;
    EXPECT_EQ(out.size(), island.size() + used);
    EXPECT_NEAR(got[0], at, 1e-6) << out;
    EXPECT_NEAR(got[1], gc, 1e-6) << out;
    EXPECT_NEAR(got[2], p1, 1e-6) << out;
    EXPECT_EQ(std::string(1, gotStrand), strand) << out;
    EXPECT_NEAR(got[3], p2, 1e-6) << out;
    textDestroy(t);
    rated++;
  }
  EXPECT_GT(rated, 0);
}

// Sequences with islands at their start and end, and one for which both
// finders print the same line (tests/oracles/promoter_oracle.R): the islands
// both finders give, as the oracle finds them by their documented rules, and
// the ratings of each finder's own lines, computed by the oracle on the
// bases each line covers. Lines are rated as they are, with the finder
// named by a flag and without; a line that both finders give is refused
// without the flag.
TEST_F(PromoterTest, IslandsOfBothFindersAreRatedOnTheirBases) {
  std::ifstream in(std::string(KELVO_TEST_ORACLES) + "/promoter_islands_expected.tsv");
  ASSERT_TRUE(in.good());
  struct Rated {
    std::string line, strand;
    double at, gc, p1, p2;
  };
  struct Expected {
    std::string name, seq;
    std::map<std::string, std::vector<std::string>> islands;  // by finder
    std::map<std::string, std::vector<Rated>> rated[3];       // [model] by finder
  };
  std::vector<Expected> all;
  // Rows hold "sequence name seq", "island finder line" or "rated finder model line" followed by
  // five values; each row belongs to the latest sequence.
  for (std::string line; std::getline(in, line);) {
    std::stringstream fields(line);
    std::string kind, finder;
    fields >> kind;
    if (kind == "sequence") {
      all.emplace_back();
      fields >> all.back().name >> all.back().seq;
    } else if (kind == "island") {
      std::string island;
      fields >> finder >> island;
      all.back().islands[finder].push_back(island);
    } else if (kind == "rated") {
      int model;
      Rated r;
      fields >> finder >> model >> r.line >> r.at >> r.gc >> r.p1 >> r.strand >> r.p2;
      all.back().rated[model][finder].push_back(r);
    }
  }
  // The oracle file holds four sequences.
  ASSERT_EQ(all.size(), 4u);
  bool startsAtZero = false, endsAtLast = false, ambiguous = false;
  for (Expected &e : all) {
    SCOPED_TRACE(e.name);
    int length = static_cast<int>(e.seq.size());
    for (const std::string finder : {"growing", "windows"}) {
      SCOPED_TRACE(finder);
      const std::string other = finder == "growing" ? "windows" : "growing";
      const std::vector<std::string> &mine = e.islands[finder], &theirs = e.islands[other];
      Texta islands = textCreate(4);
      if (finder == "growing")
        prom_CpGIslands(e.seq.c_str(), length, islands);
      else
        prom_CpGIslands2(e.seq.c_str(), length, islands);
      EXPECT_EQ(lines(islands), mine);
      textDestroy(islands);
      for (const std::string &island : mine) {
        int start, middle, end, size;
        ASSERT_EQ(std::sscanf(island.c_str(), "%d:%d:%d:%d", &start, &middle, &end, &size), 4);
        // Records whether some growing-finder island starts at the first base or ends at the last,
        // for the checks at the end.
        startsAtZero |= finder == "growing" && start == 0;
        endsAtLast |= finder == "growing" && end == length - 1;
      }
      // The first line that the other finder gives too.
      size_t shared = 0;
      // shared stays at mine.size() when no line of this finder appears in the other finder's
      // list.
      while (shared < mine.size() &&
             std::find(theirs.begin(), theirs.end(), mine[shared]) == theirs.end())
        shared++;
      ambiguous |= shared < mine.size();
      // The flag names the finder that made the lines.
      int flag = finder == "growing" ? PROM_LINES_OF_CPGISLANDS : PROM_LINES_OF_CPGISLANDS2;
      for (int model : {1, 2}) {
        for (bool named : {true, false}) {
          SCOPED_TRACE(named ? "finder named" : "finder recognised");
          Texta rated = textCreate(4);
          for (const std::string &island : mine) textAdd(rated, island.c_str());
          std::string err = captureErr(
              [&] { prom_rateCpGIslands(e.seq.c_str(), rated, model | (named ? flag : 0)); });
          size_t ratedLines = mine.size();
          // Without the flag, rating stops at the first shared line: the lines before it are
          // rated, it keeps its text, and the lines after it are not checked.
          if (!named && shared < mine.size()) {
            EXPECT_EQ(err, "PROBLEM: prom_rateCpGIslands: both island finders give the line " +
                               mine[shared] +
                               " for this sequence; add PROM_LINES_OF_CPGISLANDS or "
                               "PROM_LINES_OF_CPGISLANDS2 to the model to say which one made the "
                               "lines\n");
            ratedLines = shared;
            EXPECT_EQ(std::string(textItem(rated, static_cast<int>(shared))), mine[shared]);
          } else {
            EXPECT_EQ(err, "");
          }
          const std::vector<Rated> &want = e.rated[model][finder];
          // The oracle holds one rating for each line of the finder.
          ASSERT_EQ(want.size(), mine.size());
          for (size_t k = 0; k < ratedLines; k++) {
            std::string out = textItem(rated, static_cast<int>(k));
            double at, gc, p1, p2;
            char strand = 0;
            ASSERT_EQ(out.compare(0, want[k].line.size() + 1, want[k].line + ":"), 0) << out;
            ASSERT_EQ(std::sscanf(out.c_str() + want[k].line.size(), ":%lf:%lf:%lf:%c:%lf", &at,
                                  &gc, &p1, &strand, &p2),
                      5)
                << out;
            EXPECT_NEAR(at, want[k].at, 1e-6) << out;
            EXPECT_NEAR(gc, want[k].gc, 1e-6) << out;
            EXPECT_NEAR(p1, want[k].p1, 1e-6) << out;
            EXPECT_EQ(std::string(1, strand), want[k].strand) << out;
            EXPECT_NEAR(p2, want[k].p2, 1e-6) << out;
          }
          textDestroy(rated);
        }
      }
    }
  }
  // The growing finder's islands reach both ends of a sequence, and one
  // line is printed by both finders.
  EXPECT_TRUE(startsAtZero);
  EXPECT_TRUE(endsAtLast);
  EXPECT_TRUE(ambiguous);
}

// The first line is rated, the bad second line stops the rating with a message, and the third line
// is left as given.
TEST_F(PromoterTest, RatingStopsAtABadLine) {
  std::string seq = repeat("CG", 400);
  Texta t = textCreate(3);
  textAdd(t, "1:10:20:20");
  textAdd(t, "island at 5");
  textAdd(t, "1:10:20:20");
  std::string err = captureErr([&] { prom_rateCpGIslands(seq.c_str(), t, 1); });
  EXPECT_NE(err.find("prom_rateCpGislands: bad format of input line: island at 5"),
            std::string::npos);
  EXPECT_NE(std::string(textItem(t, 0)), "1:10:20:20");
  EXPECT_EQ(std::string(textItem(t, 2)), "1:10:20:20");
  textClear(t);
  // The sequence has 800 bases, so an island ending at 810 is refused.
  textAdd(t, "790:800:810:20");
  err = captureErr([&] { prom_rateCpGIslands(seq.c_str(), t, 2); });
  EXPECT_NE(err.find("island outside the sequence: 790:800:810:20"), std::string::npos);
  // A 0-based start of 0 is inside, a 1-based one is not.
  textClear(t);
  textAdd(t, "0:10:20:21");
  err = captureErr([&] { prom_rateCpGIslands(seq.c_str(), t, 2 | PROM_LINES_OF_CPGISLANDS2); });
  EXPECT_NE(err.find("island outside the sequence: 0:10:20:21"), std::string::npos);
  err = captureErr([&] { prom_rateCpGIslands(seq.c_str(), t, 2 | PROM_LINES_OF_CPGISLANDS); });
  EXPECT_EQ(err, "");
  // Rated with the growing finder's rules, the line keeps its fields and gains the rating after
  // them.
  EXPECT_EQ(std::string(textItem(t, 0)).rfind("0:10:20:21:", 0), 0u);
  err = captureErr([&] {
    prom_rateCpGIslands(seq.c_str(), t, 1 | PROM_LINES_OF_CPGISLANDS | PROM_LINES_OF_CPGISLANDS2);
  });
  // Model 1 with both flags set prints as 0x301.
  EXPECT_EQ(err, "PROBLEM: prom_rateCpGIslands: model 0x301 names both island finders; name one\n");
  textDestroy(t);
}

TEST_F(PromoterTest, FrequencyFileAndIndexScores) {
  // The frequency file gives the total, the word size, and then for each word its index, letters,
  // count and value; the trailing blank line is accepted.
  std::string path = file("ok.freq",
                          "total: 1234\nwordsize: 1\n0 T 10 0.5\n1 G 20 -1.25\n"
                          "2 C 30 2\n3 A 40 0.125\n\n");
  PromFreqStat stat = prom_freqStatFromFile(path.c_str());
  ASSERT_NE(stat, nullptr);
  EXPECT_EQ(stat->wordSize, 1);
  EXPECT_EQ(stat->total, 1234);
  EXPECT_EQ(std::vector<int>(stat->counts, stat->counts + 4), (std::vector<int>{10, 20, 30, 40}));
  // T G C A N: 0.5 - 1.25 + 2 + 0.125 + 0
  EXPECT_DOUBLE_EQ(prom_indexScore("TGCAN", 5, stat), 1.375);
  // An empty window scores 0.
  EXPECT_EQ(prom_indexScore("", 0, stat), 0.0);
  // Moving the window TGC to GCA: minus T, plus A.
  EXPECT_DOUBLE_EQ(prom_updateIndexScore("TGCA" + 1, 3, stat), 0.125 - 0.5);
  prom_destroyFreqStat(stat);
  // prom_destroyFreqStat also sets the variable it is given to null.
  EXPECT_EQ(stat, nullptr);

  stat = prom_createFreqStat(3);
  ASSERT_NE(stat, nullptr);
  // CGC and GCG are given values so that the CG run at the end changes the score.
  stat->values[prom_nmer2index("CGC", 3)] = 1.0;
  stat->values[prom_nmer2index("GCG", 3)] = 2.0;
  std::string seq = randomDna(200, 11) + repeat("CG", 40);
  const int w = 50;
  double score = prom_indexScore(seq.c_str(), w, stat);
  // prom_updateIndexScore gets the new window's start and returns the change: the value of the
  // word entering at the end minus that of the word just before the start. Adding these changes to
  // the first window's score must equal a fresh score at every start.
  for (int start = 1; start + w <= static_cast<int>(seq.size()); start++) {
    score += prom_updateIndexScore(seq.c_str() + start, w, stat);
    ASSERT_DOUBLE_EQ(score, prom_indexScore(seq.c_str() + start, w, stat)) << start;
  }
  prom_destroyFreqStat(stat);
}

TEST_F(PromoterTest, MalformedFrequencyFiles) {
  struct Case {
    const char *text, *message;
  } cases[] = {
      {"", "'total' line missing in  file"},
      {"sum: 5\nwordsize: 1\n", "'total' line missing in  file"},
      {"total: 5\nword: 1\n", "'wordsize' line missing in  file"},
      {"total: 5\nwordsize: 9\n", "prom_freqStatFromFile: oligomer exceeds maximum word size"},
      {"total: 5\nwordsize: 1\n0 T 1 1\n2 C 1 1\n", "line for oligoindex 1 missing in file"},
      {"total: 5\nwordsize: 1\n0 T 1 1\n1 G 1 1\n2 C 1\n", "line for oligoindex 2 missing"},
      {"total: 5\nwordsize: 1\n0 T 1 1\n1 G 1 1\n2 C 1 1\n3 A 1 1\n4 N 1 1\n",
       "prom_freqStatFromfile: wrong number of oligos in file"},
  };
  // Each message is looked for within stderr. An index line out of order or with a missing field
  // counts as a missing line, and five lines are too many for word size 1, which has four words.
  for (const auto &c : cases) {
    std::string path = file("bad.freq", c.text);
    std::string err = captureErr([&] { EXPECT_EQ(prom_freqStatFromFile(path.c_str()), nullptr); });
    EXPECT_NE(err.find(c.message), std::string::npos) << c.text << "\n" << err;
  }
  std::string err =
      captureErr([&] { EXPECT_EQ(prom_freqStatFromFile((dir_ / "missing").c_str()), nullptr); });
  EXPECT_NE(err.find("cannot open file"), std::string::npos);
  // The refusals leave warnings behind, so they are reset before the test ends.
  warnReset();
}

TEST_F(PromoterTest, FastaFile) {
  // Text before the first '>' is ignored, a header may follow a space, blank lines are skipped,
  // and names and sequences come back in upper case.
  std::string path = file("in.fa",
                          "ignored before the first entry\n>seq1 first one\nacgt\nNNac\n"
                          " >seq2\n\nggcc\n>seq3\nttt\n");
  Array entries = arrayCreate(2, PromFastaEntry);
  // A maximum of 2 stops after seq2, and the call returns the number of entries read.
  EXPECT_EQ(prom_fastaFromFile(path.c_str(), 2, entries), 2);
  ASSERT_EQ(entries->count, 2);
  PromFastaEntry *e = arrp(entries, 0, PromFastaEntry);
  EXPECT_STREQ(stringText(e->name), "SEQ1 FIRST ONE");
  EXPECT_STREQ(stringText(e->sequence), "ACGTNNAC");
  EXPECT_EQ(e->length, 8);
  e = arrp(entries, 1, PromFastaEntry);
  EXPECT_STREQ(stringText(e->name), "SEQ2");
  EXPECT_STREQ(stringText(e->sequence), "GGCC");
  EXPECT_EQ(e->length, 4);
  // Without a maximum every entry is read, appended to what is there.
  EXPECT_EQ(prom_fastaFromFile(path.c_str(), 0, entries), 3);
  EXPECT_EQ(entries->count, 5);
  EXPECT_EQ(arrp(entries, 4, PromFastaEntry)->length, 3);
  prom_clearFastaEntries(entries);

  // An Array of int is refused as not holding FASTA entries, and a missing file gives 0 with a
  // message.
  Array ints = arrayCreate(2, int);
  std::string err = captureErr([&] {
    EXPECT_EQ(prom_fastaFromFile((dir_ / "missing.fa").c_str(), 0, entries), 0);
    EXPECT_EQ(prom_fastaFromFile(path.c_str(), 0, ints), 0);
  });
  arrayDestroy(entries);
  EXPECT_NE(err.find("prom_fastaFromFile: cannot open file"), std::string::npos);
  EXPECT_NE(err.find("does not hold FASTA entries"), std::string::npos);
  arrayDestroy(ints);
  warnReset();
}

}  // namespace
