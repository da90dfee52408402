// Internal: ascending in-place sort of doubles that tolerates NaN (placed last).
#ifndef KELVO_STATS_SORTD_H
#define KELVO_STATS_SORTD_H

#include <cstddef>

namespace kelvo {

// Sorts v[0..n) ascending; NaN values end up behind all numbers. Returns
// the number of NaN values. Large arrays go through a distribution sort,
// small ones through std::sort.
size_t sortDoubles(double *v, size_t n);

}  // namespace kelvo

#endif
