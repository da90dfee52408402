/* kelvoUtils/algutil.h - pairwise alignment of two sequences: global with
 * affine gaps and separate end-gap penalties, or local with affine gaps.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     char *a, *b;
 *     algutil_setSeqs("s1", "acgtacgt", "s2", "acgacgt", 1);  // DNA weights
 *     float score = algutil_run(1, 10.0f, 0.5f, 1, 10.0f, 0.5f);
 *     algutil_getAlg(&a, &b);                 // "acgtacgt", "acg.acgt"
 *     printf("%g\n%s\n%s\n", score, a, b);    // 25
 *     score = algutil_run(2, 10.0f, 0.5f, 0, 0.0f, 0.0f);  // local, same pair
 *     return 0;
 *   }
 *
 * The module holds one pair at a time. Its score matrices stay allocated
 * (counted in hlr_allocCnt) and only grow, so runs on pairs of similar size
 * allocate nothing. Penalties are positive numbers that are subtracted. The
 * gap character of the aligned strings is '.'.
 */
#ifndef KELVOUTILS_ALGUTIL_H
#define KELVOUTILS_ALGUTIL_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Score of residue a against residue b. */
typedef float (*AlgutilWeightSymb)(char a, char b);
/* Score of position i of the first sequence against position j of the second
 * (both 0-based). */
typedef float (*AlgutilWeightPos)(int i, int j);

/* Copies both sequences (the names are not used). isNuc non-zero: the copies
 * are lower-cased and scored 5 for equal residues, -2 when either is 'n',
 * else -4; zero: upper-cased and scored by su_blosum62. Removes a position
 * weight function, so register custom weights after this call. */
KELVO_API void algutil_setSeqs(const char *nameA, const char *seqA, const char *nameB,
                               const char *seqB, int isNuc);
/* Replaces the symbol weight function (null is refused). */
KELVO_API void algutil_register_weight_symb(AlgutilWeightSymb weight);
/* Sets the position weight function, which then scores every cell; null
 * removes it. */
KELVO_API void algutil_register_weight_pos(AlgutilWeightPos weight);
/* Aligns the current pair: algorithm 1 is global, any other value local.
 * End-gap settings apply to the global run only; endWeight 0 makes end gaps
 * free. Returns the score (for a local run the score of the cell where the
 * alignment ends). Before any algutil_setSeqs, or when the matrices cannot be
 * allocated, the call fails through die() and returns 0 with empty results.
 * A pair with an empty sequence aligns the other one against gaps (global,
 * scored as one end gap when end gaps count) or gives the empty alignment
 * (local), score 0 unless end gaps count. */
KELVO_API float algutil_run(int algorithm, float gapOpen, float gapExtend, int endWeight,
                            float endGapOpen, float endGapExtend);
/* Stores the aligned first and second sequence (either pointer may be null).
 * Module text, valid until the next algutil_run. */
KELVO_API void algutil_getAlg(char **alignedA, char **alignedB);

KELVO_END_DECLS

#endif
