/*
 * Tests the line reader over files, standard input, shell pipes and in-memory buffers. It covers
 * line-end stripping, lines crossing read blocks, zero bytes, end of stream, line counts, a pipe's
 * exit status, push-back and copying the rest out. Each test gets a scratch folder for its input
 * files and starts and ends with warnReset, so a warning recorded by one test cannot show up in
 * another's count. The tests show ls_destroy also sets the variable passed to it to null.
 */
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/isolation.h"

using kelvo_test::captureErr;
using kelvo_test::captureOut;

namespace {

using Lines = std::vector<std::string>;

class LineStreamTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    warnReset();
  }
  void TearDown() override {
    warnReset();
    BalancedTest::TearDown();
  }

  // A file in the test's folder holding exactly the given bytes.
  std::string file(const std::string &bytes, const std::string &name = "in.txt") {
    return scratch_.write(name, bytes);
  }
  std::string path(const std::string &name) { return scratch_ / name; }

  kelvo_test::ScratchDir scratch_;
  // Declared after scratch_ so that scratch_ is built first and its path exists to copy.
  const std::string dir_ = scratch_.path();
};

Lines readAll(LineStream ls) {
  Lines lines;
  for (char *line = ls_nextLine(ls); line; line = ls_nextLine(ls)) lines.push_back(line);
  return lines;
}

std::string slurp(const std::string &path) {
  // Binary mode, so the bytes are read back exactly as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct LinesCase {
  std::string bytes;
  Lines lines;
};

TEST_F(LineStreamTest, FileAndPipeLinesLoseTheirLineEnds) {
  // Only LF or CR LF end a line, and both are stripped. A CR anywhere else, even last in the file,
  // stays in the text, and a missing final newline still ends the last line.
  const LinesCase cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nno final newline", {"a", "no final newline"}},
      {"in\rside\n", {"in\rside"}},
      {"x\rY", {"x\rY"}},  // a lone CR at the very end is no line end
      {"x\r", {"x\r"}},
      {"\n\n", {"", ""}},
      {"", {}},
  };
  for (const LinesCase &c : cases) {
    std::string name = file(c.bytes);
    LineStream ls = ls_createFromFile(name.c_str());
    ASSERT_NE(ls, nullptr);
    // Not at the end before the first read, even for the empty file.
    EXPECT_EQ(ls_isEof(ls), 0);
    EXPECT_EQ(readAll(ls), c.lines) << "file " << testing::PrintToString(c.bytes);
    EXPECT_EQ(ls_isEof(ls), 1);
    // Every returned line is counted.
    EXPECT_EQ(ls_lineCountGet(ls), static_cast<int>(c.lines.size()));
    EXPECT_EQ(ls_nextLine(ls), nullptr) << "stays at the end";
    ls_destroy(ls);
    EXPECT_EQ(ls, nullptr);

    // The same bytes through cat must read the same; the skip status of 0 is cat's exit status, as
    // the exit-status test shows.
    ls = ls_createFromPipe(("cat " + name).c_str());
    EXPECT_EQ(readAll(ls), c.lines) << "pipe " << testing::PrintToString(c.bytes);
    EXPECT_EQ(ls_skipStatusGet(ls), 0);
    ls_destroy(ls);
  }
}

