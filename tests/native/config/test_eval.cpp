/*
 * Tests the expression evaluator: evaluated() passes a writable copy of the text to eval_evaluate
 * and turns a null result into "(null)" so results compare as std::string. captureErr collects
 * what the evaluator prints to stderr, and each failure appears as one line starting with
 * "PROBLEM: ". The tests cover variables set through eval_setVariable, result formatting, failure
 * messages, the nesting limit, ';'-separated scripts run by eval_assignEvaluate, and the debug
 * trace.
 */
#include <string>

#include "support/capture.h"
#include "support/isolation.h"

using kelvo_test::captureErr;

namespace {

std::string evaluated(const std::string &expr) {
  // eval_evaluate takes a non-const char pointer, so it gets a local copy rather than the caller's
  // string.
  std::string copy = expr;
  const char *result = eval_evaluate(&copy[0]);
  // A null result becomes the text "(null)", which the tables below use for "no result".
  return result ? result : "(null)";
}

// Variables live for the process and cannot be cleared: the test starts in
// a process of its own, before any variable is set.
TEST(Eval, VariablesBeforeAndAfterTheFirstAssignment) {
  // Outside a fresh process the body does nothing, so variables set by other tests cannot change
  // the first two messages.
  if (!kelvo_test::inFreshProcess()) return;
  // Before any variable exists, the message speaks of variables in general; after the first
  // assignment it names the variable that has no value.
  EXPECT_EQ(captureErr([] { EXPECT_EQ(evaluated("x+1"), "(null)"); }),
            "PROBLEM: variables occur in expression but no values assigned\n");
  // eval_setVariable returns the value it stored, as text: 2*3 gives "6".
  EXPECT_STREQ(eval_setVariable("y", "2*3"), "6");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(evaluated("x+1"), "(null)"); }),
            "PROBLEM: no value assigned to variable x\n");
  EXPECT_EQ(evaluated("y^2"), "36");
  // A minus right after an operator negates its operand: 2*-6 = -12.
  EXPECT_EQ(evaluated("2*-y"), "-12");
  EXPECT_STREQ(eval_setVariable("neg", "-3"), "-3");
  EXPECT_EQ(evaluated("2*-neg"), "6");  // the two minus signs cancel
  // The right side sees the old y (6), so y becomes 7.
  EXPECT_STREQ(eval_setVariable("y", "y+1"), "7");
  // A variable cannot be used while its own first value is computed.
  EXPECT_EQ(captureErr([] { EXPECT_EQ(eval_setVariable("z", "z+1"), nullptr); }),
            "PROBLEM: no value assigned to variable z\n");
  // The quotes around a string constant are not part of the stored value.
  EXPECT_STREQ(eval_setVariable("name", "\"text\""), "text");
  // Names that begin like "inf" or "nan" are variables, not numbers.
  EXPECT_STREQ(eval_setVariable("info", "4"), "4");
  // info holds 4, so info*2 is 8.
  EXPECT_EQ(evaluated("info*2"), "8");
}

// Each expression must give exactly this text. ^ groups to the right (2^(3^2) = 512), - and /
// group to the left ((8-3)-2 = 3), and a leading minus applies after ^ (-2^2 = -4). Computed
// numbers print with six significant digits (2*pi gives 6.28319), and comparisons appear only as
// the condition of ?:.
TEST(Eval, Results) {
  struct {
    const char *expr, *result;
  } cases[] = {
      {"2+3*4", "14"},
      {"2^3^2", "512"},
      {"8-3-2", "3"},
      {"8/2/2", "2"},
      {"1/3*3", "0.999999"},  // 1/3 is carried as the text 0.333333
      {"-2+5", "3"},
      {"2*-3", "-6"},
      {"-(2+3)", "-5"},
      {"2*-(1+1)", "-4"},
      {"-2^2", "-4"},
      {"1e-3*1000", "1"},
      {"2.5e+2", "2.5e+2"},  // a lone number is
                             // returned as written
      {"2.5e+2*1", "250"},
      {"2*pi", "6.28319"},
      {"-e", "-2.71828"},
      {"(3>2)?10:20", "10"},
      {"(2>=3)?10:20", "20"},
      {"1+((2<3)?1:0)", "2"},
      {"(2!=2)?1:0", "0"},
      {"(1==1)?(2+2):0", "4"},
      {"sin(0)", "0"},
      {"ln(e)", "1"},
      {"log(1000)", "3"},
      {"exp(0)+cos(0)", "2"},
      {"sin(0)+cos(0)", "1"},
      {"2-sin(0)", "2"},
      {"-sin(0)+1", "1"},
      {"7%4", "3"},
      {"((5))", "5"},
      {"1/0", "inf"},
      {"\"a+b\"", "a+b"},
  };
  // The expression is streamed into the failure message to show which case went wrong.
  for (const auto &c : cases) EXPECT_EQ(evaluated(c.expr), c.result) << c.expr;
}

