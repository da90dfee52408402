/*
 * Tests the sequence utility functions: complements and reverse complements, IUPAC codes, codon
 * and sequence translation, EMBL, FASTA and GCG output, checksums, masses and hydrophobicity
 * scales, BLOSUM62 scores, identifiers, EC numbers and accession ranges. Text sent to a FILE* is
 * gathered in memory by written(), and stderr messages are captured with captureErr and compared
 * in full. Some expectations come from an EMBOSS oracle file that embossOracle loads into a
 * multimap keyed by kind, so each check walks only its own rows. The fixture clears the warning
 * buffer around every test, so warnCount sees only that test's warnings.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class SequtilTest : public kelvo_test::BalancedTest {
 protected:
  // su_ecExtract's result list lives for the process: made before the
  // balance is taken.
  static void SetUpTestSuite() {
    // A writable array, because su_ecExtract lower-cases and cuts the text it is given.
    char description[] = "x";
    su_ecExtract(description);
  }
  void SetUp() override {
    BalancedTest::SetUp();
    // Cleared here as well as in TearDown, so a warnCount in a test sees no records from an
    // earlier test.
    warnReset();
  }
  void TearDown() override {
    warnReset();
    BalancedTest::TearDown();
  }
};

// What a writer function puts into a FILE*.
template <typename Writer>
std::string written(Writer write) {
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  write(out);
  // The buffer pointer and size are settled only once the stream is closed, so fclose must come
  // before they are read. The buffer comes from open_memstream's malloc, hence free.
  std::fclose(out);
  std::string result(text, size);
  free(text);
  return result;
}

// Expected values produced by EMBOSS programs (see tests/oracles/emboss.sh):
// "kind<TAB>input<TAB>expected" lines.
std::multimap<std::string, std::pair<std::string, std::string>> embossOracle() {
  // A missing file yields no rows; the count checks in the tests then fail instead of passing on
  // nothing.
  std::ifstream in(std::string(KELVO_TEST_ORACLES) + "/emboss-sequtil.tsv");
  std::multimap<std::string, std::pair<std::string, std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, input, expected;
    // A line with fewer than three fields leaves the missing strings empty.
    std::getline(fields, kind, '\t');
    std::getline(fields, input, '\t');
    std::getline(fields, expected, '\t');
    rows.emplace(kind, std::make_pair(input, expected));
  }
  return rows;
}

TEST_F(SequtilTest, ComplementTableAndFailure) {
  const char from[] = "acgtumrwsykvhdbxnACGTUMRWSYKVHDBXN.- *";
  const char to[] = "tgcaakywsrmbdhvxnTGCAAKYWSRMBDHVXN.- *";
  for (size_t k = 0; k < std::strlen(from); k++)
    EXPECT_EQ(su_complement(from[k]), to[k]) << from[k];
  // Set to a letter first, so the check below proves the failing call really returned '\0'.
  char result = 'z';
  EXPECT_EQ(captureErr([&] { result = su_complement('?'); }),
            "PROBLEM: complement: cannot complement base ?\n");
  EXPECT_EQ(result, '\0');
}

TEST_F(SequtilTest, RevcompChecksFirstAndLeavesBadInputAlone) {
  char mixed[] = "aCgTn";
  // Case is kept per letter: "aCgTn" reversed is "nTgCa", and complementing each letter gives
  // "nAcGt".
  su_revcomp(mixed);
  EXPECT_STREQ(mixed, "nAcGt");
  char empty[] = "";
  su_revcomp(empty);
  EXPECT_STREQ(empty, "");
  // The whole string is checked before any change, so the bad '?' leaves it exactly as it was.
  char bad[] = "acgt?ac";
  EXPECT_EQ(captureErr([&] { su_revcomp(bad); }),
            "PROBLEM: complement: cannot complement base ?\n");
  EXPECT_STREQ(bad, "acgt?ac");
}

TEST_F(SequtilTest, IupacAlleles) {
  struct {
    char code;
    const char *alleles;
  } cases[] = {{' ', " "},   {'a', "A"},    {'B', "CGT"},  {'d', "AGT"}, {'H', "ACT"}, {'K', "GT"},
               {'M', "AC"},  {'n', "ACGT"}, {'X', "ACGT"}, {'R', "AG"},  {'S', "CG"},  {'u', "T"},
               {'V', "ACG"}, {'W', "AT"},   {'Y', "CT"},   {'Z', ""},    {'*', ""}};
  for (const auto &c : cases) EXPECT_STREQ(su_iupac2alleles(c.code), c.alleles) << c.code;
}

TEST_F(SequtilTest, TranslateCodon) {
  struct {
    const char *codon;
    char aminoAcid;
  } cases[] = {{"AUG", 'M'}, {"gcn", 'A'}, {"tgr", 'X'}, {"tar", '*'}, {"tra", 'X'},
               {"mgr", 'R'}, {"ytr", 'L'}, {"ath", 'I'}, {"tga", '*'}, {"TGG", 'W'},
               {"a?g", 'X'}, {"gc", 'A'},  {"g", 'X'},   {"", 'X'},    {"ag", 'X'}};
  // A two-letter codon translates only when its third base does not matter: every "gcN" is
  // alanine, while "agN" covers serine and arginine, so "ag" gives X.
  for (const auto &c : cases) EXPECT_EQ(su_translateCodon(c.codon), c.aminoAcid) << c.codon;
}

TEST_F(SequtilTest, TranslateAmbiguousCodon) {
  struct {
    const char *codon, *letters;
  } cases[] = {{"ytn", "LF"},   {"tgr", "*W"}, {"atn", "IM"}, {"nnn", "KNTRSIMQHPLEDAGV*YCWF"},
               {"a?g", "KTRM"}, {"UUU", "F"}};
  for (const auto &c : cases) {
    char *letters = su_translateCodonAmbig(c.codon);
    EXPECT_STREQ(letters, c.letters) << c.codon;
    // Each result is allocated anew and released here with hlr_free.
    hlr_free(letters);
  }
}

TEST_F(SequtilTest, TranslateSequenceIncludingIncompleteCodon) {
  struct {
    const char *dna, *protein;
  } cases[] = {{"atgaaatag", "MK*"}, {"atgcc", "MP"}, {"atgc", "MX"}, {"", ""}, {"ac", "T"}};
  // The incomplete last codon "cc" becomes P because every ccN is proline, while a lone "c" gives
  // X.
  for (const auto &c : cases) EXPECT_STREQ(su_translateSeq(c.dna), c.protein) << c.dna;
}

// transeq of the same sequences (frame 1, standard code); where the last
// codon is incomplete transeq drops it, which the library translates.
TEST_F(SequtilTest, TranslationAgreesWithTranseqAndRevcompWithRevseq) {
  auto oracle = embossOracle();
  ASSERT_GT(oracle.count("transeq"), 0u);
  for (auto it = oracle.lower_bound("transeq"); it != oracle.upper_bound("transeq"); ++it) {
    const std::string &dna = it->second.first;
    std::string ours = su_translateSeq(dna.c_str());
    EXPECT_EQ(ours, it->second.second) << dna;
  }
  ASSERT_GT(oracle.count("revseq"), 0u);
  for (auto it = oracle.lower_bound("revseq"); it != oracle.upper_bound("revseq"); ++it) {
    std::string seq = it->second.first;
    // &seq[0] gives the writable, null-terminated buffer that su_revcomp changes in place.
    su_revcomp(&seq[0]);
    EXPECT_EQ(seq, it->second.second);
  }
  ASSERT_GT(oracle.count("gcgcheck"), 0u);
  for (auto it = oracle.lower_bound("gcgcheck"); it != oracle.upper_bound("gcgcheck"); ++it)
    EXPECT_EQ(su_GCGcheckSum(it->second.first.c_str()), std::stoi(it->second.second));
}

TEST_F(SequtilTest, EmblBlock) {
  // Sixty-one letters fill one line and leave one residue for a second line; 'C' and 'x' are
  // counted as 1 C and 1 other, leaving 59 A.
  std::string seq61(61, 'a');
  seq61[1] = 'C';
  seq61[2] = 'x';
  std::string text = written([&](FILE *out) { su_printSeq(out, seq61.c_str()); });
  EXPECT_EQ(text, "SQ   Sequence 61 BP; 59 A; 1 C; 0 G; 0 T; 1 other;\n     " +
                      seq61.substr(0, 60) + "\n     a\n");
  EXPECT_EQ(written([](FILE *out) { su_printSeq(out, ""); }),
            "SQ   Sequence 0 BP; 0 A; 0 C; 0 G; 0 T; 0 other;\n");
}

TEST_F(SequtilTest, FastaText) {
  std::string seq100(100, 'g');
  // Without a name no header line is written, and 100 residues are split into two lines of 50.
  EXPECT_EQ(su_seqBufferFasta(nullptr, seq100.c_str()),
            std::string(50, 'g') + "\n" + std::string(50, 'g') + "\n");
  EXPECT_STREQ(su_seqBufferFasta("id1 text", "acg"), ">id1 text\nacg\n");
  EXPECT_STREQ(su_seqBufferFasta("e", ""), ">e\n\n");
  EXPECT_EQ(written([](FILE *out) { su_printSeqFasta(out, "x", "ac"); }), ">x\nac\n");
}

TEST_F(SequtilTest, GcgLayout) {
  std::string seq(51, 'A');
  std::string text = written([&](FILE *out) { su_printSeqGCG(out, "myseq", seq.c_str(), 1); });
  // The stamp is taken after the output was written, so it can differ. The first 20 characters,
  // "\n", "myseq", two spaces, "Length: 51" and two spaces, end just before the stamp.
  std::string stamp = su_GCGtimeStamp();
  std::string header = "\nmyseq  Length: 51  " + stamp +
                       "  Type: N  Check: " + std::to_string(su_GCGcheckSum(seq.c_str())) + "  ..";
  // A minute boundary between the two time stamps is the only expected difference.
  ASSERT_EQ(text.substr(0, 20), header.substr(0, 20));
  // Everything from ".." onward holds no time stamp and can be compared whole.
  std::string body = text.substr(text.find(".."));
  EXPECT_EQ(
      body,
      "..\n\n       1  AAAAAAAAAA AAAAAAAAAA AAAAAAAAAA AAAAAAAAAA AAAAAAAAAA\n\n      51  A\n");
  // The last argument picks the type: 1 gave "Type: N" above and 0 gives "Type: P".
  std::string empty = written([](FILE *out) { su_printSeqGCG(out, "e", "", 0); });
  EXPECT_NE(empty.find("Length: 0"), std::string::npos);
  EXPECT_NE(empty.find("Type: P  Check: 0  ..\n"), std::string::npos);
  std::string longName(200, 'n');
  std::string cut = written([&](FILE *out) { su_printSeqGCG(out, longName.c_str(), "A", 0); });
  // The 200-letter name is cut to 150 characters; it is found at index 1 because the header opens
  // with a newline.
  EXPECT_EQ(cut.find(std::string(150, 'n') + "  Length: 1"), 1u);
}

TEST_F(SequtilTest, GcgChecksum) {
  EXPECT_EQ(su_GCGcheckSum("A"), 65);
  // Each letter is weighted by its position: 65*1 + 65*2 = 195. The lower-case case gives the same
  // sum as upper case.
  EXPECT_EQ(su_GCGcheckSum("AA"), 195);
  EXPECT_EQ(su_GCGcheckSum("aa"), 195);
  EXPECT_EQ(su_GCGcheckSum(""), 0);
  // Long enough to overflow a plain 32-bit sum: the running reduction agrees
  // with the sum reduced at the end in 64 bits.
  std::string big(3000000, 'W');
  long long sum = 0;
  // Weights cycle through 1 to 57; 3,000,000 letters of 87 with a mean weight of 29 sum to about
  // 7.6e9, past a 32-bit int.
  for (size_t i = 0; i < big.size(); i++) sum += 'W' * static_cast<long long>(i % 57 + 1);
  EXPECT_EQ(su_GCGcheckSum(big.c_str()), static_cast<int>(sum % 10000));
}

TEST_F(SequtilTest, MassesAndHydrophobicity) {
  EXPECT_DOUBLE_EQ(su_calcMW(""), 18.01534);
  EXPECT_NEAR(su_calcMW("G"), 75.06765, 1e-9);
  EXPECT_NEAR(su_calcMW("g1"), 75.06765, 1e-9);
  EXPECT_EQ(warnCount("calcMW", "Invalid amino acid encountered: 1, skipped"), 1);
  // The letters j, o, u and x add no mass: only water plus tryptophan remain.
  EXPECT_NEAR(su_calcMW("jouxW"), 18.01534 + 186.21515, 1e-9);
  EXPECT_TRUE(std::isnan(su_calcAvgKDhydrophobicity("")));
  EXPECT_NEAR(su_calcAvgKDhydrophobicity("IR"), 0.0, 1e-12);
  // The '-' is skipped with a warning and is left out of the average.
  EXPECT_NEAR(su_calcAvgKDhydrophobicity("i-r"), 0.0, 1e-12);
  EXPECT_EQ(warnCount("calcAvgKDhydrophobicity", "Invalid amino acid encountered: -"), 1);
  EXPECT_DOUBLE_EQ(su_getKDhydrophobicity('x'), -0.27);
  EXPECT_DOUBLE_EQ(su_getGEShydrophobicity('Z'), -4.45);
  EXPECT_DOUBLE_EQ(su_getGEShydrophobicity('1'), 0.0);
}

TEST_F(SequtilTest, ThreeLetterCodesAndSequenceType) {
  EXPECT_STREQ(su_threeLetterAA('w'), "Trp");
  EXPECT_STREQ(su_threeLetterAA('Z'), "Glx");
  EXPECT_STREQ(su_threeLetterAA('X'), "Unk");
  EXPECT_STREQ(su_threeLetterAA('*'), "Unk");
  EXPECT_EQ(su_getSeqType("ACGU-~"), 'N');
  EXPECT_EQ(su_getSeqType("acgn.*"), 'N');
  EXPECT_EQ(su_getSeqType("ACDE"), 'P');
  EXPECT_EQ(su_getSeqType(""), ' ');
}

TEST_F(SequtilTest, Blosum62) {
  EXPECT_EQ(su_blosum62('w', 'W'), 11);
  EXPECT_EQ(su_blosum62('*', '*'), 1);
  EXPECT_EQ(su_blosum62('X', 'X'), -1);
  EXPECT_EQ(su_blosum62('A', '*'), -4);
  EXPECT_EQ(su_blosum62('B', 'D'), 4);
  // Checks symmetry over every ordered pair of the 24 codes.
  for (const char *r = "ARNDCQEGHILKMFPSTWYVBZX*"; *r; r++)
    for (const char *s = "ARNDCQEGHILKMFPSTWYVBZX*"; *s; s++)
      ASSERT_EQ(su_blosum62(*r, *s), su_blosum62(*s, *r));
  int score = 1;
  EXPECT_EQ(captureErr([&] { score = su_blosum62('A', 'J'); }),
            "WARNING: blosum62: did not find a score for A or J\n");
  // A pair with no table entry scores 0 after the warning.
  EXPECT_EQ(score, 0);
}

TEST_F(SequtilTest, Identifiers) {
  // Both the directory part and every extension are removed; "dir/" thus leaves an empty name.
  EXPECT_STREQ(su_fileName2userseqName("/data/x/myseq.fa.gz"), "userseq:myseq");
  EXPECT_STREQ(su_fileName2userseqName("plain"), "userseq:plain");
  EXPECT_STREQ(su_fileName2userseqName("dir/"), "userseq:");
  EXPECT_EQ(su_isSwissprotID("sw:P53_HUMAN"), 1);
  EXPECT_EQ(su_isSwissprotID("Q9XYZ1_HUMAN"), 0);
  int result = 1;
  EXPECT_EQ(captureErr([&] { result = su_isSwissprotID("sw:P12345"); }),
            "PROBLEM: isSwissprotID: _ expected in P12345\n");
  EXPECT_EQ(result, 0);
}

// A null list, meaning nothing was found, gives an empty vector.
std::vector<std::string> ecWords(Texta t) {
  std::vector<std::string> words;
  for (int k = 0; t && k < t->count; k++) words.push_back(textItem(t, k));
  return words;
}

TEST_F(SequtilTest, EcNumbers) {
  struct {
    const char *description;
    std::vector<std::string> numbers;
  } cases[] = {
      {"Alcohol dehydrogenase (EC 1.1.1.1) [includes: X (EC 2.2.2.2)]", {"1.1.1.1"}},
      {"Protease (EC=3.4.-.-, 3.4.21.4)(ec 9.9.9)", {"3.4.-.-", "3.4.21.4"}},
      {"(ec 1.2.3.4 [incl 5.6.7.8] 1.1.1.1)", {"1.2.3.4"}},
      {"Kinase EC 2.7.1.1", {}},
      {"ends with (ec", {}},
      {"ends with (ec ", {}},
      {"(ec no numbers here)", {}},
  };
  for (const auto &c : cases) {
    std::string text = c.description;
    // Copied into a string first because the call writes into the text it is given.
    Texta found = su_ecExtract(&text[0]);
    // These cases expect numbers only from the first parenthesised EC part: a '[' ends it, "EC"
    // outside parentheses is not taken, and an empty result is null.
    EXPECT_EQ(found == nullptr, c.numbers.empty()) << c.description;
    EXPECT_EQ(ecWords(found), c.numbers) << c.description;
  }
  char upper[] = "ENZYME (EC 1.1.1.1)";
  su_ecExtract(upper);
  EXPECT_STREQ(upper, "enzyme (ec 1.1.1.1");  // lower-cased, cut at the separator
}

TEST_F(SequtilTest, AccessionRanges) {
  // Before any range is set there is nothing to return.
  EXPECT_EQ(su_rangeAc_next(), nullptr);  // nothing set yet
  ASSERT_EQ(su_rangeAc_set("AB000123-AB000125"), 1);
  std::vector<std::string> got;
  while (char *ac = su_rangeAc_next()) got.push_back(ac);
  EXPECT_EQ(got, (std::vector<std::string>{"AB000123", "AB000124", "AB000125"}));
  // A single accession counts as a range of one.
  ASSERT_EQ(su_rangeAc_set("P12345"), 1);
  EXPECT_STREQ(su_rangeAc_next(), "P12345");
  EXPECT_EQ(su_rangeAc_next(), nullptr);

  struct {
    const char *range, *warning;
  } refused[] = {
      {"AB000123-AB00125", "both ACs do not have the same number of digits: AB000123-AB00125"},
      {"AB10-AC20", "both ACs do not have the same prefix: AB10-AC20"},
      {"AB20-AB10", "the numbers in the range are not increasing: AB20-AB10"},
      {"AB-AB", "not an accession range: AB-AB"},
      {"AB1x", "not an accession range: AB1x"},
      {"A1234567890", "not an accession range: A1234567890"},
  };
  for (const auto &c : refused) {
    // A valid range is set first, so the null check below shows that a refused call also drops the
    // earlier range.
    ASSERT_EQ(su_rangeAc_set("Q1-Q2"), 1);
    warnReset();
    EXPECT_EQ(su_rangeAc_set(c.range), 0) << c.range;
    EXPECT_EQ(warnCount("rangeAc_set", c.warning), 1) << c.range;
    EXPECT_EQ(su_rangeAc_next(), nullptr) << "the earlier range is gone";
  }
}

TEST_F(SequtilTest, NullArgumentsAreRefused) {
  EXPECT_EQ(captureErr([] { su_revcomp(nullptr); }), "PROBLEM: su_revcomp: null argument\n");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(su_translateSeq(nullptr), nullptr); }),
            "PROBLEM: su_translateSeq: null argument\n");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(su_GCGcheckSum(nullptr), 0); }),
            "PROBLEM: su_GCGcheckSum: null argument\n");
}

}  // namespace
