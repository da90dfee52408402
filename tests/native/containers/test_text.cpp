/*
 * Tests text helpers: in-place edits of C strings, the growable Stringa string whose count must
 * follow its text, and the Texta array of strings. Cases that modify text copy each literal into a
 * std::string and pass &s[0], because the functions write into the buffer; the result is read back
 * with c_str(). Most tests are tables of cases run in a loop, with the input streamed into each
 * failure message. captureErr checks the PROBLEM messages printed for bad arguments.
 */
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class TextTest : public kelvo_test::BalancedTest {};

using Lines = std::vector<std::string>;

// Null items become "<null>" because a std::string cannot be built from a null pointer.
Lines linesOf(Texta t) {
  Lines lines;
  for (int i = 0; i < t->count; i++) lines.push_back(textItem(t, i) ? textItem(t, i) : "<null>");
  return lines;
}

// textAdd accepts null items and keeps them as null, which several tests rely on.
Texta textOf(const std::vector<const char *> &items) {
  Texta t = textCreate(2);
  for (const char *s : items) textAdd(t, s);
  return t;
}

TEST_F(TextTest, CaseMappingAndCaseInsensitiveSearch) {
  char s[] = "Mixed 123 Case";
  // Both functions change s in place and return it; digits and spaces pass through unchanged.
  EXPECT_STREQ(toupperStr(s), "MIXED 123 CASE");
  EXPECT_STREQ(tolowerStr(s), "mixed 123 case");

  struct Case {
    const char *s, *t;
    int offset;  // -1: not found
  } cases[] = {
      {"Hello World", "WORLD", 6}, {"Hello World", "", 0}, {"", "a", -1},    {"abAB", "ab", 0},
      {"xxAbC", "abc", 2},         {"abc", "abcd", -1},    {"aab", "AB", 1},
  };
  // An empty needle matches at offset 0, and a needle longer than the text is never found.
  for (const Case &c : cases) {
    const char *hit = strCaseStr(c.s, c.t);
    EXPECT_EQ(hit ? hit - c.s : -1, c.offset) << c.s << " / " << c.t;
  }
}

TEST_F(TextTest, StrReplaceOwnsItsCopy) {
  char *var = nullptr;
  strReplace(&var, "first");
  EXPECT_STREQ(var, "first");
  // strReplace must take its copy before it releases the old value, or var + 2 would point into
  // freed memory.
  strReplace(&var, var + 2);  // the new value lies inside the old one
  EXPECT_STREQ(var, "rst");
  strReplace(&var, nullptr);
  EXPECT_EQ(var, nullptr);
  EXPECT_EQ(captureErr([] { strReplace(nullptr, "x"); }), "PROBLEM: strReplace: NULL\n");
}

TEST_F(TextTest, StrCopySubstr) {
  struct Case {
    const char *s;
    const char *copied;
    const char *rest;  // null: no close found
  } cases[] = {
      {"x[ab]y", "ab", "y"},        {"x[ab", "", nullptr},  {"[]", "", ""},
      {"no brackets", "", nullptr}, {"]a[b]c]", "b", "c]"},
  };
  Stringa out = stringCreate(4);
  for (const Case &c : cases) {
    // out is reset to "old" so each case shows that strCopySubstr empties it even when no close
    // bracket is found.
    stringCpy(out, "old");
    char *rest = strCopySubstr(c.s, '[', ']', out);
    EXPECT_STREQ(out->data, c.copied) << c.s;
    if (c.rest)
      EXPECT_STREQ(rest, c.rest) << c.s;
    else
      EXPECT_EQ(rest, nullptr) << c.s;
  }
  stringDestroy(out);
}

