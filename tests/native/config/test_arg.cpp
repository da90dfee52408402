/*
 * Tests arg_init and arg_initTry against one declaration: "v" takes no parameter, "n" one and
 * "range" two, and "in" and "out" are required by position or by name. Each parse() builds an argv
 * from words, clears the recorded usage reason and captures stderr. Tests then compare the return
 * value, the message and the values from arg_getPos and arg_present. In the accepted cases the
 * return value is the index of the first word not consumed. A failure returns 0 and a help request
 * -1, which also clears the previous parse.
 */
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

// The number after a comma is the option's parameter count; a bare name takes none.
const char *const kOpt = "v n,1 range,2";
const char *const kReq = "in out";

// The usage function is given 1 for no arguments, 2 for "-h" and 3 for "-help", in either case.
int usageReason = 0;
void recordUsage(int reason) { usageReason = reason; }

// argv built from words; the strings outlive the parse so that tests can
// check that the parser copies them.
struct CommandLine {
  std::vector<std::string> words;
  std::vector<char *> argv;
  // The argv pointers point into the strings in words, which never change size afterwards, and a
  // null ends argv as in a real main.
  explicit CommandLine(std::vector<std::string> w) : words(std::move(w)) {
    for (std::string &word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words.size()); }
};

struct Outcome {
  int result = 0;
  std::string err;
};

Outcome parse(const std::vector<std::string> &words, const char *opt = kOpt, const char *req = kReq,
              bool tryOnly = false) {
  CommandLine line(words);
  Outcome outcome;
  // Cleared before each parse so that a reason left from an earlier parse cannot satisfy a later
  // check.
  usageReason = 0;
  outcome.err = captureErr([&] {
    outcome.result = tryOnly ? arg_initTry(line.argc(), line.argv.data(), opt, req, recordUsage)
                             : arg_init(line.argc(), line.argv.data(), opt, req, recordUsage);
  });
  return outcome;
}

// Returns "<null>" for an absent value so that results compare as strings.
std::string value(const char *name, int k = 1) {
  const char *v = arg_getPos(name, k);
  return v ? v : "<null>";
}

class ArgTest : public kelvo_test::BalancedTest {};

// Worked: "-n=5 a b" returns 4. Names on the command line ignore case, a later "-n 7" or "-in c"
// overrides the earlier value, and "-" alone counts as a parameter. With "a b c" the parse stops
// at 3, leaving "c" to the caller.
TEST_F(ArgTest, AcceptedCommandLines) {
  struct Case {
    std::vector<std::string> words;
    int result;
    std::vector<std::pair<std::string, std::string>> values;  // "name" or "name#k" -> value
  } cases[] = {
      {{"prog", "a", "b"}, 3, {{"in", "a"}, {"out", "b"}, {"n", "<null>"}}},
      {{"prog", "-v", "-n", "5", "-range", "1", "10", "a", "b"},
       9,
       {{"n", "5"}, {"range", "1"}, {"range#2", "10"}, {"in", "a"}, {"out", "b"}}},
      {{"prog", "-n=5", "a", "b"}, 4, {{"n", "5"}, {"in", "a"}}},
      {{"prog", "-out", "b", "-in", "a"}, 5, {{"in", "a"}, {"out", "b"}}},
      {{"prog", "-out=b", "a"}, 3, {{"in", "a"}, {"out", "b"}}},
      {{"prog", "-N", "5", "a", "b"}, 5, {{"n", "5"}}},
      {{"prog", "-n", "5", "-n", "7", "a", "b"}, 7, {{"n", "7"}}},
      {{"prog", "a", "b", "c"}, 3, {{"out", "b"}}},
      {{"prog", "-n", "-", "a", "b"}, 5, {{"n", "-"}, {"in", "a"}}},
      {{"prog", "-IN", "a", "-in", "c", "b"}, 6, {{"in", "c"}, {"out", "b"}}},
  };
  for (const Case &c : cases) {
    std::string trace;
    for (const std::string &w : c.words) trace += w + " ";
    Outcome outcome = parse(c.words);
    EXPECT_EQ(outcome.result, c.result) << trace;
    EXPECT_EQ(outcome.err, "") << trace;
    EXPECT_EQ(arg_isInit(), 1);
    for (const auto &expected : c.values) {
      std::string name = expected.first;
      int k = 1;
      // "range#2" asks for the second parameter of range.
      size_t hash = name.find('#');
      if (hash != std::string::npos) {
        k = std::stoi(name.substr(hash + 1));
        name.resize(hash);
      }
      EXPECT_EQ(value(name.c_str(), k), expected.second) << trace << "-> " << expected.first;
    }
  }
}

