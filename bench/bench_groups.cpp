// Group comparisons, shortest paths and clustering at sizes where their
// bounded or cubic work shows: Kruskal-Wallis over 3 x 100000 values, the
// U p-value of two samples of 2000 (10000 random subsets), Fisher's exact
// test of a table of 18700, Floyd-Warshall on 300 nodes, clustering of 1000
// objects. With KELVO_BENCH_DATA set to a folder the inputs are written there
// (raw little-endian doubles) so that R can time its own functions on the
// same values (bench/run.d/45-groups.sh).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kelvoUtils.h"
#include "peer_data.h"

namespace {

constexpr int kGroup = 100000;
constexpr int kRankGroup = 2000;
constexpr int kNodes = 300;
constexpr int kObjects = 1000;

struct Data {
  std::vector<double> groups, rankGroups, edges, points;
  Data() {
    int seed = -77;
    groups.resize(3 * kGroup);
    for (int i = 0; i < 3 * kGroup; i++)
      groups[i] = std::floor(rcp_ran3(&seed) * 1000) + i / kGroup;
    rankGroups.resize(2 * kRankGroup);
    for (int i = 0; i < 2 * kRankGroup; i++)
      rankGroups[i] = rcp_ran3(&seed) + (i < kRankGroup ? 0 : 0.05);
    edges.assign(static_cast<size_t>(kNodes) * kNodes, -1);
    for (double &e : edges)
      if (rcp_ran3(&seed) < 0.02) e = std::floor(rcp_ran3(&seed) * 100) + 1;
    points.resize(2 * kObjects);
    for (double &p : points) p = rcp_ran3(&seed) * 100;
    kelvo_bench::saveForPeer({{"groups.bin", &groups},
                              {"rankgroups.bin", &rankGroups},
                              {"edges.bin", &edges},
                              {"points.bin", &points}});
  }
};

const Data &data() {
  static const Data d;
  return d;
}

// Registered conditions over consecutive slices of values.
class Conditions {
 public:
  Conditions(const std::vector<double> &values, int groups, int size) {
    conds_ = arrayCreate(groups, StatCondition);
    for (int c = 0; c < groups; c++) arrp(conds_, c, StatCondition)->tag = nullptr;
    stat_setConds(conds_);
    for (int c = 0; c < groups; c++)
      for (int i = 0; i < size; i++)
        arrayPush(arrp(conds_, c, StatCondition)->samples, values[c * size + i], double);
  }
  ~Conditions() {
    stat_setConds(nullptr);
    for (int c = 0; c < arrayMax(conds_); c++)
      arrayDestroy(arrp(conds_, c, StatCondition)->samples);
    arrayDestroy(conds_);
  }
  void reset() { stat_setConds(conds_); }  // drops the cached ranking

 private:
  Array conds_;
};

void BM_Kruskal(benchmark::State &state) {
  Conditions conds(data().groups, 3, kGroup);
  for (auto _ : state) {
    conds.reset();
    benchmark::DoNotOptimize(stat_getH());
  }
}
BENCHMARK(BM_Kruskal)->Unit(benchmark::kMillisecond);

void BM_PvalU(benchmark::State &state) {
  Conditions conds(data().rankGroups, 2, kRankGroup);
  for (auto _ : state) {
    conds.reset();
    benchmark::DoNotOptimize(stat_getPvalU());
  }
}
BENCHMARK(BM_PvalU)->Unit(benchmark::kMillisecond);

void BM_Fisher(benchmark::State &state) {
  double left, right, two;
  for (auto _ : state)
    benchmark::DoNotOptimize(fisher_exact_test(5000, 4000, 4500, 5200, &left, &right, &two));
}
BENCHMARK(BM_Fisher)->Unit(benchmark::kMillisecond);

void BM_Floyd(benchmark::State &state) {
  const std::vector<double> &edges = data().edges;
  for (auto _ : state) {
    gral_spInit(kNodes);
    for (int i = 0; i < kNodes; i++)
      for (int j = 0; j < kNodes; j++)
        if (edges[i * kNodes + j] != -1)
          gral_spSet(i, j, static_cast<float>(edges[i * kNodes + j]));
    gral_matDiagonalSet(0);
    gral_spCompute();
    benchmark::DoNotOptimize(gral_sp(0, kNodes - 1));
    gral_spDeInit();
  }
}
BENCHMARK(BM_Floyd)->Unit(benchmark::kMillisecond);

int countMerge(int, const char *, int, int, const char *) { return 1; }

void BM_Hclust(benchmark::State &state) {
  const std::vector<double> &p = data().points;
  hc_register_returnCluster(countMerge);
  double **d = mv_matrixD(kObjects, kObjects);
  for (auto _ : state) {
    for (int i = 0; i < kObjects; i++)
      for (int j = 0; j < kObjects; j++)
        d[i][j] = std::hypot(p[2 * i] - p[2 * j], p[2 * i + 1] - p[2 * j + 1]);
    hc_run(d, kObjects, HC_UPGMA);
  }
  mv_freeMatrixD(d);
}
BENCHMARK(BM_Hclust)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
