// Ascending sort of doubles for the statistics modules.
//
// One pass first surveys the data: already in order (then nothing else
// happens), how many NaN, smallest and largest value. Large arrays are then
// sorted by a most-significant-digit radix sort on the IEEE key of each
// value (its bits, with the sign handled so that unsigned order is numeric
// order). Every level cuts the key range of its part into equal slices, so
// it adapts to narrow and wide ranges alike and shrinks the range by the
// number of slices, which bounds the depth. The first level moves the data
// through memory into a scratch array in 2048 slices; each slice then fits
// in the cache and moves back in about one slice a value; what shares a
// slice is put in order by a last pass of insertion sort, and slices that
// skewed data leaves crowded go through further levels.
#include "stats/sortd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kelvo {

namespace {

constexpr size_t kSmall = 32;    // slices up to this size are left to insertion sort
constexpr int kMemoryBits = 11;  // 2048 slices for data on its way through memory
constexpr int kCachedBits = 16;  // up to 65536 slices for a part in the cache
constexpr size_t kCachedMost = size_t{1} << 18;  // values of a part that fits in the cache
constexpr int kFineBits = 16;                    // 65536 fine slices to cut large parts evenly
constexpr size_t kEvenFrom = size_t{1} << 16;    // parts above this size are cut evenly

inline uint64_t keyOf(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // negative: all bits flipped; positive: the sign bit set
  uint64_t mask = static_cast<uint64_t>(static_cast<int64_t>(bits) >> 63) | (uint64_t{1} << 63);
  return bits ^ mask;
}

void insertionSort(double *v, size_t n) {
  for (size_t j = 1; j < n; j++) {
    double x = v[j];
    size_t k = j;
    for (; k > 0 && v[k - 1] > x; k--) v[k] = v[k - 1];
    v[k] = x;
  }
}

struct KeyRange {
  uint64_t low, high;
};

KeyRange keyRange(const double *v, size_t n) {
  uint64_t low = keyOf(v[0]), high = low;
  for (size_t i = 1; i < n; i++) {
    uint64_t k = keyOf(v[i]);
    low = k < low ? k : low;
    high = k > high ? k : high;
  }
  return {low, high};
}

// The bits of n - 1: 2^bitsFor(n) >= n.
int bitsFor(size_t n) {
  int bits = 0;
  while (bits < 63 && (size_t{1} << bits) < n) bits++;
  return bits;
}

// Slices of one level: key k goes to slice (k - low) >> shift.
struct Slicing {
  uint64_t low;
  int shift;
  size_t slices;
};

// At most 2^bits slices over the key range (low < high).
Slicing slicing(KeyRange range, int bits) {
  uint64_t span = range.high - range.low;
  int width = 0;
  while (width < 64 && (span >> width) != 0) width++;
  int shift = std::max(0, width - bits);
  return {range.low, shift, static_cast<size_t>(span >> shift) + 1};
}

// Radix sort with one counter array a depth, kept for the whole sort.
class RadixSort {
 public:
  // Sorts data (numbers only, keys within range) with n slots of scratch.
  void run(double *data, double *scratch, size_t n, KeyRange range) {
    sortInPlace(data, scratch, n, &range, 0);
  }

 private:
  std::vector<std::vector<uint32_t>> counters_;

  // Counters for slices + 1 entries at a depth; null when there is no
  // memory for them (nothing has moved yet at that level then).
  uint32_t *counters(int depth, size_t size) {
    try {
      if (counters_.size() <= static_cast<size_t>(depth)) counters_.resize(depth + 1);
      std::vector<uint32_t> &c = counters_[depth];
      if (c.size() < size) c.resize(size);
      return c.data();
    } catch (const std::bad_alloc &) {
      return nullptr;
    }
  }

  // Moves src into dst slice by slice. Afterwards ends[b] is the end of
  // slice b (and the start of slice b + 1); null: nothing moved, no memory.
  // With prefetch, the counting pass also fetches the lines of dst that the
  // moves will write, and the values behind src, the next part to sort.
  uint32_t *distribute(const double *src, double *dst, size_t n, const Slicing &s, int depth,
                       bool prefetch, const double *ahead, const double *aheadEnd) {
    uint32_t *ends = counters(depth, s.slices + 1);
    if (!ends) return nullptr;
    std::fill(ends, ends + s.slices + 1, 0);
    uint32_t *count = ends + 1;
    size_t i = 0;
    if (prefetch) {
      // the lines that the scattering will write, and the next part's values
      size_t aheadSize = static_cast<size_t>(aheadEnd - ahead);
      for (size_t lines = n / 8; lines > 0; lines--) {
        __builtin_prefetch(dst + i, 1);
        if (i < aheadSize) __builtin_prefetch(ahead + i);
        for (size_t end = i + 8; i < end; i++) count[(keyOf(src[i]) - s.low) >> s.shift]++;
      }
    }
    for (; i < n; i++) count[(keyOf(src[i]) - s.low) >> s.shift]++;
    for (size_t b = 1; b < s.slices; b++) count[b] += count[b - 1];  // count[b]: start of b + 1
    for (size_t i = 0; i < n; i++) {
      double x = src[i];
      dst[ends[(keyOf(x) - s.low) >> s.shift]++] = x;
    }
    return ends;
  }

