/* kelvoUtils/promoter.h - statistics for promoter prediction on genomic DNA:
 * oligomer codes and counts, oligomer scores from frequency files, CpG
 * islands and their rating, AT and GC skew, and a FASTA reader.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(int argc, char **argv) {
 *     Array entries = arrayCreate(4, PromFastaEntry);
 *     int n = prom_fastaFromFile(argv[1], 0, entries);
 *     for (int i = 0; i < n; i++) {
 *       PromFastaEntry *e = arrp(entries, i, PromFastaEntry);
 *       Texta islands = textCreate(8);
 *       prom_CpGIslands2(stringText(e->sequence), e->length, islands);
 *       prom_rateCpGIslands(stringText(e->sequence), islands, 1);
 *       for (int k = 0; k < islands->count; k++)
 *         printf("%s %s\n", stringText(e->name), textItem(islands, k));
 *       textDestroy(islands);
 *     }
 *     prom_clearFastaEntries(entries);
 *     arrayDestroy(entries);
 *     return 0;
 *   }
 *
 * Sequences are upper-case DNA; an oligomer with a character other than A,
 * C, G, T is invalid. Oligomer index: the bases are digits in base 4 (A = 3,
 * C = 2, G = 1, T = 0), the first one the most significant; words have at
 * most 8 bases. Functions named prom_update... move a window one base to
 * the right: they get a pointer to the new window start and read the base
 * just before it, so the window must not start at the beginning of its
 * text. Functions with a text and a length read at most length characters
 * and stop at a zero byte.
 */
#ifndef KELVOUTILS_PROMOTER_H
#define KELVOUTILS_PROMOTER_H

#include "api.h"
#include "array.h"
#include "stringa.h"

KELVO_BEGIN_DECLS

typedef struct PromFreqStatStruct {
  int wordSize;   /* oligomer length n, 1..8 */
  int total;      /* the total of the statistics file */
  int *counts;    /* 4^n counts, by oligomer index */
  double *values; /* 4^n score values, by oligomer index */
} * PromFreqStat;

/* One entry read by prom_fastaFromFile. */
typedef struct {
  Stringa sequence; /* upper-cased sequence */
  Stringa name;     /* the header line after '>' */
  int length;       /* length of sequence */
} PromFastaEntry;

/* New statistics with zeroed arrays for words of n bases; null with
 * "prom_createFreqStat: oligomer exceeds maximum word size" for n above 8
 * and with a message for n below 1. */
KELVO_API PromFreqStat prom_createFreqStat(int n);
/* Frees stat and its arrays; null does nothing. */
KELVO_API void prom_destroyFreqStatFunc(PromFreqStat stat);
#define prom_destroyFreqStat(s) ((void)(prom_destroyFreqStatFunc(s), (s) = NULL))
/* Reads a statistics file: "total: <int>", "wordsize: <n>" (1 to 8), then
 * 4^n lines "<index> <oligomer> <count> <value>" with the indices 0, 1, ...
 * in order; nothing but blank lines may follow. Null with a message on a
 * missing or malformed line or word size (the message names the file) or
 * an unreadable file. */
KELVO_API PromFreqStat prom_freqStatFromFile(const char *path);

/* Index of the first n characters of text; -1 when one is not A, C, G, T (or
 * the text is shorter); 0 for n <= 0; -1 with a message for n above 8. */
KELVO_API int prom_nmer2index(const char *text, int n);
/* The oligomer of n bases with the given index, in module text valid until
 * the next call; "" with a message for n above 8 or an index outside
 * 0..4^n-1; "" for n <= 0. */
KELVO_API char *prom_index2nmer(int index, int n);
/* Reverse complement of the first n characters (A-T, C-G; anything else,
 * and characters missing from a shorter text, become N), in module text
 * valid until the next call; "" with a message for n above 8. */
KELVO_API char *prom_revComp(const char *text, int n);

/* Counts the oligomers of n bases (1 to 8; other sizes are refused with a
 * message and nothing is counted) of every entry of seqs (an Array of
 * PromFastaEntry) at window starts 0 .. length - n - 1, invalid windows
 * skipped. Windows starting at j with regionStart + offset - 1 <= j <=
 * regionEnd + offset - n + 1 go to insideCounts/insideTotal, the others to
 * outsideCounts/outsideTotal; the count arrays need 4^n ints and are zeroed
 * first, as are the totals. */
KELVO_API void prom_oligoCount(Array seqs, int *insideCounts, int *insideTotal, int *outsideCounts,
                               int *outsideTotal, int regionStart, int regionEnd, int offset,
                               int n);

