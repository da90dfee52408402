/* kelvoUtils/linestream.h - lines, one at a time and without their line
 * ends, from a file, standard input, a shell command or a string in memory.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     char *line;
 *     ls_bufferSet(ls, 1);                      // allow one line of look-back
 *     while ((line = ls_nextLine(ls)) != NULL) {
 *       if (line[0] == '>') {                   // a header: hand it back and
 *         ls_back(ls, 1);                       // read it again below
 *         break;
 *       }
 *     }
 *     if ((line = ls_nextLine(ls)) != NULL) romsg("first header: %s", line);
 *     romsg("%d lines read", ls_lineCountGet(ls));
 *     ls_destroy(ls);                           // closes the file, ls == NULL
 *     return 0;
 *   }
 *
 * A file that cannot be opened gives a null stream and a stored warning
 * (warnReport); ls_nextLine of the null stream reports that warning.
 *
 * The returned line lives in the stream's buffer (for a buffer stream: in the
 * caller's buffer) and is valid until the next call on the stream; copy what
 * you keep. File and pipe lines lose a final "\n" or "\r\n"; a lone "\r"
 * elsewhere, also at the end of a last line without newline, stays. Buffer
 * lines lose a final "\n" and a final "\r".
 *
 * ls_createFromPipe runs its command through the shell (/bin/sh -c). Callers
 * that put outside text (file names, user input) into a command must quote it
 * for the shell themselves; the stream runs whatever the string says.
 *
 * The file or pipe is closed as soon as its end is met (the stream then
 * stays usable for ls_lineCountGet, ls_skipStatusGet and ls_isEof) or when
 * the stream is destroyed.
 */
#ifndef KELVOUTILS_LINESTREAM_H
#define KELVOUTILS_LINESTREAM_H

#include <stdio.h>

#include "api.h"
#include "stringa.h"
#include "word.h"

KELVO_BEGIN_DECLS

typedef struct LineStreamStruct *LineStream;

struct LineStreamStruct {
  FILE *fp;          /* open file or pipe; null at the end and for buffer streams */
  char *line;        /* line buffer of a file or pipe stream (counted) */
  int lineSize;      /* size of line in bytes */
  WordIter wordIter; /* buffer stream: iterator over its lines; null at the end */
  int lineCount;     /* lines delivered by the source */
  int skipStatus;    /* pipe: -2 while open, then the command's exit status; else 0 */
  char *(*nextLine)(LineStream ls); /* the line source; tells the kind of stream */
  Stringa backBuffer;               /* copy of the last line, only after ls_bufferSet */
  char *backLine;                   /* the last line in backBuffer; null after the end */
  int backPending;                  /* 1 after ls_back: the next ls_nextLine repeats backLine */
};

/* Stream over the file name, or over standard input for "-". Null, with a
 * warning "ls_createFromFile" / "'name': reason" stored by warnAdd, when the
 * file cannot be opened. */
KELVO_API LineStream ls_createFromFile(const char *fileName);
/* Stream over the standard output of the shell command. Null, with a stored
 * warning "ls_createFromPipe", when the pipe cannot be opened. */
KELVO_API LineStream ls_createFromPipe(const char *command);
/* Stream over the lines of the writable string buf, which is cut in place and
 * must outlive the stream. A final newline does not make an empty last line;
 * an empty buf gives no line at all. */
KELVO_API LineStream ls_createFromBuffer(char *buf);

/* Next line without its line end, or null at the end. */
KELVO_API char *ls_nextLine(LineStream ls);
/* Enables look-back of n lines; only n = 1 is supported, and only before the
 * first line is read. */
KELVO_API void ls_bufferSet(LineStream ls, int n);
/* Pushes the last line back (n must be 1) so that the next ls_nextLine
 * returns it again; the line count does not change. Needs ls_bufferSet. */
KELVO_API void ls_back(LineStream ls, int n);
/* Number of lines the source delivered so far (a line pushed back counts
 * once). */
KELVO_API int ls_lineCountGet(LineStream ls);
/* Skips the rest of the stream and returns its status: for a pipe the
 * command's exit status (128 + the signal number when a signal ended it, -1
 * when it cannot be had), else 0. A file stream is closed without reading the
 * rest. Null stream: a message and -1. */
KELVO_API int ls_skipStatusGet(LineStream ls);
/* 1 once the end was met (or for a null stream, with a message), else 0. */
KELVO_API int ls_isEof(LineStream ls);
/* Copies the remaining lines, each with '\n', to the file name (created or
 * overwritten), to the output console for "-", or nowhere for null. */
KELVO_API void ls_cat(LineStream ls, const char *fileName);
/* Closes the file or pipe (reading what is left of a pipe or a non-terminal
 * input first, so the writer is not cut off) and frees the stream; null does
 * nothing. */
KELVO_API void ls_destroy_func(LineStream ls);
/* ls_destroy_func, then the variable is set to null. */
#define ls_destroy(ls) ((void)(ls_destroy_func(ls), (ls) = NULL))

KELVO_END_DECLS

#endif