  // Moves src into dst in up to 2048 slices of about equal counts: a first
  // count over 65536 fine slices of the key range, merged in order into
  // slices of at least n / 2048 values (a fine slice more crowded than that
  // stays one slice). Data that fills only part of its range (both signs,
  // many binades, a long tail) is cut as evenly as uniform data. Returns
  // false, nothing moved, when there is no memory for the tables.
  bool distributeEvenly(const double *src, double *dst, size_t n, KeyRange range,
                        std::vector<uint32_t> &ends, std::vector<KeyRange> &ranges) {
    Slicing fine = slicing(range, kFineBits);
    std::vector<uint32_t> fineCount;
    std::vector<uint16_t> sliceOf;
    try {
      fineCount.assign(fine.slices, 0);
      sliceOf.resize(fine.slices);
      ends.clear();
      ranges.clear();
      ends.reserve((size_t{1} << kMemoryBits) + 1);
      ranges.reserve((size_t{1} << kMemoryBits) + 1);
    } catch (const std::bad_alloc &) {
      return false;
    }
    for (size_t i = 0; i < n; i++) fineCount[(keyOf(src[i]) - fine.low) >> fine.shift]++;
    size_t target = std::max<size_t>(1, n >> kMemoryBits), inSlice = 0;
    uint64_t sliceLow = fine.low;
    for (size_t f = 0; f < fine.slices; f++) {
      sliceOf[f] = static_cast<uint16_t>(ends.size());
      inSlice += fineCount[f];
      if (inSlice >= target || f + 1 == fine.slices) {
        // (f + 1) << shift is within the span except after the last fine slice
        uint64_t high =
            f + 1 == fine.slices ? range.high : fine.low + ((uint64_t{f + 1} << fine.shift) - 1);
        ranges.push_back({sliceLow, high});
        ends.push_back(static_cast<uint32_t>(inSlice));
        sliceLow = high + 1;
        inSlice = 0;
      }
    }
    // ends[c]: the start of slice c, then moved on to its end while scattering
    uint32_t start = 0;
    for (uint32_t &e : ends) {
      uint32_t count = e;
      e = start;
      start += count;
    }
    for (size_t i = 0; i < n; i++) {
      double x = src[i];
      dst[ends[sliceOf[(keyOf(x) - fine.low) >> fine.shift]]++] = x;
    }
    return true;
  }

  // Sorts data in place, with n slots of scratch space.
  void sortInPlace(double *data, double *scratch, size_t n, const KeyRange *known, int depth) {
    if (n <= kSmall) {
      insertionSort(data, n);
      return;
    }
    KeyRange range = known ? *known : keyRange(data, n);
    if (range.low == range.high) return;
    if (n > kEvenFrom) {
      std::vector<uint32_t> ends;
      std::vector<KeyRange> ranges;
      if (distributeEvenly(data, scratch, n, range, ends, ranges)) {
        size_t start = 0;
        for (size_t c = 0; c < ends.size(); c++) {
          sortInto(scratch + start, data + start, ends[c] - start, ranges[c], scratch + n,
                   depth + 1);
          start = ends[c];
        }
        return;
      }
    }
    Slicing s = slicing(range, std::min(kMemoryBits, bitsFor(n)));
    uint32_t *ends = distribute(data, scratch, n, s, depth, false, data, data);
    if (!ends) {
      std::sort(data, data + n);
      return;
    }
    size_t start = 0;
    for (size_t b = 0; b < s.slices; b++) {
      size_t end = ends[b];
      // the keys of slice b lie in [low + b 2^shift, low + (b+1) 2^shift),
      // and not above the range (the sum could pass 2^64 there)
      uint64_t sliceLow = s.low + (static_cast<uint64_t>(b) << s.shift);
      uint64_t sliceWidth = (uint64_t{1} << s.shift) - 1;
      KeyRange sliceRange{sliceLow,
                          range.high - sliceLow > sliceWidth ? sliceLow + sliceWidth : range.high};
      sortInto(scratch + start, data + start, end - start, sliceRange, scratch + n, depth + 1);
      start = end;
    }
  }

