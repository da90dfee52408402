// Group comparisons over registered conditions (ANOVA F, Kruskal-Wallis H,
// Mann-Whitney U, Wilcoxon signed rank), two-sample scores and Fisher's
// exact test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "kelvoUtils/array.h"
#include "kelvoUtils/cmb.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/rcp.h"
#include "kelvoUtils/stat.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One ranked observation. For the paired ranking condition is the side of
// the difference (1: the sample of condition 1 is larger) and value its size.
struct StatRank {
  int condition;
  double value;
  double rank;
};

// Which ranking the cache holds: the joint ranking of all samples (H, U and
// its p-value) or the ranking of the paired differences (signed rank).
enum class Ranking { kNone, kJoint, kPaired };

struct GroupState {
  Array conds = nullptr;
  std::vector<StatRank> ranks;  // the cache shared by the rank tests
  Ranking ranking = Ranking::kNone;
};
GroupState state;

int conditionCount() { return state.conds ? arrayMax(state.conds) : 0; }

StatCondition &condition(int i) { return arru(state.conds, i, StatCondition); }

// The samples of condition i (none for a null or foreign array).
int sampleCount(int i) {
  Array s = condition(i).samples;
  return s && s->elementSize == static_cast<int>(sizeof(double)) ? arrayMax(s) : 0;
}

const double *samples(int i) {
  return sampleCount(i) > 0 ? &arru(condition(i).samples, 0, double) : nullptr;
}

// Reports a missing registration with the caller's message; true if none.
bool noConditions(const char *caller) {
  if (state.conds) return false;
  die("%s: no conditions", caller);
  return true;
}

// Sorts the cached records by value and gives every run of equal values
// the mean of its 1-based positions; the cache then holds kind.
bool rankCache(const char *step, Ranking kind) {
  for (const StatRank &r : state.ranks)
    if (std::isnan(r.value)) {
      die("%s: value is not a number in condition %d", step, r.condition);
      state.ranks.clear();
      return false;
    }
  std::sort(state.ranks.begin(), state.ranks.end(),
            [](const StatRank &a, const StatRank &b) { return a.value < b.value; });
  size_t n = state.ranks.size();
  for (size_t b = 0; b < n;) {
    size_t e = b + 1;
    while (e < n && state.ranks[e].value == state.ranks[b].value) e++;
    double rank = 0.5 * (static_cast<double>(b + 1) + static_cast<double>(e));
    for (size_t i = b; i < e; i++) state.ranks[i].rank = rank;
    b = e;
  }
  state.ranking = kind;
  return true;
}

// Joint ranking of all samples of all conditions.
bool doRanking() {
  state.ranking = Ranking::kNone;
  if (noConditions("doRanking")) return false;
  state.ranks.clear();
  for (int c = 0; c < conditionCount(); c++) {
    const double *x = samples(c);
    for (int j = 0; j < sampleCount(c); j++) state.ranks.push_back({c, x[j], 0.0});
  }
  return rankCache("doRanking", Ranking::kJoint);
}

// Ranking of the non-zero differences of the pairs of conditions 0 and 1.
bool doRankingDiff() {
  state.ranking = Ranking::kNone;
  if (noConditions("doRankingDiff")) return false;
  if (conditionCount() != 2) {
    die("doRankingDiff: need exactly 2 conditions");
    return false;
  }
  int n = sampleCount(0);
  if (sampleCount(1) != n) {
    die("doRankingDiff: both conditions need the same number of samples");
    return false;
  }
  state.ranks.clear();
  const double *x = samples(0), *y = samples(1);
  for (int j = 0; j < n; j++)
    if (x[j] != y[j]) state.ranks.push_back({y[j] > x[j] ? 1 : 0, std::fabs(x[j] - y[j]), 0.0});
  return rankCache("doRankingDiff", Ranking::kPaired);
}

bool jointRanking(const char *caller) {
  if (state.ranking == Ranking::kJoint) return true;
  if (!state.conds) die("%s: no conditions", caller);
  return doRanking();
}

bool pairedRanking(const char *caller) {
  if (state.ranking == Ranking::kPaired) return true;
  if (!state.conds) die("%s: no conditions", caller);
  return doRankingDiff();
}