TEST_F(ArgTest, PresenceIgnoresCaseOfTheCommandLineOnly) {
  parse({"prog", "-N", "5", "a", "b"});
  EXPECT_EQ(arg_present("n"), 1);
  EXPECT_EQ(arg_present("v"), 0);
  EXPECT_EQ(arg_present("in"), 1);
  int present = -1;
  // Only the command line ignores case; a query must use the declared name, and an unknown one is
  // a PROBLEM that returns 0.
  EXPECT_EQ(captureErr([&] { present = arg_present("N"); }),
            "PROBLEM: arg: 'N' is neither a required nor an optional argument.\n");
  EXPECT_EQ(present, 0);
}

TEST_F(ArgTest, RejectedCommandLines) {
  // A word beginning with '-' (other than "-" alone) cannot be a parameter, so "-n -v" and "-in
  // -v" lack one. An undeclared option after the declared ones is reported as a misplaced named
  // argument.
  const std::string help = ".\nType 'prog -h' for help\n";
  struct Case {
    std::vector<std::string> words;
    const char *req;
    std::string message;
  } cases[] = {
      {{"prog", "-v=1", "a", "b"},
       kReq,
       "PROBLEM: -v=1: '=' only allowed if optional argument has exactly one parameter\n"},
      {{"prog", "-range=1", "a", "b"},
       kReq,
       "PROBLEM: -range=1: '=' only allowed if optional argument has exactly one parameter\n"},
      {{"prog", "-n", "-v", "a", "b"},
       kReq,
       "PROBLEM: Not enough parameters for optional argument n" + help},
      {{"prog", "-range", "1"},
       kReq,
       "PROBLEM: Not enough parameters for optional argument range" + help},
      {{"prog", "-in"},
       kReq,
       "PROBLEM: Not enough parameters for named required argument in" + help},
      {{"prog", "-in", "-v", "b"},
       kReq,
       "PROBLEM: Not enough parameters for named required argument in" + help},
      {{"prog", "a"}, kReq, "PROBLEM: At least one required argument missing" + help},
      {{"prog", "a", "-v", "b"},
       kReq,
       "PROBLEM: Named argument '-v' must preceed non-named required arguments" + help},
      {{"prog", "-x", "a", "b"},
       kReq,
       "PROBLEM: Named argument '-x' must preceed non-named required arguments" + help},
  };
  for (const Case &c : cases) {
    Outcome outcome = parse(c.words, kOpt, c.req);
    EXPECT_EQ(outcome.result, 0) << c.message;
    EXPECT_EQ(outcome.err, c.message);
  }
}

// The try variant still returns 0 but says nothing for a missing or misplaced required argument,
// and the values parsed so far stay queryable.
TEST_F(ArgTest, TryReturnsZeroQuietlyForMissingOrMisplacedRequired) {
  for (std::vector<std::string> words :
       {std::vector<std::string>{"prog", "a"}, std::vector<std::string>{"prog", "a", "-v", "b"}}) {
    Outcome outcome = parse(words, kOpt, kReq, true);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(value("in"), "a");  // what was parsed stays queryable
  }
  // Other failures are still reported.
  Outcome outcome = parse({"prog", "-v=1", "a", "b"}, kOpt, kReq, true);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_NE(outcome.err, "");
}

// When no required arguments are declared, or all of them are already given, an undeclared option
// stops the parse and its index is returned, e.g. 5 for the "-x" after "-out b -in a".
TEST_F(ArgTest, UndeclaredOptionIsLeftToTheCaller) {
  EXPECT_EQ(parse({"prog", "-x", "a", "b"}, kOpt, nullptr).result, 1);
  EXPECT_EQ(parse({"prog", "-v", "-x"}, kOpt, nullptr).result, 2);
  EXPECT_EQ(parse({"prog", "a", "b", "-x"}).result, 3);
  EXPECT_EQ(parse({"prog", "-out", "b", "-in", "a", "-x"}).result, 5);
  // No declarations at all.
  Outcome outcome = parse({"prog", "file"}, nullptr, nullptr);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.err, "");
}