// Each bad expression must print exactly one PROBLEM line. The result is checked as well, because
// some failures still give a value: (1+2)?5:6 falls through to its else branch, and 2sin(0) gives
// 0.
TEST(Eval, Failures) {
  struct {
    const char *expr, *message, *result;
  } cases[] = {
      {"2+", "expression cannot end in + or -", "(null)"},
      {"(2+3", "unbalanced parentheses", "(null)"},
      {"2+3)", "unbalanced parentheses", "(null)"},
      {"2 3", "unexpected char  ", "(null)"},
      {"2*X", "unexpected char X", "(null)"},
      {"\"abc", "expected \" at end of \"abc", "(null)"},
      {"2+\"3", "constant not endig with \": \"3", "(null)"},
      {"(1<2)?1", "missing : in ?: expression ( 1 < 2 ) ? 1", "(null)"},
      {"(1)?2:3", "no operator found in if part of ?: expression", "(null)"},
      {"(1+2)?5:6", "unexpected operator +", "6"},  // takes the else branch
      {"2*", "eval_evaluate: operand missing", "(null)"},
      {"3>2", "eval_evaluate: cannot evaluate '3 > 2'", "(null)"},
      {"sin0", "eval_evaluate: cannot evaluate 'sin 0'", "(null)"},
      {"2sin(0)", "operation1:2sin operation not defined", "0"},
      {"", "eval_evaluate: empty expression", "(null)"},
  };
  for (const auto &c : cases) {
    std::string result;
    // The whole stderr text is compared, so a second message or a missing one also fails the case.
    EXPECT_EQ(captureErr([&] { result = evaluated(c.expr); }),
              std::string("PROBLEM: ") + c.message + "\n")
        << c.expr;
    EXPECT_EQ(result, c.result) << c.expr;
  }
}

// Chains of operators at one level are no nesting, however long; nested
// parenthesised groups and function calls are limited to 2000 levels.
TEST(Eval, OnlyRealNestingIsLimited) {
  // Concatenates n copies of s.
  auto repeat = [](const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // 5000 "+1" terms give 5001; 100000 "+1-1" pairs cancel back to 1; 3000 chained ?: each take
  // their else part, giving 6. 20000 bare parentheses around 7 pass, and 1999 nested "(1+" groups
  // pass with 1999+1 = 2000.
  struct {
    std::string expr;
    const char *result;
  } chains[] = {
      {"1" + repeat("+1", 5000), "5001"},
      {"1" + repeat("+1-1", 100000), "1"},
      {"1" + repeat("*1", 100000), "1"},
      {"2" + repeat("^1", 100000), "2"},
      {repeat("(1>2)?5:", 3000) + "6", "6"},
      {std::string(20000, '(') + "7" + std::string(20000, ')'), "7"},
      {std::string(20000, '(') + "7-2" + std::string(20000, ')'), "5"},
      {repeat("(1+", 1999) + "1" + std::string(1999, ')'), "2000"},
  };
  for (const auto &c : chains) {
    // A chain must evaluate without any stderr output, not even a warning.
    std::string err = captureErr([&] { EXPECT_EQ(evaluated(c.expr), c.result); });
    EXPECT_EQ(err, "") << c.expr.substr(0, 40);
  }
  // One more level than the accepted cases: 2000 "(1+" groups, and 2001 levels of sin( or of -(.
  for (const std::string &deep : {repeat("(1+", 2000) + "1" + std::string(2000, ')'),
                                  repeat("sin(", 2001) + "0" + std::string(2001, ')'),
                                  repeat("-(", 2001) + "1" + std::string(2001, ')')}) {
    std::string err = captureErr([&] { EXPECT_EQ(evaluated(deep), "(null)"); });
    // Only the first 40 characters go into the failure message, since the expressions run to many
    // thousands of characters.
    EXPECT_EQ(err, "PROBLEM: eval_evaluate: expression nested too deeply\n") << deep.substr(0, 40);
  }
}

// Statements are separated by ';' and "set name = expr" assigns a value. The result is that of the
// first statement that is not an assignment, and a script with only assignments gives null. Upper
// case is lowered and blanks are removed before parsing, so "2 3" reads as 23.
TEST(Eval, Scripts) {
  struct {
    const char *script, *result;
  } cases[] = {
      {"set a = 2; set b = a * 3; b + 1", "7"},
      {"SET X=2; X*X", "4"},  // lowered, blanks removed
      {"2 3", "23"},
      {";;set a=1;;a+1;a+100", "2"},  // empty statements skipped, later ones ignored
      {"set only = 1", "(null)"},
  };
  for (const auto &c : cases) {
    // Unlike eval_evaluate, eval_assignEvaluate accepts the const script directly.
    const char *result = eval_assignEvaluate(c.script);
    EXPECT_EQ(result ? result : "(null)", std::string(c.result)) << c.script;
  }
  // The message shows the statement after lowering and blank removal ("seta2").
  EXPECT_EQ(captureErr([] { EXPECT_EQ(eval_assignEvaluate("set a 2; a"), nullptr); }),
            "PROBLEM: expected = in variable assignment: seta2\n");
}

TEST(Eval, DebugOutput) {
  // Debug tracing is switched off right after the one evaluation, so err holds only that
  // evaluation's trace.
  eval_setDebug(1);
  std::string err = captureErr([] { EXPECT_EQ(evaluated("(1<2)?-3:4"), "-3"); });
  eval_setDebug(0);
  // rfind with start 0 returning 0 means err begins with the banner and the tokenized input.
  EXPECT_EQ(err.rfind("-------------------\nTokenize: '(1<2)?-3:4'\n\n", 0), 0u) << err;
  // The token table prints index, token text and a third column per token; the first three tokens
  // are checked in order.
  EXPECT_NE(err.find("Tokens processed\n0\t(\t6\n1\t1\t1\n2\t<\t4\n"), std::string::npos) << err;
  EXPECT_NE(err.find("6\t-3\t1\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Assigned variables\n"), std::string::npos) << err;
  EXPECT_NE(err.find("then:  -3\nelse:  4\n"), std::string::npos) << err;
  // The tree shows the comparison operator with its two operands, then the then (t:) and else (e:)
  // branches.
  EXPECT_NE(err.find("\nTree:\n<\n  1\n  2\n  t:-3\n  e:4\n"), std::string::npos) << err;
}

}  // namespace