  // Sorts the n values of src into dst; src is scratch space afterwards.
  // The part is small enough to stay in the cache: about one value a slice.
  // range: the keys lie within it; srcEnd: the end of the level's data.
  void sortInto(double *src, double *dst, size_t n, KeyRange range, const double *srcEnd,
                int depth) {
    if (n <= kSmall) {
      std::copy(src, src + n, dst);
      insertionSort(dst, n);
      return;
    }
    // A part too large for the cache (data crowded into few slices above)
    // goes through one more level of up to 2048 slices, over its exact range.
    bool large = n > kCachedMost;
    if (large) range = keyRange(src, n);
    if (range.low == range.high) {
      std::copy(src, src + n, dst);
      return;
    }
    Slicing s = slicing(range, large ? kMemoryBits : std::min(kCachedBits, bitsFor(n)));
    uint32_t *ends = distribute(src, dst, n, s, depth, true, src + n, srcEnd);
    if (!ends) {
      std::copy(src, src + n, dst);
      std::sort(dst, dst + n);
      return;
    }
    size_t start = 0;
    for (size_t b = 0; b < s.slices; b++) {
      size_t end = ends[b];
      if (end - start > kSmall)
        sortInPlace(dst + start, src + start, end - start, nullptr, depth + 1);
      start = end;
    }
    // the small slices: one pass of insertion sort over the part, which only
    // moves values within their own slice
    insertionSort(dst, n);
  }
};

// Scratch space for n values (free() releases it), or null. A fresh block
// costs a page fault every 4 KB on its first touch; on Linux it is asked for
// in 2 MB pages, which saves most of them.
double *allocateScratch(size_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr size_t kHugePage = size_t{2} << 20;
  size_t bytes = (n * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage;
  void *block = nullptr;
  if (posix_memalign(&block, kHugePage, bytes) != 0) return nullptr;
  madvise(block, bytes, MADV_HUGEPAGE);  // a hint; if refused, the block serves all the same
  return static_cast<double *>(block);
#else
  return static_cast<double *>(std::malloc(n * sizeof(double)));
#endif
}

// One pass over the data: is it in order already (NaN only at the end), how
// many NaN does it hold, and its smallest and largest number.
struct Survey {
  bool sorted;
  size_t nans;
  double low, high;
};

Survey survey(const double *v, size_t n) {
  double low = std::numeric_limits<double>::infinity(), high = -low;
  size_t nans = 0;
  bool descent = false;
  size_t i = 1;
#if defined(__SSE2__)
  // two values a register, four registers a round: the minimum, maximum and
  // order chains run side by side (one pass at memory speed)
  __m128d lo[4], hi[4];
  __m128i nanCount = _mm_setzero_si128();
  __m128d down = _mm_setzero_pd();
  for (int k = 0; k < 4; k++) {
    lo[k] = _mm_set1_pd(low);
    hi[k] = _mm_set1_pd(high);
  }
  for (; i + 8 <= n; i += 8) {
    for (int k = 0; k < 4; k++) {
      __m128d x = _mm_loadu_pd(v + i + 2 * k), before = _mm_loadu_pd(v + i + 2 * k - 1);
      // a NaN lane leaves the minimum and maximum alone (the second operand wins)
      lo[k] = _mm_min_pd(x, lo[k]);
      hi[k] = _mm_max_pd(x, hi[k]);
      down = _mm_or_pd(down, _mm_cmplt_pd(x, before));
      nanCount = _mm_sub_epi64(nanCount, _mm_castpd_si128(_mm_cmpunord_pd(x, x)));
    }
  }
  double lows[2], highs[2];
  for (int k = 0; k < 4; k++) {
    _mm_storeu_pd(lows, lo[k]);
    _mm_storeu_pd(highs, hi[k]);
    for (int j = 0; j < 2; j++) {
      low = lows[j] < low ? lows[j] : low;
      high = highs[j] > high ? highs[j] : high;
    }
  }
  int64_t counts[2];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(counts), nanCount);
  nans = static_cast<size_t>(counts[0] + counts[1]);
  descent = _mm_movemask_pd(down) != 0;
#endif
  for (; i < n; i++) {
    double x = v[i];
    nans += x != x;
    low = x < low ? x : low;
    high = x > high ? x : high;
    descent |= x < v[i - 1];  // false next to a NaN
  }
  double x = v[0];
  nans += x != x;
  low = x < low ? x : low;
  high = x > high ? x : high;
  bool sorted = !descent;
  // with NaN about, the comparisons only show order when every NaN is at the end
  for (size_t k = n - nans; sorted && k < n; k++) sorted = std::isnan(v[k]);
  return {sorted, nans, low, high};
}

}  // namespace

size_t sortDoubles(double *v, size_t n) {
  if (n < 2) return n == 1 && std::isnan(v[0]) ? 1 : 0;
  // callers often ask several order statistics of one array in a row: an
  // array that is already in order is left as it is after this one pass
  Survey s = survey(v, n);
  if (s.sorted) return s.nans;
  size_t numbers = n - s.nans;
  if (s.nans > 0) {
    // NaN goes behind all numbers and takes no part in the ordering
    std::stable_partition(v, v + n, [](double x) { return !std::isnan(x); });
  }
  if (numbers < 2) return s.nans;
  if (numbers <= 256) {
    std::sort(v, v + numbers);
    return s.nans;
  }
  // -0 and +0 have different keys: the range must hold both
  if (s.low == 0.0) s.low = -0.0;
  if (s.high == 0.0) s.high = 0.0;
  KeyRange range{keyOf(s.low), keyOf(s.high)};
  double *scratch = allocateScratch(numbers);
  if (scratch) {
    RadixSort().run(v, scratch, numbers, range);
    std::free(scratch);
  } else {
    std::sort(v, v + numbers);  // no room for the scratch copy
  }
  return s.nans;
}

}  // namespace kelvo
