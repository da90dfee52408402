// Factorials, binomial coefficients and the k-subset enumerator.
#include "kelvoUtils/cmb.h"

#include <climits>
#include <cstdlib>

#include "kelvoUtils/log.h"

namespace {

// The enumeration in progress: combination[0..k) plus the sentinel n.
struct Enumeration {
  int *combination = nullptr;
  int k = 0;
  int n = 0;
  bool first = false;
};
Enumeration current;

void endEnumeration() {
  std::free(current.combination);  // a plain allocation, not counted
  current.combination = nullptr;
}

// C(n, k) for 0 <= k <= n, or any value at or above `cap` once the
// coefficient reaches it.
double binomial(int n, int k, double cap) {
  if (k > n - k) k = n - k;
  // every partial product is C(n - k + i, i), a whole number, so the value
  // stays exact as long as it is below 2^53; the partial products grow with
  // i, so once one reaches the cap the coefficient does too
  double c = 1.0;
  for (int i = 1; i <= k && c < cap; i++) c = c * (n - k + i) / i;
  return c;
}

}  // namespace

extern "C" {

double cmb_factorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; i++) f *= i;
  return f;
}

int cmb_NtiefK(int n, int k) {
  if (n < 0) {
    die("cmb_NtiefK: invalid n: %d", n);
    return 0;
  }
  if (k < 0 || k > n) return 0;
  double c = binomial(n, k, static_cast<double>(INT_MAX));
  if (c >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(c + 0.5);
}

int *cmb_combInit(int n, int k) {
  endEnumeration();
  if (n < 0 || k < 0) {
    die("cmb_combInit: invalid arguments n=%d k=%d", n, k);
    return nullptr;
  }
  if (k > n) {
    // no k-subsets at all: nothing to allocate, the first cmb_combNext ends
    // the enumeration (a buffer of k entries could be gigabytes)
    current.k = k;
    current.n = n;
    current.first = false;
    return nullptr;
  }
  current.combination = static_cast<int *>(std::malloc(sizeof(int) * (static_cast<size_t>(k) + 1)));
  if (!current.combination) {
    die("cmb_combInit: out of memory for %d entries", k);
    return nullptr;
  }
  for (int i = 0; i < k; i++) current.combination[i] = i;
  current.combination[k] = n;
  current.k = k;
  current.n = n;
  current.first = true;
  return current.combination;
}

int cmb_combNext(int **comb) {
  if (!comb) {
    die("cmb_combNext: null argument");
    return 0;
  }
  int *c = current.combination;
  if (c && current.first) {
    current.first = false;
    *comb = c;
    return 1;
  }
  if (c) {
    // rightmost entry that can still move up; position i may reach n - k + i
    int i = current.k - 1;
    while (i >= 0 && c[i] >= current.n - current.k + i) i--;
    if (i >= 0) {
      c[i]++;
      for (int m = i + 1; m < current.k; m++) c[m] = c[m - 1] + 1;
      *comb = c;
      return 1;
    }
    endEnumeration();
  }
  *comb = nullptr;
  return 0;
}

}  // extern "C"
