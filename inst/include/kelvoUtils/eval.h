/* kelvoUtils/eval.h - a small calculator: arithmetic over floating-point
 * numbers with variables, the constants e and pi, the functions sin cos tan
 * log (base 10) ln exp, comparisons and a conditional operator.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     char expr[] = "2*pi";
 *     romsg("%s", eval_evaluate(expr));                     // 6.28319
 *     eval_setVariable("r", "1.5");
 *     romsg("%s", eval_evaluate((char[]){"pi*r^2"}));        // 7.06858
 *     romsg("%s", eval_assignEvaluate("set x = 2; set y = x * 3; y + 1"));  // 7
 *     romsg("%s", eval_assignEvaluate("(x > 1) ? 10 : 20"));               // 10
 *     return 0;
 *   }
 *
 * Every value is carried as text: each intermediate result is formatted
 * with "%g" (six significant digits) before it is used again, so 1/3*3 gives
 * 0.999999. Operators by binding, loosest first: + and -; * / and %
 * (remainder); ^ (power, to the right). A conditional "(a < b) ? x : y"
 * compares two operands with < <= > >= == or != and must be put in
 * parentheses to take part in arithmetic.
 *
 * Results are module-owned texts: valid until the next evaluation, or for
 * computed values until the next eval_assignEvaluate (which clears them);
 * copy what you keep. Variables once set stay for the process. One
 * evaluator per process; not reentrant.
 *
 * Failures are reported through die() and give a null result. Chains of
 * operators may be of any length; parenthesised groups and function calls
 * nest at most 2000 deep ("eval_evaluate: expression nested too deeply").
 */
#ifndef KELVOUTILS_EVAL_H
#define KELVOUTILS_EVAL_H

#include "api.h"

KELVO_BEGIN_DECLS

/* The value of expr. A text in double quotes is a constant: the closing
 * quote is overwritten in expr and the text inside is returned. Letters
 * must be lower case and blanks are not allowed. Null on failure. */
KELVO_API char *eval_evaluate(char *expr);
/* Evaluates expr and stores a copy of the result as the variable name (a
 * variable being defined cannot be used in its own expression; an existing
 * one can: "x" = "x+1" counts up). Returns the stored value, valid until
 * the variable is set again; null on failure (the variable keeps its old
 * value). */
KELVO_API char *eval_setVariable(const char *name, const char *expr);
/* Runs a script of statements separated by ';' after removing blanks, tabs
 * and newlines and lowering every letter: "set name = expr" statements
 * assign, and the first other statement is evaluated and its result
 * returned (later ones are not looked at). Null when the script holds only
 * assignments, or on failure. */
KELVO_API char *eval_assignEvaluate(const char *script);
/* Non-zero: tokens, variables and the expression tree of every evaluation
 * go to the error console. */
KELVO_API void eval_setDebug(int flag);

KELVO_END_DECLS

#endif
