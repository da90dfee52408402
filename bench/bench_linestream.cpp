// Reading a large text file line by line: ls_nextLine against a plain
// getline(3) loop and against `wc -l` on the same file.
//
//   bench_linestream --generate FILE MEGABYTES   writes the input file
//   KELVO_LS_BENCH_FILE=FILE bench_linestream    runs the comparison
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "kelvoUtils.h"

namespace {

// Gives an empty string when the variable is unset; main refuses to run in that case.
const char *inputFile() {
  const char *path = std::getenv("KELVO_LS_BENCH_FILE");
  return path ? path : "";
}

// Lines of 0 to 159 printable characters and tabs, a few ending in CR LF, as
// in reports and tables; deterministic.
int generate(const char *path, long long megabytes) {
  FILE *out = std::fopen(path, "w");
  if (!out) {
    std::perror(path);
    return 1;
  }
  static const char alphabet[] = "ACGTacgt0123456789 .,;:|-_=+\tabcdefghijklmnopqrstuvwxyz";
  // A fixed seed and LCG, so the same size always gives the same file.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  // The target is in binary megabytes. written adds what fwrite reports, so the file ends on a
  // whole line and may pass the target by one line.
  long long target = megabytes * 1024 * 1024, written = 0;
  char line[200];
  while (written < target) {
    // Lines hold 0 to 159 characters; with an optional CR and the LF, a line needs at most 161
    // bytes of the 200-byte buffer.
    int length = static_cast<int>(next() % 160);
    // sizeof - 1 leaves out the terminating NUL, so only the listed characters appear.
    for (int i = 0; i < length; i++) line[i] = alphabet[next() % (sizeof alphabet - 1)];
    // About one line in 50 gets a CR before its LF.
    if (next() % 50 == 0) line[length++] = '\r';
    line[length++] = '\n';
    written += static_cast<long long>(std::fwrite(line, 1, static_cast<size_t>(length), out));
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

struct Tally {
  long long lines = 0;
  // The 64-bit FNV-1a offset basis; the multiplier below is the FNV prime.
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the lines' text
  void add(const char *text, size_t length) {
    lines++;
    for (size_t i = 0; i < length; i++)
      hash = (hash ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
    // A newline is folded in after each line, so the line split matters: "ab","c" and "a","bc"
    // hash differently.
    hash = (hash ^ '\n') * 1099511628211ull;
  }
};

// The plain loop a program would write: getline(3), then strip "\n" or "\r\n".
template <typename Visit>
void eachGetline(Visit visit) {
  FILE *in = std::fopen(inputFile(), "r");
  if (!in) return;
  char *line = nullptr;
  size_t capacity = 0;
  ssize_t n;
  // getline returns the length including the newline; the loop stops at end of file or on error.
  while ((n = getline(&line, &capacity, in)) > 0) {
    if (line[n - 1] == '\n') {
      line[--n] = '\0';
      // A CR is removed only when it stands right before a removed LF; a last line without LF is
      // kept as it is.
      if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
    }
    visit(line, static_cast<size_t>(n));
  }
  std::free(line);
  std::fclose(in);
}

template <typename Visit>
void eachLineStream(Visit visit) {
  LineStream ls = ls_createFromFile(inputFile());
  if (!ls) return;
  char *line;
  while ((line = ls_nextLine(ls)) != nullptr) visit(line);
  ls_destroy(ls);
}

long long wcLines() {
  // Reading from stdin makes wc print the count without a file name, so fscanf reads one number.
  std::string command = std::string("wc -l < '") + inputFile() + "'";
  FILE *wc = popen(command.c_str(), "r");
  if (!wc) return -1;
  long long lines = -1;
  // Returns -1 on any failure, which main's check treats as a mismatch.
  if (std::fscanf(wc, "%lld", &lines) != 1) lines = -1;
  pclose(wc);
  return lines;
}

void BM_LineStream(benchmark::State &state) {
  long long lines = 0;
  for (auto _ : state) {
    // Reset each iteration, so the counter shows the lines of one pass.
    lines = 0;
    eachLineStream([&](char *line) {
      benchmark::DoNotOptimize(line);
      lines++;
    });
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_Getline(benchmark::State &state) {
  long long lines = 0;
  for (auto _ : state) {
    lines = 0;
    eachGetline([&](char *line, size_t) {
      benchmark::DoNotOptimize(line);
      lines++;
    });
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_WcL(benchmark::State &state) {
  long long lines = 0;
  for (auto _ : state) lines = wcLines();
  state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_LineStream)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Getline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// Real time is used because wc works in another process, whose CPU time this process does not see.
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Console output as usual, keeping each benchmark's real time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  // Prints as usual first, then records the adjusted real time of plain iteration runs by function
  // name, skipping errors and aggregates.
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "--generate") == 0)
    return generate(argv[2], std::atoll(argv[3]));
  if (!*inputFile()) {
    std::fprintf(stderr, "set KELVO_LS_BENCH_FILE to the input file (see --generate)\n");
    return 1;
  }

  // Same lines from both readers (this pass also fills the page cache).
  Tally ours, plain;
  // An untimed pass. LineStream lengths come from strlen and getline lengths from its own count;
  // both tallies must match in count and hash, and wc must agree.
  eachLineStream([&](char *line) { ours.add(line, std::strlen(line)); });
  eachGetline([&](char *line, size_t length) { plain.add(line, length); });
  long long wc = wcLines();
  if (ours.lines != plain.lines || ours.hash != plain.hash || wc != plain.lines) {
    std::fprintf(stderr, "readers differ: ls_nextLine %lld lines, getline %lld, wc -l %lld\n",
                 ours.lines, plain.lines, wc);
    return 1;
  }
  std::printf("input: %lld lines, identical through ls_nextLine, getline(3) and wc -l\n",
              plain.lines);
  std::fflush(stdout);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // operator[] yields 0 for a benchmark that did not run or failed, and the check below then skips
  // the ratios.
  double ls = reporter.times["BM_LineStream"];
  double getlineTime = reporter.times["BM_Getline"];
  double wcTime = reporter.times["BM_WcL"];
  if (ls > 0 && getlineTime > 0 && wcTime > 0) {
    std::printf("ratio ls_nextLine / getline(3): %.2f (goal: at most 1.50)\n", ls / getlineTime);
    std::printf("ratio ls_nextLine / wc -l:      %.2f\n", ls / wcTime);
  }
  return 0;
}
