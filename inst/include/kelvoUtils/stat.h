/* kelvoUtils/stat.h - descriptive statistics of a sample of doubles:
 * location, spread, shape, percentiles, z-scores, principal components,
 * quantile normalisation, a bootstrap of the mean, a Gaussian source, normal
 * and t quantiles, and outlier filters.
 *
 *   #include <kelvoUtils.h>
 *
 *   double x[] = {4, 1, 3, 2, 100};
 *   double mean = stat_mean(x, 5);                 // 22
 *   double sd = stat_stddev(x, 5);
 *   double lower, upper;
 *   double median = stat_median_quart(x, 5, &lower, &upper);  // 3 (x is now sorted)
 *   int kept = stat_dixon(x, 5);                   // 4: 100 is an outlier
 *
 * Conventions:
 * - Sorting: stat_median, stat_median_quart, stat_median_abs_dev,
 *   stat_percentile, stat_percentiles, stat_ma68, stat_gini, stat_x84 and
 *   stat_dixon (unless all values are equal) sort the caller's array
 *   ascending in place; pass a copy to keep the order. An array already in
 *   order costs one pass that finds it so; for several percentiles of one
 *   sample, stat_percentiles sorts (or looks) once for all.
 * - Outlier filters move the values they keep to the front, in order, and
 *   return the new count; slots behind it hold stale values.
 * - Variances are computed in two passes (denominator n - 1); a constant
 *   sample has variance exactly 0. Where a statistic is undefined because a
 *   spread is 0, STAT_HUGE is returned.
 * - Invalid counts fail through die() with "<function>: Invalid number of
 *   observations: %d"; the result is then NaN, or the count unchanged for the
 *   filters.
 * - Order statistics (median, quartiles, percentiles, MAD, ma68) and the span
 *   of values with a NaN among them fail with "<function>: NaN among the
 *   values" and give NaN, wherever the NaN stands; the sorting ones leave the
 *   array sorted with the NaN last. The mean of two middle values does not
 *   overflow near the largest double.
 * Module state (one thread): the Gaussian source's mean, sd and seed.
 *
 * Group comparisons work on conditions registered with stat_setConds:
 *
 *   Array conds = arrayCreate(2, StatCondition);
 *   for (int c = 0; c < 2; c++) arrp(conds, c, StatCondition)->tag = NULL;
 *   stat_setConds(conds);                     // creates the sample arrays
 *   for (int i = 1; i <= 3; i++) {
 *     arrayPush(arrp(conds, 0, StatCondition)->samples, i, double);      // 1 2 3
 *     arrayPush(arrp(conds, 1, StatCondition)->samples, i + 3, double);  // 4 5 6
 *   }
 *   stat_setConds(conds);                     // again after every change
 *   double f = stat_getF();                   // 13.5
 *   double u = stat_getU(), p = stat_getPvalU();   // 0 and 0.1
 *   arrayDestroy(arrp(conds, 0, StatCondition)->samples);  // the caller's
 *   arrayDestroy(arrp(conds, 1, StatCondition)->samples);
 *   arrayDestroy(conds);
 *
 * The rank tests cache their ranking until the next stat_setConds: the joint
 * ranking of all samples (stat_getH, stat_getU, stat_getPvalU) or the
 * ranking of the paired differences (stat_getPvalSignedRank). The cache
 * knows which of the two it holds, so the two kinds may be called in any
 * order. A test that fails with a message returns NaN.
 */
#ifndef KELVOUTILS_STAT_H
#define KELVOUTILS_STAT_H

#include "api.h"
#include "array.h"

/* The largest float, returned where a statistic is undefined. */
#define STAT_HUGE 3.4028234663852886e+38

KELVO_BEGIN_DECLS

/* ---- location and spread ---- */
KELVO_API double stat_mean(const double *values, int n);
/* Median (sorts). */
KELVO_API double stat_median(double *values, int n);
/* Median, and the quartiles into the outputs given (may be null), by linear
 * interpolation between order statistics at (n-1)/4, (n-1)/2, 3(n-1)/4
 * (sorts). */
KELVO_API double stat_median_quart(double *values, int n, double *lowerQuartile,
                                   double *upperQuartile);
