/* kelvoUtils/phraplightparser.h - reader of ACE assembly files (as phrap,
 * mira and other assemblers write them) that delivers each contig with its
 * consensus and reads.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *   #include <string.h>
 *
 *   static int onContig(int count, const char *name, const char *consensus, int *starts,
 *                       char **readNames, char **readSeqs, int *complemented) {
 *     printf("%s: %d bases, %d reads\n", name, (int)strlen(consensus), count);
 *     for (int i = 0; i < count; i++)
 *       printf("  %s at %d%s\n", readNames[i], starts[i], complemented[i] ? " (C)" : "");
 *     return 1;
 *   }
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     if (ls == NULL) return 1;
 *     phrlp_init();
 *     phrlp_register_contig(onContig);
 *     phrlp_run(ls);
 *     ls_destroy(ls);
 *     return 0;
 *   }
 *
 * Contig and read names are whole words of any length, numbers decimal.
 * The arrays and strings belong to the parser and are valid only during the
 * call. Registrations and buffers are module-wide: one run at a time.
 */
#ifndef KELVOUTILS_PHRAPLIGHTPARSER_H
#define KELVOUTILS_PHRAPLIGHTPARSER_H

#include "api.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

/* One contig: the number of reads, the contig name, the padded consensus
 * ('*' for pads), and per read (in the order of the AF lines) the padded
 * start in consensus coordinates (may be below 1), the name, the padded
 * sequence as the file gives it ("" without an RD block) and 1 when the read
 * is complemented, else 0. */
typedef int (*PhrlpContigFunc)(int readCount, const char *contigName, const char *consensus,
                               int *paddedStarts, char **readNames, char **readSequences,
                               int *complemented);

/* Empties the read table, the consensus and the contig name and removes
 * the registration. */
KELVO_API void phrlp_init(void);
/* A contig is complete; registering NULL removes the function. */
KELVO_API void phrlp_register_contig(PhrlpContigFunc f);
/* Takes no function and does nothing (base qualities are not read). */
KELVO_API void phrlp_register_contigWithQual(void);
/* Parses the stream to its end or until the callback returns 0. Returns the
 * callback's last result (1 when it was not called), 0 on a malformed file
 * (reported with die()). */
KELVO_API int phrlp_run(LineStream stream);

KELVO_END_DECLS

#endif
