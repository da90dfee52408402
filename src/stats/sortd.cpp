// Ascending sort of doubles for the statistics modules.
#include "stats/sortd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvo {

namespace {

// Sort for large NaN-free arrays: every value gets a 32-bit key by a linear
// map of [min, max], which keeps the order (x <= y gives key(x) <= key(y)),
// and three LSD radix passes order the values by key. Values
// whose keys tie are then put in order by std::sort, so the result is
// exact whatever the data; data the map cannot spread (an extreme outlier,
// infinite values) only loses the speed-up.
void keySort(double *v, size_t n) {
  double low = v[0], high = v[0];
  for (size_t i = 1; i < n; i++) {
    low = std::min(low, v[i]);
    high = std::max(high, v[i]);
  }
  if (low == high) return;
  constexpr int kBits = 11, kDigits = 3;  // the top digit has 10 bits
  constexpr size_t kBuckets = size_t{1} << kBits;
  constexpr double kTopKey = 4294967295.0;  // 32-bit keys
  double scale = kTopKey / (high - low);
  if (!(scale > 0.0) || !std::isfinite(scale)) {
    std::sort(v, v + n);
    return;
  }
  auto keyOf = [=](double x) -> uint32_t {
    return static_cast<uint32_t>(std::min((x - low) * scale, kTopKey));
  };
  std::vector<size_t> counts(kDigits * kBuckets, 0);
  for (size_t i = 0; i < n; i++) {
    uint32_t key = keyOf(v[i]);
    for (int d = 0; d < kDigits; d++)
      counts[d * kBuckets + ((key >> (kBits * d)) & (kBuckets - 1))]++;
  }
  std::vector<double> spare(n);
  double *from = v, *to = spare.data();
  for (int d = 0; d < kDigits; d++) {
    size_t *count = &counts[d * kBuckets];
    int shift = kBits * d;
    if (count[(keyOf(from[0]) >> shift) & (kBuckets - 1)] == n) continue;  // one digit value
    size_t offset = 0;
    for (size_t b = 0; b < kBuckets; b++) {
      size_t c = count[b];
      count[b] = offset;
      offset += c;
    }
    for (size_t i = 0; i < n; i++)
      to[count[(keyOf(from[i]) >> shift) & (kBuckets - 1)]++] = from[i];
    std::swap(from, to);
  }
  if (from != v) std::copy(from, from + n, v);
  // runs of equal keys
  for (size_t i = 0; i < n;) {
    uint32_t key = keyOf(v[i]);
    size_t end = i + 1;
    while (end < n && keyOf(v[end]) == key) end++;
    if (end - i > 16) {
      std::sort(v + i, v + end);
    } else {
      for (size_t j = i + 1; j < end; j++) {  // short run: insertion sort
        double x = v[j];
        size_t k = j;
        for (; k > i && v[k - 1] > x; k--) v[k] = v[k - 1];
        v[k] = x;
      }
    }
    i = end;
  }
}

}  // namespace

size_t sortDoubles(double *v, size_t n) {
  if (n < 2) return n == 1 && std::isnan(v[0]) ? 1 : 0;
  // callers often ask several percentiles of one array in a row: an array
  // that is already in order (NaN only at its end) is left as it is
  size_t i = 1;
  while (i < n && v[i] >= v[i - 1]) i++;
  size_t firstNaN = n;
  if (i < n && std::isnan(v[i]) && !std::isnan(v[i - 1])) {
    firstNaN = i;
    while (i < n && std::isnan(v[i])) i++;
  }
  if (i == n) return n - firstNaN;
  // NaN breaks the ordering that std::sort relies on: move it out of the way
  double *end = std::partition(v, v + n, [](double x) { return !std::isnan(x); });
  size_t numbers = static_cast<size_t>(end - v);
  if (numbers >= (1u << 16)) {
    keySort(v, numbers);
  } else {
    std::sort(v, end);
  }
  return n - numbers;
}

}  // namespace kelvo