TEST_F(LineStreamTest, LinesAcrossReadsLongLinesAndZeroBytes) {
  // Many lines of all lengths, some with CR LF, so that lines straddle the
  // reader's blocks; then one line longer than a block.
  std::string bytes;
  Lines expected;
  for (int i = 0; i < 30000; i++) {
    // Line i has length i*7 % 23, from 0 to 22 characters, and every fifth line ends in CR LF.
    std::string line(static_cast<size_t>(i * 7 % 23), static_cast<char>('a' + i % 26));
    expected.push_back(line);
    bytes += line + (i % 5 == 0 ? "\r\n" : "\n");
  }
  std::string longLine(100000, 'q');
  // After the long line comes "ab", a zero byte and "cd": one line holding a zero byte.
  bytes += longLine + "\nab" + std::string(1, '\0') + "cd\n";
  LineStream ls = ls_createFromFile(file(bytes).c_str());
  Lines lines;
  for (size_t i = 0; i < expected.size(); i++) lines.push_back(ls_nextLine(ls));
  // EXPECT_TRUE reports a failure as false rather than printing both 30000-line vectors.
  EXPECT_TRUE(lines == expected);
  EXPECT_EQ(ls_nextLine(ls), longLine);
  std::string zeroLine;
  EXPECT_EQ(captureErr([&] { zeroLine = ls_nextLine(ls); }),
            "WARNING: getLine: read a NULL character\n");
  EXPECT_EQ(zeroLine, "ab");  // the line reads as ending at the zero byte
  // The "cd" after the zero byte never comes back as a line of its own.
  EXPECT_EQ(ls_nextLine(ls), nullptr);
  ls_destroy(ls);
}

TEST_F(LineStreamTest, StandardInputReadsLikeAFile) {
  const char bytes[] = "a\r\nin\rside\nab\0cd\nx\rY";
  // sizeof - 1 drops the literal's own terminating zero but keeps the one inside.
  std::string name = file(std::string(bytes, sizeof bytes - 1));
  // Standard input is the process's: it is put back after the test.
  int savedStdin = dup(0);
  // freopen points the stdin stream at the file; "-" below names standard input.
  ASSERT_NE(freopen(name.c_str(), "r", stdin), nullptr);
  LineStream ls = ls_createFromFile("-");
  Lines lines;
  EXPECT_EQ(captureErr([&] { lines = readAll(ls); }), "WARNING: getLine: read a NULL character\n");
  EXPECT_EQ(lines, (Lines{"a", "in\rside", "ab", "x\rY"}));
  EXPECT_EQ(ls_isEof(ls), 1);
  ls_destroy(ls);
  // Puts the saved descriptor back on 0 and clears the end-of-file flag that reading left on
  // stdin.
  dup2(savedStdin, 0);
  close(savedStdin);
  clearerr(stdin);
}

TEST_F(LineStreamTest, PipeLinesArrivingInPieces) {
  LineStream ls =
      ls_createFromPipe("printf 'ab'; sleep 0.2; printf 'c\\r\\nd'; sleep 0.2; printf 'e'");
  EXPECT_EQ(readAll(ls), (Lines{"abc", "de"}));
  ls_destroy(ls);
}

TEST_F(LineStreamTest, BufferLines) {
  // Unlike a file, a buffer also strips a CR at its very end: "a\r\nb\r" gives "a" and "b". A
  // buffer's skip status is 0.
  const LinesCase cases[] = {
      {"a\n\nb\n", {"a", "", "b"}}, {"", {}},         {"\n", {""}},
      {"a\r\nb\r", {"a", "b"}},     {"one", {"one"}}, {"a\n\n", {"a", ""}},
  };
  for (const LinesCase &c : cases) {
    std::string buffer = c.bytes;
    LineStream ls = ls_createFromBuffer(&buffer[0]);
    EXPECT_EQ(readAll(ls), c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ls_isEof(ls), 1);
    EXPECT_EQ(ls_lineCountGet(ls), static_cast<int>(c.lines.size()));
    EXPECT_EQ(ls_skipStatusGet(ls), 0);
    ls_destroy(ls);
  }
}

TEST_F(LineStreamTest, PipeReportsTheCommandsExitStatus) {
  // Statuses are the shell's: 3 from exit, 137 (128 + 9) for a kill by signal 9, and 127 for a
  // command not found.
  struct Case {
    const char *command;
    int status;
  } cases[] = {
      {"echo x; exit 3", 3},
      {"true", 0},
      {"kill -9 $$", 137},
      {"no-such-command-here 2>/dev/null", 127},
  };
  for (const Case &c : cases) {
    LineStream ls = ls_createFromPipe(c.command);
    ASSERT_NE(ls, nullptr);
    // -2 marks a pipe not yet closed; ls_skipStatusGet closes it, returns the status, ends the
    // stream and keeps the value for a second call.
    EXPECT_EQ(ls->skipStatus, -2) << "still open";
    EXPECT_EQ(ls_skipStatusGet(ls), c.status) << c.command;
    EXPECT_EQ(ls_isEof(ls), 1);
    EXPECT_EQ(ls_skipStatusGet(ls), c.status) << "asked again";
    ls_destroy(ls);  // the pipe is closed already: nothing is closed twice
  }
}

