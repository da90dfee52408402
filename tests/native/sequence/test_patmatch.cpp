/*
 * Checks pm_match, which returns 1 when a whole text matches a pattern and 0 otherwise. Here '*'
 * takes any run of characters, '?' takes exactly one, and other characters match only themselves,
 * case included. The empty text is matched by the empty pattern but not by a lone '*'. A null
 * argument gives 0 and a message.
 */
#include "support/capture.h"

namespace {

struct Case {
  const char *pattern, *text;
  int expected;
};

TEST(PatmatchTest, MatchesWildcards) {
  const Case cases[] = {
      {"a*c", "abc", 1},     {"a*c", "ac", 1},      {"a*c", "abd", 0},    {"*b*", "abc", 1},
      {"a?c", "abc", 1},     {"a?c", "abbc", 0},    {"*", "", 0},         {"", "", 1},
      {"", "a", 0},          {"abc", "abc", 1},     {"abc", "abcd", 0},   {"a**c", "abbbc", 1},
      {"*x*y*", "axbyc", 1}, {"*y*x*", "axbyc", 0}, {"a*b*a", "aba", 1},  {"a*b*a", "aa", 0},
      {"ab*ba", "aba", 0},   {"*ab*ab", "abab", 1}, {"*a?a*", "xaya", 1}, {"a*", "A", 0},
      {"*", "anything", 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(pm_match(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
}

TEST(PatmatchTest, RefusesNull) {
  std::string err = kelvo_test::captureErr([] { EXPECT_EQ(pm_match(nullptr, "a"), 0); });
  EXPECT_NE(err.find("pm_match: null argument"), std::string::npos);
}

}  // namespace
