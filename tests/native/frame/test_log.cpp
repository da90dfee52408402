/*
 * Tests the log module. It covers the message functions and their prefixes, the per-kind hook
 * tables, suppression of default output and the catching of a hook that logs again. It also covers
 * the warning buffer with its counts, report and iteration, time stamps, and moving stderr into
 * the LOGFILE file. Hooks record each formatted call in hookCalls, which SetUp clears. The fixture
 * also resets the warnings before and after each test, so the buffer always starts empty.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/isolation.h"

using kelvo_test::captureErr;
using kelvo_test::captureOut;
using kelvo_test::ConsoleCapture;

namespace {

// Shared by every hook below, each entry being the hook's letter, a colon and the formatted
// message.
std::vector<std::string> hookCalls;

// Formats into 256 bytes, so longer messages are cut by vsnprintf.
std::string vformat(const char *format, va_list args) {
  char buffer[256];
  vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}
void hookA(const char *format, va_list args) { hookCalls.push_back("A:" + vformat(format, args)); }
void hookB(const char *format, va_list args) { hookCalls.push_back("B:" + vformat(format, args)); }
void hookC(const char *format, va_list args) { hookCalls.push_back("C:" + vformat(format, args)); }
// Logs from inside a warn hook, which the log module catches as reentry.
void reenteringHook(const char *, va_list) { warn("inner %d", 2); }
int exitHookCalls = 0;
// Counts calls to the registered exit hook; the reentry test expects exactly one.
void countExit() { exitHookCalls++; }

class LogTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    hookCalls.clear();
    warnReset();
  }
  void TearDown() override {
    warnReset();
    BalancedTest::TearDown();
  }
};

// logWrite adds neither a prefix nor a newline, and romsg adds only the newline.
TEST_F(LogTest, MessageKindsCarryTheirPrefixes) {
  struct Case {
    void (*print)(const char *, ...);
    std::string expected;
  } cases[] = {
      {die, "PROBLEM: x=42 y\n"},
      {usage, "Usage: x=42 y\n"},
      {warn, "WARNING: x=42 y\n"},
      {romsg, "x=42 y\n"},
      {logWrite, "x=42 y"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(captureErr([&] { c.print("x=%d %s", 42, "y"); }), c.expected);
  }
}

// die cuts its formatted text to 4095 characters, while warn prints all 5000.
TEST_F(LogTest, DieCutsLongMessagesWarnDoesNot) {
  std::string longText(5000, 'q');
  EXPECT_EQ(captureErr([&] { die("%s", longText.c_str()); }),
            "PROBLEM: " + longText.substr(0, 4095) + "\n");
  EXPECT_EQ(captureErr([&] { warn("%s", longText.c_str()); }), "WARNING: " + longText + "\n");
}

// While suppression is on, warn and romsg print nothing but their hooks still run, as the single
// "A:w" shows. die and usage print as usual.
TEST_F(LogTest, SuppressSilencesWarnAndRomsgButNotDieOrUsage) {
  log_registerWarn(hookA);
  log_suppressDefaultMessages(1);
  std::string printed = captureErr([] {
    warn("w");
    romsg("r");
    die("d");
    usage("u");
  });
  log_suppressDefaultMessages(0);
  log_deregisterWarn(hookA);
  EXPECT_EQ(printed, "PROBLEM: d\nUsage: u\n");
  EXPECT_EQ(hookCalls, std::vector<std::string>{"A:w"});
}

// The sixth registration is refused with a message. The five registered hooks run in registration
// order: A, B, A, B, A.
TEST_F(LogTest, HookTableHoldsFiveInOrder) {
  std::string printed = captureErr([] {
    for (int i = 0; i < 5; i++) log_registerRomsg(i % 2 ? hookB : hookA);
    log_registerRomsg(hookC);
  });
  EXPECT_EQ(printed, "PROBLEM: logRegisterHook(): too many hooks (max: 5)\n");
  captureErr([] { romsg("m"); });
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"A:m", "B:m", "A:m", "B:m", "A:m"}));
  // Deregistering in the same pattern empties the table, so one more deregistration of hookA finds
  // nothing and prints a message.
  for (int i = 0; i < 5; i++) log_deregisterRomsg(i % 2 ? hookB : hookA);
  EXPECT_EQ(captureErr([] { log_deregisterRomsg(hookA); }),
            "PROBLEM: logDeregisterHook(): cannot deregister unknown hook\n");
}

// Removing the middle hook leaves the others running in their original order, A then C.
TEST_F(LogTest, DeregisteringTheMiddleHookKeepsOrder) {
  log_registerWarn(hookA);
  log_registerWarn(hookB);
  log_registerWarn(hookC);
  log_deregisterWarn(hookB);
  std::string printed = captureErr([] { warn("n=%d", 7); });
  log_deregisterWarn(hookA);
  log_deregisterWarn(hookC);
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"A:n=7", "C:n=7"}));
  EXPECT_EQ(printed, "WARNING: n=7\n");
}

// The die and usage hooks receive the fully formatted text, and the usual prefixed lines are still
// printed.
TEST_F(LogTest, DieAndUsageRunTheirHooksBeforePrinting) {
  log_registerDie(hookA);
  log_registerUsage(hookB);
  std::string printed = captureErr([] {
    die("bad %s", "input");
    usage("prog <file>");
  });
  log_deregisterDie(hookA);
  log_deregisterUsage(hookB);
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"A:bad input", "B:prog <file>"}));
  EXPECT_EQ(printed, "PROBLEM: bad input\nUsage: prog <file>\n");
}

// The inner warn is reported as a fatal reentry, and that message comes before the outer warning.
// The exit hook is called once.
TEST_F(LogTest, HookThatWarnsAgainIsCaughtAsReentry) {
  log_registerWarn(reenteringHook);
  log_registerExit(countExit);
  exitHookCalls = 0;
  std::string printed = captureErr([] { warn("outer %d", 1); });
  // Registering nullptr clears the exit hook again.
  log_registerExit(nullptr);
  log_deregisterWarn(reenteringHook);
  EXPECT_EQ(printed, "PROBLEM: fatal reentry of log module: inner 2\nWARNING: outer 1\n");
  EXPECT_EQ(exitHookCalls, 1);
}

// 31 warnings are added, but the report holds only 30 lines, the last being the overflow note
// written under the name warnAdd.
TEST_F(LogTest, WarningBufferOverflowKeepsCountingAndNotes) {
  for (int i = 1; i <= 31; i++) warnAdd("reader", ("line " + std::to_string(i)).c_str());
  EXPECT_EQ(warnCount(nullptr, nullptr), 31);
  EXPECT_EQ(warnCount("warnAdd", nullptr), 1);
  EXPECT_EQ(warnCount("reader", "line 2"), 11);  // line 2, line 20..29
  std::string report = warnReport();
  std::istringstream lines(report);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  ASSERT_EQ(all.size(), 30u);
  EXPECT_EQ(all.front(), "reader\tline 1");
  EXPECT_EQ(all.back(), "warnAdd\tWarning buffer overflow. Last 1 warning(s) discarded.");
  for (int i = 32; i <= 40; i++) warnAdd("reader", "more");
  // After 9 more warnings the note counts 10 discarded. An empty name together with the note's
  // text prefix finds it once.
  EXPECT_EQ(warnCount("", "Warning buffer overflow. Last 10 "), 1);
}

TEST_F(LogTest, ReportIsEmptyWithoutWarningsAndRebuiltEachCall) {
  // With no warnings the report is an empty string. Otherwise each warning is a name, a tab, the
  // text and a newline.
  EXPECT_STREQ(warnReport(), "");
  warnAdd("a", "1");
  EXPECT_STREQ(warnReport(), "a\t1\n");
}

// warnIterNext returns 1 for each stored warning in order, then 0.
TEST_F(LogTest, IterationWalksStoredWarningsAndNeedsInit) {
  warnAdd("a", "1");
  warnAdd("b", "2");
  char *name = nullptr, *text = nullptr;
  warnIterInit();
  ASSERT_EQ(warnIterNext(&name, &text), 1);
  EXPECT_STREQ(name, "a");
  ASSERT_EQ(warnIterNext(&name, &text), 1);
  EXPECT_STREQ(text, "2");
  EXPECT_EQ(warnIterNext(&name, &text), 0);

  warnIterInit();
  // After this add, the next warnIterNext prints a problem and starts again from the first
  // warning, returning "a".
  warnAdd("c", "3");  // invalidates the iteration
  int first = 0;
  std::string printed = captureErr([&] { first = warnIterNext(&name, &text); });
  EXPECT_EQ(printed, "PROBLEM: warnIterNext without warnIterInit\n");
  EXPECT_EQ(first, 1);
  EXPECT_STREQ(name, "a");
}

// A null name or text is reported but still takes a slot. The missing part shows as empty in the
// report, and the slot is counted and iterated like any other.
TEST_F(LogTest, NullWarningLeavesAHarmlessSlot) {
  std::string printed = captureErr([] {
    warnAdd(nullptr, "text");
    warnAdd("name", nullptr);
  });
  EXPECT_EQ(printed, "PROBLEM: warnAdd() with NULL arg\nPROBLEM: warnAdd() with NULL arg\n");
  EXPECT_EQ(warnCount(nullptr, nullptr), 2);
  EXPECT_EQ(warnCount("name", nullptr), 1);
  EXPECT_STREQ(warnReport(), "\ttext\nname\t\n");
  char *name, *text;
  warnIterInit();
  EXPECT_EQ(warnIterNext(&name, &text), 1);
  EXPECT_EQ(warnIterNext(&name, &text), 1);
  EXPECT_EQ(warnIterNext(&name, &text), 0);
}

// The stamp is 20 characters, with '-' at 4, '_' at 10 and a space at 19. logWriteT puts such a
// stamp before its own text.
TEST_F(LogTest, PrintTimeIsTwentyCharacters) {
  std::string stamp = captureErr([] { logPrintTime(nullptr); });
  ASSERT_EQ(stamp.size(), 20u);
  EXPECT_EQ(stamp[4], '-');
  EXPECT_EQ(stamp[10], '_');
  EXPECT_EQ(stamp[19], ' ');
  std::string stamped = captureErr([] { logWriteT("%s", "event\n"); });
  EXPECT_EQ(stamped.substr(20), "event\n");
}

// Without LOGFILE, or with it set to an empty string, logOpen prints nothing and logOpened stays
// 0.
TEST_F(LogTest, LogOpenWithoutPathIsANoOp) {
  unsetenv("LOGFILE");
  EXPECT_EQ(captureOut([] { logOpen(nullptr); }), "");
  setenv("LOGFILE", "", 1);
  EXPECT_EQ(captureOut([] { logOpen(nullptr); }), "");
  unsetenv("LOGFILE");
  EXPECT_EQ(logOpened(), 0);
}

TEST_F(LogTest, LogOpenMovesStderrIntoTheFile) {
  kelvo_test::ScratchDir dir;
  std::string path = dir / "run.log";
  // The original stderr is saved with dup and restored with dup2 after logOpen has moved fd 2 into
  // the file. die's line is then read back from that file.
  int savedErr = dup(2);
  setenv("LOGFILE", path.c_str(), 1);
  logOpen(nullptr);
  die("into the log");
  dup2(savedErr, 2);
  close(savedErr);
  unsetenv("LOGFILE");
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "PROBLEM: into the log\n");
}

// ConsoleCapture catches both streams. The two failure reports go to stdout, the system error goes
// to stderr, and stderr stays usable, as the next die shows.
TEST_F(LogTest, FailedLogOpenLeavesStderrAlone) {
  ConsoleCapture capture;
  logOpen("/nonexistent-dir/x/run.log");
  die("still here");
  EXPECT_EQ(capture.out(),
            "PROBLEM: could not open log file /nonexistent-dir/x/run.log\n"
            "PROBLEM: could not redirect stderr (fd -1)\n");
  EXPECT_EQ(capture.err(), "PROBLEM: log: open: No such file or directory\nPROBLEM: still here\n");
}

}  // namespace
