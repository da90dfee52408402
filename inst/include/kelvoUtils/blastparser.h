/* kelvoUtils/blastparser.h - event-driven reader of BLAST text reports.
 *
 * The parser walks a report line by line and calls the functions registered
 * for its events, in report order. It keeps nothing of the report itself:
 * whatever the program needs it builds in its callbacks. Every callback
 * returns non-zero to go on, or 0 to stop the run at once.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   static int onQuery(const char *name, int length) {
 *     printf("query %s (%d)\n", name, length);
 *     return 1;
 *   }
 *   static int onHSPEnd(int sStart, int sEnd, int qStart, int qEnd) {
 *     printf("  %d..%d on %d..%d\n", qStart, qEnd, sStart, sEnd);
 *     return 1;
 *   }
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     if (ls == NULL) return 1;
 *     bp_init();
 *     bp_register_query(onQuery);
 *     bp_register_HSPEnd(onHSPEnd);
 *     bp_run(ls);
 *     ls_destroy(ls);
 *     return 0;
 *   }
 *
 * Order of the events within one report (events without a callback are
 * skipped):
 *   begin, progName, database;
 *   per query: query, then summary once per hit-list line - or, when the
 *     report says there are no hits, summary("-", "no hit", 0, 1000000)
 *     followed by end;
 *   per subject: subjectStart; per alignment (HSP): HSPStart, and once the
 *     alignment is complete idFrame, HSPEnd, HSPSeq; then subjectEnd;
 *   end.
 * A second report in the same stream is parsed only while a begin callback
 * is registered; several queries in one report are always parsed.
 *
 * Strings handed to callbacks belong to the parser and are valid only during
 * the call; copy what you keep. Registrations and buffers are module-wide:
 * one run at a time, and a callback must not start another bp_run.
 *
 * A malformed required line ends the run with a message through die() that
 * begins "Parsing error in line <n>", n being the number of lines read.
 */
#ifndef KELVOUTILS_BLASTPARSER_H
#define KELVOUTILS_BLASTPARSER_H

#include "api.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

typedef int (*BpBeginFunc)(void);
typedef int (*BpProgNameFunc)(const char *programName);
typedef int (*BpDatabaseFunc)(const char *databaseName, int sequenceCount, int letterCount);
typedef int (*BpQueryFunc)(const char *queryName, int queryLength);
typedef int (*BpSummaryFunc)(const char *subjectId, const char *description, float bitScore,
                             double eValue);
typedef int (*BpSubjectStartFunc)(const char *subjectId, int subjectLength,
                                  const char *description);
typedef int (*BpHSPStartFunc)(float bitScore, double eValue, int expectCount);
typedef int (*BpIdFrameFunc)(int alignmentLength, int identityPercent, int positivesPercent,
                             int gapPercent, int queryFrame, int subjectFrame);
typedef int (*BpHSPEndFunc)(int subjectStart, int subjectEnd, int queryStart, int queryEnd);
typedef int (*BpHSPSeqFunc)(const char *queryAlignment, const char *subjectAlignment,
                            const char *matchLine);
typedef int (*BpSubjectEndFunc)(void);
typedef int (*BpEndFunc)(void);

/* Removes all registrations and stops collecting alignment strings. Call it
 * once before a fresh set of registrations. */
KELVO_API void bp_init(void);

/* One registration per event. Registering again replaces the function,
 * registering NULL removes it. Registrations survive runs. */

/* A report begins (its first line starts with "BLAST" or "?BLAST"). */
KELVO_API void bp_register_begin(BpBeginFunc f);
/* The report's first word, e.g. "BLASTP" (at most 10 characters). */
KELVO_API void bp_register_progName(BpProgNameFunc f);
/* The database title (may be "") and its sequence and letter counts; counts
 * beyond the int range arrive as INT_MAX. */
KELVO_API void bp_register_database(BpDatabaseFunc f);
/* The query identifier (first word of the "Query=" title, at most 256
 * characters, also when the report wraps it) and its length. */
KELVO_API void bp_register_query(BpQueryFunc f);
/* One hit-list line: identifier, description without the trailing dots that
 * mark a cut, bit score and E-value. */
KELVO_API void bp_register_summary(BpSummaryFunc f);
/* A subject header: identifier, length and the description joined from all
 * its lines. */
KELVO_API void bp_register_subjectStart(BpSubjectStartFunc f);
/* A "Score =" line: bit score, E-value and N of "Expect(N)" (0 without). */
KELVO_API void bp_register_HSPStart(BpHSPStartFunc f);
/* Statistics of a complete alignment: its length in columns, identity,
 * positive and gap percentages (rounded), and the reading frames (BLASTN:
 * 1 or -1 for the strand; otherwise 0 for an untranslated sequence, 1..3
 * for the plus and -1..-3 for the minus strand). Also switches on the
 * collection of alignment strings. */
KELVO_API void bp_register_idFrame(BpIdFrameFunc f);
/* Coordinates of a complete alignment - subject first, then query; a start
 * greater than its end marks the minus strand. */
KELVO_API void bp_register_HSPEnd(BpHSPEndFunc f);
/* The gapped query and subject segments of a complete alignment and the
 * match line between them, all of the same length. Also switches on the
 * collection of alignment strings. */
KELVO_API void bp_register_HSPSeq(BpHSPSeqFunc f);
/* All alignments of the current subject have been delivered. */
KELVO_API void bp_register_subjectEnd(BpSubjectEndFunc f);
/* A report ends; also called after each no-hits summary, where returning 0
 * stops the run (elsewhere its result is not looked at). */
KELVO_API void bp_register_end(BpEndFunc f);

/* Parses the stream to its end, to a failure or until a callback returns 0.
 * The stream must be fresh: created and not yet read from (the parser sets
 * up its one line of push-back). The caller still destroys the stream. */
KELVO_API void bp_run(LineStream stream);

KELVO_END_DECLS

#endif
