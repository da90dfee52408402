/* kelvoUtils/seqa.h - length-dependent identity thresholds for pairwise
 * alignments.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     // 42% identity over 80 residues: above or below the curve?
 *     float d = seqa_hsspThresh(80, 42.0f, 0);
 *     printf("%s the threshold by %.1f\n", d >= 0 ? "above" : "below", d);
 *     return 0;
 *   }
 */
#ifndef KELVOUTILS_SEQA_H
#define KELVOUTILS_SEQA_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Distance of the identity percentage value from the threshold curve for an
 * alignment of length residues: value - (factor * 18.2 * length^-0.305 +
 * 31 * length^-0.124). A length below 1 is refused with a message and gives
 * minus infinity (the curve's limit at length 0). */
KELVO_API float seqa_hsspThresh(int length, float value, int factor);

KELVO_END_DECLS

#endif
