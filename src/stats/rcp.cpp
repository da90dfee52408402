// Special functions, random generators, tests, correlations and the linear
// algebra routines. Everything is 0-based.
#include "kelvoUtils/rcp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/mv.h"
#include "stats/sortd.h"
#include "stats/special.h"

namespace {

// Value stored in outputs, or returned, when the input is invalid or holds a NaN; the callers that
// use it return early after a die call.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMaxIterations = 100;  // special functions
// Relative tolerance shared by the series in rcp_gser, the continued fraction in rcp_gcf and the
// beta fraction in rcp_betacf; a loop stops once its latest term or factor changes the result by
// less than this fraction.
constexpr double kRelAccuracy = 3.0e-7;
constexpr double kTiny = 1.0e-30;  // keeps Lentz denominators away from 0

// Any magnitude below kTiny becomes +kTiny, so the sign of a tiny value is dropped and the
// reciprocals in rcp_gcf stay finite; for example -1e-40 becomes 1e-30.
inline double keepAwayFromZero(double v) { return std::fabs(v) < kTiny ? kTiny : v; }

// Lets every statistics routine take null for an output the caller does not want; the write is
// then skipped.
inline void put(double *out, double value) {
  if (out) *out = value;
}

// sqrt(a^2 + b^2) without overflow or destructive underflow
double hypotenuse(double a, double b) {
  double absA = std::fabs(a), absB = std::fabs(b);
  // The smaller magnitude is divided by the larger, so the squared ratio is at most 1 and cannot
  // overflow; for a = 3e200 and b = 4e200 the ratio is 0.75 and the result is 4e200 * sqrt(1.5625)
  // = 5e200.
  if (absA > absB) {
    double ratio = absB / absA;
    return absA * std::sqrt(1.0 + ratio * ratio);
  }
  // Reached only when absB >= absA, so a zero here means both are zero and 0/0 is avoided.
  if (absB == 0.0) return 0.0;
  double ratio = absA / absB;
  return absB * std::sqrt(1.0 + ratio * ratio);
}

// Only the sign of the second argument matters: -0.0 counts as non-negative and a NaN sign gives
// the negative magnitude.
inline double withSignOf(double magnitude, double sign) {
  return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}

// Two-sided probability of Student's t with df degrees of freedom.
double studentTwoSided(double t, double df) { return rcp_betai(0.5 * df, 0.5, df / (df + t * t)); }

// Marks a test result that cannot be formed: t (or F, or D) is -1 and the probability is 2, a
// value outside 0..1 that callers can test for.
void degenerate(double *t, double *prob) {
  put(t, -1.0);
  put(prob, 2.0);
}

// ---- state of the subtractive generator ----
struct Ran3State {
  bool started = false;
  int next = 0, nextFar = 0;
  long long table[56] = {};  // slots 1..55 hold the lagged values
};
// One generator state shared by every rcp_ran3 call, whatever seed variable the caller passes.
Ran3State ran3;

// ---- state of a Levenberg-Marquardt fit in progress ----
struct FitState {
  int fitted = 0;
  float previousChisq = 0.0f;
  float *trial = nullptr;     // trial parameters (ma)
  float *gradient = nullptr;  // beta (ma)
  float *step = nullptr;      // da (ma)
  float **rhs = nullptr;      // fitted x 1
};
// A single fit state, so only one fit can be in progress at a time.
FitState fit;

// Called before a new fit is set up, when its allocation fails, and on the final alamda == 0 call.
void releaseFit() {
  mv_freeVectorFNull(fit.trial);
  mv_freeVectorFNull(fit.gradient);
  mv_freeVectorFNull(fit.step);
  mv_freeMatrixFNull(fit.rhs);
  fit.fitted = 0;
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------- special functions

double rcp_gammln(double x) {
  // The negated test also rejects NaN; kNaN is returned only if die returns.
  if (!(x > 0.0)) {
    die("rcp_gammln: x must be positive: %f", x);
    return kNaN;
  }
  static const double kCoefficients[6] = {76.18009172947146,    -86.50532032941678,
                                          24.01409824083091,    -1.231739572450155,
                                          0.001208650973866179, -0.000005395239384953};
  double shifted = x + 5.5;
  double logTerm = (x + 0.5) * std::log(shifted) - shifted;
  double series = 1.000000000190015;
  double denominator = x;
  // The pre-increment makes the first coefficient divide x + 1 and the sixth divide x + 6.
  for (double c : kCoefficients) series += c / ++denominator;
  // series / x overflows for x below about 6e-307: subtract the logarithms
  return logTerm + std::log(2.5066282746310005 * series) - std::log(x);
}

// The fraction itself is computed by kelvo::betaFraction; non-convergence only warns, and the last
// value is still returned.
double rcp_betacf(double a, double b, double x) {
  bool converged;
  double h = kelvo::betaFraction(a, b, x, kRelAccuracy, kMaxIterations, &converged);
  if (!converged) warn("rcp_betacf: a or b too big, or itmax too small");
  return h;
}

double rcp_betai(double a, double b, double x) {
  // Written as a negated range test so that a NaN x is rejected too.
  if (!(x >= 0.0 && x <= 1.0)) {
    die("rcp_betai: x out of range: %f", x);
    return kNaN;
  }
  if (!(a > 0.0 && b > 0.0)) {
    die("rcp_betai: a and b must be positive: a=%f b=%f", a, b);
    return kNaN;
  }
  // At the ends the regularised incomplete beta equals x (0 or 1), and the logarithms below would
  // be infinite there.
  if (x == 0.0 || x == 1.0) return x;
  // the prefactor x^a (1-x)^b / B(a, b), divided by a or b, stays in
  // logarithms: for tiny a or b it is a ratio of two numbers near the end of
  // the double range
  double logFront =
      rcp_gammln(a + b) - rcp_gammln(a) - rcp_gammln(b) + a * std::log(x) + b * std::log1p(-x);
  // The fraction is evaluated directly only below the switch point (a+1)/(a+b+2); above it the
  // symmetry I_x(a,b) = 1 - I_{1-x}(b,a) is used. For a = 2, b = 3 the point is 3/7, so x = 0.3 is
  // direct and x = 0.6 becomes 1 minus the fraction at 0.4 with a and b swapped.
  if (x < (a + 1.0) / (a + b + 2.0)) return std::exp(logFront - std::log(a)) * rcp_betacf(a, b, x);
  return 1.0 - std::exp(logFront - std::log(b)) * rcp_betacf(b, a, 1.0 - x);
}

// Series for the regularised lower incomplete gamma P(a, x); ln Gamma(a) is also returned through
// gln. For a = 1, x = 1 the sum 1 + 1/2 + 1/6 + ... tends to e - 1 = 1.718, and the prefactor
// exp(-1) makes P = 0.632 = 1 - exp(-1).
void rcp_gser(double *gamser, double a, double x, double *gln) {
  *gln = rcp_gammln(a);
  // P(a, 0) is 0; a negative x dies and, if die returns, also yields 0.
  if (x <= 0.0) {
    if (x < 0.0) die("rcp_gser: x < 0.0");
    *gamser = 0.0;
    return;
  }
  // the series sum_k x^k / (a (a+1) ... (a+k)), kept multiplied by a so
  // that it stays finite for tiny a; the 1/a goes into the logarithm
  double term = 1.0, sum = term, denominator = a;
  for (int k = 1; k <= kMaxIterations; k++) {
    term *= x / ++denominator;
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kRelAccuracy) break;
    // On the last allowed term the partial sum is kept if die returns.
    if (k == kMaxIterations) die("rcp_gser: a too large or itmax too small");
  }
  *gamser = sum * std::exp(-x + a * std::log(x) - *gln - std::log(a));
}

// Continued fraction for the upper incomplete gamma Q(a, x), evaluated with the Lentz-style
// updates of c and d. For a = 1 the first coefficient -1 * (1 - 1) is 0, so the factor is exactly
// 1, h stays 1/x and Q = exp(-x + ln x) / x = exp(-x).
void rcp_gcf(double *gammcf, double a, double x, double *gln) {
  *gln = rcp_gammln(a);
  double b = x + 1.0 - a;
  // c starts huge instead of infinite, and every denominator goes through keepAwayFromZero, so no
  // division by zero happens even when b or a partial denominator is 0.
  double c = 1.0 / kTiny, d = 1.0 / keepAwayFromZero(b), h = d;
  for (int i = 1;; i++) {
    double coef = -i * (i - a);
    b += 2.0;
    d = 1.0 / keepAwayFromZero(coef * d + b);
    c = keepAwayFromZero(b + coef / c);
    double factor = d * c;
    h *= factor;
    if (std::fabs(factor - 1.0) < kRelAccuracy) break;
    // The break keeps the loop bounded if die returns; h then holds the partial fraction.
    if (i == kMaxIterations) {
      die("rcp_gcf: a too large or itmax too small");
      break;
    }
  }
  *gammcf = std::exp(-x + a * std::log(x) - *gln) * h;
}

// Q(a, x) = 1 - P(a, x), taken from whichever expansion the split point favours: with a = 2, x =
// 2.5 uses the series and x = 3 the continued fraction.
double rcp_gammq(double a, double x) {
  // The negated test also rejects a NaN a or x.
  if (!(x >= 0.0 && a > 0.0)) {
    die("rcp_gammq: invalid arguments a=%f or x=%f", a, x);
    return kNaN;
  }
  double value, lnGamma;
  if (x < a + 1.0) {
    rcp_gser(&value, a, x, &lnGamma);
    return 1.0 - value;
  }
  rcp_gcf(&value, a, x, &lnGamma);
  return value;
}

// The value for |x| comes from kelvo::logErfcFit as a logarithm; negative x use the reflection
// erfc(-x) = 2 - erfc(x), so the result lies between 0 and 2.
double rcp_erfcc(double x) {
  double upper = std::exp(kelvo::logErfcFit(std::fabs(x)));
  return x >= 0.0 ? upper : 2.0 - upper;
}

// ---------------------------------------------------------------- generators

double rcp_ran3(int *seed) {
  // Every stored value lies in 0 .. kModulus-1, so the returned value * 1e-9 lies in [0, 1).
  constexpr long long kModulus = 1000000000LL;
  constexpr long long kSeedConstant = 161803398LL;
  if (!seed) {
    die("rcp_ran3: null seed");
    return 0.0;
  }
  // A negative seed, or the very first call, rebuilds the whole table; afterwards *seed is set to
  // 1, so passing the same variable again continues the sequence.
  if (*seed < 0 || !ran3.started) {
    ran3.started = true;
    long long seedValue = std::llabs(static_cast<long long>(*seed));
    long long current = std::llabs(kSeedConstant - seedValue) % kModulus;
    ran3.table[55] = current;
    long long previous = 1;
    // spread the seed over the table in a scattered order
    for (int i = 1; i <= 54; i++) {
      // 21 and 55 share no factor, so for i = 1..54 the slots (21, 42, 8, ...) cover every slot
      // 1..54 exactly once; slot 55 was set above.
      int slot = (21 * i) % 55;
      ran3.table[slot] = previous;
      previous = current - previous;
      if (previous < 0) previous += kModulus;
      current = ran3.table[slot];
    }
    // Four passes subtract, modulo kModulus, the value 31 slots further on (cyclically over
    // 1..55), mixing the seed through the whole table.
    for (int round = 0; round < 4; round++)  // warm up
      for (int i = 1; i <= 55; i++) {
        ran3.table[i] -= ran3.table[1 + (i + 30) % 55];
        if (ran3.table[i] < 0) ran3.table[i] += kModulus;
      }
    // Starting at 0 and 31 means the first draw reads slots 1 and 32.
    ran3.next = 0;
    ran3.nextFar = 31;
    *seed = 1;
  }
  if (++ran3.next == 56) ran3.next = 1;
  if (++ran3.nextFar == 56) ran3.nextFar = 1;
  // The difference, wrapped into range, replaces the older slot, so the table always holds the
  // latest 55 values.
  long long value = ran3.table[ran3.next] - ran3.table[ran3.nextFar];
  if (value < 0) value += kModulus;
  ran3.table[ran3.next] = value;
  return static_cast<double>(value) * 1.0e-9;
}

// One step of a shift register: the new low bit is the XOR of bits 17, 4, 1 and 0 of the old seed,
// the seed shifts left and its top bit is dropped. Seed 1 gives bit 1 and seed 3; seed 2 gives bit
// 1 and seed 5.
int rcp_irbit1(unsigned int *seed) {
  if (!seed) {
    die("rcp_irbit1: null seed");
    return 0;
  }
  unsigned int s = *seed;
  unsigned int bit = ((s >> 17) ^ (s >> 4) ^ (s >> 1) ^ s) & 1u;
  *seed = (s << 1) | bit;
  return static_cast<int>(bit);
}

// ---------------------------------------------------------------- statistics

void rcp_avevar(const double *data, int n, double *ave, double *var) {
  // Empty or null input gives NaN for both outputs.
  if (n <= 0 || !data) {
    put(ave, kNaN);
    put(var, kNaN);
    return;
  }
  // Two passes: the mean first, then squared deviations from it. For {1, 2, 3} the mean is 2, the
  // squares sum to 2 and the variance is 2 / 2 = 1.
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += data[i];
  double mean = sum / n;
  double squares = 0.0;
  for (int i = 0; i < n; i++) {
    double d = data[i] - mean;
    squares += d * d;
  }
  put(ave, mean);
  // The sample variance divides by n - 1; a single value has variance 0.
  put(var, n > 1 ? squares / (n - 1) : 0.0);
}

// Student t for equal variances from summary values; df = n1 + n2 - 2. With means 5 and 3, sd 1
// and 1, n 4 and 4 the pooled variance is 1, t = 2 / sqrt(0.5) = 2.828 and df = 6.
void rcp_ttest_m(double ave1, double ave2, double sd1, double sd2, int n1, int n2, double *t,
                 double *prob) {
  // n1 + n2 <= 2 leaves no degrees of freedom.
  if (n1 < 1 || n2 < 1 || n1 + n2 <= 2) {
    degenerate(t, prob);
    return;
  }
  double df = n1 + n2 - 2.0;
  double pooled = ((n1 - 1) * sd1 * sd1 + (n2 - 1) * sd2 * sd2) / df;
  // Identical values in both samples would otherwise divide by zero.
  if (pooled == 0.0) {
    degenerate(t, prob);
    return;
  }
  double tValue = (ave1 - ave2) / std::sqrt(pooled * (1.0 / n1 + 1.0 / n2));
  put(t, tValue);
  if (prob) *prob = studentTwoSided(tValue, df);
}

// Summary statistics come from rcp_avevar; empty samples are caught by the n checks in
// rcp_ttest_m, so their NaN means are never used.
void rcp_ttest(const double *data1, int n1, const double *data2, int n2, double *t, double *prob) {
  double ave1, var1, ave2, var2;
  rcp_avevar(data1, n1, &ave1, &var1);
  rcp_avevar(data2, n2, &ave2, &var2);
  rcp_ttest_m(ave1, ave2, std::sqrt(var1), std::sqrt(var2), n1, n2, t, prob);
}

// Welch t for unequal variances. The return value is the probability when prob is non-null and
// both samples have at least 2 values, the t value when prob is null or a sample has one value,
// and 0 for degenerate input.
double rcp_ttest_welch_m(double ave1, double ave2, double sd1, double sd2, int n1, int n2,
                         double *t, double *prob) {
  if (n1 < 1 || n2 < 1) {
    degenerate(t, prob);
    return 0.0;
  }
  double part1 = sd1 * sd1 / n1, part2 = sd2 * sd2 / n2;
  double errorSquare = part1 + part2;
  if (errorSquare == 0.0) {
    degenerate(t, prob);
    return 0.0;
  }
  double tValue = (ave1 - ave2) / std::sqrt(errorSquare);
  put(t, tValue);
  if (!prob) return tValue;
  // With a single value a sample gives no degrees-of-freedom term, so only t is reported.
  if (n1 < 2 || n2 < 2) {
    *prob = 2.0;
    return tValue;
  }
  // Welch-Satterthwaite degrees of freedom: for sd1 = 2, sd2 = 1 and n1 = n2 = 5, part1 = 0.8,
  // part2 = 0.2 and df = 1 / (0.64/4 + 0.04/4) = 5.88.
  double df = errorSquare * errorSquare / (part1 * part1 / (n1 - 1) + part2 * part2 / (n2 - 1));
  *prob = studentTwoSided(tValue, df);
  return *prob;
}

void rcp_ttest_welch(const double *data1, int n1, const double *data2, int n2, double *t,
                     double *prob) {
  double ave1, var1, ave2, var2;
  rcp_avevar(data1, n1, &ave1, &var1);
  rcp_avevar(data2, n2, &ave2, &var2);
  rcp_ttest_welch_m(ave1, ave2, std::sqrt(var1), std::sqrt(var2), n1, n2, t, prob);
}

// Same statistic and degrees of freedom as rcp_ttest_welch_m, formed directly from the sample
// variances; both outputs must be non-null.
void rcp_tutest(const double *data1, int n1, const double *data2, int n2, double *t, double *prob) {
  if (!t || !prob) {
    die("rcp_tutest: null output");
    return;
  }
  double ave1, var1, ave2, var2;
  rcp_avevar(data1, n1, &ave1, &var1);
  rcp_avevar(data2, n2, &ave2, &var2);
  double part1 = var1 / n1, part2 = var2 / n2;
  *t = (ave1 - ave2) / std::sqrt(part1 + part2);
  double df =
      (part1 + part2) * (part1 + part2) / (part1 * part1 / (n1 - 1) + part2 * part2 / (n2 - 1));
  *prob = studentTwoSided(*t, df);
}

// One-sample t on the pairwise differences with n - 1 degrees of freedom: differences {1, 2, 3}
// give mean 2, variance 1, t = 2 / sqrt(1/3) = 3.464 and df = 2.
void rcp_ttestPaired(const double *data1, const double *data2, int n, double *t, double *prob) {
  if (n < 2 || !data1 || !data2) {
    degenerate(t, prob);
    return;
  }
  std::vector<double> diff(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) diff[i] = data1[i] - data2[i];
  double ave, var;
  rcp_avevar(diff.data(), n, &ave, &var);
  // All differences equal gives zero variance and no t.
  if (var == 0.0) {
    degenerate(t, prob);
    return;
  }
  double tValue = ave / std::sqrt(var / n);
  put(t, tValue);
  if (prob) *prob = studentTwoSided(tValue, n - 1.0);
}

// F is the larger variance over the smaller, so it is at least 1. With var1 = 4 (n1 = 11) and var2
// = 1 (n2 = 21), F = 4, dfTop = 10, dfBottom = 20 and the beta argument is 20 / 60 = 1/3.
void rcp_ftest(const double *data1, int n1, const double *data2, int n2, double *f, double *prob) {
  if (n1 < 2 || n2 < 2) {
    degenerate(f, prob);
    return;
  }
  double ave1, var1, ave2, var2;
  rcp_avevar(data1, n1, &ave1, &var1);
  rcp_avevar(data2, n2, &ave2, &var2);
  double ratio, dfTop, dfBottom;
  if (var1 > var2) {
    ratio = var1 / var2;
    dfTop = n1 - 1.0;
    dfBottom = n2 - 1.0;
  } else {
    ratio = var2 / var1;
    dfTop = n2 - 1.0;
    dfBottom = n1 - 1.0;
  }
  // The ratio formed above is never published when either variance is zero.
  if (var1 == 0.0 || var2 == 0.0) {
    degenerate(f, prob);
    return;
  }
  put(f, ratio);
  if (!prob) return;
  // The one-tail beta value is doubled for a two-sided probability; a doubled value above 1 is
  // reflected as 2 - p.
  double p = 2.0 * rcp_betai(0.5 * dfBottom, 0.5 * dfTop, dfBottom / (dfBottom + dfTop * ratio));
  *prob = p > 1.0 ? 2.0 - p : p;
}

// Mean, mean absolute deviation, standard deviation, variance, skewness and excess kurtosis in two
// passes; n must be at least 2 and all six outputs non-null.
void rcp_moment(const double *data, int n, double *ave, double *adev, double *sdev, double *var,
                double *skew, double *curt) {
  if (n < 2 || !data) {
    die("rcp_moment: at least 2 values required");
    return;
  }
  if (!ave || !adev || !sdev || !var || !skew || !curt) {
    die("rcp_moment: null output");
    return;
  }
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += data[i];
  double mean = sum / n;
  double residual = 0.0, absDev = 0.0, second = 0.0, third = 0.0, fourth = 0.0;
  for (int i = 0; i < n; i++) {
    double d = data[i] - mean;
    // The deviations should sum to zero; what remains is rounding in the mean, removed from the
    // variance below.
    residual += d;
    absDev += std::fabs(d);
    double p = d * d;
    second += p;
    // p becomes d cubed here, so the next line adds d to the fourth.
    third += (p *= d);
    fourth += p * d;
  }
  *ave = mean;
  *adev = absDev / n;
  // the residual sum corrects the rounding error of the mean
  *var = (second - residual * residual / n) / (n - 1);
  *sdev = std::sqrt(*var);
  // With zero variance both shape values are undefined and get 999.999 instead. For {1, 2, 3, 4}
  // the deviations are symmetric, so third = 0 and skew = 0.
  if (*var != 0.0) {
    *skew = third / (n * *var * *sdev);
    *curt = fourth / (n * *var * *var) - 3.0;
  } else {
    *skew = *curt = 999.999;
  }
}

// Pearson r, Fisher's z and the two-sided probability of r from Student's t with n - 2 degrees of
// freedom.
void rcp_pearsn(const double *x, const double *y, int n, double *r, double *prob, double *z) {
  constexpr double kTinyR = 1.0e-20;
  // Invalid input still fills the outputs: r and z are 0 and prob is 2.
  if (n < 1 || !x || !y) {
    die("rcp_pearsn: invalid number of pairs: %d", n);
    put(r, 0.0);
    put(prob, 2.0);
    put(z, 0.0);
    return;
  }
  double meanX = 0.0, meanY = 0.0;
  for (int i = 0; i < n; i++) {
    meanX += x[i];
    meanY += y[i];
  }
  meanX /= n;
  meanY /= n;
  // Any NaN in the input makes a mean NaN, so one check covers every element.
  if (std::isnan(meanX) || std::isnan(meanY)) {
    die("rcp_pearsn: NaN in the input");
    put(r, kNaN);
    put(prob, kNaN);
    put(z, kNaN);
    return;
  }
  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  for (int i = 0; i < n; i++) {
    double dx = x[i] - meanX, dy = y[i] - meanY;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // Squares of deviations beyond 1e154 overflow, below 1e-154 they lose
  // precision or vanish: then the deviations are divided by their largest
  // magnitude first. The product of the two sums is never formed.
  constexpr double kSafeLow = 1e-200;
  if (!(std::isfinite(sxx) && std::isfinite(syy) && sxx > kSafeLow && syy > kSafeLow)) {
    double largestX = 0.0, largestY = 0.0;
    for (int i = 0; i < n; i++) {
      largestX = std::max(largestX, std::fabs(x[i] - meanX));
      largestY = std::max(largestY, std::fabs(y[i] - meanY));
    }
    sxx = syy = sxy = 0.0;
    // If either series is constant its largest deviation is 0; all sums stay 0 and r becomes 0
    // below.
    if (largestX > 0.0 && largestY > 0.0) {
      for (int i = 0; i < n; i++) {
        double dx = (x[i] - meanX) / largestX, dy = (y[i] - meanY) / largestY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
      }
    }
  }
  // Each sum gets its own square root, so their product is never formed.
  double rValue = (sxx == 0.0 || syy == 0.0) ? 0.0 : sxy / (std::sqrt(sxx) * std::sqrt(syy));
  // rounding can take exactly linear data one step beyond +-1
  if (std::fabs(rValue) > 1.0) rValue = rValue > 0.0 ? 1.0 : -1.0;
  put(r, rValue);
  // kTinyR keeps the logarithm finite at r = +-1; r = 1 gives 0.5 * ln(2e20) = 23.4.
  put(z, 0.5 * std::log((1.0 + rValue + kTinyR) / (1.0 - rValue + kTinyR)));
  if (!prob) return;
  // Fewer than 3 pairs leave no degrees of freedom for the t test.
  if (n < 3) {
    *prob = 2.0;
    return;
  }
  double df = n - 2.0;
  // t = r * sqrt(df / (1 - r^2)); r = 0.5 with n = 10 gives df = 8 and t = 1.633.
  double t = rValue * std::sqrt(df / ((1.0 - rValue + kTinyR) * (1.0 + rValue + kTinyR)));
  *prob = studentTwoSided(t, df);
}

// Sorts arr ascending in place; brr, if non-null, receives the same moves so paired values stay
// together.
void rcp_sort2(int n, double *arr, double *brr) {
  // The stack holds low/high pairs of ranges still to sort, so 50 ints hold 25 ranges.
  constexpr int kStackSize = 50;
  constexpr int kSmall = 7;  // partitions below this size are insertion-sorted
  if (n < 2) return;
  if (!arr) {
    die("rcp_sort2: null array");
    return;
  }
  auto swapBoth = [&](int i, int j) {
    std::swap(arr[i], arr[j]);
    if (brr) std::swap(brr[i], brr[j]);
  };
  int *stack = static_cast<int *>(hlr_malloc(kStackSize * sizeof(int)));
  // If the stack cannot be allocated the arrays are left as they are.
  if (!stack) return;
  int top = 0;
  int low = 0, high = n - 1;
  for (;;) {
    // Ranges of fewer than kSmall elements are insertion-sorted, then the next pending range is
    // popped; an empty stack ends the sort.
    if (high - low + 1 < kSmall) {
      for (int j = low + 1; j <= high; j++) {
        double a = arr[j], b = brr ? brr[j] : 0.0;
        int i = j - 1;
        for (; i >= low && arr[i] > a; i--) {
          arr[i + 1] = arr[i];
          if (brr) brr[i + 1] = brr[i];
        }
        arr[i + 1] = a;
        if (brr) brr[i + 1] = b;
      }
      if (top == 0) break;
      // Pairs are pushed as low then high, so high comes off first.
      high = stack[--top];
      low = stack[--top];
      continue;
    }
    // median of low, middle and high as the pivot, parked at low + 1;
    // arr[low] <= pivot <= arr[high] then bound both scans
    swapBoth((low + high) / 2, low + 1);
    if (arr[low] > arr[high]) swapBoth(low, high);
    if (arr[low + 1] > arr[high]) swapBoth(low + 1, high);
    if (arr[low] > arr[low + 1]) swapBoth(low, low + 1);
    int i = low + 1, j = high;
    double pivot = arr[low + 1];
    for (;;) {
      // The scans stop at elements >= pivot and <= pivot; the sentinels set up above keep both
      // inside the range.
      do i++;
      while (arr[i] < pivot);
      do j--;
      while (arr[j] > pivot);
      if (j < i) break;
      swapBoth(i, j);
    }
    // The pivot goes to its final place j; [low, j-1] and [i, high] remain.
    swapBoth(low + 1, j);
    // This guard keeps the stack within its allocation; if die returns, the sort stops early.
    if (top + 2 > kStackSize) {
      die("NSTACK too small in rcp_sort2.");
      break;
    }
    // the larger part waits on the stack, the smaller is done first
    if (high - i + 1 >= j - low) {
      stack[top++] = i;
      stack[top++] = high;
      high = j - 1;
    } else {
      stack[top++] = low;
      stack[top++] = j - 1;
      low = i;
    }
  }
  hlr_free(stack);
}

// Expects w sorted ascending and replaces each value with its 1-based rank, tied values sharing
// the mean rank; s gets the sum of t^3 - t over tie groups of size t. {1, 2, 2, 5} becomes {1,
// 2.5, 2.5, 4} with s = 8 - 2 = 6.
void rcp_crank(int n, double *w, double *s) {
  if (n > 0 && !w) {
    die("rcp_crank: null array");
    return;
  }
  double ties = 0.0;
  int j = 0;
  while (j < n) {
    int end = j + 1;
    while (end < n && w[end] == w[j]) end++;
    double rank = 0.5 * (j + end - 1) + 1.0;  // mean of the 1-based ranks j+1 .. end
    for (int k = j; k < end; k++) w[k] = rank;
    double t = end - j;
    ties += t * t * t - t;
    j = end;
  }
  put(s, ties);
}

// Spearman rank correlation: D, the sum of squared rank differences, its normal deviate zd and
// probability, and rs with its Student-t probability.
void rcp_spear(const double *data1, const double *data2, int n, double *d, double *zd,
               double *probd, double *rs, double *probrs) {
  if (n < 1 || !data1 || !data2) {
    die("rcp_spear: invalid number of pairs: %d", n);
    return;
  }
  // a NaN has no rank: ranking it anywhere would give a number that depends
  // on where it stands
  auto isNaN = [](double v) { return std::isnan(v); };
  if (std::any_of(data1, data1 + n, isNaN) || std::any_of(data2, data2 + n, isNaN)) {
    die("rcp_spear: NaN in the input");
    for (double *out : {d, zd, probd, rs, probrs}) put(out, kNaN);
    return;
  }
  // Both series are copied, so the caller's arrays stay unchanged.
  std::vector<double> rank1(data1, data1 + n), rank2(data2, data2 + n);
  double ties1, ties2;
  // Sorting by data1 while carrying data2 keeps each pair aligned; after ranking, the second sort
  // by data2 carries the ranks of data1, so rank1[i] and rank2[i] still belong to the same pair.
  rcp_sort2(n, rank1.data(), rank2.data());
  rcp_crank(n, rank1.data(), &ties1);
  rcp_sort2(n, rank2.data(), rank1.data());
  rcp_crank(n, rank2.data(), &ties2);
  double sumSquares = 0.0;
  for (int i = 0; i < n; i++) {
    double diff = rank1[i] - rank2[i];
    sumSquares += diff * diff;
  }
  put(d, sumSquares);
  double en = n;
  double cubes = en * en * en - en;
  // Tie corrections; the factor is 0 when every value of a series is tied.
  double factor = cubes > 0.0 ? (1.0 - ties1 / cubes) * (1.0 - ties2 / cubes) : 0.0;
  if (n < 3 || factor <= 0.0) {  // no spread to rank
    put(zd, 0.0);
    put(probd, 1.0);
    put(rs, 0.0);
    put(probrs, 1.0);
    return;
  }
  // Expected D and its variance under no association, tie-corrected. With n = 3, no ties and
  // identical orderings: D = 0, cubes = 24, expected = 4, variance = 8, zd = -1.414 and rs = 1.
  double expected = cubes / 6.0 - (ties1 + ties2) / 12.0;
  double variance = (en - 1.0) * en * en * (en + 1.0) * (en + 1.0) / 36.0 * factor;
  double z = (sumSquares - expected) / std::sqrt(variance);
  put(zd, z);
  put(probd, rcp_erfcc(std::fabs(z) / 1.4142136));
  double coefficient =
      (1.0 - (6.0 / cubes) * (sumSquares + (ties1 + ties2) / 12.0)) / std::sqrt(factor);
  put(rs, coefficient);
  if (!probrs) return;
  double spread = (1.0 + coefficient) * (1.0 - coefficient);
  // With rs = +-1 there is no spread left for t, and the probability is 0.
  if (spread > 0.0) {
    double df = en - 2.0;
    double t = coefficient * std::sqrt(df / spread);
    *probrs = studentTwoSided(t, df);
  } else {
    *probrs = 0.0;
  }
}

// Chi-square, the likelihood ratio and the two entropy-based association measures of an ni x nj
// table of counts.
void rcp_contTab(int **nn, int ni, int nj, double *chisq, double *prob, double *uygx, double *uxgy,
                 double *lr) {
  // Neutral values are written first, so each early return leaves them in place.
  put(chisq, 0.0);
  put(prob, 1.0);
  put(uygx, 0.0);
  put(uxgy, 0.0);
  put(lr, 1.0);
  if (ni <= 0 || nj <= 0) return;
  if (!nn) {
    die("rcp_contTab: null table");
    return;
  }
  std::vector<double> rowSum(static_cast<size_t>(ni), 0.0), colSum(static_cast<size_t>(nj), 0.0);
  double total = 0.0;
  for (int i = 0; i < ni; i++)
    for (int j = 0; j < nj; j++) {
      if (nn[i][j] < 0) {
        die("rcp_contTab: negative count %d in cell (%d,%d)", nn[i][j], i, j);
        return;
      }
      rowSum[i] += nn[i][j];
      colSum[j] += nn[i][j];
      total += nn[i][j];
    }
  if (total == 0.0) return;
  double sum = 0.0, ratio = 1.0, cellEntropy = 0.0;
  for (int i = 0; i < ni; i++)
    for (int j = 0; j < nj; j++) {
      double observed = nn[i][j];
      double expected = rowSum[i] * colSum[j] / total;
      // kTiny keeps a cell whose row or column sum is 0 (expected 0, observed 0) from dividing 0
      // by 0.
      sum += (observed - expected) * (observed - expected) / (expected + kTiny);
      // The product of (expected / observed)^observed, each factor taken through exp and log.
      ratio *= std::exp(observed * std::log((expected + kTiny) / (observed + kTiny)));
      // Joint entropy of the cells; rows give hx and columns hy below.
      if (observed > 0.0) cellEntropy -= observed / total * std::log(observed / total);
    }
  auto entropy = [total](const std::vector<double> &sums) {
    double h = 0.0;
    for (double v : sums)
      if (v > 0.0) h -= v / total * std::log(v / total);
    return h;
  };
  double hx = entropy(rowSum), hy = entropy(colSum);
  put(chisq, sum);
  put(lr, ratio);
  // Uncertainty coefficients: for uygx, the share of hy explained by rows, with the conditional
  // entropy taken as the joint entropy minus hx.
  put(uygx, (hy - (cellEntropy - hx)) / (hy + kTiny));
  put(uxgy, (hx - (cellEntropy - hy)) / (hx + kTiny));
  // df = (ni - 1)(nj - 1), so a 2 x 2 table has df 1; a single row or column gives 0 and prob
  // stays 1.
  double df = static_cast<double>(ni) * nj - ni - nj + 1;
  if (prob && df > 0.0) *prob = rcp_gammq(0.5 * df, 0.5 * sum);
}

// Alternating series 2 * sum of (-1)^(j-1) exp(-2 j^2 alam^2), stopped once a term is small
// against the previous term or against the sum.
double rcp_probks(double alam) {
  constexpr double kRelTerm = 0.001, kRelSum = 1.0e-8;
  double exponent = -2.0 * alam * alam;
  double sign = 2.0, sum = 0.0, previous = 0.0;
  for (int j = 1; j <= 100; j++) {
    double term = sign * std::exp(exponent * j * j);
    sum += term;
    if (std::fabs(term) <= kRelTerm * previous || std::fabs(term) <= kRelSum * sum) return sum;
    sign = -sign;
    previous = std::fabs(term);
  }
  // If 100 terms do not settle the function returns 1; for alam = 0 every term is +-2 and the
  // stopping test never passes.
  return 1.0;
}

// Two-sample Kolmogorov-Smirnov D and its probability; both input arrays are sorted in place.
void rcp_ks(double *data1, int n1, double *data2, int n2, double *d, double *prob) {
  if (n1 < 1 || n2 < 1 || !data1 || !data2) {
    degenerate(d, prob);
    return;
  }
  kelvo::sortDoubles(data1, static_cast<size_t>(n1));
  kelvo::sortDoubles(data2, static_cast<size_t>(n2));
  int i1 = 0, i2 = 0;
  double distance = 0.0;
  // Both sorted arrays are walked together and the empirical distribution fractions compared after
  // each distinct value. For {1, 3} and {2, 4} the gaps are 0.5, 0 and 0.5, so D = 0.5.
  while (i1 < n1 && i2 < n2) {
    double value = std::min(data1[i1], data2[i2]);
    // every copy of the value, in both samples, is passed at once
    while (i1 < n1 && data1[i1] <= value) i1++;
    while (i2 < n2 && data2[i2] <= value) i2++;
    // A NaN next in either sample ends the comparison.
    if (i1 < n1 && std::isnan(data1[i1])) break;
    if (i2 < n2 && std::isnan(data2[i2])) break;
    distance =
        std::max(distance, std::fabs(static_cast<double>(i1) / n1 - static_cast<double>(i2) / n2));
  }
  put(d, distance);
  if (prob) {
    // Effective size n1 * n2 / (n1 + n2) scales D for rcp_probks.
    double en = static_cast<double>(n1) * n2 / (static_cast<double>(n1) + n2);
    *prob = rcp_probks(std::sqrt(en) * distance);
  }
}

// ---------------------------------------------------------------- linear algebra

void rcp_tred2(double **a, int n, double *d, double *e) {
  // Householder reduction of a symmetric matrix to tridiagonal form: on return d holds the
  // diagonal, e[i] the element coupling rows i-1 and i with e[0] = 0, and a holds the orthogonal
  // transformation for rcp_tqli.
  if (n <= 0) return;
  if (!a || !d || !e) {
    die("rcp_tred2: null argument");
    return;
  }
  // Householder steps from the last row up: row i is reduced so that only
  // a[i][i-1] stays non-zero left of the diagonal
  for (int i = n - 1; i > 0; i--) {
    int last = i - 1;
    double h = 0.0;
    if (last > 0) {
      // The row is scaled by the sum of its magnitudes so that h cannot overflow or underflow; an
      // all-zero row needs no reflection.
      double scale = 0.0;
      for (int k = 0; k <= last; k++) scale += std::fabs(a[i][k]);
      if (scale == 0.0) {
        e[i] = a[i][last];
      } else {
        for (int k = 0; k <= last; k++) {
          a[i][k] /= scale;
          h += a[i][k] * a[i][k];
        }
        double f = a[i][last];
        // g takes the sign opposite to f, so f - g adds magnitudes instead of cancelling.
        double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
        e[i] = scale * g;
        h -= f * g;
        a[i][last] = f - g;
        f = 0.0;
        for (int j = 0; j <= last; j++) {
          a[j][i] = a[i][j] / h;  // u/H kept for the accumulation below
          g = 0.0;
          for (int k = 0; k <= j; k++) g += a[j][k] * a[i][k];
          for (int k = j + 1; k <= last; k++) g += a[k][j] * a[i][k];
          e[j] = g / h;  // p = A.u/H
          f += e[j] * a[i][j];
        }
        double hh = f / (h + h);
        for (int j = 0; j <= last; j++) {
          f = a[i][j];
          g = e[j] - hh * f;  // q = p - K.u
          e[j] = g;
          for (int k = 0; k <= j; k++) a[j][k] -= f * e[k] + g * a[i][k];
        }
      }
    } else {
      e[i] = a[i][last];
    }
    // h is parked in d[i]; a non-zero value tells the accumulation below that step i applied a
    // reflection.
    d[i] = h;
  }
  d[0] = 0.0;
  e[0] = 0.0;
  // accumulate the transformations into a
  for (int i = 0; i < n; i++) {
    // Rows with no reflection skip the update; each row i then hands its diagonal to d[i] and
    // becomes a row of the identity outside the part already built.
    if (d[i] != 0.0) {
      for (int j = 0; j < i; j++) {
        double g = 0.0;
        for (int k = 0; k < i; k++) g += a[i][k] * a[k][j];
        for (int k = 0; k < i; k++) a[k][j] -= g * a[k][i];
      }
    }
    d[i] = a[i][i];
    a[i][i] = 1.0;
    for (int j = 0; j < i; j++) a[j][i] = a[i][j] = 0.0;
  }
}

// QL iteration with implicit shifts on a symmetric tridiagonal matrix: d ends as the eigenvalues
// and the columns of z are rotated along with it, giving the eigenvectors when z starts as the
// output of rcp_tred2.
void rcp_tqli(double *d, double *e, int n, double **z) {
  if (n <= 0) return;
  if (!d || !e || !z) {
    die("rcp_tqli: null argument");
    return;
  }
  for (int i = 1; i < n; i++) e[i - 1] = e[i];  // sub-diagonal moves to e[0..n-2]
  e[n - 1] = 0.0;
  for (int l = 0; l < n; l++) {
    int iterations = 0;
    int m;
    do {
      // look for a negligible sub-diagonal element that splits the matrix
      for (m = l; m < n - 1; m++) {
        double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        // e[m] counts as zero when adding it does not change dd in floating point, which splits
        // the matrix at m.
        if (std::fabs(e[m]) + dd == dd) break;
      }
      // m == l means d[l] has converged.
      if (m == l) break;
      // After 30 sweeps on one eigenvalue the routine reports and returns, leaving d and z partly
      // converged.
      if (iterations++ == 30) {
        romsg("Too many iterations in TQLI");
        return;
      }
      // The shift comes from the 2 x 2 block at l.
      double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
      double r = hypotenuse(g, 1.0);
      g = d[m] - d[l] + e[l] / (g + withSignOf(r, g));  // shift
      double s = 1.0, c = 1.0, p = 0.0;
      int i;
      bool underflow = false;
      // Plane rotations chase the bulge from m-1 up to l, updating columns i and i+1 of z each
      // step.
      for (i = m - 1; i >= l; i--) {
        double f = s * e[i], b = c * e[i];
        r = hypotenuse(f, g);
        e[i + 1] = r;
        // A zero r would divide by zero; the element is set to zero and the sweep is repeated.
        if (r == 0.0) {  // recover from underflow
          d[i + 1] -= p;
          e[m] = 0.0;
          underflow = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0 * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        for (int k = 0; k < n; k++) {
          f = z[k][i + 1];
          z[k][i + 1] = s * z[k][i] + c * f;
          z[k][i] = c * z[k][i] - s * f;
        }
      }
      if (underflow) continue;
      d[l] -= p;
      e[l] = g;
      e[m] = 0.0;
    } while (m != l);
  }
}

// Selection sort into descending order, swapping the matching columns of v; d = {1, 3, 2} becomes
// {3, 2, 1}. With >= the last of several equal maxima is chosen.
void rcp_eigsrt(double *d, double **v, int n) {
  if (n <= 1) return;
  if (!d || !v) {
    die("rcp_eigsrt: null argument");
    return;
  }
  for (int i = 0; i < n - 1; i++) {
    int best = i;
    double largest = d[i];
    for (int j = i + 1; j < n; j++)
      if (d[j] >= largest) largest = d[best = j];
    if (best != i) {
      d[best] = d[i];
      d[i] = largest;
      for (int r = 0; r < n; r++) std::swap(v[r][i], v[r][best]);
    }
  }
}

// Singular value decomposition A = U diag(w) V^T: a is overwritten with U, w gets the singular
// values and v gets V, not its transpose; the values are not sorted.
void rcp_svdcmp(float **a, int m, int n, float *w, float **v) {
  if (m <= 0 || n <= 0) {
    // Empty dimensions return at once; only negative ones are reported.
    if (m < 0 || n < 0) die("rcp_svdcmp: invalid dimension (%dX%d)", m, n);
    return;
  }
  if (!a || !w || !v) {
    die("rcp_svdcmp: null argument");
    return;
  }
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++)
      if (!std::isfinite(a[i][j])) {
        die("rcp_svdcmp: element (%d,%d) is not a finite number", i, j);
        return;
      }
  // the float data is decomposed in double and stored back at the end
  std::vector<double> uBlock(static_cast<size_t>(m) * n), vBlock(static_cast<size_t>(n) * n);
  std::vector<double> sv(static_cast<size_t>(n)), off(static_cast<size_t>(n));
  // column-major: the rotations and most reflections walk columns
  auto U = [&](int i, int j) -> double & { return uBlock[static_cast<size_t>(j) * m + i]; };
  auto V = [&](int i, int j) -> double & { return vBlock[static_cast<size_t>(j) * n + i]; };
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++) U(i, j) = a[i][j];

  // 1. Householder bidiagonalisation: sv the diagonal, off the super-diagonal.
  // reflect() scales the elements from..to-1 of a column or row, turns them
  // into a Householder vector and leaves scale, g (the new diagonal entry
  // before scaling back) and h; it returns false for an all-zero part.
  double g = 0.0, scale = 0.0, norm = 0.0, h = 0.0;
  auto reflect = [&](auto &&element, int from, int to) {
    scale = 0.0;
    for (int k = from; k < to; k++) scale += std::fabs(element(k));
    if (scale == 0.0) return false;
    double s = 0.0;
    for (int k = from; k < to; k++) {
      element(k) /= scale;
      s += element(k) * element(k);
    }
    double f = element(from);
    g = -withSignOf(std::sqrt(s), f);
    h = f * g - s;
    element(from) = f - g;
    return true;
  };
  int l = 0;
  for (int i = 0; i < n; i++) {
    l = i + 1;
    // off[i] receives the scale * g left by the previous row reflection; for i = 0 both are still
    // 0.
    off[i] = scale * g;
    g = scale = 0.0;
    auto column = [&](int k) -> double & { return U(k, i); };
    // The column reflection covers rows i..m-1; h is negative, so adding dot/h times the vector
    // removes that column's component along it.
    if (i < m && reflect(column, i, m)) {
      for (int j = l; j < n; j++) {
        double dot = 0.0;
        for (int k = i; k < m; k++) dot += U(k, i) * U(k, j);
        double factor = dot / h;
        for (int k = i; k < m; k++) U(k, j) += factor * U(k, i);
      }
      for (int k = i; k < m; k++) U(k, i) *= scale;
    }
    sv[i] = scale * g;
    g = scale = 0.0;
    auto row = [&](int k) -> double & { return U(i, k); };
    // The row reflection covers columns l..n-1 and is skipped for the last column, which has no
    // super-diagonal.
    if (i < m && i != n - 1 && reflect(row, l, n)) {
      // off[l..n-1] holds the vector divided by h only until later iterations overwrite it with
      // the super-diagonal.
      for (int k = l; k < n; k++) off[k] = U(i, k) / h;
      for (int j = l; j < m; j++) {
        double dot = 0.0;
        for (int k = l; k < n; k++) dot += U(j, k) * U(i, k);
        for (int k = l; k < n; k++) U(j, k) += dot * off[k];
      }
      for (int k = l; k < n; k++) U(i, k) *= scale;
    }
    // norm is the largest |sv| + |off| seen; step 4 counts a value as zero when adding it to norm
    // changes nothing.
    norm = std::max(norm, std::fabs(sv[i]) + std::fabs(off[i]));
  }
  // 2. accumulate the right-hand transformations into V
  for (int i = n - 1; i >= 0; i--) {
    // Entering this loop, g and l still hold the values from the last pass of step 1, and each
    // pass leaves them for the next lower i.
    if (i < n - 1) {
      if (g != 0.0) {
        // Two divisions instead of one product keep the intermediate values from underflowing.
        for (int j = l; j < n; j++) V(j, i) = (U(i, j) / U(i, l)) / g;  // double division
        for (int j = l; j < n; j++) {
          double dot = 0.0;
          for (int k = l; k < n; k++) dot += U(i, k) * V(k, j);
          for (int k = l; k < n; k++) V(k, j) += dot * V(k, i);
        }
      }
      for (int j = l; j < n; j++) V(i, j) = V(j, i) = 0.0;
    }
    V(i, i) = 1.0;
    g = off[i];
    l = i;
  }
  // 3. accumulate the left-hand transformations into U
  for (int i = std::min(m, n) - 1; i >= 0; i--) {
    l = i + 1;
    g = sv[i];
    for (int j = l; j < n; j++) U(i, j) = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j < n; j++) {
        double dot = 0.0;
        for (int k = l; k < m; k++) dot += U(k, i) * U(k, j);
        // g holds 1/sv[i] here, so the factor is dot / U(i,i) / sv[i].
        double factor = (dot / U(i, i)) * g;
        for (int k = i; k < m; k++) U(k, j) += factor * U(k, i);
      }
      for (int j = i; j < m; j++) U(j, i) *= g;
    } else {
      // A zero singular value gives a zero column, which U(i,i) += 1 then turns into a unit
      // vector.
      for (int j = i; j < m; j++) U(j, i) = 0.0;
    }
    U(i, i) += 1.0;
  }
  // 4. diagonalise the bidiagonal form by implicit-shift QR sweeps
  for (int k = n - 1; k >= 0; k--) {
    for (int iteration = 1; iteration <= 30; iteration++) {
      bool cancel = true;
      int previous = 0;
      // Search downwards for the top l of the unsplit block ending at k: a negligible off[l]
      // splits it there, and a negligible sv[l-1] calls for the cancellation below.
      for (l = k; l >= 0; l--) {
        previous = l - 1;
        if (l == 0 || std::fabs(off[l]) + norm == norm) {  // off[0] is always 0
          cancel = false;
          break;
        }
        if (std::fabs(sv[previous]) + norm == norm) break;
      }
      if (cancel) {  // sv[previous] is negligible: chase off[l] away
        double c = 0.0, s = 1.0;
        for (int i = l; i <= k; i++) {
          double f = s * off[i];
          off[i] = c * off[i];
          if (std::fabs(f) + norm == norm) break;
          g = sv[i];
          double h = hypotenuse(f, g);
          sv[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 0; j < m; j++) {
            double y = U(j, previous), z = U(j, i);
            U(j, previous) = y * c + z * s;
            U(j, i) = z * c - y * s;
          }
        }
      }
      double z = sv[k];
      // Negating a singular value is balanced by negating column k of V, so the product is
      // unchanged.
      if (l == k) {  // converged: make the singular value non-negative
        if (z < 0.0) {
          sv[k] = -z;
          for (int j = 0; j < n; j++) V(j, k) = -V(j, k);
        }
        break;
      }
      // After 30 sweeps without convergence the routine returns, leaving a, w and v unwritten.
      if (iteration == 30) {
        die("rcp_svdcmp: no convergence in 30 iterations");
        return;
      }
      // shift from the bottom 2 x 2 minor
      double x = sv[l];
      previous = k - 1;
      double y = sv[previous];
      g = off[previous];
      double h = off[k];
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = hypotenuse(f, 1.0);
      // f starts the sweep; the shift is the eigenvalue of the bottom 2 x 2 minor nearer to z.
      f = ((x - z) * (x + z) + h * ((y / (f + withSignOf(g, f))) - h)) / x;
      double c = 1.0, s = 1.0;
      // Each step applies a right rotation (columns j and i of V) and a left rotation (columns j
      // and i of U), pushing the bulge down the bidiagonal.
      for (int j = l; j <= previous; j++) {
        int i = j + 1;
        g = off[i];
        y = sv[i];
        h = s * g;
        g = c * g;
        z = hypotenuse(f, h);
        off[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int r = 0; r < n; r++) {
          double vx = V(r, j), vz = V(r, i);
          V(r, j) = vx * c + vz * s;
          V(r, i) = vz * c - vx * s;
        }
        z = hypotenuse(f, h);
        sv[j] = z;
        // When z is zero the rotation of the previous step is reused.
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int r = 0; r < m; r++) {
          double uy = U(r, j), uz = U(r, i);
          U(r, j) = uy * c + uz * s;
          U(r, i) = uz * c - uy * s;
        }
      }
      off[l] = 0.0;
      off[k] = f;
      sv[k] = x;
    }
  }
  // Results are rounded back to float only here, after the whole decomposition ran in double.
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++) a[i][j] = static_cast<float>(U(i, j));
  for (int i = 0; i < n; i++) {
    w[i] = static_cast<float>(sv[i]);
    for (int j = 0; j < n; j++) v[i][j] = static_cast<float>(V(i, j));
  }
}

