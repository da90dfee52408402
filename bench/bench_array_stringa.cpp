// Array and Stringa against their standard-library peers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kelvoUtils.h"

namespace {

// The element count of each append round, and the text size of the string rounds: 100 << 20 is
// 104857600 bytes.
constexpr int kAppendCount = 10000000;
constexpr size_t kTextBytes = 100u << 20;
const char kWord[] = "kelvo";

void ArrayAppend(benchmark::State &state) {
  for (auto _ : state) {
    // Starts with room for one int, so every growth step is inside the timing.
    Array a = arrayCreate(1, int);
    // Writes i to the slot at index count, right after the last element.
    for (int i = 0; i < kAppendCount; i++) *static_cast<int *>(uArray(a, a->count)) = i;
    benchmark::DoNotOptimize(a->data);
    arrayDestroy(a);
  }
}

void VectorAppend(benchmark::State &state) {
  for (auto _ : state) {
    std::vector<int> v;
    for (int i = 0; i < kAppendCount; i++) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
  }
}

void StringaAppendf(benchmark::State &state) {
  for (auto _ : state) {
    Stringa s = stringCreate(1);
    // Stops at the first piece that reaches kTextBytes, so the text can pass the bound by one
    // piece. For example, i = 123 appends "kelvo-123", which is 9 bytes.
    for (int i = 0; static_cast<size_t>(stringLen(s)) < kTextBytes; i++)
      stringAppendf(s, "%s-%d", kWord, i);
    benchmark::DoNotOptimize(s->data);
    stringDestroy(s);
  }
}

void StdStringSnprintf(benchmark::State &state) {
  for (auto _ : state) {
    std::string s;
    char piece[64];
    for (int i = 0; s.size() < kTextBytes; i++) {
      // Formats into a fixed buffer and appends exactly snprintf's count, the same text
      // stringAppendf adds.
      int n = std::snprintf(piece, sizeof piece, "%s-%d", kWord, i);
      s.append(piece, static_cast<size_t>(n));
    }
    benchmark::DoNotOptimize(s.data());
  }
}

// Returns n distinct even keys 0, 2, ..., 2n-2, so key + 1 is never stored; n = 3 gives 0, 2, 4.
// The shuffle uses the fixed seed 7, so every run sees the same order.
std::vector<int> keys(int n, bool ascending) {
  std::vector<int> k(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) k[static_cast<size_t>(i)] = 2 * i;
  if (!ascending) std::shuffle(k.begin(), k.end(), std::mt19937(7));
  return k;
}

// range(0): element count; range(1): 1 for ascending keys, 0 for random order
void ArrayFindInsert(benchmark::State &state) {
  // The keys are made outside the timed loop, so only insertion into a fresh container is timed.
  std::vector<int> k = keys(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    Array a = arrayCreate(1, int);
    for (int key : k) arrayFindInsert(a, &key, nullptr, arrayIntcmp);
    benchmark::DoNotOptimize(a->data);
    arrayDestroy(a);
  }
}

void SetInsert(benchmark::State &state) {
  std::vector<int> k = keys(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    std::set<int> s;
    for (int key : k) s.insert(key);
    benchmark::DoNotOptimize(s.size());
  }
}

// Looks up every stored key and as many absent ones.
void ArrayFind(benchmark::State &state) {
  std::vector<int> k = keys(static_cast<int>(state.range(0)), false);
  // Filled once before timing, so only the lookups are timed.
  Array a = arrayCreate(1, int);
  for (int key : k) arrayFindInsert(a, &key, nullptr, arrayIntcmp);
  for (auto _ : state) {
    int found = 0;
    for (int key : k) {
      // Always odd, so it is never among the stored even keys.
      int absent = key + 1;
      found +=
          arrayFind(a, &key, nullptr, arrayIntcmp) + arrayFind(a, &absent, nullptr, arrayIntcmp);
    }
    benchmark::DoNotOptimize(found);
  }
  arrayDestroy(a);
}

void SetFind(benchmark::State &state) {
  std::vector<int> k = keys(static_cast<int>(state.range(0)), false);
  std::set<int> s(k.begin(), k.end());
  for (auto _ : state) {
    int found = 0;
    // Each count is 0 or 1 and only the stored key hits, so found ends at the element count.
    for (int key : k) found += static_cast<int>(s.count(key) + s.count(key + 1));
    benchmark::DoNotOptimize(found);
  }
}

}  // namespace

BENCHMARK(ArrayAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(StringaAppendf)->Unit(benchmark::kMillisecond);
BENCHMARK(StdStringSnprintf)->Unit(benchmark::kMillisecond);
// One million ascending keys against three random-order sizes; SetInsert takes the same arguments
// so the pairs compare directly.
BENCHMARK(ArrayFindInsert)
    ->Args({1000000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SetInsert)
    ->Args({1000000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ArrayFind)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SetFind)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
