/* kelvoUtils/alignparser.h - event-driven reader of EMBOSS pairwise
 * alignment reports (needle, water and the older "Local:"/"Global:" form).
 *
 * For every alignment of the report the parser calls seqnames, idsimi and
 * seq, in this order, once the alignment is complete. Every callback returns
 * non-zero to go on, or 0 to stop the run at once.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   static int onNames(const char *name1, const char *name2) {
 *     printf("%s vs %s\n", name1, name2);
 *     return 1;
 *   }
 *   static int onIdSimi(int type, float score, float identity, float similarity, int gaps) {
 *     printf("  score %.1f, %.1f%% identical, %d gap columns\n", score, identity, gaps);
 *     return 1;
 *   }
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     if (ls == NULL) return 1;
 *     bap_init();
 *     bap_register_seqnames(onNames);
 *     bap_register_idsimi(onIdSimi);
 *     bap_run(ls);
 *     ls_destroy(ls);
 *     return 0;
 *   }
 *
 * The pair and srspair layouts (-aformat) are read; a report whose header
 * names another ("# Align_format: markx0" ...) is refused with a message.
 *
 * Strings handed to callbacks belong to the parser and are valid only during
 * the call; copy what you keep. Registrations and buffers are module-wide:
 * one run at a time.
 */
#ifndef KELVOUTILS_ALIGNPARSER_H
#define KELVOUTILS_ALIGNPARSER_H

#include "api.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

typedef int (*BapSeqnamesFunc)(const char *name1, const char *name2);
typedef int (*BapIdsimiFunc)(int matrixType, float score, float identityPercent,
                             float similarityPercent, int gapColumns);
typedef int (*BapSeqFunc)(const char *aligned1, const char *aligned2, const char *matchLine,
                          int begin1, int end1, int begin2, int end2);

/* Removes the three registrations. */
KELVO_API void bap_init(void);

/* One registration per event; registering again replaces the function,
 * registering NULL removes it. */

/* An alignment is complete: the two sequence names of its header. */
KELVO_API void bap_register_seqnames(BapSeqnamesFunc f);
/* Same alignment: matrix type (0 protein, 1 DNA, -1 unknown), score,
 * identity and similarity in percent of the alignment length (counted from
 * the match line) and the number of columns with a gap in either sequence. */
KELVO_API void bap_register_idsimi(BapIdsimiFunc f);
/* Same alignment, last: both aligned sequences and the match line, all of
 * one length, with blanks turned into '-' and the gapped columns at both ends
 * removed; the begin and end coordinates (1-based) fit the trimmed strings.
 * A begin greater than its end marks the reverse strand. */
KELVO_API void bap_register_seq(BapSeqFunc f);

/* Parses the stream to its end. Returns 1, or 0 when a callback stopped the
 * run, a line of an alignment block was malformed or the layout is another
 * (reported with die()).
 * The caller still destroys the stream. */
KELVO_API int bap_run(LineStream stream);

KELVO_END_DECLS

#endif