// Gauss-Jordan elimination with full pivoting: a is replaced by its inverse and the m columns of b
// by the solutions of a x = b.
void rcp_gaussJ(float **a, int n, float **b, int m) {
  if (n <= 0) return;
  if (!a || (m > 0 && !b)) {
    die("rcp_gaussJ: null argument");
    return;
  }
  int *colIndex = mv_vectorI(n), *rowIndex = mv_vectorI(n), *pivoted = mv_vectorI(n);
  auto release = [&]() {
    mv_freeVectorINull(colIndex);
    mv_freeVectorINull(rowIndex);
    mv_freeVectorINull(pivoted);
  };
  // If any work vector cannot be allocated, a and b are left as they are.
  if (!colIndex || !rowIndex || !pivoted) {
    release();
    return;
  }
  // pivoted[k] counts how often column k served as pivot; a count above 1 means the matrix is
  // singular.
  for (int j = 0; j < n; j++) pivoted[j] = 0;
  for (int i = 0; i < n; i++) {
    // full pivoting: the largest element among the rows and columns not yet used
    float largest = 0.0f;
    int row = -1, col = -1;
    for (int j = 0; j < n; j++) {
      if (pivoted[j] == 1) continue;
      for (int k = 0; k < n; k++) {
        if (pivoted[k] == 0) {
          // With >= a zero element can still be picked; a NaN is never picked, so col stays -1 if
          // only NaNs remain.
          if (std::fabs(a[j][k]) >= largest) {
            largest = std::fabs(a[j][k]);
            row = j;
            col = k;
          }
        } else if (pivoted[k] > 1) {
          romsg("rcp_gaussj: Singular matrix-1");
          release();
          return;
        }
      }
    }
    if (col < 0 || a[row][col] == 0.0f) {  // only zeros (or NaN) left
      romsg("gaussj: Singular matrix-2");
      release();
      return;
    }
    ++pivoted[col];
    if (row != col) {  // the pivot moves to the diagonal
      for (int k = 0; k < n; k++) std::swap(a[row][k], a[col][k]);
      for (int k = 0; k < m; k++) std::swap(b[row][k], b[col][k]);
    }
    rowIndex[i] = row;
    colIndex[i] = col;
    float inverse = 1.0f / a[col][col];
    // Setting the pivot slot to 1 before scaling leaves 1/pivot there, which builds the inverse in
    // place; for a = {{2}} and b = {{4}} the result is a = {{0.5}} and b = {{2}}.
    a[col][col] = 1.0f;
    for (int k = 0; k < n; k++) a[col][k] *= inverse;
    for (int k = 0; k < m; k++) b[col][k] *= inverse;
    for (int r = 0; r < n; r++) {
      if (r == col) continue;
      float factor = a[r][col];
      // Zeroing before the subtraction leaves -factor/pivot in this slot, the matching inverse
      // entry.
      a[r][col] = 0.0f;
      for (int k = 0; k < n; k++) a[r][k] -= a[col][k] * factor;
      for (int k = 0; k < m; k++) b[r][k] -= b[col][k] * factor;
    }
  }
  // undo the row interchanges as column interchanges, in reverse order
  for (int i = n - 1; i >= 0; i--)
    if (rowIndex[i] != colIndex[i])
      for (int k = 0; k < n; k++) std::swap(a[k][rowIndex[i]], a[k][colIndex[i]]);
  release();
}