// A p-value from counts: 2 * hits / tries counts both tails, which for a
// statistic at the centre of its distribution passes 1.
double twoTailed(long long hits, double tries) {
  return std::min(1.0, 2.0 * static_cast<double>(hits) / tries);
}

// Rank sums and counts of conditions 0 and 1 in the cached ranking.
struct TwoSums {
  double r[2] = {0, 0};
  int n[2] = {0, 0};
};

TwoSums twoSums() {
  TwoSums s;
  for (const StatRank &r : state.ranks)
    if (r.condition == 0 || r.condition == 1) s.r[r.condition] += r.rank, s.n[r.condition]++;
  return s;
}

bool twoConditions(const char *caller) {
  if (conditionCount() >= 2) return true;
  die("%s: need at least 2 conditions", caller);
  return false;
}

// ---- Fisher's exact test ----

// ln C(p, q), leaving out the terms ln Gamma(1) = ln Gamma(2) = 0.
double lnGammaTerm(double x) { return x == 1 || x == 2 ? 0.0 : rcp_gammln(x); }
double lnChoose(double p, double q) {
  return lnGammaTerm(p + 1) - lnGammaTerm(q + 1) - lnGammaTerm(p - q + 1);
}

// Hypergeometric probabilities of the cell a of a table with fixed margins;
// a neighbour of the last value comes from the recurrence, every tenth x
// afresh to keep the rounding from piling up.
class Hypergeometric {
 public:
  Hypergeometric(double row1, double col1, double total)
      : row1_(row1), col1_(col1), total_(total), rest_(total - row1 - col1) {}
  double operator()(long long x) {
    double p;
    if (known_ && x % 10 != 0 && x == lastX_ + 1) {
      double l = static_cast<double>(lastX_);
      p = lastP_ * (row1_ - l) * (col1_ - l) / ((l + 1) * (rest_ + l + 1));
    } else if (known_ && x % 10 != 0 && x == lastX_ - 1) {
      double l = static_cast<double>(lastX_);
      p = lastP_ * l * (rest_ + l) / ((row1_ - l + 1) * (col1_ - l + 1));
    } else {
      double v = static_cast<double>(x);
      p = std::exp(lnChoose(row1_, v) + lnChoose(total_ - row1_, col1_ - v) -
                   lnChoose(total_, col1_));
    }
    known_ = true;
    lastX_ = x;
    lastP_ = p;
    return p;
  }

 private:
  double row1_, col1_, total_, rest_;
  bool known_ = false;
  long long lastX_ = 0;
  double lastP_ = 0;
};

void setOut(double *out, double value) {
  if (out) *out = value;
}

}  // namespace

