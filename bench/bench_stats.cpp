// Statistics and numerics on large data: median and percentiles of 10
// million doubles, Pearson and Spearman correlation of 1 million pairs, SVD
// of a 500 x 500 matrix. With KELVO_BENCH_DATA set to a folder, the data is
// also written there (raw little-endian doubles) so that R can time its own
// functions on exactly the same values (bench/run.d/40-stats.sh).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kelvoUtils.h"
#include "peer_data.h"

namespace {

constexpr int kValues = 10000000;
constexpr int kPairs = 1000000;
constexpr int kSide = 500;

struct Data {
  std::vector<double> values, x, y, matrix;
  Data() {
    int seed = -2024;
    stat_randomGaussInit(0, 1, 0);
    values.resize(kValues);
    // a skewed sample: exponential around a normal core
    for (double &v : values) v = -std::log(1.0 - rcp_ran3(&seed)) * 3.0 + 50.0;
    x.resize(kPairs);
    y.resize(kPairs);
    for (int i = 0; i < kPairs; i++) {
      x[i] = rcp_ran3(&seed) * 10.0;
      y[i] = 0.5 * x[i] + rcp_ran3(&seed) * 4.0;
    }
    matrix.resize(static_cast<size_t>(kSide) * kSide);
    for (double &v : matrix) v = rcp_ran3(&seed) * 2.0 - 1.0;
    kelvo_bench::saveForPeer(
        {{"values.bin", &values}, {"x.bin", &x}, {"y.bin", &y}, {"matrix.bin", &matrix}});
  }
};

const Data &data() {
  static const Data d;
  return d;
}

// The statistics sort in place, so every round works on a fresh copy (R's
// median and quantile copy their input too).
void BM_Median(benchmark::State &state) {
  std::vector<double> work;
  for (auto _ : state) {
    work = data().values;
    benchmark::DoNotOptimize(stat_median(work.data(), kValues));
  }
}
BENCHMARK(BM_Median)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Quartiles(benchmark::State &state) {
  std::vector<double> work;
  double lower, upper;
  for (auto _ : state) {
    work = data().values;
    benchmark::DoNotOptimize(stat_median_quart(work.data(), kValues, &lower, &upper));
  }
}
BENCHMARK(BM_Quartiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// the 99 percentiles in one call, one sort (R: quantile at 1..99%)
void BM_Percentiles(benchmark::State &state) {
  std::vector<double> work, percentages, results(99);
  for (int p = 1; p < 100; p++) percentages.push_back(p);
  for (auto _ : state) {
    work = data().values;
    stat_percentiles(work.data(), kValues, percentages.data(), 99, results.data());
    benchmark::DoNotOptimize(results.data());
  }
}
BENCHMARK(BM_Percentiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// one call of stat_percentile on an array in order: the look that finds it so
void BM_SortedLook(benchmark::State &state) {
  std::vector<double> work = data().values;
  stat_median(work.data(), kValues);
  for (auto _ : state) benchmark::DoNotOptimize(stat_percentile(work.data(), kValues, 37));
}
BENCHMARK(BM_SortedLook)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Pearson(benchmark::State &state) {
  double r, prob, z;
  for (auto _ : state) {
    rcp_pearsn(data().x.data(), data().y.data(), kPairs, &r, &prob, &z);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Pearson)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Spearman(benchmark::State &state) {
  double d, zd, probd, rs, probrs;
  for (auto _ : state) {
    rcp_spear(data().x.data(), data().y.data(), kPairs, &d, &zd, &probd, &rs, &probrs);
    benchmark::DoNotOptimize(rs);
  }
}
BENCHMARK(BM_Spearman)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Svd500(benchmark::State &state) {
  float **a = mv_matrixF(kSide, kSide), **v = mv_matrixF(kSide, kSide);
  float *w = mv_vectorF(kSide);
  for (auto _ : state) {
    for (size_t i = 0; i < data().matrix.size(); i++)
      a[0][i] = static_cast<float>(data().matrix[i]);
    rcp_svdcmp(a, kSide, kSide, w, v);
    benchmark::DoNotOptimize(w[0]);
  }
  mv_freeMatrixF(a);
  mv_freeMatrixF(v);
  mv_freeVectorF(w);
}
BENCHMARK(BM_Svd500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  data();  // generate (and write) the data before any timing
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
