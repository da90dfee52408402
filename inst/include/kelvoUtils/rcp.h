/* kelvoUtils/rcp.h - classic numerical routines: special functions, random
 * generators, two-sample t, F and Kolmogorov-Smirnov tests, moments,
 * correlations, contingency tables, sorting and ranking, symmetric
 * eigen-decomposition, singular value decomposition, Gauss-Jordan elimination
 * and Levenberg-Marquardt fitting.
 *
 * Everything is 0-based and works on the vectors and matrices of mv.h. The
 * statistics, special functions and eigen routines use double; the SVD,
 * Gauss-Jordan and fitting routines use float data. Output pointers of the
 * t, F, KS and correlation routines may be null (skipped), except for
 * rcp_tutest. The two-sample tests report a degenerate case (too few values,
 * a zero variance) as t = -1 (or F, D = -1) and probability 2.
 *
 *   #include <kelvoUtils.h>
 *
 *   double a[] = {1, 2, 3}, b[] = {4, 5, 6}, t, p;
 *   rcp_ttest(a, 3, b, 3, &t, &p);          // t = -3.674..., p = 0.0213...
 *   int seed = -1;
 *   double u = rcp_ran3(&seed);             // reproducible uniform in [0, 1)
 *
 * Module state (one thread): the generator of rcp_ran3 is shared by every
 * caller; rcp_mrqMin keeps the work storage of one fit in progress.
 */
#ifndef KELVOUTILS_RCP_H
#define KELVOUTILS_RCP_H

#include "api.h"

KELVO_BEGIN_DECLS

/* ---- special functions ---- */

/* ln Gamma(x) for x > 0 (Lanczos series, about 1e-10 relative); x <= 0 fails
 * and gives NaN. */
KELVO_API double rcp_gammln(double x);
/* Continued fraction of the incomplete beta function (modified Lentz, 100
 * iterations, 3e-7); warns "rcp_betacf: a or b too big, or itmax too small"
 * and returns the last approximation when it does not converge. */
KELVO_API double rcp_betacf(double a, double b, double x);
/* Regularised incomplete beta I_x(a, b), a, b > 0, 0 <= x <= 1 (about 3e-7).
 * x out of range fails with "rcp_betai: x out of range: %f" (NaN). */
KELVO_API double rcp_betai(double a, double b, double x);
/* Series of the regularised lower incomplete gamma P(a, x) into *gamser and
 * ln Gamma(a) into *gln (100 terms, 3e-7). x < 0 fails with "rcp_gser: x <
 * 0.0" (result 0). */
KELVO_API void rcp_gser(double *gamser, double a, double x, double *gln);
/* Continued fraction of Q(a, x) into *gammcf, ln Gamma(a) into *gln. */
KELVO_API void rcp_gcf(double *gammcf, double a, double x, double *gln);
/* Q(a, x) = 1 - P(a, x), a > 0, x >= 0; else fails with "rcp_gammq: invalid
 * arguments a=%f or x=%f" (NaN). */
KELVO_API double rcp_gammq(double a, double x);
/* erfc(x) with fractional error below 1.2e-7. */
KELVO_API double rcp_erfcc(double x);

/* ---- random generators ---- */

/* Uniform deviate in [0, 1) from the subtractive generator. A negative *seed,
 * or the first call, restarts the generator from |*seed| and sets *seed to 1;
 * afterwards *seed only marks that the generator runs. */
KELVO_API double rcp_ran3(int *seed);
/* Next bit of the shift register x^18 + x^5 + x^2 + x + 1 kept in *seed. */
KELVO_API int rcp_irbit1(unsigned int *seed);

/* ---- statistics ---- */

/* Mean and variance (denominator n - 1, two passes). n = 1 gives variance 0;
 * n <= 0 gives NaN for both. */
KELVO_API void rcp_avevar(const double *data, int n, double *ave, double *var);
/* Student's t with pooled variance and its two-sided probability. */
KELVO_API void rcp_ttest(const double *data1, int n1, const double *data2, int n2, double *t,
                         double *prob);
/* The same from means, standard deviations and counts. */
KELVO_API void rcp_ttest_m(double ave1, double ave2, double sd1, double sd2, int n1, int n2,
                           double *t, double *prob);
/* Welch's t with Welch-Satterthwaite degrees of freedom. A zero standard
 * error gives t = -1, prob = 2; n1 < 2 or n2 < 2 gives prob = 2 with t
 * computed. */
KELVO_API void rcp_ttest_welch(const double *data1, int n1, const double *data2, int n2, double *t,
                               double *prob);
/* The same from summary values. Returns prob when it was computed, t when
 * prob was not asked for or not computable, 0 for a zero standard error. */
KELVO_API double rcp_ttest_welch_m(double ave1, double ave2, double sd1, double sd2, int n1, int n2,
                                   double *t, double *prob);
/* Welch's t without the degenerate-case guards; t and prob are required. */
KELVO_API void rcp_tutest(const double *data1, int n1, const double *data2, int n2, double *t,
                          double *prob);
/* Paired t on data1 - data2; n < 2 or a zero spread gives t = -1, prob = 2. */
KELVO_API void rcp_ttestPaired(const double *data1, const double *data2, int n, double *t,
                               double *prob);
/* F = larger variance / smaller and its two-sided probability. Fewer than 2
 * values in a sample or a zero variance give f = -1, prob = 2. */
KELVO_API void rcp_ftest(const double *data1, int n1, const double *data2, int n2, double *f,
                         double *prob);
