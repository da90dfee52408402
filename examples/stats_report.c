/* A short statistics report on a generated data set: two groups of
 * measurements with a few gross errors, summarised, cleaned of outliers,
 * compared, correlated and reduced to principal components. */
#include <kelvoUtils.h>
#include <stdio.h>
#include <string.h>

#define N 40

static void summary(const char *name, const double *values, int n) {
  double copy[N], lower, upper;
  memcpy(copy, values, sizeof(double) * (size_t)n);
  double mean = stat_mean(copy, n), sd = stat_stddev(copy, n);
  double skew = stat_skew(copy, n);
  double median = stat_median_quart(copy, n, &lower, &upper); /* sorts copy */
  printf("%-8s n=%2d  mean %7.3f  sd %6.3f  median %7.3f  IQR [%7.3f, %7.3f]  skew %6.3f\n", name,
         n, mean, sd, median, lower, upper, skew);
}

int main(void) {
  double a[N], b[N];
  stat_randomGaussInit(10.0, 1.5, 0); /* fixed seed: the same report every run */
  for (int i = 0; i < N; i++) a[i] = stat_randomGauss();
  stat_randomGaussInit(11.2, 1.5, 0);
  for (int i = 0; i < N; i++) b[i] = 0.6 * a[i] + 0.4 * stat_randomGauss() + 1.0;
  a[5] = 45.0; /* gross errors */
  b[17] = -20.0;

  printf("Raw data\n");
  summary("group A", a, N);
  summary("group B", b, N);

  /* Outliers: the median/MAD rule keeps the order of what it keeps. */
  double cleanA[N], cleanB[N];
  memcpy(cleanA, a, sizeof a);
  memcpy(cleanB, b, sizeof b);
  int keptA = stat_x84(cleanA, N), keptB = stat_x84(cleanB, N);
  printf("\nAfter the x84 outlier rule (|x - median| / MAD >= 5.2 removed)\n");
  summary("group A", cleanA, keptA);
  summary("group B", cleanB, keptB);

  double t, p, f, pf;
  rcp_ttest_welch(cleanA, keptA, cleanB, keptB, &t, &p);
  rcp_ftest(cleanA, keptA, cleanB, keptB, &f, &pf);
  printf("\nWelch t = %.3f (p = %.4g); F = %.3f (p = %.4g)\n", t, p, f, pf);

  /* Paired view of the rows without a gross error. */
  double x[N], y[N];
  int pairs = 0;
  for (int i = 0; i < N; i++)
    if (i != 5 && i != 17) x[pairs] = a[i], y[pairs++] = b[i];
  double r, pr, z, d, zd, pd, rs, prs;
  rcp_pearsn(x, y, pairs, &r, &pr, &z);
  rcp_spear(x, y, pairs, &d, &zd, &pd, &rs, &prs);
  printf("Pearson r = %.3f (p = %.3g); Spearman rho = %.3f (p = %.3g), %d pairs\n", r, pr, rs, prs,
         pairs);

  /* Principal components of the pairs. */
  double **data = mv_matrixD(pairs, 2), **vectors = mv_matrixD(2, 2), values[2];
  for (int i = 0; i < pairs; i++) data[i][0] = x[i], data[i][1] = y[i];
  stat_pca(pairs, 2, data, values, vectors);
  printf("PCA: variances %.3f and %.3f; first axis (%.3f, %.3f)\n", values[0], values[1],
         vectors[0][0], vectors[1][0]);
  mv_freeMatrixDNull(data);
  mv_freeMatrixDNull(vectors);

  printf("95%% t quantile for %d df: %.4f\n", pairs - 1, stat_studentTQuantile(0.975, pairs - 1));
  return hlr_allocCnt != 0; /* everything counted was released */
}
