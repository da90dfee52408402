/*
 * Tests the key-value file reader. Each test gets a fresh Properties object from pty_create,
 * destroyed in TearDown, and load() writes text to a scratch file and passes its path to pty_load.
 * Lookups go through pty_getProperty, and the pairs array is inspected directly for count and
 * order.
 */
#include <cstdio>
#include <string>

#include "support/capture.h"
#include "support/isolation.h"

using kelvo_test::captureErr;

namespace {

class PropertiesTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    props = pty_create();
  }
  void TearDown() override {
    pty_destroy(props);
    BalancedTest::TearDown();
  }
  void load(const std::string &text) {
    pty_load(props, dir.write("test.properties", text).c_str());
  }
  kelvo_test::ScratchDir dir;
  Properties props = nullptr;
};

TEST_F(PropertiesTest, SeparatorsAndFirstValueWins) {
  // A key ends at '=', ':' or blanks, and only the first separator counts, so later '=' and ':'
  // stay in the value. The trailing CR is dropped, the first value for a key wins ("a 3" is
  // ignored), and a line with only a key adds nothing. That leaves 6 pairs.
  load(
      "a=1\nb: 2\na 3\nkey = value\n\nurl=http://x:8080/a=b c\ntabbed\tkey x\njustakey\n"
      "blanks   x y\r\n");
  struct {
    const char *key, *value;
  } cases[] = {
      {"a", "1"},           {"b", "2"},     {"key", "value"},     {"url", "http://x:8080/a=b c"},
      {"blanks", "x y"},    {"c", nullptr}, {"tabbed\tkey", "x"},  // a tab is no separator
      {"justakey", nullptr}};
  for (const auto &c : cases) {
    const char *value = pty_getProperty(props, c.key);
    if (c.value)
      EXPECT_STREQ(value, c.value) << c.key;
    else
      EXPECT_EQ(value, nullptr) << c.key;
  }
  EXPECT_EQ(arrayMax(props->pairs), 6);
}

TEST_F(PropertiesTest, LaterFilesAddOnlyNewKeys) {
  load("b=1\nd=4\n");
  // Only a and c are new here. b keeps 1 from the first file, and the second c is ignored like any
  // repeated key.
  load("a=0\nb=2\nc=3\nc=9\nb=8\n");
  const char *keys[] = {"a", "b", "c", "d"}, *values[] = {"0", "1", "3", "4"};
  ASSERT_EQ(arrayMax(props->pairs), 4);
  for (int i = 0; i < 4; ++i) {
    // The pairs are stored in key order (a, b, c, d), not in the order they were loaded.
    EXPECT_STREQ(arru(props->pairs, i, Property).key, keys[i]);
    EXPECT_STREQ(pty_getProperty(props, keys[i]), values[i]);
  }
}

TEST_F(PropertiesTest, CheckedLookupOfAMissingKeyFails) {
  load("a=1\n");
  EXPECT_STREQ(pty_getPropertyChecked(props, "a"), "1");
  // The checked lookup reports a missing key and returns null.
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(pty_getPropertyChecked(props, "c"), nullptr); }),
            "PROBLEM: Could not read property 'c' from Properties.\n");
}

TEST_F(PropertiesTest, UnreadableFileIsReportedAndAddsNothing) {
  // A path in a directory that does not exist cannot be opened; the message must name the path.
  std::string err = captureErr([&] { pty_load(props, "/nonexistent/dir/x.properties"); });
  EXPECT_EQ(err.rfind("PROBLEM: ", 0), 0u) << err;
  EXPECT_NE(err.find("/nonexistent/dir/x.properties"), std::string::npos) << err;
  EXPECT_EQ(arrayMax(props->pairs), 0);
  warnReset();
}

}  // namespace