/* Mean, mean absolute deviation, standard deviation, variance, skewness and
 * kurtosis; n < 2 fails with "rcp_moment: at least 2 values required". A
 * zero variance sets skew and curt to 999.999. All outputs are required. */
KELVO_API void rcp_moment(const double *data, int n, double *ave, double *adev, double *sdev,
                          double *var, double *skew, double *curt);
/* Pearson's r (0 when a spread is 0), its two-sided probability and
 * Fisher's z. Fewer than 3 pairs give prob = 2. r stays within [-1, 1] and
 * does not depend on the scale of the data, however large or small. A NaN
 * in the input fails with "rcp_pearsn: NaN in the input" (all outputs NaN). */
KELVO_API void rcp_pearsn(const double *x, const double *y, int n, double *r, double *prob,
                          double *z);
/* Sorts arr ascending, moving brr along (brr may be null). Fails with
 * "NSTACK too small in rcp_sort2." if its 50-entry stack is exhausted. */
KELVO_API void rcp_sort2(int n, double *arr, double *brr);
/* Replaces the sorted w by its ranks 1..n (ties get their mean rank); *s
 * (may be null) = sum of t^3 - t over the tie groups. */
KELVO_API void rcp_crank(int n, double *w, double *s);
/* Spearman rank correlation on copies of the data: sum of squared rank
 * differences d, its normal deviate zd and probability probd, the
 * tie-corrected coefficient rs and its probability probrs. Fewer than 3
 * pairs or a sample of one tie group give rs = 0, zd = 0, probd = probrs = 1.
 * A NaN in the input fails with "rcp_spear: NaN in the input" (all outputs
 * NaN). */
KELVO_API void rcp_spear(const double *data1, const double *data2, int n, double *d, double *zd,
                         double *probd, double *rs, double *probrs);
/* Chi-square of an ni x nj table of counts against independence, its
 * probability ((ni-1)(nj-1) degrees of freedom), the uncertainty coefficients
 * of y given x and x given y, and the likelihood ratio. An empty table
 * gives chisq 0, prob 1, coefficients 0 and lr 1. */
KELVO_API void rcp_contTab(int **nn, int ni, int nj, double *chisq, double *prob, double *uygx,
                           double *uxgy, double *lr);
/* Kolmogorov-Smirnov significance Q_KS(lambda); 1 when the series does not
 * converge (small lambda). */
KELVO_API double rcp_probks(double alam);
/* Two-sample Kolmogorov-Smirnov D (ties of both samples passed together) and
 * its asymptotic probability; sorts both arrays in place. An empty sample
 * gives d = -1, prob = 2. */
KELVO_API void rcp_ks(double *data1, int n1, double *data2, int n2, double *d, double *prob);

/* ---- linear algebra and fitting ---- */

/* Householder reduction of the symmetric n x n matrix a to tridiagonal form:
 * diagonal in d, sub-diagonal in e (e[0] = 0), a replaced by the orthogonal
 * transformation. */
KELVO_API void rcp_tred2(double **a, int n, double *d, double *e);
/* Eigenvalues (into d) and eigenvectors (column k of z) of the tridiagonal
 * matrix d, e by QL with implicit shifts; z is the output of rcp_tred2 (or
 * the identity). 30 iterations for one eigenvalue print "Too many
 * iterations in TQLI" and return. */
KELVO_API void rcp_tqli(double *d, double *e, int n, double **z);
/* Sorts eigenvalues descending, moving the columns of v along. */
KELVO_API void rcp_eigsrt(double *d, double **v, int n);
/* a (m x n) = U . diag(w) . V^T: U replaces a, w gets n singular values,
 * v (n x n) gets V. Non-finite input fails and leaves everything as it was;
 * no convergence fails with "rcp_svdcmp: no convergence in 30 iterations". */
KELVO_API void rcp_svdcmp(float **a, int m, int n, float *w, float **v);
/* Gauss-Jordan elimination with full pivoting: a (n x n) becomes its inverse
 * and b (n x m) the solutions of a . x = b. A singular matrix prints
 * "rcp_gaussj: Singular matrix-1" or "gaussj: Singular matrix-2" and leaves
 * a and b unusable. */
KELVO_API void rcp_gaussJ(float **a, int n, float **b, int m);

/* Model of a fit: stores the value at x into *y and the derivatives with
 * respect to the ma parameters a into dyda. */
typedef void (*RcpModelFunc)(float x, float *a, float *y, float *dyda, int ma);

/* Curvature matrix alpha (mfit x mfit), gradient beta and chi-square of the
 * model at the parameters a; ia[j] >= 0 marks parameter j as fitted. */
KELVO_API void rcp_mrqCof(float *x, float *y, float *sig, int ndata, float *a, int *ia, int ma,
                          float **alpha, float *beta, float *chisq, RcpModelFunc funcs);
/* One Levenberg-Marquardt step. Start a fit with *alamda < 0, call again
 * while it improves, finish with *alamda = 0: covar (ma x ma) then holds the
 * covariance matrix and alpha the curvature matrix. One fit at a time. */
KELVO_API void rcp_mrqMin(float *x, float *y, float *sig, int ndata, float *a, int *ia, int ma,
                          float **covar, float **alpha, float *chisq, RcpModelFunc funcs,
                          float *alamda);
/* Spreads the mfit x mfit covariance over ma x ma, zero for fixed parameters. */
KELVO_API void rcp_covSrt(float **covar, int ma, int *ia, int mfit);

KELVO_END_DECLS

#endif
