/* kelvoUtils/word.h - reading lines of any length, and cutting text into
 * words and fields.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     char *line = NULL, *field;
 *     int size = 0, length;
 *     FILE *f = fopen("table.tsv", "r");
 *     while (f && getLine(f, &line, &size) > 0) {
 *       WordIter it;
 *       stripNlGetLength(line);
 *       it = wordIterCreate(line, "\t", 0);     // fields, empty ones too
 *       while ((field = wordNextG(it, &length)) != NULL)
 *         romsg("[%s] %d", field, length);
 *       wordIterDestroy(it);                    // it == NULL
 *     }
 *     if (f) fclose(f);
 *     hlr_free(line);                           // getLine's buffer is counted
 *
 *     wordSet("ab  \"c d\" e", " \t");
 *     while ((field = wordGetF()) != NULL)      // ab, "c d", e
 *       romsg("%s", field);
 *     return 0;
 *   }
 *
 * A WordIter cuts its string in place: every separator that ends a word is
 * overwritten with a zero, and the words returned point into the string, so
 * the string must be writable and outlive the words. The separator string is
 * not copied either.
 *
 * wordSet/wordGet keep their state in the module (one line at a time); the
 * line must stay unchanged until wordGet returns null. Their two work
 * buffers are counted allocations made once and kept for the process.
 */
#ifndef KELVOUTILS_WORD_H
#define KELVOUTILS_WORD_H

#include <stdio.h>

#include "api.h"
#include "array.h"

KELVO_BEGIN_DECLS

typedef struct WordIterStruct {
  const char *separators; /* separator characters, not copied */
  char *position;         /* where the next search starts */
  int collapseSeparators; /* 1: words (separator runs count once); 0: fields */
  int done;               /* 1 once the end of the string was reached */
} * WordIter;

/* Reads one line of any length from stream into *buffer, growing it as
 * needed. A null *buffer is allocated (80 bytes, counted); *size holds the
 * buffer's size and is kept up to date. The caller keeps the buffer for the
 * next call and releases it with hlr_free. Stores the newline (when there is
 * one) and a terminating zero; returns the number of bytes stored, newline
 * included, and 0 at the end of the stream. A zero byte read is stored as is
 * and reported ("getLine: read a NULL character"). */
KELVO_API int getLine(FILE *stream, char **buffer, int *size);

/* Removes one trailing newline from s; returns the new length. */
KELVO_API int stripNlGetLength(char *s);

/* New iterator over the writable string s. collapse 1 gives words (runs of
 * separators count as one; leading ones are skipped); 0 gives fields (every
 * separator ends one, so empty fields occur). Null, with
 * "wordIterCreate: some null/empty input", when s or separators is null or
 * separators is empty. */
KELVO_API WordIter wordIterCreate(char *s, const char *separators, int collapse);
/* Next word or field (a pointer into the string, now terminated), or null at
 * the end. length, when not null, receives its length. */
KELVO_API char *wordNextG(WordIter it, int *length);
/* Frees the iterator (not the string). */
KELVO_API void wordIterDestroy_func(WordIter it);
/* wordIterDestroy_func, then the variable is set to null. */
#define wordIterDestroy(it) ((void)(wordIterDestroy_func(it), (it) = NULL))

/* A new Texta of counted copies of the words (textStrtok) or fields
 * (textFieldtok) of s, cut in place as by a WordIter. The P forms leave s
 * unchanged by working on a copy. The caller destroys the result with
 * textDestroyFunc. Null on bad input. */
KELVO_API Texta textStrtok(char *s, const char *separators);
KELVO_API Texta textStrtokP(const char *s, const char *separators);
KELVO_API Texta textFieldtok(char *s, const char *separators);
KELVO_API Texta textFieldtokP(const char *s, const char *separators);

/* Starts tokenizing line (read, not modified). The tokens that wordGet
 * returns alternate between words and the runs of separators between them;
 * a double-quoted part belongs to its word, quotes included, and separators
 * inside it do not split. A backslash escapes the next backslash or double
 * quote (both characters are kept); a backslash at the end of the line is
 * kept. */
KELVO_API void wordSet(const char *line, const char *separators);
/* Next token, or null at the end of the line (the line is then forgotten:
 * wordGet fails until the next wordSet). The token is in a module-owned
 * buffer, valid until the next call. */
KELVO_API char *wordGet(void);
/* Next token holding something other than white space, or null. */
KELVO_API char *wordGetF(void);

KELVO_END_DECLS

#endif
