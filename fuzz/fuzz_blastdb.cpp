// Database reader on arbitrary files: the input is cut into index, header
// and sequence file (two length bytes each for the first two), written to a
// temporary folder and read entry by entry, as protein or nucleotide
// database by the first byte.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kelvoUtils.h"
#include "temp_name.h"

namespace {

std::string path;

void removeFolder() {
  for (const char *name : {"/db.pin", "/db.phr", "/db.psq", "/db.nin", "/db.nhr", "/db.nsq"})
    std::remove((path + name).c_str());
  rmdir(path.c_str());
}

std::string folder() {
  if (path.empty()) {
    std::string pattern = tempNameTemplate("kelvo-fuzz-blastdb");
    if (mkdtemp(&pattern[0])) {
      path = pattern;
      std::atexit(removeFolder);
    }
  }
  return path;
}

void write(const std::string &name, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(name.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 5 || size > 65536) return 0;
  log_suppressDefaultMessages(1);
  int isProtein = data[0] & 1;
  size_t indexSize = (size_t{data[1]} << 8) | data[2];
  size_t headerSize = (size_t{data[3]} << 8) | data[4];
  data += 5;
  size -= 5;
  if (indexSize > size) indexSize = size;
  if (headerSize > size - indexSize) headerSize = size - indexSize;
  std::string base = folder() + "/db";
  const char *ext = isProtein ? "p" : "n";
  write(base + "." + ext + "in", data, indexSize);
  write(base + "." + ext + "hr", data + indexSize, headerSize);
  write(base + "." + ext + "sq", data + indexSize + headerSize, size - indexSize - headerSize);
  if (bdb_open(base.c_str(), isProtein) >= 0) {
    char *header, *seq;
    while (bdb_read_next(&header, &seq)) {
    }
  }
  warnReset();
  return 0;
}