TEST_F(LineStreamTest, SkippingCountsTheLinesOfAPipe) {
  LineStream ls = ls_createFromPipe("seq 1 5");
  EXPECT_STREQ(ls_nextLine(ls), "1");
  // On a pipe, ls_skipStatusGet reads the rest: after one line read, the count becomes 5.
  EXPECT_EQ(ls_skipStatusGet(ls), 0);
  EXPECT_EQ(ls_lineCountGet(ls), 5);
  ls_destroy(ls);

  std::string name = file("a\nb\nc\n");
  ls = ls_createFromFile(name.c_str());
  EXPECT_STREQ(ls_nextLine(ls), "a");
  EXPECT_EQ(ls_skipStatusGet(ls), 0);  // a file is closed without reading on
  EXPECT_EQ(ls_isEof(ls), 1);
  EXPECT_EQ(ls_nextLine(ls), nullptr);
  // The count for a file stays at the one line read.
  EXPECT_EQ(ls_lineCountGet(ls), 1);
  ls_destroy(ls);
}

TEST_F(LineStreamTest, DestroyingAnUnfinishedPipeWaitsForTheCommand) {
  std::string mark = path("done");
  // touch runs only after seq has written all its lines, so the mark shows the command got to its
  // end.
  LineStream ls = ls_createFromPipe(("seq 1 200000 && touch " + mark).c_str());
  EXPECT_STREQ(ls_nextLine(ls), "1");
  ls_destroy(ls);
  // The rest of the output was read, so the command ran to its end.
  EXPECT_EQ(access(mark.c_str(), F_OK), 0);
}

TEST_F(LineStreamTest, MissingFileLeavesAWarningThatTheFirstReadShows) {
  std::string missing = dir_ + "/missing.txt";
  // A missing file gives null and records a warning instead of printing at once; warnCount finds
  // one warning for ls_createFromFile with the quoted path.
  LineStream ls = ls_createFromFile(missing.c_str());
  EXPECT_EQ(ls, nullptr);
  EXPECT_EQ(warnCount("ls_createFromFile", ("'" + missing + "': ").c_str()), 1);
  // The first read from the null stream prints the recorded warning, with the system's error text,
  // as a problem.
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(ls_nextLine(ls), nullptr); }),
            "PROBLEM: ls_createFromFile\t'" + missing + "': No such file or directory\n");
  warnReset();
  // Once the warning is cleared, a null stream gets the plain invalid-stream message.
  EXPECT_EQ(captureErr([] { ls_nextLine(nullptr); }), "PROBLEM: ls_nextLine: invalid LineStream\n");
}

TEST_F(LineStreamTest, PushBackRepeatsTheLastLineOnce) {
  std::string buffer = "x\ny\n";
  LineStream ls = ls_createFromBuffer(&buffer[0]);
  // ls_bufferSet(ls, 1) must come before the first read to allow ls_back.
  ls_bufferSet(ls, 1);
  EXPECT_STREQ(ls_nextLine(ls), "x");
  ls_back(ls, 1);
  EXPECT_EQ(captureErr([&] { ls_back(ls, 1); }), "PROBLEM: ls_back() twice in a row\n");
  EXPECT_STREQ(ls_nextLine(ls), "x");
  // The repeated line is not counted again.
  EXPECT_EQ(ls_lineCountGet(ls), 1);
  EXPECT_STREQ(ls_nextLine(ls), "y");
  ls_back(ls, 1);
  EXPECT_STREQ(ls_nextLine(ls), "y");
  EXPECT_EQ(ls_nextLine(ls), nullptr);
  ls_back(ls, 1);  // after the end there is nothing to repeat
  EXPECT_EQ(ls_nextLine(ls), nullptr);
  EXPECT_EQ(ls_lineCountGet(ls), 2);
  ls_destroy(ls);
}

