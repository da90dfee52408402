// Internal: pieces of the special functions shared by the numerical routines
// and the statistics, and Student's t distribution in the far tails.
#ifndef KELVO_STATS_SPECIAL_H
#define KELVO_STATS_SPECIAL_H

namespace kelvo {

// Continued fraction of the incomplete beta function I_x(a, b) by the
// modified Lentz method, to the given relative tolerance or until
// maxIterations ran out (then *converged is false and the current
// approximation is returned).
double betaFraction(double a, double b, double x, double tolerance, int maxIterations,
                    bool *converged);

// log erfc(x) for x >= 0 from the Chebyshev fit (fractional error below
// 1.2e-7); finite for every finite x, where erfc itself underflows.
double logErfcFit(double x);

// log(1 - e^v) for v < 0 without cancellation.
double log1mExp(double v);

// t > 0 with P(T > t) = q for Student's t with df degrees of freedom,
// 0 < q < 0.5, found by Newton steps on the logarithm of the distribution
// function from the starting value (any positive guess; a poor one costs a
// few bisection steps). Accurate to about 1e-13 relative.
double studentTUpper(double q, double df, double start);

// A first guess of studentTUpper from the power law of the tail, good where
// q is small against the degrees of freedom.
double studentTTailGuess(double q, double df);

}  // namespace kelvo

#endif
