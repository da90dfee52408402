// Descriptive statistics, percentiles, PCA, quantile normalisation, bootstrap,
// normal and t quantiles and the outlier filters.
#include "kelvoUtils/stat.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/mv.h"
#include "kelvoUtils/rcp.h"
#include "stats/sortd.h"
#include "stats/special.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline void sortValues(double *values, int n) {
  if (n > 1) kelvo::sortDoubles(values, static_cast<size_t>(n));
}

// Sorts for an order statistic. A NaN has no place in the order: it is
// reported and the statistic is NaN, wherever the NaN stood (the array is
// sorted all the same, NaN last).
bool sortForOrder(const char *name, double *values, int n) {
  size_t nans = n > 1 ? kelvo::sortDoubles(values, static_cast<size_t>(n))
                      : static_cast<size_t>(std::isnan(values[0]));
  if (nans == 0) return true;
  die("%s: NaN among the values", name);
  return false;
}

// (a + b) / 2 without overflow near the largest double.
inline double midpoint(double a, double b) {
  double sum = a + b;
  return std::isinf(sum) && std::isfinite(a) && std::isfinite(b) ? 0.5 * a + 0.5 * b : 0.5 * sum;
}

// Median of sorted values.
double sortedMedian(const double *sorted, int n) {
  int half = n / 2;
  return n % 2 ? sorted[half] : midpoint(sorted[half - 1], sorted[half]);
}

double meanOf(const double *values, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += values[i];
  return sum / n;
}

// Sum of squared deviations from the mean (second pass over the data).
double squaredDeviations(const double *values, int n, double mean) {
  double sum = 0.0;
  for (int i = 0; i < n; i++) {
    double d = values[i] - mean;
    sum += d * d;
  }
  return sum;
}

double sampleVariance(const double *values, int n, double mean) {
  return n > 1 ? squaredDeviations(values, n, mean) / (n - 1) : 0.0;
}

bool validCount(const char *name, const double *values, int n, int least) {
  if (n < least) {
    die("%s: Invalid number of observations: %d", name, n);
    return false;
  }
  if (!values) {
    die("%s: null values", name);
    return false;
  }
  return true;
}

// The value at a position of the sorted array that is a multiple of 1/4:
// quarters = 4 * position (64 bits: 3 (n - 1) overflows an int), linearly
// interpolated between the neighbours.
double quarterPosition(const double *sorted, int64_t quarters) {
  int64_t i = quarters / 4;
  switch (quarters % 4) {
    case 0:
      return sorted[i];
    case 1:
      return 0.75 * sorted[i] + 0.25 * sorted[i + 1];
    case 2:
      return midpoint(sorted[i], sorted[i + 1]);
    default:
      return 0.25 * sorted[i] + 0.75 * sorted[i + 1];
  }
}

double percentileOfSorted(const double *sorted, int n, double p) {
  double position = p * (n - 1) / 100.0;  // whole positions come out exact
  double below = std::floor(position);
  int i = static_cast<int>(below);
  if (position == below) return sorted[i];
  return midpoint(sorted[i], sorted[std::min(i + 1, n - 1)]);
}

// Keeps the values for which keep(value) holds, in order; returns their count.
template <typename Keep>
int compact(double *values, int n, Keep keep) {
  int kept = 0;
  for (int i = 0; i < n; i++)
    if (keep(values[i])) values[kept++] = values[i];
  return kept;
}

// ---- critical-value tables: a lookup takes the first row whose key is at
// least the wanted number ----
struct CriticalRow {
  int key;
  double level[3];
};

const CriticalRow kDixonTable[] = {
    {3, {0, 0.99, 0}},  {4, {0, 0.89, 0}},  {5, {0, 0.76, 0}},  {6, {0, 0.70, 0}},
    {7, {0, 0.64, 0}},  {8, {0, 0.59, 0}},  {9, {0, 0.56, 0}},  {10, {0, 0.53, 0}},
    {11, {0, 0.50, 0}}, {12, {0, 0.48, 0}}, {13, {0, 0.47, 0}}, {14, {0, 0.45, 0}},
    {15, {0, 0.44, 0}}, {20, {0, 0.39, 0}}, {25, {0, 0.36, 0}}, {30, {0, 0.34, 0}},
};

