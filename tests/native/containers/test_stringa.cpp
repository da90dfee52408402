/*
 * Tests the Stringa text type, an array of chars whose count includes the terminating zero, so a
 * proper Stringa has strlen(data) == count - 1, which text() checks after each step. Tests cover
 * copying, appending, insertion, cutting, chopping, termination after writing in place and
 * arguments taken from the text itself. They also cover three formatters: stringPrintf replaces
 * the text, stringAppendf appends, and stringPrintBuf writes into a module buffer and returns it.
 * The formatters predict the output length before formatting. Tables of hard cases and 20000
 * random conversions are compared with vsnprintf, and further tests show how a failed or
 * unsupported prediction is reported without breaking the text.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class StringaTest : public kelvo_test::BalancedTest {
 protected:
  // The module's result buffers (of stringCut and stringPrintBuf) live for
  // the process: made before the balance is taken.
  static void SetUpTestSuite() {
    // stringCut on "ab" and one stringPrintBuf are enough to create both buffers; the Stringa
    // itself is destroyed again.
    Stringa t = stringCreate(4);
    stringCpy(t, "ab");
    stringCut(t, 0, 1);
    stringPrintBuf("%d", 1);
    stringDestroy(t);
  }
  void SetUp() override {
    BalancedTest::SetUp();
    // Created with 0 yet holding count 1 and capacity 1, as the first test checks: room for the
    // terminating zero.
    s = stringCreate(0);
  }
  void TearDown() override {
    stringDestroy(s);
    BalancedTest::TearDown();
  }
  // The text, checked against count: a proper Stringa ends at count - 1.
  std::string text() const {
    EXPECT_GE(s->count, 1);
    EXPECT_EQ(std::strlen(s->data), static_cast<size_t>(s->count - 1));
    return s->data;
  }
  Stringa s = nullptr;
};

// volatile makes every read happen at run time, so the compiler cannot see that the pointer is
// null.
const char *volatile nullText = nullptr;

std::string problem(const std::string &message) { return "PROBLEM: " + message + "\n"; }

TEST_F(StringaTest, CreateGivesAnEmptyText) {
  // count 1 is the terminating zero alone; stringLen reports 0 characters.
  EXPECT_EQ(s->count, 1);
  EXPECT_EQ(s->capacity, 1);
  EXPECT_EQ(s->elementSize, 1);
  EXPECT_EQ(text(), "");
  EXPECT_EQ(stringLen(s), 0);
}

TEST_F(StringaTest, CopyAndAppend) {
  // The cases run in order on the same s, each starting from the text the previous one left:
  // "ncpy" keeps 3 of "abcdef", "ncat past end" stops at the source's end, and INT_MIN is printed
  // in full.
  struct Case {
    const char *name;
    std::function<void()> call;
    const char *expected;
  } cases[] = {
      {"cpy", [&] { EXPECT_EQ(stringCpy(s, "hello"), s->data); }, "hello"},
      {"cat", [&] { stringCat(s, " world"); }, "hello world"},
      {"cat empty", [&] { stringCat(s, ""); }, "hello world"},
      {"ncpy", [&] { stringNCpy(s, "abcdef", 3); }, "abc"},
      {"ncat 2", [&] { stringNCat(s, "xyz", 2); }, "abcxy"},
      {"ncat 0", [&] { stringNCat(s, "xyz", 0); }, "abcxy"},
      {"ncat past end", [&] { stringNCat(s, "q", 10); }, "abcxyq"},
      {"cat int", [&] { stringCatInt(s, INT_MIN); }, "abcxyq-2147483648"},
      {"cat char", [&] { stringCatChar(s, '!'); }, "abcxyq-2147483648!"},
      {"clear", [&] { stringClear(s); }, ""},
      {"cat char to empty", [&] { stringCatChar(s, 'z'); }, "z"},
  };
  for (const Case &c : cases) {
    c.call();
    EXPECT_EQ(text(), c.expected) << c.name;
  }
}

TEST_F(StringaTest, UnterminatedTextsAreRefused) {
  stringCpy(s, "ab");
  // count stays 3 while the zero at index 2 is gone; each call below finds no zero at i = 2 and
  // refuses with a message.
  s->data[2] = 'c';  // the terminating zero overwritten in place
  EXPECT_EQ(captureErr([&] { stringCat(s, "x"); }),
            problem("stringCat: s1 is not null-terminated (i=2)"));
  EXPECT_EQ(captureErr([&] { stringNCat(s, "x", 1); }),
            problem("stringNCat: s1 is not null-terminated (i=2)"));
  EXPECT_EQ(captureErr([&] { stringCut(s, 0, 1); }), problem("stringCut: not a proper Stringa"));
  // The refused stringCut leaves count as it was.
  EXPECT_EQ(s->count, 3);
  EXPECT_EQ(captureErr([&] { stringTerminateI(s, 7); }), problem("stringTerminateI: s='abc', i=7"));
}

TEST_F(StringaTest, InsertBeforeAPosition) {
  // Positions 0 to 3 are valid on "abc", 3 appending at the end. The refused ones report k, which
  // in all three equals count - pos with count 4: 4 gives 0, 5 gives -1 and -1 gives 5.
  struct Case {
    int pos;
    const char *expected, *message;
  } cases[] = {
      {0, "xabc", nullptr},
      {3, "abcx", nullptr},
      {1, "axbc", nullptr},
      {4, "abc", "stringInsert: k=0"},
      {5, "abc", "stringInsert: k=-1"},
      {-1, "abc", "stringInsert: k=5"},
  };
  for (const Case &c : cases) {
    stringCpy(s, "abc");
    std::string printed = captureErr([&] { stringInsert(s, c.pos, "x"); });
    EXPECT_EQ(text(), c.expected) << c.pos;
    EXPECT_EQ(printed, c.message ? problem(c.message) : "") << c.pos;
  }
  // An empty insert leaves the text alone.
  stringInsert(s, 1, "");
  EXPECT_EQ(text(), "abc");
}

TEST_F(StringaTest, CutRemovesAndReturnsARange) {
  // Cuts on "abcdef": a length of -1, or one reaching past the end, takes everything from start
  // on. Start 6, at the end, returns null without a message; a negative start is refused with one.
  // The returned text is the removed range.
  struct Case {
    int start, length;
    const char *cut, *left, *message;
  } cases[] = {
      {1, 2, "bc", "adef", nullptr},
      {4, -1, "ef", "abcd", nullptr},
      {4, 10, "ef", "abcd", nullptr},
      {0, 6, "abcdef", "", nullptr},
      {2, 0, "", "abcdef", nullptr},
      {6, 1, nullptr, "abcdef", nullptr},
      {-1, 2, nullptr, "abcdef", "stringCut: start=-1 < 0"},
  };
  for (const Case &c : cases) {
    stringCpy(s, "abcdef");
    char *cut = nullptr;
    std::string printed = captureErr([&] { cut = stringCut(s, c.start, c.length); });
    if (c.cut)
      EXPECT_STREQ(cut, c.cut) << c.start;
    else
      EXPECT_EQ(cut, nullptr) << c.start;
    EXPECT_EQ(text(), c.left) << c.start;
    EXPECT_EQ(printed, c.message ? problem(c.message) : "") << c.start;
  }
}

TEST_F(StringaTest, ChopAndTruncate) {
  // Each case starts from "abcd". stringChop removes k characters from the end, emptying the text
  // once k reaches the length. stringTerminateI ends the text at i, valid from 0 to 4 here; 5,
  // which is count, and -1 are refused. stringTerminateP turns the pointer into an index, so data
  // + 9 is reported as i=9.
  struct Case {
    const char *name;
    std::function<void()> call;
    const char *expected, *message;
  } cases[] = {
      {"chop 2", [&] { stringChop(s, 2); }, "ab", nullptr},
      {"chop all", [&] { stringChop(s, 4); }, "", nullptr},
      {"chop past", [&] { stringChop(s, 10); }, "", nullptr},
      {"chop negative", [&] { stringChop(s, -1); }, "abcd", "stringChop: k=-1 < 0"},
      {"at 0", [&] { stringTerminateI(s, 0); }, "", nullptr},
      {"at 2", [&] { stringTerminateI(s, 2); }, "ab", nullptr},
      {"at count", [&] { stringTerminateI(s, 5); }, "abcd", "stringTerminateI: s='abcd', i=5"},
      {"at -1", [&] { stringTerminateI(s, -1); }, "abcd", "stringTerminateI: s='abcd', i=-1"},
      {"pointer", [&] { stringTerminateP(s, s->data + 3); }, "abc", nullptr},
      {"pointer out", [&] { stringTerminateP(s, s->data + 9); }, "abcd",
       "stringTerminateI: s='abcd', i=9"},
  };
  for (const Case &c : cases) {
    stringCpy(s, "abcd");
    EXPECT_EQ(captureErr(c.call), c.message ? problem(c.message) : "") << c.name;
    EXPECT_EQ(text(), c.expected) << c.name;
  }
}

TEST_F(StringaTest, TerminateAndAdjustAfterWritingInPlace) {
  // A plain char array: arrayPush adds bytes without a terminating zero, so "xy" has count 2 until
  // stringTerminate appends one and count becomes 3.
  Stringa bytes = arrayCreate(1, char);
  for (char c : std::string("xy")) arrayPush(bytes, c, char);
  stringTerminate(bytes);
  EXPECT_STREQ(bytes->data, "xy");
  EXPECT_EQ(bytes->count, 3);
  // A second stringTerminate finds the zero already there and leaves count at 3.
  EXPECT_EQ(captureErr([&] { stringTerminate(bytes); }),
            problem("stringTerminate: already terminated"));
  EXPECT_EQ(bytes->count, 3);
  EXPECT_EQ(captureErr([&] { stringTerminate(nullptr); }), problem("stringTerminate: null input"));
  stringDestroy(bytes);

  uArray(s, 9);  // count 10
  std::memcpy(s->data, "xy", 3);
  // stringAdjust sets count from strlen: "xy" gives 3, down from 10.
  stringAdjust(s);
  EXPECT_EQ(s->count, 3);
  EXPECT_EQ(text(), "xy");

  // Seven bytes written past count give strlen 6 while count knows of 2, so stringAdjust refuses
  // and count stays 3.
  std::memcpy(s->data, "abcdef", 7);  // longer than count knows of
  EXPECT_EQ(captureErr([&] { stringAdjust(s); }),
            problem("stringAdjust: memory allocation error? actual string length is 6, but array "
                    "knows only about 2 chars"));
  EXPECT_EQ(s->count, 3);
  s->count = 0;
  // With count 0, stringAdjust leaves an empty, proper text.
  stringAdjust(s);
  EXPECT_EQ(text(), "");
  EXPECT_EQ(captureErr([&] { stringAdjust(nullptr); }), problem("stringAdjust: null"));
}

TEST_F(StringaTest, OwnTextAsArgument) {
  stringCpy(s, "abc");
  stringCat(s, s->data);  // grows: the source moves with the storage
  EXPECT_EQ(text(), "abcabc");
  // Two characters from index 1 of "abcabc": "bc".
  stringNCat(s, s->data + 1, 2);
  EXPECT_EQ(text(), "abcabcbc");
  // Inserts the whole old text "abcabcbc" after its first character: "a" + "abcabcbc" + "bcabcbc".
  stringInsert(s, 1, s->data);
  EXPECT_EQ(text(), "aabcabcbcbcabcbc");
  // Index 13 of the 16-character text starts "cbc"; the copy source lies inside the destination.
  stringCpy(s, s->data + 13);
  EXPECT_EQ(text(), "cbc");
  // Only two characters remain after index 1 of "cbc", so copying at most 5 gives "bc".
  stringNCpy(s, s->data + 1, 5);
  EXPECT_EQ(text(), "bc");
  // Both arguments are the text being appended to; the return is the 7 characters appended.
  EXPECT_EQ(stringAppendf(s, "<%s|%s>", s->data, s->data), 7);
  EXPECT_EQ(text(), "bc<bc|bc>");
  // data + 1 is "c<bc|bc>", and %.4s keeps "c<bc", giving "[c<bc]", 6 characters.
  EXPECT_EQ(stringPrintf(s, "[%.4s]", s->data + 1), 6);
  EXPECT_EQ(text(), "[c<bc]");
  stringCpy(s, "%s!");
  // The format "%s!" is s's own data; 2 characters, "x!", are appended.
  EXPECT_EQ(stringAppendf(s, s->data, "x"), 2);  // the format itself from s
  EXPECT_EQ(text(), "%s!x!");
  char *buffered = stringPrintBuf("%s", "one");
  // stringPrintBuf's previous result is read while the same function writes its next one.
  EXPECT_STREQ(stringPrintBuf("%s+%s", buffered, buffered), "one+one");
}

TEST_F(StringaTest, EndsWith) {
  // An empty suffix matches any text, the empty one too; a null text gives 0.
  struct Case {
    const char *str, *suffix;
    int expected;
  } cases[] = {{"file.txt", ".txt", 1}, {"txt", ".txt", 0}, {"abc", "", 1},  {"", "", 1},
               {"abc", "abc", 1},       {"abc", "xbc", 0},  {nullptr, "", 0}};
  for (const Case &c : cases)
    EXPECT_EQ(strEndsWith(c.str, c.suffix), c.expected) << s0f(c.str) << " " << c.suffix;
}

TEST_F(StringaTest, PrintfReplacesAppendfAppends) {
  // stringPrintf and stringAppendf return the number of characters written by this call, not the
  // text's length.
  EXPECT_EQ(stringPrintf(s, "%s-%d", "ab", 42), 5);
  EXPECT_EQ(text(), "ab-42");
  EXPECT_EQ(stringAppendf(s, "%c", 'z'), 1);
  EXPECT_EQ(text(), "ab-42z");
  EXPECT_EQ(stringAppendf(s, "%s", ""), 0);
  EXPECT_EQ(stringPrintf(s, "%s", "x"), 1);
  EXPECT_EQ(text(), "x");
  // stringPrintBuf returns its result directly, with no Stringa to manage.
  EXPECT_STREQ(stringPrintBuf("%d/%d", 3, 4), "3/4");
  EXPECT_STREQ(stringPrintBuf("%s", "again"), "again");
}

std::string reference(const char *format, ...) KELVO_PRINTF(1, 2);
// Formats with vsnprintf into 4096 bytes, giving the expected text for every case below.
std::string reference(const char *format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[4096];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Each case formats the same arguments with the three formatters and with
// snprintf; all must agree and the formatters must not fail.
struct FormatCase {
  // name is the stringized argument list, shown with a failure.
  const char *name;
  std::function<int(Stringa)> print, append;
  std::function<char *()> buffer;
  std::string expected;
};

// Builds a FormatCase from one argument list: the list as text, three lambdas calling each
// formatter with copies of the arguments, and the expected text from reference.
#define FORMAT_CASE(...)                                                      \
  FormatCase {                                                                \
#__VA_ARGS__, [=](Stringa t) { return stringPrintf(t, __VA_ARGS__); }, [= \
    ](Stringa t) { return stringAppendf(t, __VA_ARGS__); }, [=                \
    ] { return stringPrintBuf(__VA_ARGS__); }, reference(__VA_ARGS__)         \
  }

TEST_F(StringaTest, FormattedLengthsAreNeverUnderestimated) {
  const char *null = nullText;  // hidden from the compiler's null-argument check
  const char *longText = "a text of some forty characters or more..";
  // The cases reach for the longest output each conversion can give. They include extreme integers
  // in every length, wide fields and precisions from stars (negative ones too), null strings, the
  // largest doubles and long doubles in %e, %g and %a, infinity, NaN and pointers.
  FormatCase cases[] = {
      FORMAT_CASE("%-30s|", "left"),
      FORMAT_CASE("%30s|", "right"),
      FORMAT_CASE("%5c|%-5c|", 'a', 'b'),
      FORMAT_CASE("%llo", ULLONG_MAX),
      FORMAT_CASE("%#llo", ULLONG_MAX),
      FORMAT_CASE("%lld %llu", LLONG_MIN, ULLONG_MAX),
      FORMAT_CASE("%#lx %lo", ULONG_MAX, ULONG_MAX),
      FORMAT_CASE("%jd %zu %td", INTMAX_MIN, SIZE_MAX, PTRDIFF_MIN),
      FORMAT_CASE("%hd %hhu", (short)-32768, (unsigned char)255),
      FORMAT_CASE("%+.30d|% d", INT_MIN, 5),
      FORMAT_CASE("%#.30x", 0xabcdu),
      FORMAT_CASE("%*d", 30, 7),
      FORMAT_CASE("%-*d|", 30, 7),
      FORMAT_CASE("%*d|", -30, 7),
      FORMAT_CASE("%*.*f", 30, 2, 1.5),
      FORMAT_CASE("%.*s|", 3, "abcdef"),
      FORMAT_CASE("%.*s|", -1, "abcdef"),
      FORMAT_CASE("%*.3s|", 12, "abcdef"),
      FORMAT_CASE("%.3s", longText),
      FORMAT_CASE("%s", null),
      FORMAT_CASE("%.3s|%.10s", null, null),
      FORMAT_CASE("%e %E", -DBL_MAX, DBL_MIN),
      FORMAT_CASE("%.17g %G", -DBL_MAX, -DBL_MIN),
      FORMAT_CASE("%#g", 1e300),
      FORMAT_CASE("%a %A", -DBL_MAX, DBL_MIN),
      FORMAT_CASE("%La", -LDBL_MAX),
      FORMAT_CASE("%Le %Lg", -LDBL_MAX, LDBL_MIN),
      FORMAT_CASE("%f", 1e12),
      FORMAT_CASE("%.40f", 1.0 / 3),
      FORMAT_CASE("%f %f", -HUGE_VAL, NAN),
      FORMAT_CASE("%p %p", static_cast<void *>(nullptr), static_cast<const void *>(longText)),
      FORMAT_CASE("100%% of %d%%", 5),
      FORMAT_CASE("%s%s%s", "", "", ""),
      FORMAT_CASE("no conversions"),
  };
  for (const FormatCase &c : cases) {
    std::string printed = captureErr([&] {
      // Each formatter returns the length of its own output, so stringAppendf returns the expected
      // length without counting "pre:".
      EXPECT_EQ(c.print(s), static_cast<int>(c.expected.size())) << c.name;
      EXPECT_EQ(text(), c.expected) << c.name;
      stringCpy(s, "pre:");
      EXPECT_EQ(c.append(s), static_cast<int>(c.expected.size())) << c.name;
      EXPECT_EQ(text(), "pre:" + c.expected) << c.name;
      EXPECT_EQ(c.buffer(), c.expected) << c.name;
    });
    // Nothing may be printed to standard error by any of the three.
    EXPECT_EQ(printed, "") << c.name;
  }
}

// Random single conversions (flags, widths, precisions, stars, length
// modifiers) formatted with stringPrintf and with snprintf must agree.
class RandomConversion {
 public:
  explicit RandomConversion(Stringa target) : s(target) {}

  void run(int rounds) {
    for (int i = 0; i < rounds; i++) one();
  }

 private:
  Stringa s;
  // A fixed seed, so every run formats the same sequence.
  std::mt19937_64 random{2024};

  // A number from 0 to n - 1.
  int below(int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); }
  bool coin() { return random() & 1; }

  // Each allowed flag is added with chance 1 in 4, so a flag set may be empty.
  std::string flags(const char *allowed) {
    std::string f;
    for (const char *c = allowed; *c; c++)
      if (below(4) == 0) f += *c;
    return f;
  }

  // Width and precision, as digits or as stars whose values go in stars[].
  std::string sizes(std::vector<int> &stars, bool withPrecision) {
    // The width is left out, a star whose value from -40 to 40 goes in stars (negative meaning
    // left alignment in C), or digits 0 to 40. The precision is left out, a star from -10 to 40
    // (negative counting as none), digits, or a bare '.' meaning 0.
    std::string spec;
    if (coin()) {
      if (coin()) {
        spec += '*';
        stars.push_back(below(81) - 40);
      } else {
        spec += std::to_string(below(41));
      }
    }
    if (withPrecision && coin()) {
      spec += '.';
      if (coin()) {
        spec += '*';
        stars.push_back(below(51) - 10);
      } else if (coin()) {
        spec += std::to_string(below(41));
      }
    }
    return spec;
  }

  // Formats value with snprintf and stringPrintf, passing star values first in the order of the
  // stars; the text, the return value and an empty standard error must all agree.
  template <typename T>
  void check(const std::string &format, const std::vector<int> &stars, T value) {
    char expected[4096];
    int got = -1;
    const char *f = format.c_str();
    std::string printed = captureErr([&] {
      if (stars.empty()) {
        std::snprintf(expected, sizeof expected, f, value);
        got = stringPrintf(s, f, value);
      } else if (stars.size() == 1) {
        std::snprintf(expected, sizeof expected, f, stars[0], value);
        got = stringPrintf(s, f, stars[0], value);
      } else {
        std::snprintf(expected, sizeof expected, f, stars[0], stars[1], value);
        got = stringPrintf(s, f, stars[0], stars[1], value);
      }
    });
    EXPECT_EQ(printed, "") << format;
    EXPECT_STREQ(s->data, expected) << format;
    EXPECT_EQ(got, static_cast<int>(std::strlen(expected))) << format;
  }

  void one() {
    static const char *const texts[] = {"", "x", "some words",
                                        "a longer text of forty-odd characters"};
    std::vector<int> stars;
    // "<%" and the closing ">" make padding on either side part of the compared text.
    std::string format = "<%";
    switch (below(6)) {
      case 0: {  // signed integers
        const char *modifiers[] = {"", "hh", "h", "l", "ll", "j", "z", "t"};
        int m = below(8);
        format += flags("-+ 0") + sizes(stars, true) + modifiers[m] + (coin() ? "d>" : "i>");
        // A random 64-bit value shifted right by 0 to 63 bits, so small and large values are both
        // common.
        int64_t v = static_cast<int64_t>(random()) >> below(64);
        // The first three modifiers, none, hh and h, take an int argument; the rest get long long.
        if (m <= 2)
          check(format, stars, static_cast<int>(v));
        else
          check(format, stars, static_cast<long long>(v));
        break;
      }
      case 1: {  // unsigned integers
        const char *modifiers[] = {"", "h", "l", "ll", "j", "z"};
        int m = below(6);
        format += flags("-#0") + sizes(stars, true) + modifiers[m] + "ouxX"[below(4)] + ">";
        uint64_t v = random() >> below(64);
        if (m <= 1)
          check(format, stars, static_cast<unsigned>(v));
        else
          check(format, stars, static_cast<unsigned long long>(v));
        break;
      }
      case 2: {  // floating point; %f only for values it can print within its estimate
        char conversion = "eEfFgGaA"[below(8)];
        format += flags("-+ #0") + sizes(stars, true) + conversion + ">";
        // 53 random bits times a power of two from 2^-100 to 2^99, with a random sign.
        double v =
            std::ldexp(static_cast<double>(random() >> 11), below(200) - 100) * (coin() ? 1 : -1);
        // fmod keeps %f values under 1e9 in size.
        if (conversion == 'f' || conversion == 'F') v = std::fmod(v, 1e9);
        // One round in ten uses infinity or NaN instead.
        if (below(10) == 0) v = coin() ? HUGE_VAL : NAN;
        check(format, stars, v);
        break;
      }
      case 3:
        format += flags("-") + sizes(stars, true) + "s>";
        check(format, stars, texts[below(4)]);
        break;
      case 4:
        format += flags("-") + sizes(stars, false) + "c>";
        check(format, stars, 'a' + below(26));
        break;
      default:
        format += flags("-") + sizes(stars, false) + "p>";
        // A null pointer one time in three, otherwise this object's address.
        check(format, stars, below(3) == 0 ? nullptr : static_cast<const void *>(this));
    }
  }
};

TEST_F(StringaTest, RandomConversionsMatchSnprintf) { RandomConversion(s).run(20000); }

TEST_F(StringaTest, FailedFormattingLeavesAConsistentText) {
  // 1e13 prints with %f as "10000000000000.000000", 21 characters, more than the 18 the message
  // names.
  const double huge = 1e13;
  stringCpy(s, "kept");
  // stringPrintf returns 0 and leaves the text empty.
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(stringPrintf(s, "%f", huge), 0); }),
            problem("stringPrintf(): result length prediction failed. Memory corrupted. Abort for "
                    "safety. Possible cause: %f specified and printed representation of numeric "
                    "value requires more then deflength = 18 bytes. Possible fix: use %g as "
                    "format string."));
  EXPECT_EQ(text(), "");
  stringCpy(s, "kept");
  // stringAppendf returns 0 and leaves "kept" as it was.
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(stringAppendf(s, "%f", 1e30), 0); }),
            problem("stringAppendf(): oops"));
  EXPECT_EQ(text(), "kept");
  // stringPrintBuf returns an empty text.
  EXPECT_EQ(captureErr([&] { EXPECT_STREQ(stringPrintBuf("%f", huge), ""); }),
            problem("stringPrintBuf(): oops"));
  // %g prints 1e13 as "1e+13", 5 characters.
  EXPECT_EQ(stringPrintf(s, "%g", huge), 5);

  // formats the predictor does not handle; given as variables to keep the
  // compiler's format checks quiet
  const char *wideString = "%S", *wideStringL = "%ls", *wideChar = "%C", *wideCharL = "%lc",
             *threeStars = "%*.*.*d";
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { stringPrintf(s, wideString, L"w"); },
       "stringPrintf(): wide character strings not handled"},
      {[&] { stringPrintf(s, wideStringL, L"w"); },
       "stringPrintf(): wide character strings not handled"},
      {[&] { stringPrintf(s, wideChar, L'w'); }, "stringPrintf(): wide characters not handled"},
      {[&] { stringAppendf(s, wideCharL, L'w'); }, "stringPrintf(): wide characters not handled"},
      {[&] { stringPrintf(s, threeStars, 1, 2, 3, 4); },
       "stringPrintf(): cannot handle format string %*.*.*d"},
  };
  for (const Case &c : cases) {
    stringCpy(s, "kept");
    EXPECT_EQ(captureErr(c.call), problem(c.message));
    // The text stays proper after each refusal.
    EXPECT_GE(s->count, 1);
    EXPECT_EQ(std::strlen(s->data), static_cast<size_t>(s->count - 1));
  }

  const char *positional = "%1$s";
  std::string printed;
  printed = captureErr([&] { stringPrintf(s, positional, "ab"); });
  // A positional conversion only draws a warning; the text is formatted anyway.
  EXPECT_EQ(printed, "WARNING: stringPrintf(): argument position manipulation not supported\n");
  EXPECT_EQ(text(), "ab");
}

// A format that ends inside a conversion is printed within the reserved room.
TEST_F(StringaTest, TruncatedConversionStaysInsideTheText) {
  // Each format ends right after a % and perhaps some flags or digits.
  const char *formats[] = {"abc%5", "abc%", "%-", "x%.", "%l"};
  for (const char *format : formats) {
    captureErr([&] { stringPrintf(s, format); });
    // Only the text's own rule is checked; what the text holds is left open.
    EXPECT_EQ(std::strlen(s->data), static_cast<size_t>(s->count - 1)) << format;
  }
}

}  // namespace
