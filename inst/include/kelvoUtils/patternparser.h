/* kelvoUtils/patternparser.h - event-driven reader of the hit tables that the
 * EMBOSS pattern searches fuzznuc, fuzzpro and fuzztran write.
 *
 * For every row of a hit table the parser calls hit with the sequence name,
 * the matched text, the pattern that matched, the mismatch count, the
 * coordinates and the strand.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   static int onHit(const char *seq, char *text, const char *pattern, int mismatches,
 *                    int start, int end, int strand) {
 *     printf("%s %d..%d (%+d) %s matches %s\n", seq, start, end, strand, text, pattern);
 *     hlr_free(text);  // the matched text belongs to the callback
 *     return 1;
 *   }
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     if (ls == NULL) return 1;
 *     fup_init();
 *     fup_register_hit(onHit);
 *     fup_run(ls);
 *     ls_destroy(ls);
 *     return 0;
 *   }
 *
 * Each program's default report format is read (seqtable for fuzznuc and
 * fuzzpro, table for fuzztran); a report in another format (-rformat) is
 * refused with a message.
 *
 * Strings other than the matched text belong to the parser and are valid
 * only during the call. Registrations and the pattern table are module-wide:
 * one run at a time.
 */
#ifndef KELVOUTILS_PATTERNPARSER_H
#define KELVOUTILS_PATTERNPARSER_H

#include "api.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

/* matchedText is a new string made with hlr_strdup: the callback owns it and
 * releases it with hlr_free. strand: 1 forward, -1 reverse, 0 for proteins. */
typedef int (*FupHitFunc)(const char *sequenceName, char *matchedText, const char *pattern,
                          int mismatches, int start, int end, int strand);

/* Removes the registration and empties the pattern table. */
KELVO_API void fup_init(void);
/* One row of a hit table. Registering NULL removes the function. */
KELVO_API void fup_register_hit(FupHitFunc f);
/* Parses the stream to its end. Returns 0 when the callback stopped the run,
 * a hit names a pattern the report did not list, the report is in another
 * format or has no "# Program:" line (reported with die()), else 1 - also
 * for a report of another program, which is not read. */
KELVO_API int fup_run(LineStream stream);

KELVO_END_DECLS

#endif
