/* kelvoUtils/stringa.h - growable, always terminated strings and printf-style
 * formatting into them.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     Stringa s = stringCreate(16);
 *     stringCpy(s, "abcdef");
 *     stringInsert(s, 0, ">");                   // ">abcdef"
 *     romsg("cut %s", stringCut(s, 1, 2));      // "ab"; s is ">cdef"
 *     stringAppendf(s, " %s-%d", "x", 42);       // ">cdef x-42"
 *     romsg("%s (%d chars)", stringText(s), stringLen(s));
 *     stringDestroy(s);                          // s == NULL
 *     return hlr_allocCnt;                       // 0
 *   }
 *
 * A Stringa is an Array of bytes whose count includes the terminating zero:
 * the text is data, its length count - 1, and data can be handed to anything
 * that expects a zero-terminated string. Operations that lengthen the text
 * may move data, so a pointer into the text taken earlier is invalid after
 * them. Passing a Stringa's own text (or a part of it) as the string argument
 * of its own operations is allowed.
 *
 * Formatting: stringPrintf, stringAppendf and stringPrintBuf predict an upper
 * bound of the formatted length from the format and the arguments, grow the
 * storage once and format with a single vsnprintf. The bound allows 18
 * characters per numeric conversion beyond its width and precision, so %f of
 * a value whose printed form is longer (1e13 and up) fails with a message;
 * use %g for such values. Positional arguments ("%1$s") and wide strings
 * (%S, %ls, %C, %lc) are not supported.
 *
 * Failures are reported through die(); the Stringa then keeps a consistent
 * count and text.
 */
#ifndef KELVOUTILS_STRINGA_H
#define KELVOUTILS_STRINGA_H

#include "api.h"
#include "array.h"

KELVO_BEGIN_DECLS

typedef Array Stringa;

/* New empty Stringa (count 1) with room for initialCapacity bytes (at least
 * 1). Release with stringDestroy / uArrayDestroy. */
KELVO_API Stringa stringCreate(int initialCapacity);
/* Makes the text empty; the capacity stays. */
KELVO_API void stringClear(Stringa s);
/* Replaces the text with a copy of t; returns the text (s's data). */
KELVO_API char *stringCpy(Stringa s, const char *t);
/* Replaces the text with at most n characters of t. */
KELVO_API void stringNCpy(Stringa s, const char *t, int n);
/* Appends t ("stringCat: s1 is not null-terminated (i=%d)" when s's last
 * byte is not zero). */
KELVO_API void stringCat(Stringa s, const char *t);
/* Appends at most n characters of t; nothing when n <= 0. */
KELVO_API void stringNCat(Stringa s, const char *t, int n);
/* Appends the decimal form of v. */
KELVO_API void stringCatInt(Stringa s, int v);
/* Appends one character. */
KELVO_API void stringCatChar(Stringa s, char c);
/* Inserts t before the character at pos (0..length). */
KELVO_API void stringInsert(Stringa s, int pos, const char *t);
/* Removes length characters from start (the rest of the text when length is
 * negative) and returns them. The result is owned by the module and valid
 * until the next stringCut. Null when start is at or past the end, or
 * negative (then with a message). */
KELVO_API char *stringCut(Stringa s, int start, int length);
/* Removes the last k characters (all of them when k >= length). */
KELVO_API void stringChop(Stringa s, int k);
/* Appends a terminating zero to a Stringa assembled byte-wise without one. */
KELVO_API void stringTerminate(Stringa s);
/* Truncates the text at index i (0 <= i < count). */
KELVO_API void stringTerminateI(Stringa s, int i);
/* Truncates the text at p, a pointer into the text. */
KELVO_API void stringTerminateP(Stringa s, const char *p);
/* Resets count from the text's real length after the text was written in
 * place into the storage. */
KELVO_API void stringAdjust(Stringa s);
/* 1 if str ends with suffix (the empty suffix always matches), else 0. */
KELVO_API int strEndsWith(const char *str, const char *suffix);

/* Replaces the text with the formatted result; returns its length (0 and an
 * empty text when the prediction fails). */
KELVO_API int stringPrintf(Stringa s, const char *format, ...) KELVO_PRINTF(2, 3);
/* Appends the formatted result; returns the number of characters appended
 * (0, text unchanged, when the prediction fails). */
KELVO_API int stringAppendf(Stringa s, const char *format, ...) KELVO_PRINTF(2, 3);
/* Formats into a module-owned buffer and returns its text, valid until the
 * next stringPrintBuf (the empty text when the prediction fails). */
KELVO_API char *stringPrintBuf(const char *format, ...) KELVO_PRINTF(1, 2);

/* Destroys the Stringa and sets the variable to null. */
#define stringDestroy(s) arrayDestroy(s)
/* The text and its length. */
#define stringText(s) ((s)->data)
#define stringLen(s) ((s)->count - 1)

KELVO_END_DECLS

#endif
