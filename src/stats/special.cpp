// Shared pieces of the special functions, and Student's t distribution
// computed in logarithms so that its far tails neither underflow nor lose
// their relative accuracy.
#include "stats/special.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

constexpr double kTiny = 1.0e-30;  // keeps Lentz denominators away from 0
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLogSqrtPi = 0.57236494292470008707;  // ln Gamma(1/2)
constexpr double kPi = 3.14159265358979323846;

inline double keepAwayFromZero(double v) { return std::fabs(v) < kTiny ? kTiny : v; }

// ln B(a, 1/2) = ln Gamma(a) + ln Gamma(1/2) - ln Gamma(a + 1/2). For large a
// the difference of the two large log-gammas is taken from its asymptotic
// series instead, which keeps its full relative accuracy.
double logBetaHalf(double a) {
  if (a < 50.0) return std::lgamma(a) + kLogSqrtPi - std::lgamma(a + 0.5);
  double r = 1.0 / a, r2 = r * r;
  double lnRatio =  // ln Gamma(a + 1/2) - ln Gamma(a)
      0.5 * std::log(a) -
      r * (1.0 / 8 - r2 * (1.0 / 192 - r2 * (1.0 / 640 - r2 * (17.0 / 14336 - r2 * 31.0 / 18432))));
  return kLogSqrtPi - lnRatio;
}

// ln I_x(a, b) by the continued fraction (where it converges fast: x below
// (a + 1) / (a + b + 2)); y = 1 - x, both logarithms given exactly.
double logBetaLower(double a, double b, double x, double logX, double logY, double logBeta) {
  bool converged;
  double fraction = betaFraction(a, b, x, 1e-15, 100000, &converged);
  return a * logX + b * logY - logBeta - std::log(a) + std::log(fraction);
}

// Logarithms of the parts of Student's t distribution at t > 0.
struct TLogs {
  double upper;    // ln P(T > t)
  double central;  // ln P(|T| < t)
  double density;  // ln f(t)
};

TLogs studentTLogs(double t, double df, double logBeta) {
  // with r^2 = t^2 / df: I_x(df/2, 1/2) at x = 1 / (1 + r^2) is the two-sided
  // tail, I_y(1/2, df/2) at y = r^2 / (1 + r^2) the central part
  double a = 0.5 * df;
  double r = t / std::sqrt(df);
  double logR = std::log(r);
  double log1pR2 = r > 1e150 ? 2.0 * logR : std::log1p(r * r);
  double logX = -log1pR2, logY = 2.0 * logR - log1pR2;
  double x = std::exp(logX), y = -std::expm1(logX);
  if (r < 1e-8) y = std::exp(logY);  // r^2 itself, without the rounding of 1 - x
  TLogs out;
  if (x < (a + 1.0) / (a + 2.5)) {
    double twoSided = logBetaLower(a, 0.5, x, logX, logY, logBeta);
    out.upper = twoSided - kLn2;
    out.central = log1mExp(twoSided);
  } else {
    out.central = logBetaLower(0.5, a, y, logY, logX, logBeta);
    out.upper = log1mExp(out.central) - kLn2;
  }
  out.density = -0.5 * std::log(df) - logBeta - (a + 0.5) * log1pR2;
  return out;
}

}  // namespace

double betaFraction(double a, double b, double x, double tolerance, int maxIterations,
                    bool *converged) {
  double sum = a + b, aPlus = a + 1.0, aMinus = a - 1.0;
  double c = 1.0;
  double d = 1.0 / keepAwayFromZero(1.0 - sum * x / aPlus);
  double h = d;
  *converged = false;
  for (int m = 1; m <= maxIterations; m++) {
    double twoM = 2.0 * m;
    // even step of the fraction
    double coef = m * (b - m) * x / ((aMinus + twoM) * (a + twoM));
    d = 1.0 / keepAwayFromZero(1.0 + coef * d);
    c = keepAwayFromZero(1.0 + coef / c);
    h *= d * c;
    // odd step
    coef = -(a + m) * (sum + m) * x / ((a + twoM) * (aPlus + twoM));
    d = 1.0 / keepAwayFromZero(1.0 + coef * d);
    c = keepAwayFromZero(1.0 + coef / c);
    double factor = d * c;
    h *= factor;
    if (std::fabs(factor - 1.0) < tolerance) {
      *converged = true;
      break;
    }
  }
  return h;
}

double logErfcFit(double x) {
  double t = 1.0 / (1.0 + 0.5 * x);
  double poly =
      -1.26551223 +
      t * (1.00002368 +
           t * (0.37409196 +
                t * (0.09678418 +
                     t * (-0.18628806 +
                          t * (0.27886807 +
                               t * (-1.13520398 +
                                    t * (1.48851587 + t * (-0.82215223 + t * 0.17087277))))))));
  return std::log(t) - x * x + poly;
}

double log1mExp(double v) {
  return v > -kLn2 ? std::log(-std::expm1(v)) : std::log1p(-std::exp(v));
}

double studentTTailGuess(double q, double df) {
  // P(T > t) ~ df^(df/2 - 1) t^(-df) / B(df/2, 1/2) for large t
  return std::exp(0.5 * std::log(df) - (std::log(df) + logBetaHalf(0.5 * df) + std::log(q)) / df);
}

double studentTUpper(double q, double df, double start) {
  double logBeta = logBetaHalf(0.5 * df);
  // Near the centre the central probability 1 - 2q (exact for q > 1/4) is
  // matched, in the tail q itself: each keeps its relative accuracy there.
  bool central = q > 0.25;
  double logTarget = central ? std::log(1.0 - 2.0 * q) : std::log(q);
  // Bracket in u = ln t. Below: the density is at most 1/sqrt(2 pi), so
  // P(0 < T < t) <= t / sqrt(2 pi). Above: the quantile of one degree of
  // freedom, the largest of all.
  double half = 0.5 - q;
  double cauchy = central ? std::tan(kPi * half) : 1.0 / std::tan(kPi * q);
  double low = std::log(half * std::sqrt(2.0 * kPi)) - 1e-9;
  double high = std::log(cauchy) + 1e-9;
  double u = std::isfinite(start) && start > 0.0 ? std::log(start) : 0.5 * (low + high);
  if (!(u > low && u < high)) u = 0.5 * (low + high);
  for (int i = 0; i < 200; i++) {
    double t = std::exp(u);
    TLogs logs = studentTLogs(t, df, logBeta);
    // residual made increasing in u, and its slope
    double residual, slope;
    if (central) {
      residual = logs.central - logTarget;
      slope = 2.0 * std::exp(u + logs.density - logs.central);
    } else {
      residual = logTarget - logs.upper;
      slope = std::exp(u + logs.density - logs.upper);
    }
    if (residual == 0.0) break;
    if (residual < 0.0)
      low = u;
    else
      high = u;
    double next = u - residual / slope;
    if (!(next > low && next < high)) next = 0.5 * (low + high);  // Newton left the bracket
    double step = next - u;
    u = next;
    if (std::fabs(step) < 1e-14 || high - low < 1e-14) break;
  }
  return std::exp(u);
}

}  // namespace kelvo
