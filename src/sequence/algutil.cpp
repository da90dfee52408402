// Pairwise alignment: global (affine gaps, separate end-gap penalties) and
// local (affine gaps), one pair at a time, matrices kept between runs.
#include "kelvoUtils/algutil.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/sequtil.h"
#include "sequence/guard.h"

namespace {

enum Move : int { kDiagonal = 0, kGapInA = 1, kGapInB = 2 };

const double kMostNegative = -FLT_MAX;
// Tolerances of the tracebacks: float scores of sums of a few terms.
const double kPathEpsilon = 1.192e-6;
const double kGapMatchTolerance = 0.01;

float dnaWeight(char a, char b) {
  if (a == b) return 5.0f;
  if (a == 'n' || b == 'n') return -2.0f;
  return -4.0f;
}

float proteinWeight(char a, char b) { return static_cast<float>(su_blosum62(a, b)); }

// A zero-filled block of m x n cells from the counting allocator that only
// grows; the cells are overwritten by every run that uses them.
template <typename T>
class Matrix {
 public:
  // False (after a report) when the block cannot be had.
  bool reserve(size_t cells) {
    if (cells <= capacity_) return true;
    if (cells > SIZE_MAX / sizeof(T)) {
      die("algutil_run: %zu matrix cells are too many", cells);
      return false;
    }
    hlr_free(cells_);
    capacity_ = 0;
    cells_ = static_cast<T *>(hlr_calloc(cells, sizeof(T)));
    if (!cells_) {
      hlr_allocCnt--;  // the counting form counted the failed attempt
      return false;
    }
    capacity_ = cells;
    return true;
  }
  T *data() { return cells_; }