extern "C" {

void stat_setConds(Array conds) {
  state.ranking = Ranking::kNone;
  state.conds = nullptr;
  if (!conds) return;
  if (conds->elementSize != static_cast<int>(sizeof(StatCondition))) {
    die("stat_setConds: not an Array of StatCondition");
    return;
  }
  state.conds = conds;
  for (int c = 0; c < arrayMax(conds); c++) {
    StatCondition &cond = condition(c);
    if (!cond.samples) {
      cond.samples = arrayCreate(2, double);
    } else if (cond.samples->elementSize != static_cast<int>(sizeof(double))) {
      die("stat_setConds: samples of condition %d are not an Array of double", c);
      state.conds = nullptr;
      return;
    }
  }
}

double stat_getF(void) {
  if (noConditions("stat_getF")) return kNaN;
  int k = conditionCount();
  long long total = 0;
  double sum = 0;
  std::vector<double> means(static_cast<size_t>(k), 0.0);
  for (int c = 0; c < k; c++) {
    int n = sampleCount(c);
    const double *x = samples(c);
    double s = 0;
    for (int j = 0; j < n; j++) s += x[j];
    sum += s;
    total += n;
    if (n > 0) means[c] = s / n;
  }
  if (k == 0 || total == 0) return STAT_HUGE;
  double grand = sum / static_cast<double>(total);
  double between = 0, within = 0;
  for (int c = 0; c < k; c++) {
    int n = sampleCount(c);
    const double *x = samples(c);
    between += n * (means[c] - grand) * (means[c] - grand);
    for (int j = 0; j < n; j++) within += (x[j] - means[c]) * (x[j] - means[c]);
  }
  if (total == k || within == 0) return STAT_HUGE;
  if (k == 1) return kNaN;  // no degrees of freedom between groups
  return (between / (k - 1)) / (within / static_cast<double>(total - k));
}

double stat_getH(void) {
  if (!jointRanking("stat_getH")) return kNaN;
  int k = conditionCount();
  double n = static_cast<double>(state.ranks.size());
  if (k == 0 || n == 0) return STAT_HUGE;
  std::vector<double> rankSums(static_cast<size_t>(k), 0.0);
  std::vector<int> counts(static_cast<size_t>(k), 0);
  for (const StatRank &r : state.ranks)
    if (r.condition >= 0 && r.condition < k) rankSums[r.condition] += r.rank, counts[r.condition]++;
  double sum = 0;
  for (int c = 0; c < k; c++)
    if (counts[c] > 0) sum += rankSums[c] * rankSums[c] / counts[c];
  double h = 12.0 / (n * (n + 1)) * sum - 3 * (n + 1);
  double ties = 0;
  for (size_t b = 0; b < state.ranks.size();) {
    size_t e = b + 1;
    while (e < state.ranks.size() && state.ranks[e].rank == state.ranks[b].rank) e++;
    double t = static_cast<double>(e - b);
    if (t >= 2) ties += t * t * t - t;
    b = e;
  }
  if (ties > 0) {
    double correction = 1 - ties / (n * n * n - n);
    if (!(correction > 0)) return STAT_HUGE;  // every observation tied
    h /= correction;
  }
  return h;
}

double stat_getU(void) {
  if (!jointRanking("stat_getU") || !twoConditions("stat_getU")) return kNaN;
  TwoSums s = twoSums();
  double n0 = s.n[0], n1 = s.n[1];
  double u0 = n0 * n1 + n0 * (n0 + 1) / 2 - s.r[0];
  double u1 = n0 * n1 + n1 * (n1 + 1) / 2 - s.r[1];
  if (u0 + u1 != n0 * n1) {
    die("stat_getU: error in calculation");
    return kNaN;
  }
  return u1 <= u0 ? u1 : u0;
}

double stat_getPvalU(void) {
  if (!jointRanking("stat_getPvalU") || !twoConditions("stat_getPvalU")) return kNaN;
  TwoSums s = twoSums();
  // the side with the smaller mean rank (an empty side cannot be it)
  bool first = s.n[0] > 0 && (s.n[1] == 0 || s.r[0] / s.n[0] < s.r[1] / s.n[1]);
  double rankSum = first ? s.r[0] : s.r[1];
  int k = first ? s.n[0] : s.n[1];
  int n = static_cast<int>(state.ranks.size());
  long long hits = 0, tries = 0;
  if (cmb_NtiefK(n, k) < 10000) {
    cmb_combInit(n, k);
    int *subset;
    while (cmb_combNext(&subset)) {
      long long sum = k;  // positions are 0-based, ranks 1-based
      for (int i = 0; i < k; i++) sum += subset[i];
      if (sum <= rankSum) hits++;
      tries++;
    }
  } else {
    int seed = -1;
    std::vector<char> taken(static_cast<size_t>(n), 0);
    std::vector<int> subset(static_cast<size_t>(k));
    for (tries = 0; tries < 10000; tries++) {
      long long sum = 0;
      for (int i = 0; i < k; i++) {
        int pos;
        do {
          pos = static_cast<int>(rcp_ran3(&seed) * n);
        } while (taken[pos]);
        taken[pos] = 1;
        subset[i] = pos;
        sum += pos + 1;
      }
      for (int pos : subset) taken[pos] = 0;
      if (sum <= rankSum) hits++;
    }
  }
  return twoTailed(hits, static_cast<double>(tries));
}

double stat_getPvalSignedRank(void) {
  if (!pairedRanking("stat_getPvalSignedRank")) return kNaN;
  int n = static_cast<int>(state.ranks.size());
  if (n >= 64) {
    die("stat_getPvalSignedRank: number of pairs should be smaller than 64");
    return kNaN;
  }
  TwoSums s = twoSums();
  // T is the smaller side; a pattern's sum is taken over that side's bits
  bool sideOne = s.r[1] <= s.r[0];
  double t = sideOne ? s.r[1] : s.r[0];
  std::vector<double> ranks(static_cast<size_t>(n));
  for (int j = 0; j < n; j++) ranks[j] = state.ranks[j].rank;
  long long hits = 0;
  double tries;
  if (n <= 14) {
    // every sign pattern: bit j set puts record j on side 1
    uint64_t patterns = uint64_t{1} << n;
    for (uint64_t p = 0; p < patterns; p++) {
      double sum = 0;
      for (int j = 0; j < n; j++)
        if (((p >> j) & 1u) == (sideOne ? 1u : 0u)) sum += ranks[j];
      if (sum <= t) hits++;
    }
    tries = static_cast<double>(patterns);
  } else {
    // Random patterns, every sign drawn on its own: one uniform number
    // scaled to n bits has too few random bits to reach the low ones.
    int seed = -1;
    const int draws = 32768;
    for (int i = 0; i < draws; i++) {
      double sum = 0;
      for (int j = 0; j < n; j++)
        if (rcp_ran3(&seed) < 0.5) sum += ranks[j];
      if (sum <= t) hits++;
    }
    tries = draws;
  }
  return twoTailed(hits, tries);
}

double stat_fisherScore(const double *a, int na, const double *b, int nb) {
  double d = stat_mean(a, na) - stat_mean(b, nb);
  return d * d / (stat_variance(a, na) + stat_variance(b, nb));
}

double stat_robustFisherScore(double *a, int na, double *b, int nb) {
  double d = stat_median(a, na) - stat_median(b, nb);
  double sa = stat_ma68(a, na), sb = stat_ma68(b, nb);
  return d * d / (sa * sa + sb * sb);
}

double stat_signalToNoiseRatio(const double *a, int na, const double *b, int nb) {
  return std::fabs(stat_mean(a, na) - stat_mean(b, nb)) / (stat_stddev(a, na) + stat_stddev(b, nb));
}

double fisher_exact_test(int a, int b, int c, int d, double *left, double *right,
                         double *twoSided) {
  if (a < 0 || b < 0 || c < 0 || d < 0) {
    die("fisher_exact_test: negative cell count");
    setOut(left, kNaN), setOut(right, kNaN), setOut(twoSided, kNaN);
    return kNaN;
  }
  long long row1 = static_cast<long long>(a) + b, col1 = static_cast<long long>(a) + c;
  long long total = row1 + c + d;
  long long lo = std::max(0LL, static_cast<long long>(a) - d), hi = std::min(row1, col1);
  if (lo == hi) {
    setOut(left, 1), setOut(right, 1), setOut(twoSided, 1);
    return 1;
  }
  Hypergeometric prob(static_cast<double>(row1), static_cast<double>(col1),
                      static_cast<double>(total));
  double p0 = prob(a);
  double below = 0.99999999 * p0, above = 1.00000001 * p0;
  // tables at least as extreme as the observed one, from either end
  double leftSum = 0, rightSum = 0;
  long long x = lo;
  double p = prob(x);
  while (p < below && x < hi) leftSum += p, p = prob(++x);
  long long i = x;
  if (p < above)
    leftSum += p;
  else
    i = x - 1;
  x = hi;
  p = prob(x);
  while (p < below && x > lo) rightSum += p, p = prob(--x);
  long long j = x;
  if (p < above)
    rightSum += p;
  else
    j = x + 1;
  // Sums of many probabilities round past 1 (or a complement below 0).
  auto probability = [](double p) { return std::min(1.0, std::max(0.0, p)); };
  if (std::llabs(i - a) < std::llabs(j - a)) {
    setOut(left, probability(leftSum)), setOut(right, probability(1 - leftSum + p0));
  } else {
    setOut(left, probability(1 - rightSum + p0)), setOut(right, probability(rightSum));
  }
  setOut(twoSided, probability(leftSum + rightSum));
  return p0;
}

}  // extern "C"
