/* kelvoUtils/seqprop.h - physico-chemical properties of a protein given as a
 * one-letter sequence.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     const char *p = "MKWVTFISLLLLFSSAYS";
 *     printf("MW %.2f  A280 %.3f  vbar %.4f  pI %.2f\n", sp_calcMW(p),
 *            sp_calcAbsorbance(p), sp_calcPartSpecVol(p), sp_calcIEP(p));
 *     return 0;
 *   }
 *
 * All four functions start from the residue counts of the sequence. The
 * counts of the last sequence are kept, so asking several questions about
 * one sequence counts it once. Letters are taken in either case; any other
 * character is skipped and stored in the warning buffer under "calcMW" as
 * "Invalid amino acid encountered: %c, skipped" (once per counting). B, Z,
 * J, O, U and X have the masses and volumes of the residue table (J, O, U
 * and X weigh 0). A null sequence is refused with a message and 0.
 */
#ifndef KELVOUTILS_SEQPROP_H
#define KELVOUTILS_SEQPROP_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Water (18.01534) plus the average masses of the residues, in daltons. */
KELVO_API double sp_calcMW(const char *protein);
/* Absorbance at 280 nm of a 1 mg/ml solution: (5500 W + 1490 Y) / MW; 0 for
 * a protein without tryptophan and tyrosine. */
KELVO_API double sp_calcAbsorbance(const char *protein);
/* Mass-weighted mean partial specific volume minus 0.002125, in ml/g; NaN
 * for a sequence without residues of non-zero mass. */
KELVO_API double sp_calcPartSpecVol(const char *protein);
/* pH between 1 and 14 at which the net charge is 0 (bisection to 0.0001),
 * from the pK values of C, D, E, H, K, R, Y and of both termini; 0 when the
 * charge has the same sign at pH 1 and at pH 14. */
KELVO_API double sp_calcIEP(const char *protein);

KELVO_END_DECLS

#endif