TEST_F(LineStreamTest, PushBackMisuse) {
  std::string buffer = "x\n";
  LineStream ls = ls_createFromBuffer(&buffer[0]);
  // The cases run in order on one stream: ls_back before ls_bufferSet fails, a size of 2 is
  // refused, size 1 succeeds silently, and a second ls_bufferSet is refused. An empty message
  // means no output.
  struct Case {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { ls_back(ls, 1); }, "ls_back() without preceeding ls_bufferSet()"},
      {[&] { ls_bufferSet(ls, 2); }, "ls_bufferSet() sorry, not yet implemented"},
      {[&] { ls_bufferSet(ls, 1); }, ""},
      {[&] { ls_bufferSet(ls, 1); }, "ls_bufferSet() more than once or too late"},
      {[&] { ls_back(ls, 2); }, "ls_back: sorry, not yet implemented"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(captureErr(c.call), *c.message ? "PROBLEM: " + std::string(c.message) + "\n" : "");
  ls_destroy(ls);

  buffer = "x\n";
  ls = ls_createFromBuffer(&buffer[0]);
  // After a line has been read, ls_bufferSet comes too late.
  ls_nextLine(ls);
  EXPECT_EQ(captureErr([&] { ls_bufferSet(ls, 1); }),
            "PROBLEM: ls_bufferSet() more than once or too late\n");
  ls_destroy(ls);
}

TEST_F(LineStreamTest, CatCopiesTheRemainingLines) {
  std::string buffer = "a\r\nb\nc";
  LineStream ls = ls_createFromBuffer(&buffer[0]);
  EXPECT_STREQ(ls_nextLine(ls), "a");
  std::string out = path("out.txt");
  // Copies the lines not yet read, each ending in a plain LF: "b" and "c", with the CR LF dropped
  // and a newline added after the last line.
  ls_cat(ls, out.c_str());
  EXPECT_EQ(slurp(out), "b\nc\n");
  ls_destroy(ls);

  buffer = "a\nb\n";
  ls = ls_createFromBuffer(&buffer[0]);
  // "-" writes to standard output.
  EXPECT_EQ(captureOut([&] { ls_cat(ls, "-"); }), "a\nb\n");
  ls_destroy(ls);

  buffer = "a\nb\n";
  ls = ls_createFromBuffer(&buffer[0]);
  // A null target reads the rest and writes nothing, leaving the stream at its end with both lines
  // counted.
  ls_cat(ls, nullptr);
  EXPECT_EQ(ls_isEof(ls), 1);
  EXPECT_EQ(ls_lineCountGet(ls), 2);
  std::string unwritable = dir_ + "/no/such/dir";
  // An unwritable target prints the system's error text with the path.
  EXPECT_EQ(captureErr([&] { ls_cat(ls, unwritable.c_str()); }),
            "PROBLEM: No such file or directory: in ls_cat(" + unwritable + ")\n");
  ls_destroy(ls);
}

TEST_F(LineStreamTest, NullArguments) {
  EXPECT_EQ(captureErr([] { EXPECT_EQ(ls_createFromFile(nullptr), nullptr); }),
            "PROBLEM: ls_createFromFile: no file name given\n");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(ls_createFromPipe(nullptr), nullptr); }),
            "PROBLEM: ls_createFromPipe: no command given\n");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(ls_createFromBuffer(nullptr), nullptr); }),
            "PROBLEM: ls_createFromBuffer: NULL buffer\n");
  // ls_isEof treats a null stream as ended.
  EXPECT_EQ(captureErr([] { EXPECT_EQ(ls_isEof(nullptr), 1); }),
            "PROBLEM: ls_isEof: invalid LineStream\n");
  ls_destroy_func(nullptr);
}

}  // namespace
