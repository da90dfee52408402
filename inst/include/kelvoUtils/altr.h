/* kelvoUtils/altr.h - bytes as text of letters, digits, blank and underscore.
 *
 * Most letters and digits stand for themselves; every other byte value is a
 * two-character escape. The text survives cookies, URLs and line-oriented
 * transports; characters outside the code's alphabet (line breaks,
 * punctuation) are skipped when reading it back.
 *
 *   #include <kelvoUtils.h>
 *
 *   altr_init();
 *   const char bytes[] = {'h', 'i', 0, (char)0xff};
 *   char *text = altr_bytes(bytes, 4);   // module buffer
 *   char *copy = hlr_strdup(text);
 *   int n;
 *   char *back = altr_read(copy, &n);    // n == 4, the same four bytes
 *   hlr_free(copy);
 *   altr_end();                          // frees the module buffer
 *
 * altr_bytes, altr_read and altr_file share one module-owned buffer: a result
 * stays valid until the next call of any of the three (or altr_end). Text
 * made by altr_bytes decodes only with this library's code, which is fixed.
 */
#ifndef KELVOUTILS_ALTR_H
#define KELVOUTILS_ALTR_H

#include <stdio.h>

#include "api.h"

KELVO_BEGIN_DECLS

/* Consumer of altr_file: receives a chunk of encoded lines (valid during the
 * call); returns 0 to stop the run, anything else to go on. */
typedef int (*AltrConsumerFunc)(char *chunk);

/* Builds the code tables. Call before the other functions; calling it again
 * rebuilds the same tables. (The other functions build them when needed.) */
KELVO_API void altr_init(void);
/* Encodes len bytes (0 to about INT_MAX/2) into text of between len and
 * 2*len characters. Returns the module buffer, or null after a failure. */
KELVO_API char *altr_bytes(const char *data, int len);
/* Decodes text; characters outside the code are skipped. Returns the bytes in
 * the module buffer, followed by a zero byte, and their number in *len (len
 * may be null). A text ending right after an escape character fails with
 * "altr: premature end of input. abort." (null, *len 0); an escape pair that
 * no byte uses decodes to '?'. */
KELVO_API char *altr_read(const char *text, int *len);
/* Encodes the rest of fp in lines of about lineLen characters and hands them
 * to consumer in chunks of about chunkLen characters, each ending in a
 * newline. Returns the consumer's last result, 0 when the consumer stopped
 * the run, or -1 when nothing was left to hand over at the end (an empty
 * file, or a file that filled the last chunk exactly). lineLen and chunkLen
 * must be at least 1. The consumer may call the other altr functions. */
KELVO_API int altr_file(FILE *fp, int lineLen, int chunkLen, AltrConsumerFunc consumer);
/* Frees the module buffer. */
KELVO_API void altr_end(void);

KELVO_END_DECLS

#endif