/* Median of |x - median| without a consistency factor (sorts). */
KELVO_API double stat_median_abs_dev(double *values, int n);
/* Sample variance (n - 1; one value gives 0) and its square root. */
KELVO_API double stat_variance(const double *values, int n);
KELVO_API double stat_stddev(const double *values, int n);
/* Subtracts the mean from every value; returns the sample variance. */
KELVO_API double stat_meanCorrect(double *values, int n);
/* Replaces every value by its z-score; a zero spread makes every value NaN. */
KELVO_API void stat_normalize(double *values, int n);
/* Largest minus smallest value; NaN among the values fails (NaN). */
KELVO_API double stat_span(const double *values, int n);

/* ---- shape ---- */
/* Sample skewness (n >= 3) and excess kurtosis (n >= 4); STAT_HUGE for a
 * constant sample. */
KELVO_API double stat_skew(const double *values, int n);
KELVO_API double stat_kurt(const double *values, int n);
/* Gini coefficient (sorts); one value gives 0, no values or a zero sum NaN. */
KELVO_API double stat_gini(double *values, int n);

/* ---- percentiles ---- */
/* p-th percentile, 0 < p < 100 (sorts): at position p(n-1)/100 the value
 * there when the position is whole, else the plain mean of the two
 * neighbours. Other p fail with "stat_percentile: Invalid percentage: %f". */
KELVO_API double stat_percentile(double *values, int n, double p);
/* Several percentiles of one sample with one sort: results[k] is the
 * percentile at percentages[k] (as stat_percentile), k < count. A count of 0
 * or less does nothing; a null percentages or results fails with
 * "stat_percentiles: null argument". A percentage outside (0, 100) fails
 * with "stat_percentiles: Invalid percentage: %f" before anything is sorted,
 * an invalid n or a NaN among the values as for stat_percentile; every
 * result is then NaN. */
KELVO_API void stat_percentiles(double *values, int n, const double *percentages, int count,
                                double *results);
/* 68th percentile of |x - median| (sorts). */
KELVO_API double stat_ma68(double *values, int n);

/* |a - (a + c)(a + b) / (a + b + c + d)| for the 2 x 2 table (a b / c d);
 * an empty table gives NaN. */
KELVO_API double stat_chiSquare(int a, int b, int c, int d);

/* ---- multivariate ---- */
/* Principal components of nObs observations (rows of data) of nVar
 * variables: eigenvalues (nVar, descending, adding up to the sum of the
 * sample variances) and eigenvectors (caller-allocated nVar x nVar row
 * pointers, eigenvector k in column k). data is not changed. */
KELVO_API void stat_pca(int nObs, int nVar, double **data, double *eigenvalues,
                        double **eigenvectors);
/* Quantile normalisation in place of count columns of n values: the i-th
 * smallest value of every column becomes the mean of the i-th smallest
 * values; those means go to meanQuantiles (n, may be null). count <= 0 fills
 * meanQuantiles with NaN. */
KELVO_API void stat_qq(double **columns, int count, int n, double *meanQuantiles);
/* The same with target[i] as the value of rank i. */
KELVO_API void stat_qq_fixed(double **columns, int count, int n, const double *target);
/* replicates (>= 100) bootstrap means of the sample drawn with rcp_ran3(seed):
 * their mean into *meanOut, median (sorted[R/2 - 1]) into *medianOut and
 * percentiles[k] = sorted[k * (R/100) - 1] for k = 1..99 (percentiles[0] is
 * not written). */
KELVO_API void stat_bootstrap(const double *values, int n, int *seed, int replicates,
                              double *meanOut, double *medianOut, double *percentiles);

/* ---- distributions ---- */
/* Sets up the Gaussian source. usePid != 0 restarts the generator from the
 * process id; otherwise the seed goes on (12345 at start). */
KELVO_API void stat_randomGaussInit(double mean, double sd, int usePid);
/* One value from the Gaussian source (sum of 24 uniforms); before the set-up
 * it fails with "stat_randomGauss: random number generator not initialized"
 * and gives NaN. */
KELVO_API double stat_randomGauss(void);
/* Standard normal distribution function (absolute error about 1.5e-7). */
KELVO_API double stat_phi(double x);
/* z with stat_phi(z) = p; p = 0 and 1 give -inf and +inf, other p outside
 * (0, 1) fail (NaN). Below a tail of 1e-3 (on either side) z inverts the
 * erfc fit of the tail, relative error 1.2e-7, down to the smallest p. */