// Each character of from is replaced by the character of to at the same position, or deleted where
// to is shorter; the return value counts matches. In "a-b_c", '-' becomes '.' and '_' is removed,
// giving "a.bc" with 2 matches.
TEST_F(TextTest, TranslateReplacesOrDeletesAndKeepsStringaCount) {
  struct Case {
    const char *s, *from, *to, *result;
    int found;
  } cases[] = {
      {"a-b_c", "-_", ".", "a.bc", 2},
      {"abc", "xyz", "XYZ", "abc", 0},
      {"banana", "an", "AN", "bANANA", 5},
      {"aaa", "a", "", "", 3},
  };
  for (const Case &c : cases) {
    std::string s = c.s;
    EXPECT_EQ(strTranslate(&s[0], c.from, c.to), c.found) << c.s;
    EXPECT_STREQ(s.c_str(), c.result) << c.s;
  }
  Stringa s = stringCreate(8);
  stringCpy(s, "a-b_c");
  EXPECT_EQ(stringTranslate(s, "-_", "."), 2);
  EXPECT_STREQ(s->data, "a.bc");
  // count is the text length plus the terminating byte: "a.bc" gives 5.
  EXPECT_EQ(s->count, 5);
  stringDestroy(s);
}

// strTrim returns the remaining length; a null set leaves that side alone, and a null string
// returns 0.
TEST_F(TextTest, TrimRemovesTrailingThenLeading) {
  struct Case {
    const char *s, *left, *right, *result;
  } cases[] = {
      {"  abc;; ", " ", " ;", "abc"}, {"  abc  ", nullptr, nullptr, "  abc  "},
      {";;;", ";", ";", ""},          {"xxaxx", "x", nullptr, "axx"},
      {"xxaxx", nullptr, "x", "xxa"}, {"", " ", " ", ""},
  };
  for (const Case &c : cases) {
    std::string s = c.s;
    EXPECT_EQ(strTrim(&s[0], c.left, c.right), static_cast<int>(strlen(c.result))) << c.s;
    EXPECT_STREQ(s.c_str(), c.result) << c.s;
  }
  EXPECT_EQ(strTrim(nullptr, " ", " "), 0);

  Stringa s = stringCreate(8);
  stringCpy(s, "  abc  ");
  EXPECT_EQ(stringTrim(s, " ", " "), 3);
  EXPECT_EQ(s->count, 4);
  // stringCat appends at count, so stringTrim must have lowered count to 4 for "abc" plus its
  // terminator.
  stringCat(s, "d");  // the count must agree with the text for appending
  EXPECT_STREQ(s->data, "abcd");
  stringDestroy(s);
}

TEST_F(TextTest, ScrambleIsItsOwnInverseAndRefuses0xFF) {
  char s[] = "Secret 1!";
  EXPECT_EQ(strScramble(s), 0);
  EXPECT_STRNE(s, "Secret 1!");
  EXPECT_EQ(strUnscramble(s), 0);
  EXPECT_STREQ(s, "Secret 1!");

  // The literal is split because "\xffcd" would be read as a single hex escape that swallows c and
  // d.
  char bad[] =
      "ab\xff"
      "cd";
  int result = 0;
  EXPECT_EQ(captureErr([&] { result = strScramble(bad); }),
            "PROBLEM: strScramble: cannot scramble 0xFF\n");
  EXPECT_EQ(result, -1);
  // The 0xFF check covers the whole string before any byte is changed, which is why "ab" is still
  // intact.
  EXPECT_STREQ(bad,
               "ab\xff"
               "cd");  // nothing changed, not even the bytes before 0xFF
  EXPECT_EQ(captureErr([&] { strUnscramble(bad); }),
            "PROBLEM: strScramble: cannot scramble 0xFF\n");
}

TEST_F(TextTest, BlankAndEmptyTests) {
  EXPECT_EQ(isBlankStr(""), 1);
  // Space, tab, CR and LF all count as blank, and an empty string is blank too.
  EXPECT_EQ(isBlankStr(" \t\r\n"), 1);
  EXPECT_EQ(isBlankStr("  x "), 0);

  Stringa s = stringCreate(4);
  EXPECT_EQ(isEmptyString(s), 1);
  stringCpy(s, "x");
  EXPECT_EQ(isEmptyString(s), 0);
  stringDestroy(s);
  EXPECT_EQ(captureErr([] { EXPECT_EQ(isEmptyString(nullptr), 0); }),
            "PROBLEM: isEmptyString: NULL or corrupt string\n");
}

