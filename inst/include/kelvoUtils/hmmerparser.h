/* kelvoUtils/hmmerparser.h - event-driven reader of HMMER 3 search reports
 * (hmmsearch, hmmscan, phmmer, jackhmmer).
 *
 * The parser reads the report of one query - the first of the stream - and
 * calls the functions registered for its events, in report order: the hit
 * list, the domain table of each target and the domain alignments. Every
 * callback returns non-zero to go on, or 0 to stop the run at once.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   static int onDomain(const char *target, float score, double iEvalue, int number,
 *                       int aliFrom, int aliTo, int hmmFrom, int hmmTo,
 *                       const char *aliEnds, const char *hmmEnds) {
 *     printf("%s #%d %d-%d %g\n", target, number, aliFrom, aliTo, iEvalue);
 *     return 1;
 *   }
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     if (ls == NULL) return 1;
 *     hmmp_init();
 *     hmmp_register_domain(onDomain);
 *     hmmp_run(ls);
 *     ls_destroy(ls);
 *     return 0;
 *   }
 *
 * Order of the events (events without a callback are skipped):
 *   progName, query and db (as the header names the files);
 *   summary once per line of the hit list;
 *   per target: domain once per line of its domain table, then per domain
 *     domainAli, and domainSeq once its alignment is complete (at the next
 *     domain, the next target or the end of the query).
 * A query without hits gives progName, query and db only.
 *
 * A report of several queries is read by calling hmmp_run again on the same
 * stream: each further run goes on with the next query and gives the same
 * events, starting with progName, query and db of the report's header.
 *
 *   while (!ls_isEof(ls)) hmmp_run(ls);
 *
 * jackhmmer searches in rounds and reports each of them; the events carry
 * no round, so a run gives the last round of its query - the result of the
 * iteration, whether it converged or stopped at its limit - and passes over
 * the rounds before it (they are read ahead to the query's "//" line). A
 * report whose rounds are not announced by its program line ("# jackhmmer")
 * is reported with a message when its second round shows.
 *
 * nhmmer and nhmmscan reports are refused with a message ("hmmp_run: nhmmer
 * report refused (line 1): ..."), before any event: their hits are single
 * alignments on either strand, with neither the domain numbers nor the
 * conditional E-values of the domain events. The runs after it pass over
 * the rest of that report; a report that follows it in the stream is read.
 *
 * Strings handed to callbacks belong to the parser and are valid only during
 * the call; copy what you keep. Registrations and buffers are module-wide:
 * one run at a time, and a callback must not start another hmmp_run.
 *
 * A line that belongs to another part of the report than the one being read
 * is reported through die() ("Parsing problem in line no <n>, ...") and then
 * read anyway.
 */
#ifndef KELVOUTILS_HMMERPARSER_H
#define KELVOUTILS_HMMERPARSER_H

#include "api.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

typedef int (*HmmpProgNameFunc)(const char *programName);
typedef int (*HmmpQueryFunc)(const char *fileName);
typedef int (*HmmpDbFunc)(const char *databaseName);
typedef int (*HmmpSummaryFunc)(const char *targetName, const char *description, float score,
                               double eValue, float bias, int domainCount);
typedef int (*HmmpDomainFunc)(const char *targetName, float score, double independentEValue,
                              int domainNumber, int alignmentFrom, int alignmentTo, int modelFrom,
                              int modelTo, const char *alignmentEnds, const char *modelEnds);
typedef int (*HmmpDomainAliFunc)(const char *targetName, float score, double conditionalEValue,
                                 int domainNumber, int unused1, int unused2);
typedef int (*HmmpDomainSeqFunc)(const char *targetSequence, const char *modelString,
                                 const char *matchString, const char *modelStringAgain);

/* Removes all registrations. Call it once before a fresh set of them. */
KELVO_API void hmmp_init(void);

/* One registration per event. Registering again replaces the function,
 * registering NULL removes it. Registrations survive runs. */

/* This parser has no begin and end events: these two do nothing. */
KELVO_API void hmmp_register_begin(void);
KELVO_API void hmmp_register_end(void);
/* The program, e.g. "hmmsearch" (at most 19 characters); for the log of
 * hmmbuild followed by a search, the search program. */
KELVO_API void hmmp_register_progName(HmmpProgNameFunc f);
/* The query file: the HMM file of hmmsearch, the sequence file of hmmscan,
 * phmmer and jackhmmer (at most 255 characters). */
KELVO_API void hmmp_register_query(HmmpQueryFunc f);
/* The target database: sequences for hmmsearch and phmmer, HMMs for
 * hmmscan (at most 255 characters). */
KELVO_API void hmmp_register_db(HmmpDbFunc f);
/* One line of the hit list: target name (at most 99 characters),
 * description ("" when none), score, E-value and bias of the full sequence,
 * and the number of domains. (jackhmmer's marks of targets whose inclusion
 * changed since the round before, '+' and '-', are not passed on.) */
KELVO_API void hmmp_register_summary(HmmpSummaryFunc f);
/* One line of a target's domain table: target name, score, independent
 * E-value, domain number, alignment and model coordinates and the end marks
 * of both ("[]", "..", "[." or ".]"). */
KELVO_API void hmmp_register_domain(HmmpDomainFunc f);
/* The header of a domain alignment: target name, score, conditional
 * E-value, domain number, and two zeros. */
KELVO_API void hmmp_register_domainAli(HmmpDomainAliFunc f);
/* A complete domain alignment, joined over all its blocks: the target
 * sequence, the model (consensus) string, the match string and the model
 * string again, all of the same length. */
KELVO_API void hmmp_register_domainSeq(HmmpDomainSeqFunc f);

/* Parses the report of the first query of the stream: up to its "//" line,
 * its pipeline statistics, the end of input or until a callback returns 0.
 * On a stream read from before (by an earlier run), parses the next query
 * of the report. The caller still destroys the stream. */
KELVO_API void hmmp_run(LineStream stream);

KELVO_END_DECLS

#endif
