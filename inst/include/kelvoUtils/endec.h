/* kelvoUtils/endec.h - decoding of 16-byte scrambled text records.
 *
 * A record holds a format version (byte 0, must be 1), the start value of a
 * difference chain (byte 1), up to 13 bytes of text right-aligned in bytes 2
 * to 14 and the text length in byte 15, bytes 2 to 15 encoded as differences
 * to the previous encoded byte. There is no key: anyone holding a record can
 * decode it. Do not mistake this for protection of a secret.
 *
 *   #include <kelvoUtils.h>
 *
 *   // "Hi": bytes 13 and 14 hold 'H' and 'H' + 'i', byte 15 adds the length 2
 *   const unsigned char record[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 72, 177, 179};
 *   const char *text = endec_decode1(record);   // "Hi", or null after a PROBLEM
 */
#ifndef KELVOUTILS_ENDEC_H
#define KELVOUTILS_ENDEC_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Decodes the first 16 bytes at record. Returns the text in a module-owned
 * buffer that the next call overwrites (do not free), or null after a
 * failure: "endec_decode1: version mismatch" when byte 0 is not 1,
 * "endec_decode1: failed" when the decoded length is not 1 to 15. A length of
 * 14 or 15 takes in byte 1 and then byte 0 as they stand. The text ends early
 * at a decoded zero byte. */
KELVO_API char *endec_decode1(const unsigned char *record);

KELVO_END_DECLS

#endif
