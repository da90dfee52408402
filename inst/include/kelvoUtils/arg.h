/* kelvoUtils/arg.h - a small declarative command-line parser.
 *
 * A command line is the program name, named arguments (a dash and the name,
 * then the option's parameters, or "-name=value" for an option with one
 * parameter) and then the required arguments by position. Required
 * arguments may also be given by name among the named ones. Names match
 * without regard to case. One parser per process: each arg_init replaces the
 * state of the previous one.
 *
 *   #include <kelvoUtils.h>
 *
 *   static void help(int reason) {   // 1: no arguments, 2: -h, 3: -help
 *     usage("%s [-v] [-n count] [-range from to] in out", arg_getProgName());
 *   }
 *
 *   int main(int argc, char **argv) {
 *     int next = arg_init(argc, argv, "v n,1 range,2", "in out", help);
 *     if (next <= 0) return 1;                 // help shown or a PROBLEM printed
 *     const char *in = arg_getPos("in", 1);
 *     const char *to = arg_present("range") ? arg_getPos("range", 2) : "end";
 *     for (int i = next; i < argc; i++) {}    // arguments left for the caller
 *     return 0;
 *   }
 *
 * Strings returned by arg_getPos and arg_getProgName point into the parser's
 * own copies of argv; they stay valid until the next arg_init and must not be
 * freed. The caller's argv is never modified.
 */
#ifndef KELVOUTILS_ARG_H
#define KELVOUTILS_ARG_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Called by arg_init with the reason: 1 when the command line has no
 * arguments, 2 for "-h", 3 for "-help" (either in any case, as the first
 * argument). It decides what to print and whether to end the program. */
typedef void (*ArgUsageFunc)(int reason);

/* Parses argc/argv. optArgs declares the optional arguments as blank-separated
 * words "name" (no parameter) or "name,N" (N parameters); reqArgs names the
 * required arguments in positional order; either may be null. usagef may be
 * null when no help is wanted.
 * Returns the index of the first argv element not consumed (the caller may
 * use the rest), -1 after the usage function was called, or 0 after a
 * failure reported through die(): an undeclared or malformed named argument,
 * missing parameters, a missing required argument, a named argument after the
 * positional ones, or a bad declaration. What was parsed up to a failure
 * stays queryable. */
KELVO_API int arg_init(int argc, char **argv, const char *optArgs, const char *reqArgs,
                       ArgUsageFunc usagef);
/* As arg_init, but a missing required argument or a named argument after the
 * positional ones make it return 0 silently. */
KELVO_API int arg_initTry(int argc, char **argv, const char *optArgs, const char *reqArgs,
                          ArgUsageFunc usagef);
/* 1 when the last arg_init got as far as parsing the command line, else 0. */
KELVO_API int arg_isInit(void);
/* 1 if the argument was given on the command line, else 0. The name must be
 * one of the declared names, spelled as declared; otherwise the call fails
 * and returns 0. */
KELVO_API int arg_present(const char *name);
/* The k-th parameter (from 1) of the argument; for a required argument k is
 * 1. The last occurrence of a repeated option wins. Null when the argument
 * was not given, or after a failure (undeclared name, fewer than k
 * parameters). Valid until the next arg_init. */
KELVO_API char *arg_getPos(const char *name, int k);
/* argv[0] after its last '/', or null (after a failure) before any
 * arg_init with a program name. Valid until the next arg_init. */
KELVO_API char *arg_getProgName(void);

KELVO_END_DECLS

#endif
