/* kelvoUtils/text.h - in-place string operations and Texta, an array of
 * owned strings.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     char line[] = "  b;a;b;c;  ";
 *     char *name = NULL;
 *     Texta words = textCreate(4);
 *     Stringa joined = stringCreate(16);
 *     char *field;
 *     strTrim(line, " ", " ;");                 // "b;a;b;c"
 *     for (field = strField(line, ';'); field; field = strField(NULL, ';'))
 *       textAdd(words, field);                  // counted copies
 *     textUniqKeepOrder(words);                 // b a c
 *     textJoin(joined, ",", words);             // "b,a,c"
 *     strReplace(&name, stringText(joined));    // name owns a copy
 *     romsg("%s at %d", name, textFind(words, "c"));  // "b,a,c at 2"
 *     strReplace(&name, NULL);                  // freed, name == NULL
 *     textDestroy(words);                       // words == NULL
 *     stringDestroy(joined);
 *     return hlr_allocCnt;                      // 0
 *   }
 *
 * A Texta is an Array whose elements are char pointers. Every non-null
 * element is a string owned by the Texta (a counted allocation); a null
 * element stands for no string. textDestroyFunc frees the strings with the
 * array. Read elements as textItem(t, i) for i below t->count.
 *
 * strField keeps its scan position in the module, so only one strField scan
 * can run at a time.
 */
#ifndef KELVOUTILS_TEXT_H
#define KELVOUTILS_TEXT_H

#include "api.h"
#include "array.h"
#include "hlr.h"
#include "stringa.h"

KELVO_BEGIN_DECLS

/* ---- in-place string operations ---- */

/* Replace every character of s by its upper / lower case form (C locale
 * character classes). Return s. */
KELVO_API char *toupperStr(char *s);
KELVO_API char *tolowerStr(char *s);

/* First place in s where t occurs, ignoring case; s itself when t is empty;
 * null when there is none. The result points into s. */
KELVO_API char *strCaseStr(const char *s, const char *t);

/* Frees *var (a counted string or null) and stores a counted copy of value,
 * or null when value is null. The old *var may be value itself or part of it.
 * A null var fails with "strReplace: NULL". */
KELVO_API void strReplace(char **var, const char *value);

/* Copies into out the text between the first open character of s and the
 * first close character after it. Returns the position in s just after that
 * close character, or null (out is then empty) when either is missing. */
KELVO_API char *strCopySubstr(const char *s, char open, char close, Stringa out);

/* Translates s in place: a character found at index n of from becomes to[n]
 * when to is that long and is deleted otherwise; other characters stay.
 * Returns the number of characters of s found in from. */
KELVO_API int strTranslate(char *s, const char *from, const char *to);
/* strTranslate on the text of s, keeping its count in step. */
KELVO_API int stringTranslate(Stringa s, const char *from, const char *to);

/* Removes trailing characters found in right, then leading characters found
 * in left (either set may be null: nothing is removed on that side). Returns
 * the new length; 0 for a null s. */
KELVO_API int strTrim(char *s, const char *left, const char *right);
/* strTrim on the text of s, keeping its count in step. */
KELVO_API int stringTrim(Stringa s, const char *left, const char *right);

/* Replace every byte by its bitwise complement; the one operation is its own
 * inverse. A string holding the byte 0xFF cannot be scrambled: both fail with
 * "strScramble: cannot scramble 0xFF", leave s unchanged and return -1.
 * Otherwise they return 0. */
KELVO_API int strScramble(char *s);
KELVO_API int strUnscramble(char *s);

/* 1 if every character of s is white space (also for ""), else 0. */
KELVO_API int isBlankStr(const char *s);
/* 1 if the text of s is empty, else 0. A null or corrupt Stringa fails with
 * "isEmptyString: NULL or corrupt string" and gives 0. */
KELVO_API int isEmptyString(Stringa s);

/* Splits "db:id" in place: the colon becomes a zero (s keeps "db") and the
 * result points at "id". Null, s unchanged, when there is no colon or it is
 * the first or last character. */
KELVO_API char *dbseqDissect(char *s);

/* Splits name:value, or name:"value", into s1 (name) and s2 (value, without
 * the quotes). Returns 1 on success, 0 otherwise; s1 is set whenever a colon
 * after the first character is found. s is not changed. */
KELVO_API int colonDissect(const char *s, Stringa s1, Stringa s2);

/* Splitter like strtok that keeps empty fields: a non-null s starts a new
 * scan, null continues the last one. Each separator found becomes a zero;
 * the fields point into s. After the last field the result is null.
 * "a,,b" gives a, "", b, then null; "a," gives a, "", then null. */
KELVO_API char *strField(char *s, char sep);

/* ---- Texta ---- */

/* New empty Texta with room for capacity strings. */
#define textCreate(capacity) uArrayCreate((capacity), (int)sizeof(char *))
/* Element i (below t->count), unchecked. */
#define textItem(t, i) (((char **)(t)->data)[i])
/* textDestroyFunc, then the variable is set to null. */
#define textDestroy(t) ((void)(textDestroyFunc(t), (t) = NULL))

/* Appends a counted copy of s (a null element when s is null) and returns
 * the stored copy. */
KELVO_API char *textAdd(Texta t, const char *s);
/* Frees every string (last first) and empties t; the capacity stays. */
KELVO_API void textClear(Texta t);
/* Frees the strings and the array; null does nothing. */
KELVO_API void textDestroyFunc(Texta t);
/* New Texta with counted copies of every string (null elements stay null);
 * null for null. */
KELVO_API Texta textClone(Texta t);
/* out becomes the elements joined by sep (empty for an empty Texta). A null
 * element fails with "textJoin: element %d is NULL" and leaves out empty. */
KELVO_API void textJoin(Stringa out, const char *sep, Texta t);
/* Removes later duplicates (strcmp), keeping the first of each string and
 * the order; frees the removed strings. Null elements are kept as they are. */
KELVO_API void textUniqKeepOrder(Texta t);
/* Index of the first element equal to s (strcmp), null elements skipped;
 * -1 when there is none. */
KELVO_API int textFind(Texta t, const char *s);
/* Wraps text into lines of at most width characters, the first of
 * width + adjustment. Lines break at white space; a word too long for a
 * line breaks after the last of breakChars it holds, else at the width.
 * breakChars beginning with a blank turns breaking at white space off (the
 * rest are the break characters); null means none. A newline in text always
 * ends a line. Leading blanks and tabs of every line are dropped.
 * Returns a new Texta (the caller destroys it); null for a null text. */
KELVO_API Texta textFillG(int width, int adjustment, const char *text, const char *breakChars);

KELVO_END_DECLS

#endif
