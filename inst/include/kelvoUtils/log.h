/* kelvoUtils/log.h - messages, hooks, logging and the warning buffer.
 *
 * Every module of the library reports through these calls. Nothing here ends
 * the process: die() prints "PROBLEM: <message>" on the error console and
 * returns, and the caller then gives up on the invalid input.
 *
 *   #include <kelvoUtils.h>
 *
 *   static void seeWarning(const char *format, va_list args) {
 *     vfprintf(stdout, format, args);  // e.g. copy warnings into a page
 *   }
 *
 *   int main(void) {
 *     log_registerWarn(seeWarning);
 *     warn("%d lines skipped", 3);          // hook, then "WARNING: 3 lines skipped"
 *     warnAdd("reader", "line 7: no tab");  // kept in the warning buffer
 *     fputs(warnReport(), stdout);          // "reader\tline 7: no tab\n"
 *     warnReset();
 *     log_deregisterWarn(seeWarning);
 *     return 0;
 *   }
 *
 * Consoles: inside R the error console is REprintf/REvprintf and the output
 * console Rprintf; in the standalone library they are stderr and stdout.
 */
#ifndef KELVOUTILS_LOG_H
#define KELVOUTILS_LOG_H

#include <stdarg.h>
#include <stdio.h>

#include "api.h"

KELVO_BEGIN_DECLS

/* A message hook: gets the format and the message's own argument list. */
typedef void (*LogHook)(const char *format, va_list args);
typedef void (*LogExitHook)(void);

/* An int setting for client programs (initially 9); the library never reads it. */
KELVO_API extern int log_debugLevel;

/* "PROBLEM: " + message + newline on the error console (message cut to 4095
 * characters). Runs the die hooks first; returns to the caller. */
KELVO_API void die(const char *format, ...) KELVO_PRINTF(1, 2);
/* "Usage: " + message + newline; runs the usage hooks first. */
KELVO_API void usage(const char *format, ...) KELVO_PRINTF(1, 2);
/* Runs the warn hooks, then (unless suppressed) "WARNING: " + message + newline. */
KELVO_API void warn(const char *format, ...) KELVO_PRINTF(1, 2);
/* Runs the romsg hooks, then (unless suppressed) message + newline. */
KELVO_API void romsg(const char *format, ...) KELVO_PRINTF(1, 2);
/* Common printer of die and usage: flush, prefix, message (<= 4095 chars), newline. */
KELVO_API void print_msg(const char *format, const char *prefix, va_list args);

/* At most 5 hooks per kind, run in registration order. Registering a 6th
 * fails; deregistering an unknown hook fails; tables are then unchanged. */
KELVO_API void log_registerDie(LogHook hook);
KELVO_API void log_registerWarn(LogHook hook);
KELVO_API void log_registerUsage(LogHook hook);
KELVO_API void log_registerRomsg(LogHook hook);
KELVO_API void log_deregisterDie(LogHook hook);
KELVO_API void log_deregisterWarn(LogHook hook);
KELVO_API void log_deregisterUsage(LogHook hook);
KELVO_API void log_deregisterRomsg(LogHook hook);
/* Called when a hook re-enters warn/romsg; null clears it. */
KELVO_API void log_registerExit(LogExitHook hook);
/* Non-zero: warn and romsg run their hooks but print nothing themselves. */
KELVO_API void log_suppressDefaultMessages(int flag);

/* Appends descriptor 2 to the file at path (or $LOGFILE when path is null;
 * nothing happens when neither names a file). On failure descriptor 2 is
 * left as it was. Cannot be undone. */
KELVO_API void logOpen(const char *path);
KELVO_API int logOpened(void); /* always 0 */
KELVO_API void logClose(void); /* does nothing */
/* Formatted text on the error console, no prefix, no newline. */
KELVO_API void logWrite(const char *format, ...) KELVO_PRINTF(1, 2);
/* Local time as "YYYY-MM-DD_hh:mm:ss " to the stream, or the error console if null. */
KELVO_API void logPrintTime(FILE *stream);
/* Time stamp, then the formatted text, on the error console. */
KELVO_API void logWriteT(const char *format, ...) KELVO_PRINTF(1, 2);

/* Warning buffer: 30 slots of (name, text) copies. Additions past 30 are
 * counted; the last slot then notes how many were discarded. */
KELVO_API void warnAdd(const char *name, const char *text);
/* One "name\ttext\n" line per stored warning. Owned by the module: valid
 * until the next warnReport; do not free. */
KELVO_API char *warnReport(void);
KELVO_API void warnReset(void);
/* Both prefixes null/empty: number of warnAdd calls since the last reset
 * (may exceed 30). Otherwise: stored warnings whose name and text start with
 * the given prefixes. */
KELVO_API int warnCount(const char *namePrefix, const char *textPrefix);
KELVO_API void warnIterInit(void);
/* 1 and the next warning (strings owned by the buffer), or 0 at the end. */
KELVO_API int warnIterNext(char **name, char **text);

KELVO_END_DECLS

#endif
