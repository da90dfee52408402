// SD-file records: the block reader over arbitrary text, then every reader
// of a record and of its data items.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kelvoUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  // Assigning c_str() cuts the text at its first zero byte, so every reader below sees the same
  // string.
  text = text.c_str();
  std::string buffer = text;
  // The stream reads from a separate copy, so text stays unchanged for the normalizer calls at the
  // end.
  LineStream ls = ls_createFromBuffer(&buffer[0]);
  chem_sd_blockInit(ls);
  for (char *record = chem_sd_block(); record; record = chem_sd_block()) {
    // The record readers below work on a copy of the current record.
    std::string r = record;
    chem_sd_getField(r.c_str(), "ID");
    Texta mol = chem_sd_getMol(r.c_str());
    int atoms = 0, bonds = 0;
    chem_sd_getNumAtomBond(mol, &atoms, &bonds);
    int before = mol->count;
    chem_sd_stripH(mol);
    // Stripping hydrogens may only keep or drop lines of the molecule, never add them.
    if (mol->count > before) __builtin_trap();
    char *molfile = nullptr;
    std::string items = chem_sd_extractMolfile(r.c_str(), &molfile);
    std::string itemBuffer = items;
    // The data items after the molfile get their own stream over their own copy.
    LineStream tags = ls_createFromBuffer(&itemBuffer[0]);
    chem_sd_tagBlockInit(tags);
    for (char *block = chem_sd_tagBlock(); block; block = chem_sd_tagBlock()) {
      char *value = nullptr;
      chem_sd_extractTag(block, &value);
    }
    ls_destroy(tags);
    // Passing null after the stream is destroyed leaves the tag reader without a stream.
    chem_sd_tagBlockInit(nullptr);
  }
  ls_destroy(ls);
  chem_sd_blockInit(nullptr);
  chem_zxnoNormalize(text.c_str(), nullptr);
  // The normalizer runs once without and once with the count; when it gives a result, the count
  // must lie in 0 to text.size().
  int used = 0;
  if (chem_zxnoNormalize(text.c_str(), &used) &&
      (used < 0 || static_cast<size_t>(used) > text.size()))
    __builtin_trap();
  return 0;
}
