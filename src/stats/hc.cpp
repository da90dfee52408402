// Agglomerative hierarchical clustering with Lance-Williams distance updates.
#include "kelvoUtils/hc.h"

#include <cfloat>
#include <new>
#include <string>
#include <vector>

#include "kelvoUtils/log.h"

namespace {

// Called once per merge. If it is unset, clustering still runs but reports nothing.
HcReturnClusterFunc returnCluster = nullptr;

// New distance of the cluster i + j to k from the distances before the merge
// and the sizes of the two parts and of k.
double linkage(int method, double dik, double djk, double dij, double ni, double nj, double nk) {
  switch (method) {
    case HC_SINGLE:
      return dik < djk ? dik : djk;
    case HC_COMPLETE:
      return dik > djk ? dik : djk;
    case HC_WPGMA:
      return (dik + djk) / 2;
    case HC_UPGMA:
      return (ni * dik + nj * djk) / (ni + nj);
    case HC_MEDIAN:
      return (dik + djk) / 2 - dij / 4;
    case HC_CENTROID:
      return (ni * dik + nj * djk) / (ni + nj) - ni * nj * dij / ((ni + nj) * (ni + nj));
    default:  // HC_WARD
      return ((ni + nk) * dik + (nj + nk) * djk - nk * dij) / (ni + nj + nk);
  }
}

void cluster(double **d, int n, int method) {
  // Only the upper triangle d[a][b] with a < b is read or written. dist maps either order onto it.
  auto dist = [d](int a, int b) -> double & { return a < b ? d[a][b] : d[b][a]; };
  std::vector<char> merged(static_cast<size_t>(n), 0);
  // the step that formed the cluster an active index stands for (-1: single)
  std::vector<int> formedBy(static_cast<size_t>(n), -1);
  std::vector<int> size(static_cast<size_t>(n), 1);
  std::vector<std::string> membership;
  membership.reserve(n > 1 ? static_cast<size_t>(n) - 1 : 0);
  for (int step = 0; step + 1 < n; step++) {
    int bi = -1, bj = -1;
    double best = DBL_MAX;
    for (int i = 0; i < n; i++) {
      if (merged[i]) continue;
      for (int j = i + 1; j < n; j++)
        if (!merged[j] && d[i][j] < best) best = d[i][j], bi = i, bj = j;
    }
    // All remaining pairs are at DBL_MAX, so clustering stops early.
    if (bi < 0) return;  // nothing left below DBL_MAX

    // One character per object: '1' for the first part, '2' for the second, '0' for the rest. For
    // example, with n = 4, merging object 0 with the cluster formed at step 0 from objects 2 and 3
    // gives "1022".
    std::string members(static_cast<size_t>(n), '0');
    auto mark = [&](int index, char part) {
      int from = formedBy[index];
      if (from < 0) {
        members[index] = part;
      } else {
        const std::string &earlier = membership[from];
        for (int o = 0; o < n; o++)
          if (earlier[o] != '0') members[o] = part;
      }
    };
    mark(bi, '1');
    mark(bj, '2');
    membership.push_back(members);
    // The callback gets the step, the membership string and the steps that formed each part (-1
    // for a single object). A false return ends clustering.
    if (returnCluster && !returnCluster(step, membership.back().c_str(), formedBy[bi], formedBy[bj],
                                        membership.back().c_str()))
      return;

    // Read before the merge updates size and distances. The update for every k needs the old
    // values.
    double dij = d[bi][bj], ni = size[bi], nj = size[bj];
    if (method >= HC_SINGLE && method <= HC_WARD)
      for (int k = 0; k < n; k++) {
        if (merged[k] || k == bi || k == bj) continue;
        dist(bi, k) = linkage(method, dist(bi, k), dist(bj, k), dij, ni, nj, size[k]);
      }
    // The merged cluster lives on at index bi. Index bj is retired and skipped from now on.
    merged[bj] = 1;
    formedBy[bi] = step;
    size[bi] += size[bj];
  }
}

}  // namespace

extern "C" {

void hc_register_returnCluster(HcReturnClusterFunc f) { returnCluster = f; }

void hc_run(double **d, int n, int method) {
  if (!d || n < 0) {
    die("hc_run: invalid input");
    return;
  }
  // Only rows 0..n-2 are checked, because only the upper triangle is read and the last row has no
  // entries there.
  for (int i = 0; i + 1 < n; i++)
    if (!d[i]) {
      die("hc_run: invalid input");
      return;
    }
  if (!returnCluster) die("hc_run: returnCluster function not registered");
  if (method < HC_SINGLE || method > HC_WARD)
    warn("hc_run: unknown method %d: distances are not updated", method);
  try {
    cluster(d, n, method);
  } catch (const std::bad_alloc &) {
    die("hc_run: out of memory for %d objects", n);
  }
}

}  // extern "C"
