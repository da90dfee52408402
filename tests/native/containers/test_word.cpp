/*
 * Tests the line reader, the single-newline stripper and three tokenizers, using tables of inputs
 * and expected results. The tokenizers are the word iterator, the Texta splitters, and the
 * stateful wordSet/wordGet scanner that hands out words and separator runs. Messages sent to
 * stderr are compared as captured text. The fixture primes the scanner's process-wide buffers
 * before the base SetUp runs, so each test starts from a known scanner state.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

using Words = std::vector<std::string>;

class WordTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    // The tokenizer's work buffers are made once for the process; make them
    // before the balance is taken, and leave no line set.
    wordSet("", " ");
    // Calling wordGet on the empty line uses it up, so no line is left set. The later check that
    // wordGet without a wordSet reports a problem depends on this.
    wordGet();
    BalancedTest::SetUp();
  }
};

// Copies each of the t->count items into a std::string, so a result can be compared with a Words
// literal through EXPECT_EQ.
Words wordsOf(Texta t) {
  Words words;
  for (int i = 0; i < t->count; i++) words.push_back(textItem(t, i));
  return words;
}

// A stream holding exactly the given bytes.
FILE *streamOf(const std::string &bytes) {
  // The stream is rewound after writing so the first read starts at the first byte; the caller
  // closes it.
  FILE *f = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  return f;
}

// A 100-character line plus its newline is longer than the starting buffer, so getLine must grow
// it. The returned count, 101, includes the newline.
TEST_F(WordTest, GetLineGrowsTheBufferAndStopsAtTheEnd) {
  FILE *f = streamOf(std::string(100, 'x') + "\nlast");
  char *line = nullptr;
  int size = 0;
  EXPECT_EQ(getLine(f, &line, &size), 101);
  EXPECT_EQ(size, 1104);  // 80, grown once by 1024
  EXPECT_EQ(std::string(line), std::string(100, 'x') + "\n");
  // The last line has no newline, and only its 4 bytes are returned.
  EXPECT_EQ(getLine(f, &line, &size), 4);
  EXPECT_STREQ(line, "last");
  // At end of file the result is 0 and the buffer holds an empty string.
  EXPECT_EQ(getLine(f, &line, &size), 0);
  EXPECT_STREQ(line, "");
  fclose(f);
  // The buffer getLine grew is released with hlr_free so the fixture's balance holds.
  hlr_free(line);
}

// A zero byte is stored and counted, not treated as the end of the line. That is why the check
// builds std::string(line, 6) instead of relying on strlen, which would stop after "ab".
TEST_F(WordTest, GetLineKeepsAndReportsZeroBytes) {
  FILE *f = streamOf(std::string("ab\0cd\n", 6));
  char *line = nullptr;
  int size = 0, stored = 0;
  EXPECT_EQ(captureErr([&] { stored = getLine(f, &line, &size); }),
            "WARNING: getLine: read a NULL character\n");
  EXPECT_EQ(stored, 6);
  EXPECT_EQ(std::string(line, 6), std::string("ab\0cd\n", 6));
  fclose(f);
  hlr_free(line);
  // Null buffer and size pointers are refused with a message instead of being read.
  EXPECT_EQ(captureErr([] { getLine(stdin, nullptr, nullptr); }),
            "PROBLEM: getLine() without buffer\n");
}

// Only one trailing newline is removed: "a\n\n" becomes "a\n". The return value is the new length.
// &s[0] gives stripNlGetLength a writable buffer.
TEST_F(WordTest, StripNewline) {
  struct Case {
    const char *s, *result;
  } cases[] = {{"abc\n", "abc"}, {"abc", "abc"}, {"", ""}, {"a\n\n", "a\n"}, {"\n", ""}};
  for (const Case &c : cases) {
    std::string s = c.s;
    EXPECT_EQ(stripNlGetLength(&s[0]), static_cast<int>(strlen(c.result))) << c.s;
    EXPECT_STREQ(s.c_str(), c.result);
  }
}

// With collapse 1, runs of separators count as one and empty words at either end are dropped. With
// collapse 0, every separator ends a field, so empty fields appear at the start, the end and
// between neighbours. An empty string gives one empty field without collapsing and none with it.
TEST_F(WordTest, IteratorCutsWordsAndFields) {
  struct Case {
    const char *s, *separators;
    int collapse;
    Words words;
  } cases[] = {
      {" a  b ", " ", 1, {"a", "b"}},
      {"a,b,", ",", 0, {"a", "b", ""}},
      {"", ",", 0, {""}},
      {"", ",", 1, {}},
      {";;;", ";", 1, {}},
      {"a;;b", ";", 0, {"a", "", "b"}},
      {",a", ",", 0, {"", "a"}},
      {"a\tb c", " \t", 1, {"a", "b", "c"}},
  };
  for (const Case &c : cases) {
    std::string s = c.s;
    WordIter it = wordIterCreate(&s[0], c.separators, c.collapse);
    Words words;
    // Starting length at -1 shows that the final call, the one returning null, sets length to 0.
    int length = -1;
    char *word;
    while ((word = wordNextG(it, &length)) != nullptr) {
      EXPECT_EQ(length, static_cast<int>(strlen(word))) << c.s;
      words.push_back(word);
    }
    EXPECT_EQ(length, 0);
    EXPECT_EQ(words, c.words) << "'" << c.s << "' collapse " << c.collapse;
    // Once the iterator reaches the end it keeps returning null.
    EXPECT_EQ(wordNextG(it, nullptr), nullptr) << "stays at the end";
    wordIterDestroy(it);
    // wordIterDestroy also sets the variable passed to it to null.
    EXPECT_EQ(it, nullptr);
  }
}

// A null string, null separators or empty separators each make wordIterCreate return null and
// print the same message. The _func destroy form is called directly with a null value.
TEST_F(WordTest, IteratorMisuse) {
  char s[] = "a b";
  struct Case {
    char *s;
    const char *separators;
  } cases[] = {{nullptr, " "}, {s, nullptr}, {s, ""}};
  for (const Case &c : cases)
    EXPECT_EQ(captureErr([&] { EXPECT_EQ(wordIterCreate(c.s, c.separators, 1), nullptr); }),
              "PROBLEM: wordIterCreate: some null/empty input\n");
  EXPECT_EQ(captureErr([] { wordNextG(nullptr, nullptr); }), "PROBLEM: wordNext: null\n");
  EXPECT_EQ(captureErr([] { wordIterDestroy_func(nullptr); }), "PROBLEM: wordIterDestroy: null\n");
}

// textFieldtokP keeps empty fields ("a", "", "b"), while textStrtokP drops them. Each token costs
// one counted allocation.
TEST_F(WordTest, TokensIntoTexta) {
  char s[] = "a;;b";
  int before = hlr_allocCnt;
  Texta t = textFieldtokP(s, ";");
  EXPECT_EQ(wordsOf(t), (Words{"a", "", "b"}));
  EXPECT_EQ(hlr_allocCnt, before + 3);  // the three strings; the Texta is an array
  textDestroy(t);
  t = textStrtokP(s, ";");
  EXPECT_EQ(wordsOf(t), (Words{"a", "b"}));
  textDestroy(t);
  EXPECT_STREQ(s, "a;;b");  // the P forms work on a copy

  // textStrtok cuts the caller's buffer in place, so afterwards s ends at the first separator and
  // reads "a".
  t = textStrtok(s, ";");
  EXPECT_EQ(wordsOf(t), (Words{"a", "b"}));
  EXPECT_STREQ(s, "a");  // cut in place
  textDestroy(t);
  EXPECT_EQ(captureErr([] { EXPECT_EQ(textFieldtokP(nullptr, ";"), nullptr); }),
            "PROBLEM: textFieldtokP: NULL string\n");
}

// Sets the line, then calls next until it returns null, collecting each token. next is either
// wordGet or wordGetF.
Words allTokens(const char *line, const char *separators, char *(*next)()) {
  Words tokens;
  wordSet(line, separators);
  for (char *t = next(); t; t = next()) tokens.push_back(t);
  return tokens;
}

// wordGet alternates between words and the separator runs between them. A double-quoted span keeps
// its separators inside one word, quotes stay in the token, and an unclosed quote runs to the end
// of the line.
TEST_F(WordTest, WordGetAlternatesWordsAndSeparatorRuns) {
  struct Case {
    const char *line;
    Words tokens;
  } cases[] = {
      {"ab  \"c d\" e", {"ab", "  ", "\"c d\"", " ", "e"}},
      {"  lead", {"  ", "lead"}},
      {"trail\\", {"trail\\"}},
      {"a\\\"b c", {"a\\\"b", " ", "c"}},            // an escaped quote opens nothing
      {"x\\\\y", {"x\\\\y"}},                        // an escaped backslash stays doubled
      {"say\"a b\"c d", {"say\"a b\"c", " ", "d"}},  // quotes inside a word
      {"\"open quote", {"\"open quote"}},
      {"", {}},
      {"   ", {"   "}},
  };
  for (const Case &c : cases) EXPECT_EQ(allTokens(c.line, " \t", wordGet), c.tokens) << c.line;

  // wordGetF returns the same words without the separator runs.
  EXPECT_EQ(allTokens("ab  \"c d\" e", " \t", wordGetF), (Words{"ab", "\"c d\"", "e"}));
  // The loop in allTokens has used up the line, so a further wordGet without a new wordSet returns
  // null with a message.
  EXPECT_EQ(captureErr([] { EXPECT_EQ(wordGet(), nullptr); }),
            "PROBLEM: wordGet: no line to get from; use wordSet() first\n");
}

// Words of 3000 and 2000 characters still come back whole, separated by their single space.
TEST_F(WordTest, WordGetHandlesLinesLongerThanItsBuffers) {
  std::string line = std::string(3000, 'a') + " " + std::string(2000, 'b');
  EXPECT_EQ(allTokens(line.c_str(), " ", wordGet),
            (Words{std::string(3000, 'a'), " ", std::string(2000, 'b')}));
}

}  // namespace