// Builds, for the parameters with ia >= 0, the curvature matrix alpha (lower triangle summed, then
// mirrored), the gradient vector beta and chi-square; alpha and beta are indexed in the order of
// fitted parameters, not by parameter number.
void rcp_mrqCof(float *x, float *y, float *sig, int ndata, float *a, int *ia, int ma, float **alpha,
                float *beta, float *chisq, RcpModelFunc funcs) {
  if (!x || !y || !sig || !a || !ia || !alpha || !beta || !chisq || !funcs || ma <= 0) {
    die("rcp_mrqCof: invalid argument");
    return;
  }
  float *dyda = mv_vectorF(ma);
  // If the derivative vector cannot be allocated, all outputs stay untouched.
  if (!dyda) return;
  int fitted = 0;
  for (int j = 0; j < ma; j++)
    if (ia[j] >= 0) fitted++;
  for (int j = 0; j < fitted; j++) {
    for (int k = 0; k <= j; k++) alpha[j][k] = 0.0f;
    beta[j] = 0.0f;
  }
  *chisq = 0.0f;
  for (int i = 0; i < ndata; i++) {
    float model = 0.0f;
    // funcs must fill the model value and its derivatives for every parameter; dyda is cleared
    // before each call.
    for (int j = 0; j < ma; j++) dyda[j] = 0.0f;
    funcs(x[i], a, &model, dyda, ma);
    float weight = 1.0f / (sig[i] * sig[i]);
    float dy = y[i] - model;
    for (int l = 0, j = 0; l < ma; l++) {
      if (ia[l] < 0) continue;
      float wt = dyda[l] * weight;
      // k counts the fitted parameters up to l, so only fitted pairs enter alpha.
      for (int mIndex = 0, k = 0; mIndex <= l; mIndex++)
        if (ia[mIndex] >= 0) alpha[j][k++] += wt * dyda[mIndex];
      beta[j++] += dy * wt;
    }
    *chisq += dy * dy * weight;
  }
  for (int j = 1; j < fitted; j++)
    for (int k = 0; k < j; k++) alpha[k][j] = alpha[j][k];
  mv_freeVectorF(dyda);
}

