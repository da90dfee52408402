// Benchmark inputs shared with an R peer script: with KELVO_BENCH_DATA set to
// a folder, named vectors are written there as raw little-endian doubles.
#ifndef KELVO_BENCH_PEER_DATA_H
#define KELVO_BENCH_PEER_DATA_H

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kelvo_bench {

inline void saveForPeer(
    std::initializer_list<std::pair<const char *, const std::vector<double> *>> files) {
  const char *dir = std::getenv("KELVO_BENCH_DATA");
  if (!dir) return;
  for (const auto &file : files) {
    std::string path = std::string(dir) + "/" + file.first;
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(file.second->data(), sizeof(double), file.second->size(), f);
      std::fclose(f);
    }
  }
}

}  // namespace kelvo_bench

#endif