// Splits at the first colon only when both sides are non-empty: the colon becomes a terminator, s
// keeps the db part and the returned pointer is the id; otherwise s is unchanged and nullptr is
// returned.
TEST_F(TextTest, DbseqDissect) {
  struct Case {
    const char *s, *db, *id;  // id null: not split, s unchanged
  } cases[] = {
      {"SW:P12345", "SW", "P12345"}, {":abc", ":abc", nullptr}, {"abc:", "abc:", nullptr},
      {"abc", "abc", nullptr},       {"a:b:c", "a", "b:c"},
  };
  for (const Case &c : cases) {
    std::string s = c.s;
    char *id = dbseqDissect(&s[0]);
    EXPECT_STREQ(s.c_str(), c.db) << c.s;
    if (c.id)
      EXPECT_STREQ(id, c.id) << c.s;
    else
      EXPECT_EQ(id, nullptr) << c.s;
  }
}

// Returns 1 only for a name and a non-empty value, with surrounding quotes removed; empty quotes
// or a lone closing quote fail. On failure s1 still gets the name if there is one, and s2 is
// untouched.
TEST_F(TextTest, ColonDissect) {
  struct Case {
    const char *s;
    int result;
    const char *name, *value;  // as left in s1 and s2 (both start as "-")
  } cases[] = {
      {"name:\"abc\"", 1, "name", "abc"},
      {"name:\"\"", 0, "name", "-"},
      {"name:value", 1, "name", "value"},
      {"name:", 0, "name", "-"},
      {":value", 0, "-", "-"},
      {"novalue", 0, "-", "-"},
      {"a:b:c", 1, "a", "b:c"},
      {"name:x\"", 0, "name", "-"},
      {"name:\"a\"", 1, "name", "a"},
  };
  Stringa s1 = stringCreate(4), s2 = stringCreate(4);
  for (const Case &c : cases) {
    stringCpy(s1, "-");
    stringCpy(s2, "-");
    EXPECT_EQ(colonDissect(c.s, s1, s2), c.result) << c.s;
    EXPECT_STREQ(s1->data, c.name) << c.s;
    EXPECT_STREQ(s2->data, c.value) << c.s;
  }
  EXPECT_EQ(captureErr([&] { colonDissect("a:b", s1, nullptr); }),
            "PROBLEM: colonDissect: s1 or s2 missing\n");
  stringDestroy(s1);
  stringDestroy(s2);
}

TEST_F(TextTest, StrFieldKeepsEmptyFields) {
  struct Case {
    const char *s;
    Lines fields;
  } cases[] = {
      {"a,,b", {"a", "", "b"}}, {"a,", {"a", ""}}, {"abc", {"abc"}}, {"", {""}}, {",", {"", ""}},
  };
  for (const Case &c : cases) {
    std::string s = c.s;
    Lines fields;
    // Called like strtok, with the buffer first and nullptr after; unlike strtok it keeps empty
    // fields, so "," yields two empty fields.
    for (char *f = strField(&s[0], ','); f; f = strField(nullptr, ',')) fields.push_back(f);
    EXPECT_EQ(fields, c.fields) << c.s;
    EXPECT_EQ(strField(nullptr, ','), nullptr) << "stays at the end";
  }
}

// The clone holds its own copies: clearing t leaves copy intact, and null items stay null.
// textClone(nullptr) returns nullptr, and textDestroy sets its variable to nullptr.
TEST_F(TextTest, TextaOwnsItsStrings) {
  Texta t = textOf({"x", nullptr, "y"});
  Texta copy = textClone(t);
  textClear(t);
  EXPECT_EQ(t->count, 0);
  EXPECT_EQ(linesOf(copy), (Lines{"x", "<null>", "y"}));
  EXPECT_NE(textItem(copy, 0), nullptr);
  EXPECT_EQ(textClone(nullptr), nullptr);
  textDestroy(t);
  EXPECT_EQ(t, nullptr);
  textDestroyFunc(nullptr);
  textDestroy(copy);
}