// Spreads an mfit x mfit covariance in the top-left corner of covar to the full ma x ma layout,
// one row and column per parameter, with zeros for parameters whose ia is negative.
void rcp_covSrt(float **covar, int ma, int *ia, int mfit) {
  if (!covar || !ia || ma <= 0) return;
  for (int i = mfit; i < ma; i++)
    for (int j = 0; j <= i; j++) covar[i][j] = covar[j][i] = 0.0f;
  int k = mfit - 1;
  // Working back from the last parameter moves each fitted block into its own slot before that
  // slot is needed. For ma = 3, ia = {0, -1, 0}, mfit = 2: slot 1 swaps with slot 2, slot 1 then
  // holds the zeroed entries and slots 0 and 2 hold the covariances.
  for (int j = ma - 1; j >= 0 && k >= 0; j--) {
    if (ia[j] < 0) continue;
    for (int i = 0; i < ma; i++) std::swap(covar[i][k], covar[i][j]);
    for (int i = 0; i < ma; i++) std::swap(covar[k][i], covar[j][i]);
    k--;
  }
}

// Call protocol: start with *alamda < 0 to set up, call repeatedly to take steps, and end with
// *alamda == 0 to get the covariance in covar and release the state.
void rcp_mrqMin(float *x, float *y, float *sig, int ndata, float *a, int *ia, int ma, float **covar,
                float **alpha, float *chisq, RcpModelFunc funcs, float *alamda) {
  if (!alamda || !a || !ia || !covar || !alpha || !chisq || ma <= 0) {
    die("rcp_mrqMin: invalid argument");
    return;
  }
  if (*alamda < 0.0f) {
    releaseFit();  // an abandoned fit
    fit.fitted = 0;
    for (int j = 0; j < ma; j++)
      if (ia[j] >= 0) fit.fitted++;
    fit.trial = mv_vectorF(ma);
    fit.gradient = mv_vectorF(ma);
    fit.step = mv_vectorF(ma);
    fit.rhs = mv_matrixF(fit.fitted, 1);
    if (!fit.trial || !fit.gradient || !fit.step || !fit.rhs) {
      releaseFit();
      return;
    }
    *alamda = 0.001f;
    rcp_mrqCof(x, y, sig, ndata, a, ia, ma, alpha, fit.gradient, chisq, funcs);
    fit.previousChisq = *chisq;
    for (int j = 0; j < ma; j++) fit.trial[j] = a[j];
  }
  // Without a setup call there are no work arrays to use.
  if (!fit.trial) {
    die("rcp_mrqMin: no fit in progress (start with alamda < 0)");
    return;
  }
  int fitted = fit.fitted;
  for (int j = 0; j < fitted; j++) {
    for (int k = 0; k < fitted; k++) covar[j][k] = alpha[j][k];
    // The diagonal grows by a factor (1 + alamda): a large damping gives short gradient-like
    // steps, a small one approaches the Gauss-Newton step.
    covar[j][j] = alpha[j][j] * (1.0f + *alamda);
    fit.rhs[j][0] = fit.gradient[j];
  }
  // Solves for the step; covar ends as the inverse of the damped matrix.
  rcp_gaussJ(covar, fitted, fit.rhs, 1);
  for (int j = 0; j < fitted; j++) fit.step[j] = fit.rhs[j][0];
  // With alamda == 0 there is no damping, so covar is the inverse of alpha itself, which is the
  // covariance.
  if (*alamda == 0.0f) {
    rcp_covSrt(covar, ma, ia, fitted);
    releaseFit();
    return;
  }
  for (int l = 0, j = 0; l < ma; l++) fit.trial[l] = ia[l] >= 0 ? a[l] + fit.step[j++] : a[l];
  // The trial's curvature goes into covar and its gradient into fit.step, so alpha and the
  // gradient stay untouched until the trial is accepted.
  rcp_mrqCof(x, y, sig, ndata, fit.trial, ia, ma, covar, fit.step, chisq, funcs);
  // An improvement accepts the trial and divides the damping by 10 (0.001 becomes 0.0001);
  // otherwise a is kept, the damping grows tenfold and chisq shows the previous value.
  if (*chisq < fit.previousChisq) {
    *alamda *= 0.1f;
    fit.previousChisq = *chisq;
    for (int j = 0; j < fitted; j++) {
      for (int k = 0; k < fitted; k++) alpha[j][k] = covar[j][k];
      fit.gradient[j] = fit.step[j];
    }
    for (int l = 0; l < ma; l++) a[l] = fit.trial[l];
  } else {
    *alamda *= 10.0f;
    *chisq = fit.previousChisq;
  }
}

}  // extern "C"
