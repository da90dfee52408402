// Pairwise alignment speed: global and local runs over sets of protein and
// DNA pairs. bench/run.d/60-algutil.sh times EMBOSS needle and water on the
// same pairs and prints the ratios.
//
//   bench_algutil --write DIR    writes the pairs as DIR/<set>/NNN.{a,b}.fa
//   bench_algutil --scores DIR   prints "set<TAB>index<TAB>program<TAB>score"
//   bench_algutil [benchmark flags]   aligns the pairs of $KELVO_ALIGN_DIR
//                                     (or the same pairs made in memory)
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvoUtils.h"

namespace {

// One pair set: name is both the directory and the benchmark prefix, isNuc picks the alphabet,
// count pairs are made or read, lengths fall in minLength..maxLength inclusive, and substitution
// and indel are per-residue probabilities used by makePairs.
struct PairSet {
  const char *name;
  int isNuc, count, minLength, maxLength;
  double substitution, indel;
  std::vector<std::pair<std::string, std::string>> pairs;
};

// The parameters EMBOSS gets as well (see the run script).
const float kOpen = 10.0f, kExtend = 0.5f, kEndOpen = 10.0f, kEndExtend = 0.5f;

// A 64-bit linear congruential generator; next returns bits 33 to 63 of the new state, so every
// value is below 2^31.
struct Lcg {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
  // The result is in 0..n-1 by modulo, so n must be positive.
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  // A 31-bit value divided by 2^31, so the result lies in [0, 1).
  double unit() { return next() / 2147483648.0; }
};

// A random sequence and a relative with substitutions and short indels.
void makePairs(PairSet &set) {
  const char *alphabet = set.isNuc ? "acgt" : "ACDEFGHIKLMNPQRSTVWY";
  const int letters = static_cast<int>(std::strlen(alphabet));
  // The seeds are fixed per kind, so every run and every --write produces the same pairs.
  Lcg rng{set.isNuc ? 2000u : 300u};
  set.pairs.clear();
  for (int k = 0; k < set.count; k++) {
    // below gets the size of the span. Protein gives 300 plus 0..200, so 300..500. DNA has equal
    // bounds and below(1) is 0, so its length is always 2000.
    int length = set.minLength + rng.below(set.maxLength - set.minLength + 1);
    std::string a, b;
    for (int i = 0; i < length; i++) a += alphabet[rng.below(letters)];
    for (char c : a) {
      // One draw decides each residue of a. For protein (0.35, 0.02), r < 0.35 substitutes, 0.35
      // to 0.37 deletes, 0.37 to 0.39 keeps the residue and inserts 1 to 4 random letters, and the
      // rest is copied.
      double r = rng.unit();
      if (r < set.substitution) {
        // The drawn letter may equal the old one, so the real change rate is somewhat below
        // substitution.
        b += alphabet[rng.below(letters)];
      } else if (r < set.substitution + set.indel) {
        // drop this residue
      } else if (r < set.substitution + 2 * set.indel) {
        b += c;
        for (int n = 1 + rng.below(4); n > 0; n--) b += alphabet[rng.below(letters)];
      } else {
        b += c;
      }
    }
    set.pairs.emplace_back(a, b);
  }
}

// A function-local static shared by loading, writing, scoring and the benchmarks. Its pairs are
// filled in place, so alignSet only sees pairs after loadSets or makePairs has run.
std::vector<PairSet> &sets() {
  static std::vector<PairSet> all = {
      {"protein", 0, 200, 300, 500, 0.35, 0.02, {}},
      {"dna", 1, 50, 2000, 2000, 0.10, 0.01, {}},
  };
  return all;
}

// Joins every line not starting with '>' into one sequence and skips empty lines. An unreadable
// file yields an empty string.
std::string readSequence(const std::string &path) {
  std::ifstream in(path);
  std::string line, seq;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '>') seq += line;
  return seq;
}

std::string fileName(const std::string &dir, const PairSet &set, int k, const char *side) {
  char name[64];
  // Set "protein", k 7 and side "a" give "/protein/007.a.fa", which is then appended to dir.
  std::snprintf(name, sizeof name, "/%s/%03d.%s.fa", set.name, k, side);
  return dir + name;
}

void loadSets() {
  const char *dir = std::getenv("KELVO_ALIGN_DIR");
  for (PairSet &set : sets()) {
    if (!dir) {
      makePairs(set);
      continue;
    }
    set.pairs.clear();
    // Reads exactly count pairs per set from the fixed names, whatever else the directory holds.
    for (int k = 0; k < set.count; k++)
      set.pairs.emplace_back(readSequence(fileName(dir, set, k, "a")),
                             readSequence(fileName(dir, set, k, "b")));
  }
}

// Loads the pair as sequences "a" and "b" and runs the given algorithm with the file's gap
// parameters; main and printScores label 1 needle and 2 water.
float align(const PairSet &set, size_t k, int algorithm) {
  algutil_setSeqs("a", set.pairs[k].first.c_str(), "b", set.pairs[k].second.c_str(), set.isNuc);
  return algutil_run(algorithm, kOpen, kExtend, 1, kEndOpen, kEndExtend);
}

void alignSet(benchmark::State &state, int setIndex, int algorithm) {
  const PairSet &set = sets()[static_cast<size_t>(setIndex)];
  for (auto _ : state)
    for (size_t k = 0; k < set.pairs.size(); k++)
      benchmark::DoNotOptimize(align(set, k, algorithm));
  // One item per aligned pair, so items per second is alignments per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(set.pairs.size()));
}

int writePairs(const std::string &dir) {
  for (PairSet &set : sets()) {
    makePairs(set);
    // The result of mkdir is not checked, so an existing directory is simply reused.
    mkdir((dir + "/" + set.name).c_str(), 0755);
    for (int k = 0; k < set.count; k++) {
      std::ofstream a(fileName(dir, set, k, "a")), b(fileName(dir, set, k, "b"));
      a << ">a" << k << "\n" << su_seqBufferFasta(nullptr, set.pairs[k].first.c_str());
      b << ">b" << k << "\n" << su_seqBufferFasta(nullptr, set.pairs[k].second.c_str());
      // Checked after both writes, so a failed open or write makes the tool return 1.
      if (!a || !b) return 1;
    }
  }
  return 0;
}

int printScores() {
  loadSets();
  for (const PairSet &set : sets())
    for (size_t k = 0; k < set.pairs.size(); k++) {
      std::printf("%s\t%03zu\tneedle\t%.1f\n", set.name, k, align(set, k, 1));
      std::printf("%s\t%03zu\twater\t%.1f\n", set.name, k, align(set, k, 2));
    }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return writePairs(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--scores") == 0) {
    // Must be set before printScores, so that its loadSets reads this directory instead of
    // generating pairs.
    setenv("KELVO_ALIGN_DIR", argv[2], 1);
    return printScores();
  }
  // The pairs must be in place before any benchmark runs, since alignSet reads them through
  // sets().
  loadSets();
  for (int s = 0; s < static_cast<int>(sets().size()); s++)
    for (int algorithm : {1, 2}) {
      std::string name = std::string(sets()[static_cast<size_t>(s)].name) +
                         (algorithm == 1 ? "/needle" : "/water");
      // One benchmark per set and algorithm, such as "protein/needle", each run for at least 2
      // seconds.
      benchmark::RegisterBenchmark(name.c_str(), alignSet, s, algorithm)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
    }
  // Called after registration, so command-line filters apply to these names.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