TEST_F(TextTest, JoinFind) {
  Stringa out = stringCreate(4);
  Texta t = textOf({"a", "b", "c"});
  // textJoin overwrites out with the items joined by the separator; an empty Texta gives "".
  textJoin(out, ",", t);
  EXPECT_STREQ(out->data, "a,b,c");
  EXPECT_EQ(textFind(t, "c"), 2);
  EXPECT_EQ(textFind(t, "d"), -1);
  textClear(t);
  textJoin(out, ",", t);
  EXPECT_STREQ(out->data, "");
  textDestroy(t);

  t = textOf({nullptr, "a", nullptr, "b"});
  // Null elements are skipped by textFind, while textJoin reports the first one it meets.
  EXPECT_EQ(textFind(t, "b"), 3);  // null elements are passed over
  EXPECT_EQ(captureErr([&] { textJoin(out, ",", t); }), "PROBLEM: textJoin: element 0 is NULL\n");
  EXPECT_STREQ(out->data, "");
  textDestroy(t);
  stringDestroy(out);
}

// Keeps the first occurrence of each string; null items are all kept, so two "<null>" remain.
TEST_F(TextTest, UniqKeepOrder) {
  struct Case {
    std::vector<const char *> items;
    Lines kept;
  } cases[] = {
      {{"b", "a", "b", "c", "a"}, {"b", "a", "c"}},
      {{}, {}},
      {{"x", "x", "x"}, {"x"}},
      {{nullptr, "a", nullptr, "a"}, {"<null>", "a", "<null>"}},
  };
  for (const Case &c : cases) {
    Texta t = textOf(c.items);
    textUniqKeepOrder(t);
    EXPECT_EQ(linesOf(t), c.kept);
    textDestroy(t);
  }
}

// Words longer than the width are cut at the width, a newline forces a break and a trailing one
// adds an empty line, and blanks at a break or at the start are dropped. A break character stays
// at the end of its line, as in "abcde-". With adjustment -5, "aaaa bbbbb" no longer fits the
// first line, while the second line still takes the 9 characters of "bbbbb ccc".
TEST_F(TextTest, FillWrapsText) {
  struct Case {
    int width, adjustment;
    const char *text, *breakChars;
    Lines lines;
  } cases[] = {
      {10, 0, "aaaa bbbbb ccc", nullptr, {"aaaa bbbbb", "ccc"}},
      {10, -5, "aaaa bbbbb ccc", nullptr, {"aaaa", "bbbbb ccc"}},
      {10, 0, "abcdefghijk", nullptr, {"abcdefghij", "k"}},
      {10, 0, "abcde-fghijkl", "-", {"abcde-", "fghijkl"}},
      {10, 0, "ab cd\nabcdefghijklmnop", nullptr, {"ab cd", "abcdefghij", "klmnop"}},
      {10, 0, "", nullptr, {""}},
      {10, 0, "ab\n", nullptr, {"ab", ""}},
      {10, 0, "ab\n\ncd", nullptr, {"ab", "", "cd"}},
      {10, 0, "aaaa   bbbbbbb  ", nullptr, {"aaaa", "bbbbbbb"}},
      {5, 0, "  ab", nullptr, {"ab"}},
      // A leading blank turns breaking at white space off.
      {10, 0, "aaaa bb-cccccc", " -", {"aaaa bb-", "cccccc"}},
      {10, 0, "aaaa bb-cccccc", "-", {"aaaa", "bb-cccccc"}},
      {6, 0, "aaa bbb ccc", " ", {"aaa bb", "b ccc"}},
  };
  for (const Case &c : cases) {
    Texta t = textFillG(c.width, c.adjustment, c.text, c.breakChars);
    EXPECT_EQ(linesOf(t), c.lines) << c.text << " width " << c.width;
    textDestroy(t);
  }
  // Null text is reported and nullptr is returned.
  EXPECT_EQ(captureErr([] { EXPECT_EQ(textFillG(10, 0, nullptr, nullptr), nullptr); }),
            "PROBLEM: textFillG: NULL text\n");
}

}  // namespace