 private:
  T *cells_ = nullptr;
  size_t capacity_ = 0;
};

struct Aligner {
  std::string seqA, seqB;
  int isNuc = -1;
  AlgutilWeightSymb weightSymb = dnaWeight;
  AlgutilWeightPos weightPos = nullptr;
  Matrix<int> moves;
  Matrix<float> local, diag, horiz, vert;
  std::string alignedA, alignedB;
  std::vector<float> weightTable;  // filled by TableWeight
};

// Cell weights through the caller's position or symbol function.
struct CallerWeight {
  const Aligner &al;
  float operator()(int i, int j) const {
    return al.weightPos ? al.weightPos(i, j) : al.weightSymb(al.seqA[i], al.seqB[j]);
  }
};

// Cell weights of a built-in symbol function, looked up in a table filled
// once per run for the residue pairs that occur (so an unknown residue is
// reported once per pair of letters, not once per cell).
struct TableWeight {
  const Aligner &al;
  std::vector<float> &table;  // 256 x 256, row = residue of A
  TableWeight(Aligner &aligner) : al(aligner), table(aligner.weightTable) {
    if (table.empty()) table = std::vector<float>(256 * 256);
    bool inA[256] = {}, inB[256] = {};
    for (char c : al.seqA) inA[static_cast<unsigned char>(c)] = true;
    for (char c : al.seqB) inB[static_cast<unsigned char>(c)] = true;
    for (int a = 0; a < 256; a++) {
      if (!inA[a]) continue;
      for (int b = 0; b < 256; b++)
        if (inB[b]) table[a * 256 + b] = al.weightSymb(static_cast<char>(a), static_cast<char>(b));
    }
  }
  float operator()(int i, int j) const {
    return table[static_cast<unsigned char>(al.seqA[i]) * 256 +
                 static_cast<unsigned char>(al.seqB[j])];
  }
};

Aligner &aligner() {
  static Aligner state;  // nothing in it allocates until a pair is set
  return state;
}

// The tracebacks collect the columns from the end; turn them around.
void finishStrings(Aligner &al) {
  std::reverse(al.alignedA.begin(), al.alignedA.end());
  std::reverse(al.alignedB.begin(), al.alignedB.end());
}

// Smith-Waterman with affine gaps. S holds the clamped cell scores, T the
// move into each cell.
template <typename Weight>
float runLocal(Aligner &al, const Weight &weight, double open, double ext) {
  const int m = static_cast<int>(al.seqA.size()), n = static_cast<int>(al.seqB.size());
  const size_t cells = static_cast<size_t>(m) * static_cast<size_t>(n);
  if (!al.moves.reserve(cells) || !al.local.reserve(cells)) return 0.0f;
  float *S = al.local.data();
  int *T = al.moves.data();
  auto at = [n](int i, int j) { return static_cast<size_t>(i) * n + j; };
  const std::string &A = al.seqA, &B = al.seqB;

  // Column 0; E holds the horizontal-gap score of each row.
  std::vector<double> E(static_cast<size_t>(m), 0.0);
  for (int i = 0; i < m; i++) {
    double w = weight(i, 0);
    if (i == 0) {
      S[0] = static_cast<float>(w > 0 ? w : 0);
      T[0] = kDiagonal;
      E[0] = S[0] - open;
      continue;
    }
    double penaltyAbove = T[at(i - 1, 0)] == kGapInB ? ext : open;
    double t = S[at(i - 1, 0)] - penaltyAbove;
    if (w > t && w > 0) {
      S[at(i, 0)] = static_cast<float>(w);
      T[at(i, 0)] = kDiagonal;
    } else if (t > 0) {
      S[at(i, 0)] = static_cast<float>(t);
      T[at(i, 0)] = kGapInB;
    } else {
      S[at(i, 0)] = 0;
      T[at(i, 0)] = kDiagonal;
    }
    E[i] = S[at(i, 0)] - penaltyAbove;
  }
  // Row 0.
  for (int j = 1; j < n; j++) {
    double w = weight(0, j);
    double u = S[j - 1] - (T[j - 1] == kGapInA ? ext : open);
    if (w > u && w > 0) {
      S[j] = static_cast<float>(w);
      T[j] = kDiagonal;
    } else if (u > 0) {
      S[j] = static_cast<float>(u);
      T[j] = kGapInA;
    } else {
      S[j] = 0;
      T[j] = kDiagonal;
    }
  }
  // Interior, row by row: E runs along a row, F (one per column) down it.
  // Each cell depends only on its left, upper and upper-left neighbours.
  if (m > 1 && n > 1) {
    std::vector<double> F(static_cast<size_t>(n));
    for (int j = 1; j < n; j++) F[j] = S[j] - open - ext;
    for (int i = 1; i < m; i++) {
      double e = E[i];
      const float *above = S + at(i - 1, 0);
      float *row = S + at(i, 0);
      int *moveRow = T + at(i, 0);
      for (int j = 1; j < n; j++) {
        double cur = static_cast<double>(above[j - 1]) + weight(i, j);
        int move = kDiagonal;
        e = std::max(row[j - 1] - open, e - ext);
        if (e > cur) {
          cur = e;
          move = kGapInA;
        }
        F[j] = std::max(above[j] - open, F[j] - ext);
        if (F[j] > cur) {
          cur = F[j];
          move = kGapInB;
        }
        row[j] = static_cast<float>(cur >= 0 ? cur : 0);
        moveRow[j] = move;
      }
      E[i] = e;
    }
  }

  // Start cell: the best score; among equal ones the smallest row, then
  // column (the scan runs backwards and lets near-equal cells replace).
  int startI = 0, startJ = 0;
  double best = kMostNegative;
  for (int i = m - 1; i >= 0; i--)
    for (int j = n - 1; j >= 0; j--) {
      double s = S[at(i, j)];
      if (s > best || std::fabs(s - best) < kPathEpsilon) {
        best = s;
        startI = i;
        startJ = j;
      }
    }

  int i = startI, j = startJ;
  while (i >= 0 && j >= 0) {
    const double here = S[at(i, j)];
    const int move = T[at(i, j)];
    if (move == kDiagonal) {
      al.alignedA += A[i];
      al.alignedB += B[j];
      i--;
      j--;
      if (i < 0 || j < 0 || S[at(i, j)] <= 0) break;
    } else if (move == kGapInA || move == kGapInB) {
      const bool inA = move == kGapInA;
      if ((inA ? j : i) == 0) {
        die(inA ? "Walk Error in SW" : "SW: Error walking down");
        break;
      }
      // The gap length: the first g whose opening cell explains this score,
      // or the longest gap possible.
      const int limit = inA ? j : i;
      int g = 1;
      double candidate;
      for (;; g++) {
        candidate = (inA ? S[at(i, j - g)] : S[at(i - g, j)]) - open - (g - 1) * ext;
        if (std::fabs(candidate - here) < kGapMatchTolerance || g == limit) break;
      }
      if (candidate <= 0) break;
      for (int k = 0; k < g; k++) {
        al.alignedA += inA ? '.' : A[i - k];
        al.alignedB += inA ? B[j - k] : '.';
      }
      (inA ? j : i) -= g;
    } else {
      die("Walk Error in SW");
      break;
    }
  }
  finishStrings(al);
  return S[at(startI, startJ)];
}

// Needleman-Wunsch with affine gaps and end-gap penalties (Gotoh's three
// matrices: D ends in a residue pair, H in a gap in A, V in a gap in B).
template <typename Weight>
float runGlobal(Aligner &al, const Weight &weight, float open, float ext, float eo, float ee) {
  const int m = static_cast<int>(al.seqA.size()), n = static_cast<int>(al.seqB.size());
  const size_t cells = static_cast<size_t>(m) * static_cast<size_t>(n);
  if (!al.moves.reserve(cells) || !al.diag.reserve(cells) || !al.horiz.reserve(cells) ||
      !al.vert.reserve(cells))
    return 0.0f;
  float *D = al.diag.data(), *H = al.horiz.data(), *V = al.vert.data();
  int *T = al.moves.data();
  auto at = [n](int i, int j) { return static_cast<size_t>(i) * n + j; };
  const std::string &A = al.seqA, &B = al.seqB;

  D[0] = weight(0, 0);
  H[0] = V[0] = -(eo + open);
  for (int i = 1; i < m; i++) {
    V[at(i, 0)] = std::max(D[at(i - 1, 0)] - open, V[at(i - 1, 0)] - ext);
    D[at(i, 0)] = weight(i, 0) - (eo + (i - 1) * ee);
    H[at(i, 0)] = -(eo + i * ee + open);
  }
  H[at(m - 1, 0)] = H[at(m - 1, 0)] - eo + open;
  for (int j = 1; j < n; j++) {
    H[j] = std::max(D[j - 1] - open, H[j - 1] - ext);
    D[j] = weight(0, j) - (eo + (j - 1) * ee);
    V[j] = -(eo + j * ee + open);
  }
  V[n - 1] = V[n - 1] - eo + open;

  // Row by row: every cell needs only its left, upper and upper-left cells.
  for (int i = 1; i < m; i++) {
    const bool lastRow = i == m - 1;
    for (int j = 1; j < n; j++) {
      const size_t up = at(i - 1, j), left = at(i, j - 1), diagonal = at(i - 1, j - 1);
      float dPrev = D[diagonal], hPrev = H[diagonal], vPrev = V[diagonal];
      float bestPrev = (dPrev > hPrev && dPrev > vPrev) ? dPrev : (hPrev > vPrev ? hPrev : vPrev);
      D[at(i, j)] = weight(i, j) + bestPrev;
      if (j == n - 1)
        V[at(i, j)] = std::max(D[up] - eo, V[up] - ee);
      else
        V[at(i, j)] = std::max(std::max(D[up], H[up]) - open, V[up] - ext);
      if (lastRow)
        H[at(i, j)] = std::max(D[left] - eo, H[left] - ee);
      else
        H[at(i, j)] = std::max(std::max(D[left], V[left]) - open, H[left] - ext);
    }
  }
  const size_t end = at(m - 1, n - 1);
  float score = (D[end] > H[end] && D[end] > V[end]) ? D[end] : std::max(H[end], V[end]);

  // Mark the path from the end cell; state names the move that led here.
  int i = m - 1, j = n - 1, state = 0;
  while (i >= 0 && j >= 0) {
    const size_t c = at(i, j);
    if (state == kGapInA) {
      double d = static_cast<double>(H[c]) - H[at(i, j + 1)];
      double p = (i == 0 || i == m - 1) ? ee : ext;
      if (std::fabs(d - p) < kPathEpsilon) {
        T[c] = kGapInA;
        j--;
        continue;
      }
    } else if (state == kGapInB) {
      double d = static_cast<double>(V[c]) - V[at(i + 1, j)];
      double p = (j == 0 || j == n - 1) ? ee : ext;
      if (std::fabs(d - p) < kPathEpsilon) {
        T[c] = kGapInB;
        i--;
        continue;
      }
    }
    if (D[c] >= H[c] && D[c] >= V[c]) {
      if (state == kGapInA && std::fabs(static_cast<double>(D[c]) - H[c]) < kPathEpsilon) {
        T[c] = kGapInA;
        j--;
      } else if (state == kGapInB && std::fabs(static_cast<double>(D[c]) - V[c]) < kPathEpsilon) {
        T[c] = kGapInB;
        i--;
      } else {
        T[c] = kDiagonal;
        i--;
        j--;
        state = kDiagonal;
      }
    } else if (H[c] >= V[c]) {
      T[c] = kGapInA;
      j--;
      state = kGapInA;
    } else {
      T[c] = kGapInB;
      i--;
      state = kGapInB;
    }
  }

  i = m - 1;
  j = n - 1;
  while (i >= 0 && j >= 0) {
    const int move = T[at(i, j)];
    if (move == kDiagonal) {
      al.alignedA += A[i--];
      al.alignedB += B[j--];
    } else if (move == kGapInA) {
      al.alignedA += '.';
      al.alignedB += B[j--];
    } else if (move == kGapInB) {
      al.alignedA += A[i--];
      al.alignedB += '.';
    } else {
      die("Walk Error in NW");
      break;
    }
  }
  for (; j >= 0; j--) {
    al.alignedA += '.';
    al.alignedB += B[j];
  }
  for (; i >= 0; i--) {
    al.alignedA += A[i];
    al.alignedB += '.';
  }
  finishStrings(al);
  return score;
}

// One sequence is empty: the other one faces gaps (global) or nothing
// aligns (local).
float runWithEmpty(Aligner &al, bool global, float eo, float ee) {
  if (!global) return 0.0f;
  const std::string &rest = al.seqA.empty() ? al.seqB : al.seqA;
  std::string gaps(rest.size(), '.');
  al.alignedA = al.seqA.empty() ? gaps : rest;
  al.alignedB = al.seqA.empty() ? rest : gaps;
  return rest.empty() ? 0.0f : -(eo + static_cast<float>(rest.size() - 1) * ee);
}

}  // namespace

