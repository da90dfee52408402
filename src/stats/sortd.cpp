// Ascending sort of doubles for the statistics modules.
#include "stats/sortd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelvo {

namespace {

// Order-preserving map of a double's bits to an unsigned key: negative
// numbers have all bits flipped, the others only the sign bit.
inline uint64_t toKey(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits & 0x8000000000000000ULL) ? ~bits : bits | 0x8000000000000000ULL;
}

inline double fromKey(uint64_t key) {
  uint64_t bits = (key & 0x8000000000000000ULL) ? key & ~0x8000000000000000ULL : ~key;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// LSD radix sort with 16-bit digits; digits that are the same in every key
// are skipped, so narrow data costs fewer passes.
void radixSort(double *v, size_t n) {
  std::vector<uint64_t> keys(n), spare(n);
  for (size_t i = 0; i < n; i++) keys[i] = toKey(v[i]);
  constexpr int kDigits = 4;
  std::vector<size_t> counts(static_cast<size_t>(kDigits) << 16, 0);
  for (size_t i = 0; i < n; i++) {
    uint64_t key = keys[i];
    for (int d = 0; d < kDigits; d++)
      counts[(static_cast<size_t>(d) << 16) | ((key >> (16 * d)) & 0xFFFF)]++;
  }
  uint64_t *from = keys.data(), *to = spare.data();
  for (int d = 0; d < kDigits; d++) {
    size_t *count = &counts[static_cast<size_t>(d) << 16];
    if (count[(from[0] >> (16 * d)) & 0xFFFF] == n) continue;  // one value for this digit
    size_t offset = 0;
    for (size_t b = 0; b < 65536; b++) {
      size_t c = count[b];
      count[b] = offset;
      offset += c;
    }
    for (size_t i = 0; i < n; i++) to[count[(from[i] >> (16 * d)) & 0xFFFF]++] = from[i];
    std::swap(from, to);
  }
  for (size_t i = 0; i < n; i++) v[i] = fromKey(from[i]);
}

}  // namespace

void sortDoubles(double *v, size_t n) {
  if (n < 2) return;
  // NaN breaks the ordering that std::sort relies on: move it out of the way
  double *end = std::partition(v, v + n, [](double x) { return !std::isnan(x); });
  size_t numbers = static_cast<size_t>(end - v);
  // callers often ask several percentiles of one array in a row
  if (std::is_sorted(v, end)) return;
  if (numbers >= (1u << 16)) {
    radixSort(v, numbers);
  } else {
    std::sort(v, end);
  }
}

}  // namespace kelvo
