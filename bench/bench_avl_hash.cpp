// AvlTree against std::set and the hash table against std::unordered_set:
// insert every key, look up every key and as many absent ones, remove every
// key. The library containers hold pointers to caller values and order them
// through a compare function, so the peers get a comparator through a
// function pointer too. bench/run.d/25-avl-hash.sh prints the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <unordered_set>
#include <vector>

#include "kelvoUtils.h"

namespace {

// n distinct even keys in a shuffled order fixed by seed 7; odd values are never stored, so key +
// 1 always misses.
std::vector<int> keys(int n) {
  std::vector<int> k(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) k[static_cast<size_t>(i)] = 2 * i;
  std::shuffle(k.begin(), k.end(), std::mt19937(7));
  return k;
}

// A three-way compare by value giving -1, 0 or 1; (x > y) - (x < y) avoids the overflow that x - y
// could have.
int byInt(const void *a, const void *b) {
  int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  return (x > y) - (x < y);
}
// A no-op given to both create calls; the keys themselves belong to the vector k.
void keep(void *) {}
void refuse(void *, void *) {}
// A multiplicative hash on the key taken as unsigned, then reduced modulo the bucket count. Key 2
// gives 2 * 2654435761 mod 2^32 = 1013904226, and mod 4096 that is bucket 866.
int bucketOf(const void *v, int numTables) {
  return static_cast<int>(static_cast<unsigned>(*static_cast<const int *>(v)) * 2654435761u %
                          static_cast<unsigned>(numTables));
}

// Goes through byInt, so std::set pays the same indirect compare as the library containers.
bool lessThan(const int &a, const int &b) { return byInt(&a, &b) < 0; }

void AvlTreeRun(benchmark::State &state) {
  std::vector<int> k = keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    AvlTree *t = avl_treeCreate(byInt, keep);
    // Inserts pointers to k's own elements, so k must stay unchanged while the tree lives. Lookups
    // and deletes pass pointers to copies and match by value through byInt.
    for (int &key : k) avl_treeInsert(t, &key, refuse);
    int found = 0;
    for (int key : k) {
      int absent = key + 1;
      found += avl_treeFind(t, &key, nullptr) + avl_treeFind(t, &absent, nullptr);
    }
    for (int key : k) avl_treeDelete(t, &key);
    benchmark::DoNotOptimize(found);
    avl_treeDestroy(t);
  }
}

void StdSetRun(benchmark::State &state) {
  std::vector<int> k = keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::set<int, bool (*)(const int &, const int &)> s(lessThan);
    for (int key : k) s.insert(key);
    int found = 0;
    for (int key : k) found += static_cast<int>(s.count(key) + s.count(key + 1));
    for (int key : k) s.erase(key);
    benchmark::DoNotOptimize(found);
  }
}

void HashTableRun(benchmark::State &state) {
  std::vector<int> k = keys(static_cast<int>(state.range(0)));
  // The bucket count comes from range(1). With 1000000 keys, 4096 buckets hold about 244 keys
  // each, while 1000003 buckets hold about one each.
  int buckets = static_cast<int>(state.range(1));
  for (auto _ : state) {
    HashTable *t = hash_tableCreate(buckets, bucketOf, byInt, keep);
    for (int &key : k) hash_tableInsert(t, &key, refuse);
    int found = 0;
    for (int key : k) {
      int absent = key + 1;
      found += hash_tableFind(t, &key, nullptr) + hash_tableFind(t, &absent, nullptr);
    }
    for (int key : k) hash_tableDelete(t, &key);
    benchmark::DoNotOptimize(found);
    hash_tableDestroy(t);
  }
}

void StdUnorderedSetRun(benchmark::State &state) {
  std::vector<int> k = keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Hashes with std::hash rather than bucketOf and byInt.
    std::unordered_set<int> s;
    for (int key : k) s.insert(key);
    int found = 0;
    for (int key : k) found += static_cast<int>(s.count(key) + s.count(key + 1));
    for (int key : k) s.erase(key);
    benchmark::DoNotOptimize(found);
  }
}

}  // namespace

BENCHMARK(AvlTreeRun)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSetRun)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(HashTableRun)
    ->Args({1000, 4096})
    ->Args({100000, 4096})
    ->Args({1000000, 4096})
    ->Args({1000000, 1000003})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StdUnorderedSetRun)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