extern "C" {

void algutil_setSeqs(const char *nameA, const char *seqA, const char *nameB, const char *seqB,
                     int isNuc) {
  if (!seqA || !seqB) {
    die("algutil_setSeqs: null sequence");
    return;
  }
  size_t lengthA = std::strlen(seqA), lengthB = std::strlen(seqB);
  if (lengthA > INT_MAX || lengthB > INT_MAX) {
    die("algutil_setSeqs: sequence too long");
    return;
  }
  kelvo::guardedVoid("algutil_setSeqs", [&]() {
    // Copies first, so that a failed copy leaves the previous pair in place.
    std::string a, b;
    a.assign(seqA, lengthA);
    b.assign(seqB, lengthB);
    for (std::string *s : {&a, &b})
      for (char &c : *s)
        c = static_cast<char>(isNuc ? std::tolower(static_cast<unsigned char>(c))
                                    : std::toupper(static_cast<unsigned char>(c)));
    Aligner &al = aligner();
    al.seqA.swap(a);
    al.seqB.swap(b);
    al.isNuc = isNuc;
    al.weightSymb = isNuc ? dnaWeight : proteinWeight;
    al.weightPos = nullptr;
  });
}

void algutil_register_weight_symb(AlgutilWeightSymb weight) {
  if (!weight) {
    die("algutil_register_weight_symb: null weight function");
    return;
  }
  aligner().weightSymb = weight;
}

void algutil_register_weight_pos(AlgutilWeightPos weight) { aligner().weightPos = weight; }

float algutil_run(int algorithm, float gapOpen, float gapExtend, int endWeight, float endGapOpen,
                  float endGapExtend) {
  Aligner *al = nullptr;
  try {
    al = &aligner();
    al->alignedA.clear();
    al->alignedB.clear();
    if (al->isNuc == -1) {
      die("algutil_run: call first algutil_setSeqs with boolean isNuc");
      return 0.0f;
    }
    const bool global = algorithm == 1;
    const float eo = endWeight ? endGapOpen : 0.0f, ee = endWeight ? endGapExtend : 0.0f;
    if (al->seqA.empty() || al->seqB.empty()) return runWithEmpty(*al, global, eo, ee);
    if (!al->weightPos && (al->weightSymb == dnaWeight || al->weightSymb == proteinWeight)) {
      TableWeight weight(*al);
      return global ? runGlobal(*al, weight, gapOpen, gapExtend, eo, ee)
                    : runLocal(*al, weight, gapOpen, gapExtend);
    }
    CallerWeight weight{*al};
    return global ? runGlobal(*al, weight, gapOpen, gapExtend, eo, ee)
                  : runLocal(*al, weight, gapOpen, gapExtend);
  } catch (...) {
    die("algutil_run: out of memory");
    if (al) {
      al->alignedA.clear();
      al->alignedB.clear();
    }
    return 0.0f;
  }
}

void algutil_getAlg(char **alignedA, char **alignedB) {
  Aligner &al = aligner();
  if (alignedA) *alignedA = &al.alignedA[0];
  if (alignedB) *alignedB = &al.alignedB[0];
}

}  // extern "C"
