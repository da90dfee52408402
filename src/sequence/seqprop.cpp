// Protein properties from residue counts, and identity thresholds.
#include "kelvoUtils/seqprop.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "kelvoUtils/log.h"
#include "kelvoUtils/seqa.h"
#include "sequence/guard.h"
#include "sequence/residues.h"

namespace {

// Partial specific volumes, indexed by letter - 'A'.
const double kVolume[26] = {0.74, 0.61, 0.63, 0.6,  0.66, 0.77, 0.64, 0.67, 0.9,
                            0.72, 0.82, 0.9,  0.75, 0.62, 0.72, 0.76, 0.67, 0.7,
                            0.63, 0.7,  0.72, 0.86, 0.74, 0.72, 0.71, 0.665};

// pK values of the two chain termini. Each terminus is counted once per chain in charge().
const double kPkNterm = 8.6, kPkCterm = 3.6;
const double kPkC = 8.5, kPkD = 3.9, kPkE = 4.1, kPkH = 6.5, kPkK = 10.8, kPkR = 12.5, kPkY = 10.1;

// Residue counts of the last sequence seen, shared by all sp_ functions. Each function first calls
// countResidues, then reads this state through weight() or charge().
struct Counts {
  bool valid = false;
  std::string sequence;
  int n[26] = {};
  int operator[](char letter) const { return n[letter - 'A']; }
};

// Because of this single shared cache, back-to-back calls on the same sequence skip the recount.
Counts counts;

// Counts the residues of protein unless they are those of the last call.
// False (with a message) for a null sequence.
bool countResidues(const char *protein, const char *function) {
  if (!protein) {
    die("%s: null argument", function);
    return false;
  }
  // The cache is reused only after a complete count whose text equals the new input.
  if (counts.valid && counts.sequence == protein) return true;
  counts.valid = false;  // stays so if the copy below throws
  counts.sequence = protein;
  for (int &c : counts.n) c = 0;
  // Lower-case letters are counted as upper case. Every other character is skipped with a warning,
  // which is always filed under "calcMW" whichever function asked.
  for (const char *p = protein; *p; p++) {
    int u = std::toupper(static_cast<unsigned char>(*p));
    if (u >= 'A' && u <= 'Z') {
      counts.n[u - 'A']++;
    } else {
      char text[64];
      std::snprintf(text, sizeof text, "Invalid amino acid encountered: %c, skipped", u);
      warnAdd("calcMW", text);
    }
  }
  counts.valid = true;
  return true;
}

// Water plus the mass of every counted residue. Letters that residueMass gives 0 add nothing.
double weight() {
  double sum = kelvo::waterMass();
  for (int i = 0; i < 26; i++) sum += counts.n[i] * kelvo::residueMass('A' + i);
  return sum;
}

// Fraction of a group with pK p that carries a proton at hydrogen activity a.
double protonated(double p, double a) { return a / (std::pow(10.0, -p) + a); }

// Net charge at the given pH: the protonated share of K, R, H and the N-terminus, minus the
// deprotonated share of Y, C, D, E and the C-terminus. The result falls as pH rises, and
// sp_calcIEP relies on that.
double charge(double pH) {
  double a = std::pow(10.0, -pH);
  double positive = counts['K'] * protonated(kPkK, a) + counts['R'] * protonated(kPkR, a) +
                    counts['H'] * protonated(kPkH, a) + protonated(kPkNterm, a);
  double negative = counts['Y'] * (1 - protonated(kPkY, a)) +
                    counts['C'] * (1 - protonated(kPkC, a)) +
                    counts['D'] * (1 - protonated(kPkD, a)) +
                    counts['E'] * (1 - protonated(kPkE, a)) + (1 - protonated(kPkCterm, a));
  return positive - negative;
}

}  // namespace

extern "C" {

double sp_calcMW(const char *protein) {
  return kelvo::guarded("sp_calcMW", 0.0, [&]() -> double {
    return countResidues(protein, "sp_calcMW") ? weight() : 0.0;
  });
}

double sp_calcAbsorbance(const char *protein) {
  return kelvo::guarded("sp_calcAbsorbance", 0.0, [&]() -> double {
    if (!countResidues(protein, "sp_calcAbsorbance")) return 0.0;
    // Tryptophan and tyrosine alone set the result: 5500 per W and 1490 per Y, divided by the
    // weight. For example, one W and two Y give 8480 / weight.
    int w = counts['W'], y = counts['Y'];
    if (w + y == 0) return 0.0;
    return (5500.0 * w + 1490.0 * y) / weight();
  });
}

double sp_calcPartSpecVol(const char *protein) {
  return kelvo::guarded("sp_calcPartSpecVol", 0.0, [&]() -> double {
    if (!countResidues(protein, "sp_calcPartSpecVol")) return 0.0;
    double volume = 0.0, mass = 0.0;
    // Mass-weighted mean of kVolume over the counted residues. Letters of zero mass have no effect
    // even though kVolume has entries for them.
    for (int i = 0; i < 26; i++) {
      if (counts.n[i] <= 0) continue;
      double m = counts.n[i] * kelvo::residueMass('A' + i);
      volume += kVolume[i] * m;
      mass += m;
    }
    // 0/0 for a sequence without residues of some mass, as the formula gives.
    return (mass > 0 ? volume / mass : std::nan("")) - 0.002125;
  });
}

double sp_calcIEP(const char *protein) {
  return kelvo::guarded("sp_calcIEP", 0.0, [&]() -> double {
    if (!countResidues(protein, "sp_calcIEP")) return 0.0;
    // Bisection over pH 1 to 14. When the charge has the same sign at both ends, there is no
    // crossing in range and the result is 0.
    double lo = 1.0, hi = 14.0;
    double atLo = charge(lo), atHi = charge(hi);
    if ((atLo > 0 && atHi > 0) || (atLo < 0 && atHi < 0)) return 0.0;
    for (;;) {
      double mid = lo + (hi - lo) / 2;
      double c = charge(mid);
      // A positive charge means the isoelectric point lies above mid, so the lower bound moves up.
      if (c > 0)
        lo = mid;
      else if (c < 0)
        hi = mid;
      else
        return mid;
      // A 13-unit interval shrinks below 0.0001 after about 17 halvings. The lower bound is
      // returned.
      if (hi - lo <= 0.0001) return lo;
    }
  });
}

float seqa_hsspThresh(int length, float value, int factor) {
  if (length < 1) {
    die("seqa_hsspThresh: length %d is not positive", length);
    return -HUGE_VALF;
  }
  // Length-dependent curve, subtracted from value. For length 100 and factor 0, the curve is about
  // 31 * 100^-0.124 ≈ 17.5, so a value of 30 gives about 12.5.
  double curve = factor * 18.2 * std::pow(length, -0.305) + 31.0 * std::pow(length, -0.124);
  return static_cast<float>(value - curve);
}

}  // extern "C"