const CriticalRow kGrubbsTable[] = {
    {3, {1.15, 1.16, 0}},  {4, {1.46, 1.49, 0}},  {5, {1.67, 1.75, 0}},  {6, {1.82, 1.94, 0}},
    {7, {1.94, 2.10, 0}},  {8, {2.03, 2.22, 0}},  {9, {2.11, 2.32, 0}},  {10, {2.18, 2.41, 0}},
    {12, {2.29, 2.55, 0}}, {15, {2.41, 2.71, 0}}, {20, {2.56, 2.88, 0}}, {30, {2.75, 3.10, 0}},
    {40, {2.87, 3.24, 0}}, {50, {2.96, 3.34, 0}},
};

const CriticalRow kNalimovTable[] = {
    {1, {1.409, 1.414, 1.414}},   {2, {1.645, 1.715, 1.730}},       {3, {1.757, 1.918, 1.982}},
    {4, {1.814, 2.051, 2.178}},   {5, {1.848, 2.142, 2.329}},       {6, {1.870, 2.208, 2.447}},
    {7, {1.885, 2.256, 2.540}},   {8, {1.895, 2.294, 2.616}},       {9, {1.903, 2.324, 2.678}},
    {10, {1.910, 2.348, 2.730}},  {11, {1.916, 2.368, 2.774}},      {12, {1.920, 2.385, 2.812}},
    {13, {1.923, 2.399, 2.845}},  {14, {1.926, 2.412, 2.874}},      {15, {1.928, 2.423, 2.899}},
    {16, {1.931, 2.432, 2.921}},  {17, {1.933, 2.440, 2.941}},      {18, {1.935, 2.447, 2.959}},
    {19, {1.936, 2.454, 2.975}},  {20, {1.937, 2.460, 2.990}},      {25, {1.942, 2.483, 3.047}},
    {30, {1.945, 2.498, 3.085}},  {35, {1.948, 2.509, 3.113}},      {40, {1.949, 2.518, 3.134}},
    {45, {1.950, 2.524, 3.152}},  {50, {1.951, 2.529, 3.166}},      {100, {1.956, 2.553, 3.227}},
    {200, {1.958, 2.564, 3.265}}, {300, {1.958, 2.566, 3.271}},     {400, {1.959, 2.568, 3.275}},
    {500, {1.959, 2.570, 3.279}}, {600, {1.959, 2.571, 3.281}},     {700, {1.959, 2.572, 3.283}},
    {800, {1.959, 2.573, 3.285}}, {1000000, {1.960, 2.576, 3.291}},
};

template <size_t N>
const CriticalRow *lookup(const CriticalRow (&table)[N], int wanted) {
  for (const CriticalRow &row : table)
    if (row.key >= wanted) return &row;
  return nullptr;
}

// One Nalimov test of value x in a sample of m values with the given mean
// and standard deviation; -1 when the table has no row for m.
int nalimovOutlier(double x, int m, double mean, double sd, int level) {
  if (m <= 1 || sd == 0.0) return 0;
  double r = std::fabs(x - mean) / sd * std::sqrt(static_cast<double>(m) / (m - 1));
  const CriticalRow *row = lookup(kNalimovTable, m - 2);
  if (!row) {
    die("nalimov: Invalid index of rTab: %d", 35);
    return -1;
  }
  return r >= row->level[level] ? 1 : 0;
}

// ---- Gaussian source ----
struct GaussSource {
  double scale = 0.0;  // 0 until set up
  double mean = 0.0;
  double sd = 1.0;
  int seed = 12345;
};
GaussSource gauss;

