/*
 * Tests a byte-to-text encoding. altr_bytes turns bytes into text built from the 64 characters in
 * kPlainChars. altr_read decodes text and reports the byte count through its pointer argument.
 * altr_file encodes a whole file, breaks the text into lines and passes the lines in chunks to a
 * consumer callback until the consumer answers 0. Every test runs between altr_init and altr_end.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

// 10 digits, 52 letters, blank and underscore: 64 characters.
const std::string kPlainChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ _";

std::string encode(const std::string &bytes) {
  // The encoded text is copied into a std::string right away.
  return altr_bytes(bytes.data(), static_cast<int>(bytes.size()));
}

std::string decode(const std::string &text) {
  int len = -1;
  char *out = altr_read(text.c_str(), &len);
  EXPECT_NE(out, nullptr) << text;
  // The length comes from len, not from strlen, because decoded bytes may contain NULs.
  return out ? std::string(out, static_cast<size_t>(len)) : std::string();
}

class AltrTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    altr_init();
  }
  void TearDown() override {
    altr_end();
    BalancedTest::TearDown();
  }
};

// Each byte becomes one or two characters, so n bytes encode to between n and 2n characters. This
// covers the empty input, all 256 byte values, embedded NULs and 0xff bytes.
TEST_F(AltrTest, EveryByteRoundTripsWithinBounds) {
  std::string all;
  for (int b = 0; b < 256; b++) all += static_cast<char>(b);
  std::vector<std::string> inputs = {"", all, std::string("\0\0a\0", 4), "Hello, world!\n",
                                     std::string(3, '\xff')};
  for (const std::string &bytes : inputs) {
    std::string text = encode(bytes);
    EXPECT_GE(text.size(), bytes.size());
    EXPECT_LE(text.size(), 2 * bytes.size());
    EXPECT_EQ(text.find_first_not_of(kPlainChars), std::string::npos) << text;
    EXPECT_EQ(decode(text), bytes);
  }
  // Every byte has its own pair: 256 distinct encodings.
  std::vector<std::string> seen;
  for (int b = 0; b < 256; b++) {
    std::string one = encode(std::string(1, static_cast<char>(b)));
    for (const std::string &other : seen) ASSERT_NE(one, other) << b;
    seen.push_back(one);
  }
}

// A plain character encodes as itself unless it is one of the uppercase letters used to start
// escapes. The expected count of 60 means 4 of the 64 characters are escape letters.
TEST_F(AltrTest, PlainCharactersStandForThemselvesEscapesDoNot) {
  int plain = 0;
  for (char c : kPlainChars) {
    std::string text = encode(std::string(1, c));
    if (text.size() == 1) {
      EXPECT_EQ(text[0], c);
      plain++;
    } else {
      // an escape letter is itself escaped
      EXPECT_TRUE(c >= 'A' && c <= 'Z') << c;
    }
  }
  EXPECT_EQ(plain, 60);
  EXPECT_EQ(encode("a b_9"), "a b_9");
}

TEST_F(AltrTest, ReadSkipsForeignCharactersButNotBlankOrUnderscore) {
  std::string text = encode(std::string("x\x01y\xfe", 4));
  ASSERT_EQ(text.size(), 6u);  // x, an escape pair, y, an escape pair
  // The newline, '-', CR, LF, '.' and ';' lie outside the 64-character set and are skipped while
  // reading. Blank and underscore belong to the set and decode as themselves.
  std::string broken = "\n" + text.substr(0, 3) + "-\r\n" + text.substr(3) + ".;";
  EXPECT_EQ(decode(broken), std::string("x\x01y\xfe", 4));
  EXPECT_EQ(decode("a _b"), "a _b");
}

TEST_F(AltrTest, LoneEscapeAtTheEndFails) {
  std::string escaped = encode("\x01");  // an escape character and its partner
  ASSERT_EQ(escaped.size(), 2u);
  // len starts at 7 so the check below shows that the failing call set it to 0.
  int len = 7;
  std::string err = captureErr(
      [&] { EXPECT_EQ(altr_read(("ab" + escaped.substr(0, 1)).c_str(), &len), nullptr); });
  EXPECT_EQ(err, "PROBLEM: altr: premature end of input. abort.\n");
  EXPECT_EQ(len, 0);
}

// Runs altr_file over bytes, collecting the chunks; the consumer answers with
// the given results in turn.
struct FileRun {
  // Chunks in the order the consumer received them.
  std::vector<std::string> chunks;
  int result = 0;
};
// collect is a plain function pointer with no user data, so its output vector and its queued
// answers live in globals.
std::vector<std::string> *chunkSink;
std::vector<int> answers;
int collect(char *chunk) {
  chunkSink->push_back(chunk);
  // The next queued answer is used up; once none are left, the consumer answers 1 (go on).
  int answer = answers.empty() ? 1 : answers.front();
  if (!answers.empty()) answers.erase(answers.begin());
  return answer;
}
FileRun runFile(const std::string &bytes, int lineLen, int chunkLen, std::vector<int> replies) {
  FileRun run;
  FILE *fp = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), fp);
  rewind(fp);
  chunkSink = &run.chunks;
  answers = std::move(replies);
  // Results seen below: the consumer's last answer (5, or 0 when it stops the run), and -1 for an
  // empty file, where no chunk is sent.
  run.result = altr_file(fp, lineLen, chunkLen, collect);
  fclose(fp);
  return run;
}

TEST_F(AltrTest, FileInChunksOfLines) {
  FileRun one = runFile("0123456789", 60, 1000, {5});
  ASSERT_EQ(one.chunks.size(), 1u);
  EXPECT_EQ(one.chunks[0], "0123456789\n");
  EXPECT_EQ(one.result, 5);

  FileRun empty = runFile("", 60, 1000, {});
  EXPECT_TRUE(empty.chunks.empty());
  EXPECT_EQ(empty.result, -1);

  // lines of 4, chunks of 10: the line breaks count towards the chunk
  std::string bytes = "abcdefghijklmnopqrstuvwxyz";
  // Joined chunks decode back to the input, because altr_read skips the newlines.
  FileRun lines = runFile(bytes, 4, 10, {});
  std::string joined;
  for (const std::string &chunk : lines.chunks) {
    EXPECT_EQ(chunk.back(), '\n');
    joined += chunk;
  }
  EXPECT_EQ(lines.chunks[0], "abcd\nefgh\ni\n");
  EXPECT_EQ(decode(joined), bytes);
  EXPECT_EQ(lines.result, 1);

  // The consumer answers 1 and then 0, so the run stops after the second chunk and returns 0.
  FileRun stopped = runFile(bytes, 60, 5, {1, 0});
  EXPECT_EQ(stopped.chunks.size(), 2u);
  EXPECT_EQ(stopped.result, 0);
}

// A consumer that uses the shared buffer itself must not disturb the run.
int reentrant(char *chunk) {
  chunkSink->push_back(chunk);
  // Encodes 5000 escaped bytes and ends the module from inside the callback; the chunks that
  // follow must still come out whole.
  altr_bytes(std::string(5000, '\x01').data(), 5000);
  altr_end();
  return 1;
}

TEST_F(AltrTest, ConsumerMayUseTheModule) {
  FILE *fp = tmpfile();
  fputs("0123456789", fp);
  rewind(fp);
  std::vector<std::string> chunks;
  chunkSink = &chunks;
  EXPECT_EQ(altr_file(fp, 60, 4, reentrant), 1);
  fclose(fp);
  // With a chunk length of 4, the ten digits arrive as three chunks, each ending in a newline.
  EXPECT_EQ(chunks, (std::vector<std::string>{"0123\n", "4567\n", "89\n"}));
}

TEST_F(AltrTest, MisuseFails) {
  // A negative length, a null input and a line length of 0 each print a message and give null or
  // 0.
  EXPECT_NE(captureErr([] { EXPECT_EQ(altr_bytes("x", -1), nullptr); }), "");
  EXPECT_NE(captureErr([] { EXPECT_EQ(altr_read(nullptr, nullptr), nullptr); }), "");
  EXPECT_NE(captureErr([] { EXPECT_EQ(altr_file(stdin, 0, 10, collect), 0); }), "");
}

}  // namespace
