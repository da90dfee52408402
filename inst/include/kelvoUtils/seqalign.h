/* kelvoUtils/seqalign.h - prints a pairwise alignment as blocks of 60 columns
 * with position rulers, a match line and an identity summary.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     // protein query 11..17 against protein subject 101..107
 *     sa_printAlignment("MKR-LLV", "MRRQLIV", "query", "subject",
 *                       1, 1, 11, 101, 17, 107, 0, 0, 0);
 *     printf("%s\n", sa_getPositionLine("acgtacgtac", -1, 31, 40, 1, 0));
 *     return 0;
 *   }
 *
 * Output goes to the output console. The gap character is '-'.
 */
#ifndef KELVOUTILS_SEQALIGN_H
#define KELVOUTILS_SEQALIGN_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Prints "Identities = i/r (p%)" (r = residues of seq1, p = 100 * i / r, 0
 * when seq1 has no residue), then blocks of five lines per 60 columns: ruler
 * 1, name 1 and seq1, match line, name 2 and seq2, ruler 2, an empty line.
 * Each line starts with a 16-character field holding the name (cut to 15
 * characters; blanks for a null name) or blanks. The match line has '|' for
 * equal characters, ':' for protein pairs (isNucleotide 0) with a positive
 * BLOSUM62 score and a blank otherwise or where either side has '-'. Blocks
 * go on until the longer of the two sequences has been printed. The rulers
 * come from sa_getPositionLine. A null sequence is refused with a message. */
KELVO_API void sa_printAlignment(const char *seq1, const char *seq2, const char *name1,
                                 const char *name2, int strand1, int strand2, int begin1,
                                 int begin2, int end1, int end2, int isNucleotide,
                                 int mayBeTranslated1, int mayBeTranslated2);

/* Ruler for an aligned sequence: as many characters as the sequence, blank
 * except where a residue (letter or '*') has a position that is a multiple of
 * 10; that number is written so that its last digit stands under the residue
 * (left out when it would not fit before the column). Positions count from
 * begin (from end and downwards for a negative strand) in steps of 1, or 3
 * for a protein aligned to translated DNA (isNucleotide 0, mayBeTranslated
 * non-zero and end - begin at least the aligned length). begin and end may
 * come in either order. Module text, valid until the next call; "" for a
 * null sequence (with a message). */
KELVO_API char *sa_getPositionLine(const char *alignedSeq, int strand, int begin, int end,
                                   int isNucleotide, int mayBeTranslated);

KELVO_END_DECLS

#endif