// NaN-tolerant ordering (NaN last) for sorts with a companion index.
inline bool lessWithNaN(double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); }

// Rank order of one column: positions of its values from smallest to largest.
void rankOrder(const double *column, int n, int *order) {
  for (int i = 0; i < n; i++) order[i] = i;
  std::sort(order, order + n, [column](int a, int b) { return lessWithNaN(column[a], column[b]); });
}

// Bisection on [low, high]: the lower end moves up to the midpoint while
// raiseLow(midpoint) holds, else the upper end comes down; stops when the
// midpoint no longer moves by more than 1e-15 (times |midpoint| when
// relative, for results that may lie close to 0).
template <typename RaiseLow>
double bisect(double low, double high, RaiseLow raiseLow, bool relative = false) {
  double mid = 0.5 * (low + high);
  for (int i = 0; i < 200; i++) {  // halving stops long before this
    if (raiseLow(mid))
      low = mid;
    else
      high = mid;
    double previous = mid;
    mid = 0.5 * (low + high);
    if (std::fabs(mid - previous) <= 1e-15 * (relative ? std::fabs(mid) : 1.0)) break;
  }
  return mid;
}

constexpr double kPi = 3.14159265358979323846;

// Below this tail probability the normal quantile matches the logarithm of
// the tail instead of stat_phi: there stat_phi's absolute error of 1.5e-7
// is no longer small against the tail, and from 1e-16 on 1 - tail is 1.
constexpr double kNormalFarTail = 1e-3;

// ln P(Z > z) from the erfc fit, relative error below 1.2e-7 at any z.
inline double logNormalUpper(double z) {
  return -0.69314718055994530942 + kelvo::logErfcFit(z * 0.70710678118654752440);
}

// z > 0 with P(Z > z) = tail for tail < kNormalFarTail, starting from the
// bracket around the first approximation (widened should the approximation
// be off by more than its bound).
double normalFarTail(double tail, double low, double high) {
  double logTail = std::log(tail);
  auto below = [logTail](double m) { return logNormalUpper(m) > logTail; };
  for (double step = 1e-3; below(high); step *= 2) high += step;
  for (double step = 1e-3; !below(low) && low > 0.0; step *= 2) low = std::max(0.0, low - step);
  return bisect(low, high, below);
}

// Degrees of freedom 3 to 6, upper tail q (not too small): bisection between
// the normal and the two-degrees-of-freedom quantile on the closed forms of
// the distribution function, at each midpoint m a comparison value h with
// m < h below the root.
double studentTSmallDf(double q, int df) {
  double a = 1.0 - q, e = 1.0 - 2.0 * q;  // both exact
  double angle = kPi * (0.5 - q);
  auto belowRoot = [&](double mid) {
    double o = mid * mid, h;
    switch (df) {
      case 3:
        h = std::sqrt(3.0) * std::tan(angle - std::sqrt(3.0) * mid / (o + 3.0));
        break;
      case 4:
        h = std::pow(o + 4.0, 1.5) * e / (o + 6.0);
        break;
      case 5:
        h = std::sqrt(5.0) * std::tan(angle - std::sqrt(5.0) * mid * (3.0 * o + 25.0) /
                                                  (3.0 * (5.0 + o) * (5.0 + o)));
        break;
      default:
        h = std::pow(o + 6.0, 2.5) * e / (o * o + 15.0 * o + 67.5);
        break;
    }
    return mid < h;
  };
  double low = stat_phiQuantile(a), high = e / std::sqrt(2.0 * a * q);
  // the normal quantile comes with stat_phi's error: near the centre it may
  // lie above the root; the density bound t >= (1/2 - q) sqrt(2 pi) may not
  if (!belowRoot(low)) low = (0.5 - q) * std::sqrt(2.0 * kPi);
  return bisect(low, high, belowRoot, true);
}

