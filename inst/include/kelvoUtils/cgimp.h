/* kelvoUtils/cgimp.h - multipart/form-data request bodies (forms with file
 * upload) in a CGI program.
 *
 *   #include <kelvoUtils.h>
 *
 *   if (cgiMpInit()) {                 // CONTENT_TYPE multipart/form-data
 *     Stringa name = stringCreate(16), value = stringCreate(256);
 *     Stringa file = stringCreate(16), type = stringCreate(16);
 *     while (cgiMpNext(name, value, file, type)) {
 *       if (arrayMax(type) > 1)        // an upload: arrayMax(value) bytes
 *         romsg("%s: %d bytes", stringText(file), arrayMax(value));
 *       else                           // a plain field: text
 *         romsg("%s = %s", stringText(name), stringText(value));
 *     }
 *     cgiMpDeinit();
 *     stringDestroy(name); stringDestroy(value);
 *     stringDestroy(file); stringDestroy(type);
 *   }
 *
 * The body is read once, exactly CONTENT_LENGTH bytes from standard input,
 * and kept until cgiMpDeinit; a process can read it only once. A body larger
 * than the limit of cgiBodyLimitSet (cgi.h; 64 MiB by default) is refused
 * before anything is read. A body of 8 MiB or more is kept in an unlinked
 * temporary file in TMPDIR (or /tmp) rather than on the heap, and values are
 * copied from it piece by piece straight into the caller's strings, so that
 * a large field costs about its own size in memory, not a multiple of it. Parts are
 * found by the boundary line that opens the body, which must be "--" and 1
 * to 70 boundary characters (letters, digits and '()+_,-./:=? ).
 *
 * File names: the name handed out is only the last component of what the
 * client sent (after the last '/' or '\'), without control characters; ""
 * when that leaves nothing, "." or "..". It never names another folder, so
 * it may be appended to the folder where the program keeps uploads.
 */
#ifndef KELVOUTILS_CGIMP_H
#define KELVOUTILS_CGIMP_H

#include "api.h"
#include "stringa.h"

KELVO_BEGIN_DECLS

/* Reads the body: 1 when a multipart body was read, 0 when CONTENT_TYPE is
 * absent or does not begin with "multipart/form-data". Fails (0) when the
 * reader is initialised ("cgiMpInit(): illegal use - already initialized"),
 * was used before ("cgiMpInit(): illegal use - has been used before"), when
 * CONTENT_LENGTH is not a byte count or above the body limit, when fewer
 * bytes arrive ("cgiMpInit():
 * input length does not match content length %d") or when the first line is
 * no valid boundary ("cgiMpInit(): invalid content format: %s"). */
KELVO_API int cgiMpInit(void);
/* Next part: 1 with its field name and value, and (each optional, may be
 * null) the file name and the content type; 0 when no part is left. Plain
 * fields (no content type, or text/plain): the value is text with line ends
 * as LF, and contentType is empty. Uploads: value holds exactly the data
 * bytes, its count is their number and no zero byte follows (count 0 for an
 * empty file). A malformed part fails (0). */
KELVO_API int cgiMpNext(Stringa name, Stringa value, Stringa filename, Stringa contentType);
/* The next cgiMpNext returns the first part again. */
KELVO_API void cgiMpReset(void);
/* Frees the body; a new cgiMpInit is refused afterwards. */
KELVO_API void cgiMpDeinit(void);

KELVO_END_DECLS

#endif
