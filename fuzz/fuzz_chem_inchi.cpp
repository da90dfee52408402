// InChI strings: split, counter-ion correction (odd sizes) and rebuilding
// with every set of layer flags from the first byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kelvoUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  int flags = data[0];
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  text = text.c_str();
  int before = hlr_allocCnt, arrays = arrayNumber();
  ChemInchiSplit split = chem_inchi_split("fuzz", text.c_str());
  if (!split) __builtin_trap();
  if (size & 1) chem_inchi_correctBigCounterIons(split);
  const char *rebuilt = chem_inchi_calcInchi(split, flags, data[0] % 3);
  if (!rebuilt || std::strncmp(rebuilt, "InChI=1/", 8) != 0) __builtin_trap();
  if (std::strlen(rebuilt) > text.size() + 8 + 2 * static_cast<size_t>(split->layers->count))
    __builtin_trap();
  chem_inchi_destroy(split);
  if (hlr_allocCnt != before || arrayNumber() != arrays) __builtin_trap();
  return 0;
}