KELVO_API double stat_phiQuantile(double p);
/* t with P(T <= t) = p for Student's t with df >= 1 degrees of freedom,
 * within 1e-6 relative for every p and df: closed forms for df 1 and 2,
 * exact relations for df 3 to 6 outside the far tails, and elsewhere the
 * distribution function inverted numerically (from a Cornish-Fisher start
 * for df > 6). */
KELVO_API double stat_studentTQuantile(double p, int df);

/* ---- outlier filters ---- */
/* Dixon's Q test of the lowest and the highest value, 3 to 30 values (sorts
 * unless all values are equal). */
KELVO_API int stat_dixon(double *values, int n);
/* Grubbs' test, 3 to 50 values, level 0 or 1 (lenient or strict table). */
KELVO_API int stat_grubbs(double *values, int n, int level);
/* Nalimov's test, level 0, 1 or 2: removes the first outlier and tests
 * again until none is left or only 2 values remain. */
KELVO_API int stat_nalimov(double *values, int n, int level);
/* Nalimov's test of every value against the whole sample, all outliers
 * removed at once. */
KELVO_API int stat_nalimov1(double *values, int n, int level);
/* Removes every value with |x - median| / MAD >= 5.2 (sorts); with MAD = 0
 * every value other than the median goes. */
KELVO_API int stat_x84(double *values, int n);

/* ---- group comparisons ---- */

/* One condition: tag belongs to the caller; samples is an Array of double. */
typedef struct StatConditionStruct {
  void *tag;
  Array samples;
} StatCondition;

/* Registers the conditions (an Array of StatCondition, kept by pointer, not
 * copied) and clears the cached ranking. A null samples member is replaced
 * by a new empty Array of double that the caller owns and destroys. Null
 * conds removes the registration; an Array of other elements fails with
 * "stat_setConds: not an Array of StatCondition" (nothing registered). */
KELVO_API void stat_setConds(Array conds);
/* One-way ANOVA F over all conditions (empty ones count in the number of
 * groups); STAT_HUGE without observations, with as many observations as
 * groups or with no spread inside the groups; NaN for a single group. */
KELVO_API double stat_getF(void);
/* Kruskal-Wallis H with the tie correction; STAT_HUGE without observations
 * or when all observations are tied. */
KELVO_API double stat_getH(void);
/* Mann-Whitney U of conditions 0 and 1 (the smaller of U0 and U1). Other
 * conditions ranked below or between them fail with "stat_getU: error in
 * calculation". */
KELVO_API double stat_getU(void);
/* Two-sided p-value for U: twice the share of the k-subsets of the ranks
 * 1..N whose sum is at most the rank sum R of the condition with the smaller
 * mean rank (k its size) - all subsets when there are fewer than 10000, else
 * 10000 reproducible random ones. At most 1. */
KELVO_API double stat_getPvalU(void);
/* Two-sided p-value of the Wilcoxon signed-rank test of the pairs (sample j
 * of condition 0, sample j of condition 1); equal pairs are dropped. All 2^n
 * sign patterns for n <= 14 non-zero differences, else 32768 reproducible
 * random ones, each sign drawn on its own; n >= 64 fails. At most 1 (no
 * differences give 1). */
KELVO_API double stat_getPvalSignedRank(void);

/* Two-sample scores with the means, variances, medians and stat_ma68 above
 * (their messages on invalid counts): (mean_a - mean_b)^2 / (var_a +
 * var_b); (median_a - median_b)^2 / (ma68_a^2 + ma68_b^2), which sorts both
 * arrays; |mean_a - mean_b| / (sd_a + sd_b). A zero denominator gives an
 * infinite or NaN score. */
KELVO_API double stat_fisherScore(const double *a, int na, const double *b, int nb);
KELVO_API double stat_robustFisherScore(double *a, int na, double *b, int nb);
KELVO_API double stat_signalToNoiseRatio(const double *a, int na, const double *b, int nb);

/* Fisher's exact test of the 2 x 2 table (a b / c d): returns the
 * probability of the table given its margins and stores the left
 * (fewer in cell a), right and two-sided p-values through the outputs (each
 * may be null), each within 0..1. A negative cell fails with "fisher_exact_test: negative
 * cell count" and gives NaN everywhere. */
KELVO_API double fisher_exact_test(int a, int b, int c, int d, double *left, double *right,
                                   double *twoSided);

KELVO_END_DECLS

#endif