// Below this upper tail probability the closed forms of degrees of freedom
// 3 to 6 lose their accuracy (1 - 2q keeps only the absolute accuracy of
// 1e-16), and the distribution function is inverted instead.
constexpr double kSmallDfTail = 1e-6;

}  // namespace

extern "C" {

// ---------------------------------------------------------------- location and spread

double stat_mean(const double *values, int n) {
  if (!validCount("stat_mean", values, n, 1)) return kNaN;
  return meanOf(values, n);
}

double stat_median(double *values, int n) {
  if (!validCount("stat_median", values, n, 1)) return kNaN;
  if (!sortForOrder("stat_median", values, n)) return kNaN;
  return sortedMedian(values, n);
}

double stat_median_quart(double *values, int n, double *lowerQuartile, double *upperQuartile) {
  if (!validCount("stat_median_quart", values, n, 1)) return kNaN;
  if (!sortForOrder("stat_median_quart", values, n)) {
    if (lowerQuartile) *lowerQuartile = kNaN;
    if (upperQuartile) *upperQuartile = kNaN;
    return kNaN;
  }
  int64_t m = n - 1;
  if (lowerQuartile) *lowerQuartile = quarterPosition(values, m);
  if (upperQuartile) *upperQuartile = quarterPosition(values, 3 * m);
  return quarterPosition(values, 2 * m);
}

double stat_median_abs_dev(double *values, int n) {
  if (!validCount("stat_median_abs_dev", values, n, 1)) return kNaN;
  double median = stat_median(values, n);
  if (std::isnan(median)) return kNaN;  // reported by stat_median
  double *deviations = mv_vectorD(n);
  if (!deviations) return kNaN;
  for (int i = 0; i < n; i++) deviations[i] = std::fabs(values[i] - median);
  double result = stat_median(deviations, n);
  mv_freeVectorD(deviations);
  return result;
}

double stat_variance(const double *values, int n) {
  if (!validCount("stat_variance", values, n, 1)) return kNaN;
  return sampleVariance(values, n, meanOf(values, n));
}

double stat_stddev(const double *values, int n) {
  if (!validCount("stat_stddev", values, n, 1)) return kNaN;
  return std::sqrt(sampleVariance(values, n, meanOf(values, n)));
}

double stat_meanCorrect(double *values, int n) {
  if (!validCount("stat_meanCorrect", values, n, 1)) return kNaN;
  double mean = meanOf(values, n);
  double variance = sampleVariance(values, n, mean);
  for (int i = 0; i < n; i++) values[i] -= mean;
  return variance;
}

void stat_normalize(double *values, int n) {
  if (!validCount("stat_normalize", values, n, 1)) return;
  double mean = meanOf(values, n);
  double sd = std::sqrt(sampleVariance(values, n, mean));
  for (int i = 0; i < n; i++) values[i] = sd == 0.0 ? kNaN : (values[i] - mean) / sd;
}

double stat_span(const double *values, int n) {
  if (!validCount("stat_span", values, n, 1)) return kNaN;
  double low = values[0], high = values[0];
  bool nan = false;
  for (int i = 0; i < n; i++) {
    double v = values[i];
    nan |= std::isnan(v);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (nan) {
    die("stat_span: NaN among the values");
    return kNaN;
  }
  return high - low;
}

// ---------------------------------------------------------------- shape

double stat_skew(const double *values, int n) {
  if (!validCount("stat_skew", values, n, 3)) return kNaN;
  double mean = meanOf(values, n);
  double sd = std::sqrt(sampleVariance(values, n, mean));
  if (sd == 0.0) return STAT_HUGE;
  double cubes = 0.0;
  for (int i = 0; i < n; i++) {
    double d = values[i] - mean;
    cubes += d * d * d;
  }
  double en = n;
  return en * cubes / ((en - 1.0) * (en - 2.0) * sd * sd * sd);
}

double stat_kurt(const double *values, int n) {
  if (!validCount("stat_kurt", values, n, 4)) return kNaN;
  double mean = meanOf(values, n);
  double variance = sampleVariance(values, n, mean);
  if (variance == 0.0) return STAT_HUGE;
  double fourth = 0.0;
  for (int i = 0; i < n; i++) {
    double d = (values[i] - mean) * (values[i] - mean);
    fourth += d * d;
  }
  double en = n;
  return en * (en + 1.0) * fourth / ((en - 3.0) * (en - 1.0) * (en - 2.0) * variance * variance) -
         3.0 * (en - 1.0) * (en - 1.0) / ((en - 2.0) * (en - 3.0));
}

double stat_gini(double *values, int n) {
  if (n <= 0 || !values) return kNaN;
  if (n == 1) return 0.0;
  sortValues(values, n);
  double weighted = 0.0, sum = 0.0;
  for (int i = 0; i < n; i++) {
    weighted += (i + 1.0) * values[i];
    sum += values[i];
  }
  if (sum == 0.0) return kNaN;
  return 2.0 * weighted / (n * sum) - 1.0 - 1.0 / n;
}

// ---------------------------------------------------------------- percentiles

double stat_percentile(double *values, int n, double p) {
  if (!validCount("stat_percentile", values, n, 1)) return kNaN;
  if (!(p > 0.0 && p < 100.0)) {
    die("stat_percentile: Invalid percentage: %f", p);
    return kNaN;
  }
  if (!sortForOrder("stat_percentile", values, n)) return kNaN;
  return percentileOfSorted(values, n, p);
}

void stat_percentiles(double *values, int n, const double *percentages, int count,
                      double *results) {
  if (count <= 0) return;
  if (!percentages || !results) {
    die("stat_percentiles: null argument");
    return;
  }
  std::fill(results, results + count, kNaN);
  if (!validCount("stat_percentiles", values, n, 1)) return;
  for (int k = 0; k < count; k++)
    if (!(percentages[k] > 0.0 && percentages[k] < 100.0)) {
      die("stat_percentiles: Invalid percentage: %f", percentages[k]);
      return;
    }
  // one sort (or one look that finds the array in order) for all of them
  if (!sortForOrder("stat_percentiles", values, n)) return;
  for (int k = 0; k < count; k++) results[k] = percentileOfSorted(values, n, percentages[k]);
}

double stat_ma68(double *values, int n) {
  if (!validCount("stat_ma68", values, n, 1)) return kNaN;
  double median = stat_median(values, n);
  if (std::isnan(median)) return kNaN;  // reported by stat_median
  double *deviations = mv_vectorD(n);
  if (!deviations) return kNaN;
  for (int i = 0; i < n; i++) deviations[i] = std::fabs(values[i] - median);
  double result = stat_percentile(deviations, n, 68.0);
  mv_freeVectorD(deviations);
  return result;
}

double stat_chiSquare(int a, int b, int c, int d) {
  double total = static_cast<double>(a) + b + c + d;
  if (total == 0.0) return kNaN;
  return std::fabs(a - (static_cast<double>(a) + c) * (static_cast<double>(a) + b) / total);
}

// ---------------------------------------------------------------- multivariate

void stat_pca(int nObs, int nVar, double **data, double *eigenvalues, double **eigenvectors) {
  if (nObs < 1 || nVar < 1) {
    die("stat_pca: Invalid dimension: %d observations of %d variables", nObs, nVar);
    return;
  }
  if (!data || !eigenvalues || !eigenvectors) {
    die("stat_pca: null argument");
    return;
  }
  double **centred = mv_matrixD(nVar, nObs);
  double *offDiagonal = mv_vectorD(nVar);
  if (!centred || !offDiagonal) {
    mv_freeMatrixD(centred);
    mv_freeVectorD(offDiagonal);
    return;
  }
  double totalVariance = 0.0;
  for (int v = 0; v < nVar; v++) {
    for (int o = 0; o < nObs; o++) centred[v][o] = data[o][v];
    totalVariance += stat_meanCorrect(centred[v], nObs);
  }
  for (int i = 0; i < nVar; i++)
    for (int j = 0; j <= i; j++) {
      double sum = 0.0;
      for (int o = 0; o < nObs; o++) sum += centred[i][o] * centred[j][o];
      eigenvectors[i][j] = eigenvectors[j][i] = sum / nObs;
    }
  rcp_tred2(eigenvectors, nVar, eigenvalues, offDiagonal);
  rcp_tqli(eigenvalues, offDiagonal, nVar, eigenvectors);
  double eigenSum = 0.0;
  for (int v = 0; v < nVar; v++) eigenSum += eigenvalues[v];
  // from denominator n to the sample variances' n - 1
  if (eigenSum != 0.0)
    for (int v = 0; v < nVar; v++) eigenvalues[v] *= totalVariance / eigenSum;
  rcp_eigsrt(eigenvalues, eigenvectors, nVar);
  mv_freeMatrixD(centred);
  mv_freeVectorD(offDiagonal);
}

void stat_qq(double **columns, int count, int n, double *meanQuantiles) {
  if (n <= 0) return;
  if (count <= 0) {
    if (meanQuantiles)
      for (int i = 0; i < n; i++) meanQuantiles[i] = kNaN;
    return;
  }
  if (!columns) {
    die("stat_qq: null columns");
    return;
  }
  int **orders = mv_matrixI(count, n);
  if (!orders) return;
  for (int c = 0; c < count; c++) rankOrder(columns[c], n, orders[c]);
  for (int i = 0; i < n; i++) {
    double sum = 0.0;
    for (int c = 0; c < count; c++) sum += columns[c][orders[c][i]];
    double mean = sum / count;
    if (meanQuantiles) meanQuantiles[i] = mean;
    for (int c = 0; c < count; c++) columns[c][orders[c][i]] = mean;
  }
  mv_freeMatrixI(orders);
}

void stat_qq_fixed(double **columns, int count, int n, const double *target) {
  if (n <= 0 || count <= 0) return;
  if (!columns || !target) {
    die("stat_qq_fixed: null argument");
    return;
  }
  int *order = mv_vectorI(n);
  if (!order) return;
  for (int c = 0; c < count; c++) {
    rankOrder(columns[c], n, order);
    for (int i = 0; i < n; i++) columns[c][order[i]] = target[i];
  }
  mv_freeVectorI(order);
}

void stat_bootstrap(const double *values, int n, int *seed, int replicates, double *meanOut,
                    double *medianOut, double *percentiles) {
  if (!validCount("stat_bootstrap", values, n, 1)) return;
  if (replicates < 100) {
    die("stat_bootstrap: at least 100 replicates required: %d", replicates);
    return;
  }
  if (!seed) {
    die("stat_bootstrap: null seed");
    return;
  }
  double *means = mv_vectorD(replicates);
  if (!means) return;
  double total = 0.0;
  for (int r = 0; r < replicates; r++) {
    double sum = 0.0;
    for (int k = 0; k < n; k++) {
      int index = static_cast<int>(rcp_ran3(seed) * n);  // every value can be drawn
      sum += values[std::min(index, n - 1)];
    }
    means[r] = sum / n;
    total += means[r];
  }
  sortValues(means, replicates);
  if (meanOut) *meanOut = total / replicates;
  if (percentiles) {
    int step = replicates / 100;
    for (int k = 1; k < 100; k++) percentiles[k] = means[k * step - 1];
  }
  if (medianOut) *medianOut = means[replicates / 2 - 1];
  mv_freeVectorD(means);
}

// ---------------------------------------------------------------- distributions

void stat_randomGaussInit(double mean, double sd, int usePid) {
  gauss.scale = 0.7071067811865476;  // sum of 24 uniforms has variance 2
  gauss.mean = mean;
  gauss.sd = sd;
  // a negative seed makes the generator start over from the process id
  if (usePid) gauss.seed = -static_cast<int>(getpid());
}

double stat_randomGauss(void) {
  if (gauss.scale == 0.0) {
    die("stat_randomGauss: random number generator not initialized");
    return kNaN;
  }
  double sum = 0.0;
  for (int i = 0; i < 24; i++) sum += rcp_ran3(&gauss.seed);
  return gauss.scale * (sum - 12.0) * gauss.sd + gauss.mean;
}

double stat_phi(double x) {
  if (std::isnan(x)) return kNaN;
  if (x > 45.0) return 1.0;
  if (x < -45.0) return 0.0;
  double t = std::fabs(x);
  double poly =
      1.0 +
      t * (0.049867347 +
           t * (0.0211410061 +
                t * (0.0032776263 + t * (0.0000380036 + t * (0.0000488906 + t * 0.000005383)))));
  double p2 = poly * poly, p4 = p2 * p2, p8 = p4 * p4;
  double upper = 0.5 / (p8 * p8);
  return x > 0.0 ? 1.0 - upper : upper;
}

double stat_phiQuantile(double p) {
  if (p == 0.0) return -std::numeric_limits<double>::infinity();
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  if (!(p > 0.0 && p < 1.0)) {
    die("stat_phiQuantile: probability out of range: %f", p);
    return kNaN;
  }
  double a = std::max(p, 1.0 - p);
  double tail = std::min(p, 1.0 - p);  // 1 - a without cancellation
  // sqrt(-ln(tail^2)), taken as sqrt(-2 ln tail): the square underflows
  // below 1e-162
  double t = std::sqrt(-2.0 * std::log(tail));
  double start = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                         (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
  double z = tail < kNormalFarTail ? normalFarTail(tail, start - 0.00045, start + 0.00045)
                                   // the root lies where a crosses the distribution function
                                   : bisect(start - 0.00045, start + 0.00045,
                                            [a](double m) { return a > stat_phi(m); });
  return p < 0.5 ? -z : z;
}

double stat_studentTQuantile(double p, int df) {
  if (df < 1) {
    die("stat_studentTQuantile: invalid degrees of freedom: %d", df);
    return kNaN;
  }
  if (p == 0.0) return -std::numeric_limits<double>::infinity();
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  if (!(p > 0.0 && p < 1.0)) {
    die("stat_studentTQuantile: probability out of range: %f", p);
    return kNaN;
  }
  if (p == 0.5) return 0.0;
  // Everything below works on the upper tail q = min(p, 1 - p), which is
  // exact; p - 1/2 and 2p - 1 would round away tails below 1e-16.
  double q = std::min(p, 1.0 - p);
  double t;
  if (df == 1) {
    // tan(pi (p - 1/2)); in the tails as cot(pi q), the same value
    t = q >= 0.25 ? std::tan(kPi * (0.5 - q)) : 1.0 / std::tan(kPi * q);
  } else if (df == 2) {
    t = (1.0 - 2.0 * q) / std::sqrt(2.0 * q * (1.0 - q));
  } else if (df <= 6) {
    t = q >= kSmallDfTail ? studentTSmallDf(q, df)
                          : kelvo::studentTUpper(q, df, kelvo::studentTTailGuess(q, df));
  } else {
    // The four-term Cornish-Fisher expansion is off by 3e-6 at 7 degrees of
    // freedom even in the middle, and by orders of magnitude in the far
    // tails; it gives the starting value of the inversion.
    double z = -stat_phiQuantile(q), a = z * z, v = df;
    double v2 = v * v, v3 = v2 * v;
    double correction = 79.0 * a * a * a * a + (720.0 * v + 776.0) * a * a * a +
                        (4800.0 * v2 + 4560.0 * v + 1482.0) * a * a +
                        (23040.0 * v3 + 15360.0 * v2 + 4080.0 * v - 1920.0) * a +
                        (23040.0 * v3 + 2880.0 * v2 - 3600.0 * v - 945.0);
    double start = z * (1.0 + correction / (92160.0 * v2 * v2));
    if (!(std::isfinite(start) && start > 0.0)) start = kelvo::studentTTailGuess(q, df);
    t = kelvo::studentTUpper(q, df, start);
  }
  return p < 0.5 ? -t : t;
}

// ---------------------------------------------------------------- outlier filters

int stat_dixon(double *values, int n) {
  if (!validCount("dixon", values, n, 3)) return n;
  if (n > 30) {
    die("dixon: Too many data points for this test (max: 30).");
    return n;
  }
  auto range = std::minmax_element(values, values + n);
  double spread = *range.second - *range.first;
  if (spread == 0.0 || std::isnan(spread)) return n;
  sortValues(values, n);
  double critical = lookup(kDixonTable, n)->level[1];
  bool dropLow = (values[1] - values[0]) / spread >= critical;
  bool dropHigh = (values[n - 1] - values[n - 2]) / spread >= critical;
  int kept = n;
  if (dropHigh) kept--;
  if (dropLow) {
    std::copy(values + 1, values + kept, values);
    kept--;
  }
  return kept;
}

int stat_grubbs(double *values, int n, int level) {
  if (!validCount("grubbs", values, n, 3)) return n;
  if (n > 50) {
    die("grubbs: Too many data points for this test (max: 50)");
    return n;
  }
  if (level < 0 || level > 1) {
    die("grubbs: Invalid level: %d (0 or 1)", level);
    return n;
  }
  double critical = lookup(kGrubbsTable, n)->level[level];
  double mean = meanOf(values, n);
  double sd = std::sqrt(sampleVariance(values, n, mean));
  if (sd == 0.0) return n;
  return compact(values, n, [&](double x) { return !(std::fabs(x - mean) / sd >= critical); });
}

int stat_nalimov(double *values, int n, int level) {
  if (n <= 2 || !values) {
    die("stat_nalimov: Invalid number of observations: %d, at least 3 required", n);
    return n;
  }
  if (level < 0 || level > 2) {
    die("stat_nalimov: Invalid level: %d (0, 1 or 2)", level);
    return n;
  }
  int m = n;
  for (;;) {
    double mean = meanOf(values, m);
    double sd = std::sqrt(sampleVariance(values, m, mean));
    int found = -1;
    for (int i = 0; i < m; i++) {
      int verdict = nalimovOutlier(values[i], m, mean, sd, level);
      if (verdict < 0) return m;
      if (verdict) {
        found = i;
        break;
      }
    }
    if (found < 0) return m;
    std::copy(values + found + 1, values + m, values + found);
    if (--m <= 2) return m;
  }
}

int stat_nalimov1(double *values, int n, int level) {
  if (n < 3 || !values) {
    die("stat_nalimov1: Invalid number of observations: %d, at least 3 required", n);
    return n;
  }
  if (level < 0 || level > 2) {
    die("stat_nalimov1: Invalid level: %d (0, 1 or 2)", level);
    return n;
  }
  double mean = meanOf(values, n);
  double sd = std::sqrt(sampleVariance(values, n, mean));
  std::vector<char> outlier(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    int verdict = nalimovOutlier(values[i], n, mean, sd, level);
    if (verdict < 0) return n;
    outlier[i] = static_cast<char>(verdict);
  }
  int kept = 0;
  for (int i = 0; i < n; i++)
    if (!outlier[i]) values[kept++] = values[i];
  return kept;
}

int stat_x84(double *values, int n) {
  if (!validCount("x84", values, n, 3)) return n;
  double median = stat_median(values, n);
  if (std::isnan(median)) return n;  // reported by stat_median; nothing to measure against
  double mad = stat_median_abs_dev(values, n);
  if (mad == 0.0) return compact(values, n, [&](double x) { return x == median; });
  return compact(values, n, [&](double x) { return !(std::fabs(x - median) / mad >= 5.2); });
}

}  // extern "C"
