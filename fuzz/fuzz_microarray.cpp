// Runs the microarray file readers over arbitrary text held in memory; the
// first byte picks the reader. Every accessor is then walked over what was
// read, and the counted allocations must balance once the object is gone.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kelvoUtils.h"

namespace {

// The summed length of every string read, so each string is walked in full by strlen; see skips
// null.
size_t touched = 0;
void see(const char *s) {
  if (s) touched += std::strlen(s);
}

// Every value is fetched by row and by its column's header name; the sums run only when their
// column exists.
void walkChip(ChipFile cf) {
  see(cfo_parametersGet(cf));
  for (int c = 0; c < cfo_numColGet(cf); c++) {
    const char *name = cfo_headerGet(cf, c);
    for (int r = 0; r < cfo_numRowGet(cf); r++) see(cfo_valueGet(cf, r, name));
  }
  if (cfo_checkColumn(cf, "Avg Diff")) cfo_sumAvgDiffGet(cf);
  if (cfo_checkColumn(cf, "Signal")) cfo_sumSignalGet(cf);
}

// Every intensity entry is fetched by index; the lookup by coordinates runs only within the
// maximum coordinates reported, while the mask, outlier and modified queries take every entry's
// coordinates.
void walkCell(CellFile cel) {
  int maxX, maxY, x, y, npixels;
  float mean, stdv, value;
  lfo_maxCoordGet(cel, &maxX, &maxY);
  for (int i = 0; i < lfo_numIntensityGet(cel); i++) {
    lfo_intensityGet(cel, i, &x, &y, &mean, &stdv, &npixels);
    if (x <= maxX && y <= maxY) lfo_intensityXYGet(cel, x, y, &mean, &stdv, &npixels);
    lfo_isMasked(cel, x, y);
    lfo_isOutlier(cel, x, y);
    lfo_isModified(cel, x, y, &value);
  }
  for (int i = 0; i < lfo_numHeaderParamGet(cel); i++) {
    char *name, *text;
    lfo_headerParamGet(cel, i, &name, &text);
    see(name);
    see(text);
  }
}

// Items are read in every section; cells are read by row and column name only in sections that
// have rows.
void walkSections(Array sections) {
  for (int i = 0; i < arrayMax(sections); i++) {
    MaSection *section = arru(sections, i, MaSection *);
    see(section->name);
    for (int j = 0; j < arrayMax(section->items); j++) see(arrp(section->items, j, MaItem)->value);
    if (!section->rows) continue;
    for (int r = 0; r < arrayMax(section->rows); r++)
      for (int c = 0; c < arrayMax(section->columnNames); c++)
        see(dfo_sectionColGet(section, r, textItem(section->columnNames, c)));
  }
}

}  // namespace

// Runs once before the first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  log_suppressDefaultMessages(1);  // the warnings are expected here
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  int before = hlr_allocCnt;
  // The text leaves out the selector byte; std::string keeps a zero after its last character, so
  // the buffer given to the stream is terminated.
  std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  LineStream ls = ls_createFromBuffer(&text[0]);
  // The first byte modulo 5 picks the reader, for example byte 7 gives 2, ifo_create.
  switch (data[0] % 5) {
    case 0: {
      ChipFile cf = cfo_create(ls);
      // A creator may return null for unreadable input; then only the stream is destroyed.
      if (cf) walkChip(cf), cfo_destroy(cf);
      break;
    }
    case 1: {
      CellFile cel = lfo_create(ls);
      if (cel) walkCell(cel), lfo_destroy(cel);
      break;
    }
    case 2: {
      CifFile cif = ifo_create(ls);
      if (cif) walkSections(cif->sections), ifo_destroy(cif);
      break;
    }
    case 3: {
      CdfFile cdf = dfo_create(ls);
      if (cdf) walkSections(cdf->sections), dfo_destroy(cdf);
      break;
    }
    default: {
      ExpFile exp = efo_create(ls);
      if (exp) walkSections(exp->sections), efo_destroy(exp);
      break;
    }
  }
  ls_destroy(ls);
  warnReset();
  // Destroying the object and the stream must bring the counted allocations back to their value
  // before the run.
  if (hlr_allocCnt != before) std::abort();
  return 0;
}
