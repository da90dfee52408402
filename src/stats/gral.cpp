// All-pairs shortest paths on one module-owned matrix; -1 is "no connection".
#include "kelvoUtils/gral.h"

#include "kelvoUtils/log.h"
#include "kelvoUtils/mv.h"

namespace {

// Marks an absent edge or an unreachable pair. An edge of length -1 therefore cannot be stored as
// a real length.
constexpr float kNone = -1;

struct Graph {
  float **d = nullptr;
  int n = 0;
};
// The one matrix that every gral_ call reads or writes.
Graph graph;

bool inRange(const char *caller, int i, int j) {
  if (i >= 0 && i < graph.n && j >= 0 && j < graph.n) return true;
  die("%s: index out of range: %d %d", caller, i, j);
  return false;
}

}  // namespace

extern "C" {

// Drops any previous matrix first. If n is negative or allocation fails, the graph stays empty
// with n = 0. Otherwise every pair starts as kNone, including each node to itself.
void gral_spInit(int n) {
  gral_spDeInit();
  if (n < 0) {
    die("gral_spInit: invalid number of nodes: %d", n);
    return;
  }
  graph.d = mv_matrixF(n, n);
  if (!graph.d) return;
  graph.n = n;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) graph.d[i][j] = kNone;
}

void gral_spSet(int i, int j, float length) {
  if (inRange("gral_spSet", i, j)) graph.d[i][j] = length;
}

float gral_sp(int i, int j) { return inRange("gral_sp", i, j) ? graph.d[i][j] : kNone; }

int gral_spNGet(void) { return graph.n; }

void gral_matDiagonalSet(float v) {
  for (int i = 0; i < graph.n; i++) graph.d[i][i] = v;
}

// Copies each one-way edge into the missing reverse direction. Where both directions are already
// set, they keep their own lengths.
void gral_matUndirected(void) {
  float **d = graph.d;
  for (int i = 0; i < graph.n; i++)
    for (int j = 0; j < graph.n; j++)
      if (d[i][j] != kNone && d[j][i] == kNone) d[j][i] = d[i][j];
}

// Floyd-Warshall. k must be the outer loop, because after pass k each d[i][j] is the shortest path
// using only intermediate nodes 0..k. kNone entries are skipped and never summed.
void gral_spCompute(void) {
  float **d = graph.d;
  int n = graph.n;
  for (int k = 0; k < n; k++)
    for (int i = 0; i < n; i++) {
      if (d[i][k] == kNone) continue;
      for (int j = 0; j < n; j++) {
        if (d[k][j] == kNone) continue;
        float via = d[i][k] + d[k][j];
        if (d[i][j] == kNone || d[i][j] > via) d[i][j] = via;
      }
    }
}

// Largest entry above 0 and its indices. If there is none, it returns 0 and leaves *i and *j
// untouched.
float gral_spMaxDistGet(int *i, int *j) {
  float best = 0;
  for (int r = 0; r < graph.n; r++)
    for (int c = 0; c < graph.n; c++)
      if (graph.d[r][c] > best) {
        best = graph.d[r][c];
        if (i) *i = r;
        if (j) *j = c;
      }
  return best;
}

void gral_spDeInit(void) {
  mv_freeMatrixFNull(graph.d);
  graph.n = 0;
}

}  // extern "C"
