/*
 * Tests the bounded string copies, hlr_system's exit status and its message switch, the counted
 * allocation and free forms against hlr_allocCnt, the messages for failed allocations, and s0f's
 * handling of null strings.
 */
#include <string>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class HlrTest : public kelvo_test::BalancedTest {};

bool endsWith(const std::string &text, const std::string &tail) {
  // True when tail is the final part of text; when text is shorter than tail, the comparison is
  // skipped.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The size counts the terminator: size 4 copies at most 3 characters, and size 1 leaves only the
// terminator. The return value is the destination buffer.
TEST_F(HlrTest, StrmcpyAlwaysTerminates) {
  struct Case {
    const char *from;
    int size;
    const char *expected;
  } cases[] = {
      {"abcdef", 4, "abc"},
      {"abc", 4, "abc"},
      {"abc", 1, ""},
      {"", 4, ""},
  };
  for (const Case &c : cases) {
    char buffer[8] = "zzzzzzz";
    EXPECT_STREQ(hlr_strmcpyI(buffer, c.from, c.size), c.expected) << c.from << " " << c.size;
  }
}

// With a size of zero or below, the buffer is left exactly as it was.
TEST_F(HlrTest, StrmcpyWithNoRoomWritesNothing) {
  for (int size : {0, -5}) {
    char buffer[4] = "zzz";
    hlr_strmcpyI(buffer, "abc", size);
    EXPECT_STREQ(buffer, "zzz");
  }
}

// With a 6-byte array the limit is 5 characters. A 6-character source is cut to 5 and reported
// with toLengthMax=5.
TEST_F(HlrTest, StrcpysCopiesUpToTheLimitOnly) {
  char buffer[6];
  std::string printed = captureErr([&] { hlr_strcpys(buffer, "12345"); });
  EXPECT_EQ(printed, "");
  EXPECT_STREQ(buffer, "12345");

  std::string longSource(60, 'x');
  printed = captureErr([&] { hlr_strcpys(buffer, "123456"); });
  EXPECT_EQ(printed, "PROBLEM: hlr_strcpys: overflow: toLengthMax=5, strlen(from)=6, from='123456...'\n");
  EXPECT_STREQ(buffer, "12345");
  // The message shows at most 50 characters of the source followed by "...".
  printed = captureErr([&] { hlr_strcpysFunc(buffer, longSource.c_str(), 5); });
  EXPECT_NE(printed.find("from='" + std::string(50, 'x') + "...'"), std::string::npos);
}

// A second argument of 1 keeps a non-zero exit quiet, and 0 prints it. The status is returned
// either way.
TEST_F(HlrTest, SystemReportsTheExitStatus) {
  int status = 0;
  EXPECT_EQ(captureErr([&] { status = hlr_system("exit 3", 1); }), "");
  EXPECT_EQ(status, 3);
  EXPECT_EQ(captureErr([&] { status = hlr_system("exit 3", 0); }),
            "PROBLEM: system(exit 3) exit status 3.\n");
  EXPECT_EQ(status, 3);
  EXPECT_EQ(hlr_system("true", 0), 0);
}

// hlr_strdup and hlr_calloc each add one to hlr_allocCnt, and each hlr_free takes one away.
// hlr_free also sets the variable to null, so the second free of copy changes nothing.
TEST_F(HlrTest, CountingFormsKeepTheBalance) {
  int before = hlr_allocCnt;
  char *copy = hlr_strdup("abc");
  void *block = hlr_calloc(3, 4);
  EXPECT_EQ(hlr_allocCnt, before + 2);
  hlr_free(copy);
  hlr_free(block);
  EXPECT_EQ(copy, nullptr);
  hlr_free(copy);  // a null variable is left alone
  EXPECT_EQ(hlr_allocCnt, before);
}

TEST_F(HlrTest, FailedAllocationsAreReported) {
  void *block = nullptr;
  // A size of UINT64_MAX cannot be met, so the result is null and the message names the requested
  // size.
  std::string printed = captureErr([&] { block = hlr_mallocs(UINT64_MAX); });
  EXPECT_EQ(block, nullptr);
  // (a sanitizer build may say something of its own first)
  EXPECT_TRUE(endsWith(printed, "PROBLEM: hlr_mallocs(18446744073709551615)\n")) << printed;
  // 2^62 elements of 16 bytes overflow the total size, so the result is null and both numbers are
  // reported.
  printed = captureErr([&] { block = hlr_callocs(1ULL << 62, 16); });
  EXPECT_EQ(block, nullptr);
  EXPECT_TRUE(endsWith(printed, "PROBLEM: hlr_callocs(4611686018427387904,16)\n")) << printed;
}

TEST_F(HlrTest, S0fPassesStringsThrough) {
  const char *text = "abc";
  // A non-null string comes back as the same pointer; null comes back as "(null)".
  EXPECT_EQ(s0f(text), text);
  EXPECT_STREQ(s0f(nullptr), "(null)");
}

}  // namespace
