// Frequency-statistics and FASTA readers on arbitrary files; the entries
// read are then searched for CpG islands, which are rated.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kelvoUtils.h"
#include "temp_name.h"

namespace {

// Path of the one temporary file, created on the first call and reused for every input.
std::string path;

void removeFile() { std::remove(path.c_str()); }

// Creates the file on the first call, closes its descriptor and registers its removal at exit;
// each call then rewrites the whole file with the input. Returns null if the file cannot be
// created or opened.
const char *fileWith(const uint8_t *data, size_t size) {
  if (path.empty()) {
    std::string pattern = tempNameTemplate("kelvo-fuzz-promoter");
    int fd = mkstemp(&pattern[0]);
    if (fd < 0) return nullptr;
    close(fd);
    path = pattern;
    std::atexit(removeFile);
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return nullptr;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Inputs over 64 KiB are skipped.
  if (size > 65536) return 0;
  log_suppressDefaultMessages(1);
  const char *name = fileWith(data, size);
  if (!name) return 0;
  // Both readers read the same file; stat may be null, and then the index score is skipped.
  PromFreqStat stat = prom_freqStatFromFile(name);
  Array entries = arrayCreate(4, PromFastaEntry);
  prom_fastaFromFile(name, 0, entries);
  for (int i = 0; i < entries->count; i++) {
    PromFastaEntry *e = arrp(entries, i, PromFastaEntry);
    const char *seq = stringText(e->sequence);
    Texta islands = textCreate(4);
    // Both island searches append to the same list, which is then rated as a whole.
    prom_CpGIslands(seq, e->length, islands);
    prom_CpGIslands2(seq, e->length, islands);
    // The last argument alternates between 0 and 1 from one entry to the next.
    prom_rateCpGIslands(seq, islands, i % 2);
    // Half the length, rounded down, is passed; length 9 gives 4.
    prom_CpGScore(e, e->length / 2);
    if (stat) prom_indexScore(seq, e->length, stat);
    textDestroy(islands);
  }
  // The entries are cleared before the array holding them is destroyed.
  prom_clearFastaEntries(entries);
  arrayDestroy(entries);
  prom_destroyFreqStat(stat);
  warnReset();
  return 0;
}
