/* kelvoUtils/fastaparser.h - event-driven reader of FASTA-package reports
 * (fasta, ssearch, fastx, fasty, tfastx, tfasty and their relatives, in
 * their default text layout and the tabular ones of -m 9, 9c, 9C and 9i).
 * Reports in other layouts (-m 1, 10 and the rest) are refused with a
 * message: by the command line that the report repeats on its first line,
 * or else when their alignments show it.
 *
 * The parser walks a report line by line and calls the functions registered
 * for its events, in report order. It keeps nothing of the report itself:
 * whatever the program needs it builds in its callbacks. Every callback
 * returns non-zero to go on, or 0 to stop the run at once.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   static int onSummary(const char *id, const char *description, int queryFrame,
 *                        int subjectFrame, int score, float bits, double eValue) {
 *     printf("%s %g %g\n", id, bits, eValue);
 *     return 1;
 *   }
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     if (ls == NULL) return 1;
 *     pfp_init();
 *     pfp_register_summary(onSummary);
 *     pfp_run(ls);
 *     ls_destroy(ls);
 *     return 0;
 *   }
 *
 * Order of the events for each query section (events without a callback are
 * skipped):
 *   begin, progName, query, database;
 *   summary once per line of the best-scores list - or, when the report has
 *     no hits, summary("-", "no hit", 0, 0, 0, 0, 1000000);
 *   per subject: subjectStart, alignment once per alignment shown for it
 *     (usually one), subjectEnd;
 *   end.
 * A report of several queries is followed to its end only while a begin
 * callback is registered; otherwise the run ends after the first query.
 *
 * Strings handed to callbacks belong to the parser and are valid only during
 * the call; copy what you keep. Registrations and buffers are module-wide:
 * one run at a time, and a callback must not start another pfp_run.
 *
 * A malformed required line ends the run with a message through die() that
 * begins "quillonfastaparser: " and names the number of lines read.
 */
#ifndef KELVOUTILS_FASTAPARSER_H
#define KELVOUTILS_FASTAPARSER_H

#include "api.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

typedef int (*PfpBeginFunc)(void);
typedef int (*PfpProgNameFunc)(const char *programName);
typedef int (*PfpQueryFunc)(const char *queryName, int queryLength, int isNucleotide);
typedef int (*PfpDatabaseFunc)(const char *libraryName, int sequenceCount, int residueCount);
typedef int (*PfpSummaryFunc)(const char *subjectId, const char *description, int queryFrame,
                              int subjectFrame, int score, float bitScore, double eValue);
typedef int (*PfpSubjectStartFunc)(const char *subjectName, int subjectLength, int isNucleotide);
typedef int (*PfpAlignmentFunc)(const char *queryAlignment, const char *subjectAlignment,
                                const char *matchLine, float identityPercent, int overlap,
                                int queryBegin, int queryEnd, int subjectBegin, int subjectEnd);
typedef int (*PfpSubjectEndFunc)(void);
typedef int (*PfpEndFunc)(void);

/* Removes all registrations. Call it once before a fresh set of them. */
KELVO_API void pfp_init(void);

/* One registration per event. Registering again replaces the function,
 * registering NULL removes it. Registrations survive runs. */

/* A query section begins. Registering it also makes the run follow every
 * query of the report. */
KELVO_API void pfp_register_begin(PfpBeginFunc f);
/* The program, e.g. "SSEARCH" or "TFASTX" (at most 10 characters); a plain
 * "FASTA" arrives as "FASTA Nucleotide" or "FASTA Protein" by the query. */
KELVO_API void pfp_register_progName(PfpProgNameFunc f);
/* The query's name (first word, at most 99 characters), its length and
 * whether the report calls it nucleotides ("nt"). */
KELVO_API void pfp_register_query(PfpQueryFunc f);
/* The library's name (at most 99 characters) and its sequence and residue
 * counts (counts beyond the int range arrive as INT_MAX). */
KELVO_API void pfp_register_database(PfpDatabaseFunc f);
/* One line of the best-scores list: identifier, description, the frames
 * (0 untranslated, 1 forward, -1 reverse; by program: fasta with DNA gives
 * the query strand and subject frame 1, fastx/fasty the query frame,
 * tfastx/tfasty the subject frame), score, bit score and E-value, taken
 * from the columns that the list's header names (the score is the column
 * before "bits"). The "+-" lines of the tabular layouts (further
 * alignments with the subject above) give no summary of their own, so that
 * a list gives the same events in every layout. */
KELVO_API void pfp_register_summary(PfpSummaryFunc f);
/* A subject header: name, length, and whether it is nucleotides (the
 * library of tfast* programs is DNA, that of fastx/fasty protein, whatever
 * the header says). */
KELVO_API void pfp_register_subjectStart(PfpSubjectStartFunc f);
/* One alignment of the current subject: the query and subject segments and
 * the match line, all of the same length and cut to the columns from the
 * first to the last marked (non-blank) column of the match line; then the
 * identity percent, the overlap and the coordinates as the alignment's
 * score line states them (a begin greater than its end: reverse strand). */
KELVO_API void pfp_register_alignment(PfpAlignmentFunc f);
/* All alignments of the current subject have been delivered. */
KELVO_API void pfp_register_subjectEnd(PfpSubjectEndFunc f);
/* A query section ends (also after a query without hits). */
KELVO_API void pfp_register_end(PfpEndFunc f);

/* Parses the stream to its end, to a failure or until a callback returns 0.
 * The stream must be fresh: created and not yet read from (the parser sets
 * up its one line of push-back). The caller still destroys the stream. */
KELVO_API void pfp_run(LineStream stream);

KELVO_END_DECLS

#endif