TEST_F(ArgTest, HelpRequestsCallTheUsageFunction) {
  struct Case {
    std::vector<std::string> words;
    int reason;
  } cases[] = {
      {{"prog"}, 1},          {{"prog", "-h", "a", "b"}, 2}, {{"prog", "-H"}, 2},
      {{"prog", "-help"}, 3}, {{"prog", "-HELP"}, 3},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(parse(c.words).result, -1);
    EXPECT_EQ(usageReason, c.reason);
  }
  // A help request after a full parse leaves nothing of the old parse.
  parse({"prog", "-n", "5", "a", "b"});
  EXPECT_EQ(parse({"prog", "-h"}).result, -1);
  EXPECT_EQ(arg_isInit(), 0);
  EXPECT_EQ(arg_present("n"), 0);
  EXPECT_EQ(value("n"), "<null>");
  // Without a usage function the help request still ends the parse.
  CommandLine line({"prog"});
  EXPECT_EQ(arg_init(line.argc(), line.argv.data(), kOpt, kReq, nullptr), -1);
}

TEST_F(ArgTest, ValuesAreCopiesOfArgv) {
  CommandLine line({"/usr/bin/tool", "-n=5", "a", "b"});
  ASSERT_EQ(arg_init(line.argc(), line.argv.data(), kOpt, kReq, recordUsage), 4);
  // The word "-n=5" stays whole, so the value was split off in a copy, and changing words[2]
  // afterwards does not change "in".
  EXPECT_EQ(line.words[1], "-n=5");  // not cut at the '='
  line.words[2] = "z";
  EXPECT_EQ(value("in"), "a");
  // The program name is what follows the last '/'; a backslash is not treated as a separator.
  EXPECT_STREQ(arg_getProgName(), "tool");
  CommandLine plain({"tool", "a", "b"});
  arg_init(plain.argc(), plain.argv.data(), kOpt, kReq, recordUsage);
  EXPECT_STREQ(arg_getProgName(), "tool");
  CommandLine windows({"c:\\bin\\tool", "a", "b"});
  arg_init(windows.argc(), windows.argv.data(), kOpt, kReq, recordUsage);
  EXPECT_STREQ(arg_getProgName(), "c:\\bin\\tool");
}

TEST_F(ArgTest, ParameterIndexOutOfRange) {
  parse({"prog", "-range", "1", "10", "a", "b"});
  for (int k : {3, 0, -1}) {
    // The non-null marker shows that the call itself wrote the null.
    char *result = reinterpret_cast<char *>(1);
    EXPECT_EQ(captureErr([&] { result = arg_getPos("range", k); }),
              "PROBLEM: Argument 'range' has less than " + std::to_string(k) + " parameters.\n");
    EXPECT_EQ(result, nullptr);
  }
  // An option that was not given returns null without a message.
  std::string err = captureErr([] { EXPECT_EQ(arg_getPos("v", 1), nullptr); });
  EXPECT_EQ(err, "");  // not given
}

TEST_F(ArgTest, BadDeclarationsAndArguments) {
  Outcome outcome = parse({"prog", "a"}, "v n,x", nullptr);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.err, "PROBLEM: arg_init: bad parameter count in optional argument 'n,x'\n");
  // A parameter count that does not parse or is negative makes the parse fail with 0.
  EXPECT_EQ(parse({"prog", "a"}, "n,-1", nullptr).result, 0);

  std::string err = captureErr([] { EXPECT_EQ(arg_init(2, nullptr, kOpt, kReq, nullptr), 0); });
  EXPECT_EQ(err, "PROBLEM: arg_init: argc is 2 but argv is null\n");
  char prog[] = "prog";
  char *holey[] = {prog, nullptr, nullptr};
  err = captureErr([&] { EXPECT_EQ(arg_init(2, holey, kOpt, kReq, nullptr), 0); });
  EXPECT_EQ(err, "PROBLEM: arg_init: argv[1] is null\n");
  // After a failed parse the parser counts as uninitialised, and each query reports that instead
  // of returning stale data.
  EXPECT_EQ(arg_isInit(), 0);
  err = captureErr([] { EXPECT_EQ(arg_getProgName(), nullptr); });
  EXPECT_EQ(err, "PROBLEM: arg_getProgName without arg_init\n");
  err = captureErr([] { EXPECT_EQ(arg_present("v"), 0); });
  EXPECT_EQ(err, "PROBLEM: arg_init()/arg_try() has not been called.\n");
}

}  // namespace
