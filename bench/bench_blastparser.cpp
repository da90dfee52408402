// The BLAST report parser with every callback registered against a plain
// getline(3) loop over the same file. The report is named by the environment
// variable KELVO_BLAST_REPORT (bench/run.d makes it); the ratio of the best
// times is printed after the benchmarks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kelvoUtils.h"

namespace {

// Gives an empty path when the variable is unset, so both benchmarks fail to open and skip with an
// error.
const char *reportPath() {
  const char *path = std::getenv("KELVO_BLAST_REPORT");
  return path ? path : "";
}

// The best wall-clock seconds of any iteration per side; 0 means no iteration has finished yet.
double bestParse = 0, bestScan = 0;

void keepBest(double *best, double seconds) {
  // The first time always replaces the 0 start value.
  if (*best == 0 || seconds < *best) *best = seconds;
}

// Counts callbacks during one parse and is reset at the start of each iteration.
long events = 0;
int count() {
  events++;
  return 1;
}
int see(const char *s) {
  // Counts only nonempty strings, so every callback must read the text it was given.
  events += s[0] != '\0';
  return 1;
}
int onProgName(const char *name) { return see(name); }
int onDatabase(const char *name, int, int) { return see(name); }
int onQuery(const char *name, int) { return see(name); }
int onSummary(const char *id, const char *, float, double) { return see(id); }
int onSubjectStart(const char *id, int, const char *) { return see(id); }
int onHSPStart(float, double, int) { return count(); }
int onIdFrame(int, int, int, int, int, int) { return count(); }
int onHSPEnd(int, int, int, int) { return count(); }
int onHSPSeq(const char *query, const char *, const char *) { return see(query); }

void BM_BlastParser(benchmark::State &state) {
  // Registration happens once, before the timed loop; every iteration reuses these callbacks.
  bp_init();
  bp_register_begin(count);
  bp_register_progName(onProgName);
  bp_register_database(onDatabase);
  bp_register_query(onQuery);
  bp_register_summary(onSummary);
  bp_register_subjectStart(onSubjectStart);
  bp_register_HSPStart(onHSPStart);
  bp_register_idFrame(onIdFrame);
  bp_register_HSPEnd(onHSPEnd);
  bp_register_HSPSeq(onHSPSeq);
  bp_register_subjectEnd(count);
  bp_register_end(count);
  for (auto _ : state) {
    // A clock of its own beside the framework's, timing open, parse and close for the ratio that
    // main prints.
    auto start = std::chrono::steady_clock::now();
    events = 0;
    LineStream ls = ls_createFromFile(reportPath());
    if (ls == nullptr) {
      state.SkipWithError("cannot open the report");
      break;
    }
    bp_run(ls);
    ls_destroy(ls);
    benchmark::DoNotOptimize(events);
    keepBest(&bestParse,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // Reports the event count of the last iteration.
  state.counters["events"] = static_cast<double>(events);
}

void BM_GetlineScan(benchmark::State &state) {
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    FILE *fp = std::fopen(reportPath(), "r");
    if (fp == nullptr) {
      state.SkipWithError("cannot open the report");
      break;
    }
    char *line = nullptr;
    size_t capacity = 0;
    long lines = 0;
    while (getline(&line, &capacity, fp) > 0) lines++;
    std::free(line);
    std::fclose(fp);
    benchmark::DoNotOptimize(lines);
    keepBest(&bestScan,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// Three fixed iterations each, so the best of three feeds the ratio.
BENCHMARK(BM_GetlineScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BlastParser)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The ratio is printed only when both sides ran at least once.
  if (bestScan > 0 && bestParse > 0)
    std::printf("BLAST parser / getline scan: %.2f (goal: at most 3)\n", bestParse / bestScan);
  return 0;
}
