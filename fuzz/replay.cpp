// Replays fuzz inputs without libFuzzer, so that any compiler builds the
// fuzz targets as plain programs: the sanitizer build runs each target's
// seeds and every input that once crashed it as ordinary tests. The empty
// input goes first (as under libFuzzer), then every file named on the
// command line or found in a folder named there, in name order.
//
// Usage: replay_<target> <file or folder>...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace fs = std::filesystem;

namespace {

// Files of a folder in name order, without hidden ones (.gitkeep).
bool collect(const fs::path &path, std::vector<fs::path> &files) {
  std::error_code error;
  if (fs::is_regular_file(path, error)) {
    files.push_back(path);
    return true;
  }
  if (!fs::is_directory(path, error)) return false;
  std::vector<fs::path> found;
  for (const fs::directory_entry &entry : fs::directory_iterator(path, error))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
      found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return !error;
}

// Like libFuzzer: an exact-size heap copy (never null, even when empty), so
// that a read past the end is caught by the sanitizer.
int replay(const std::vector<char> &bytes) {
  std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
  if (!bytes.empty()) std::memcpy(input.get(), bytes.data(), bytes.size());
  return LLVMFuzzerTestOneInput(input.get(), bytes.size());
}

}  // namespace

int main(int argc, char **argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; i++) {
    if (!collect(argv[i], files)) {
      std::fprintf(stderr, "replay: cannot read %s\n", argv[i]);
      return 2;
    }
  }
  replay({});
  for (const fs::path &file : files) {
    std::fprintf(stderr, "replay: %s\n", file.c_str());
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
      std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
      return 2;
    }
    replay(bytes);
  }
  std::fprintf(stderr, "replay: %zu inputs and the empty one ran\n", files.size());
  return 0;
}