/* Numbers of 'C', of 'G' and of "CG" pairs among the first length characters. */
KELVO_API void prom_CpGCount(const char *text, int length, int *c, int *g, int *cg);
/* Moves the counts of prom_CpGCount from the window starting at text - 1 to
 * the window of length characters starting at text. */
KELVO_API void prom_updateCpGCount(const char *text, int length, int *c, int *g, int *cg);
/* Half the largest number of CG pairs in a 200-base window starting between
 * pos - 500 and pos + 499 (windows cut at the end of the sequence); -1 when
 * pos < 500 or pos >= length - 499. */
KELVO_API double prom_CpGScore(const PromFastaEntry *record, int pos);

/* CpG islands by growing 500-base windows (a region qualifies with CG
 * observed/expected >= 0.65 and a C+G fraction >= 0.55). Returns the number
 * of islands; when islands is not null, adds a line "start:middle:end:length"
 * for each, with 0-based positions: start, start + length / 2, the last
 * base, length. 0 for sequences below 500 bases. */
KELVO_API int prom_CpGIslands(const char *seq, int length, Texta islands);
/* CpG islands as runs of 500-base windows with C+G >= 250 and CG/(C*G) >=
 * 0.0012, joined when less than 200 bases apart; lines
 * "start:middle:end:length" with 1-based positions (the middle is
 * (start + end) / 2 of the 0-based positions, plus 1). */
KELVO_API int prom_CpGIslands2(const char *seq, int length, Texta islands);

/* Sum of the values of all valid oligomers of stat's word size in the first
 * length characters; 0 for a shorter text. */
KELVO_API double prom_indexScore(const char *text, int length, PromFreqStat stat);
/* Change of prom_indexScore when its window moves from text - 1 to text. */
KELVO_API double prom_updateIndexScore(const char *text, int length, PromFreqStat stat);

/* AT skew (A-T)/(A+T) and GC skew (C-G)/(C+G) of the first length
 * characters; NaN when a pair of bases is absent. The base counts are kept
 * for prom_updateSkewness. */
KELVO_API void prom_skewness(const char *text, int length, double *atSkew, double *gcSkew);
/* Moves the counts of prom_skewness from the window at text - 1 to the
 * window at text and recomputes both skews; returns the GC skew. */
KELVO_API double prom_updateSkewness(const char *text, int length, double *atSkew, double *gcSkew);

/* Rates each island line ("start:middle:end:length") of islands with a
 * logistic model (1, or any other number for the second) and appends
 * ":atSkew:gcSkew:p1:strand:p2". seq is the whole sequence the islands were
 * found in (a zero-terminated text).
 *
 * Lines of both finders are read. They look alike - prom_CpGIslands counts
 * positions from 0, prom_CpGIslands2 from 1, and for an island of odd
 * length both print start + length / 2 as the middle - so they are told
 * apart in one of two ways:
 *   - the caller says which finder made the lines by adding
 *     PROM_LINES_OF_CPGISLANDS (0-based start) or PROM_LINES_OF_CPGISLANDS2
 *     (1-based start, also for lines the caller makes) to the model:
 *       prom_rateCpGIslands(seq, islands, 1 | PROM_LINES_OF_CPGISLANDS);
 *   - without a flag, by the sequence: a line whose four numbers are those
 *     of an island that prom_CpGIslands finds in seq is read with a 0-based
 *     start, every other line with a 1-based start. This costs a run of
 *     prom_CpGIslands over seq. A line that both finders give for seq
 *     (rare: the same island found one base apart) is ambiguous and stops
 *     the rating with a message that asks for a flag.
 *
 * Stops with "prom_rateCpGislands: bad format of input line: <line>" at a
 * malformed line and with a message at an island outside the sequence;
 * lines before it stay rated. */
#define PROM_LINES_OF_CPGISLANDS 0x100
#define PROM_LINES_OF_CPGISLANDS2 0x200
KELVO_API void prom_rateCpGIslands(const char *seq, Texta islands, int model);

/* Appends the entries of a FASTA file to entries (an Array of
 * PromFastaEntry), at most max of them when max > 0; lines are upper-cased.
 * Returns the number of entries read; 0 with a message when the file
 * cannot be opened. Release the entries' strings with
 * prom_clearFastaEntries. */
KELVO_API int prom_fastaFromFile(const char *path, int max, Array entries);
/* Destroys the strings of every PromFastaEntry in entries and empties it. */
KELVO_API void prom_clearFastaEntries(Array entries);

KELVO_END_DECLS

#endif
