// Chip description (CDF) files.
#include "kelvoUtils/cdffile.h"

#include <cstring>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/text.h"
#include "microarray/masection.h"

extern "C" {

// Delegates the reading to the shared microarray section reader, with the CDF layout and this
// function's name for its messages.
CdfFile dfo_create(LineStream ls) {
  return kelvo::ma::createFile<CdfFile>(ls, kelvo::ma::Layout::kCdf, "dfo_create");
}

// Frees the sections first, then the object itself. The handle and any section or string taken
// from it must not be used afterwards.
void dfo_destroy_func(CdfFile cdf) {
  if (!cdf) {
    die("ifo_destroy_func: no cdffile object");
    return;
  }
  kelvo::ma::destroySections(cdf->sections);
  hlr_free(cdf);
}

int dfo_numSectGet(CdfFile cdf) {
  if (!cdf) {
    die("dfo_numSectGet: no cdffile object");
    return 0;
  }
  return arrayMax(cdf->sections);
}

// index must lie in 0..dfo_numSectGet()-1. The result is an element of cdf->sections, so it lives
// only as long as cdf.
CdfSection dfo_sectionGetByIndex(CdfFile cdf, int index) {
  if (!cdf) {
    die("dfoSectionGetByIndex: no cdffile object");
    return nullptr;
  }
  if (index < 0 || index >= arrayMax(cdf->sections)) {
    die("dfoSectionGetByIndex: not this many sections");
    return nullptr;
  }
  return arru(cdf->sections, index, MaSection *);
}

char *dfo_sectionNameGet(CdfSection section) {
  if (!section) {
    die("dfo_sectionNameGet: no such section");
    return nullptr;
  }
  return section->name;
}

// A null item is treated like an unknown one: it gives a warning and nullptr, not die.
char *dfo_sectionValueGet(CdfSection section, const char *item) {
  if (!section) {
    die("dfo_sectionValueGet: no such section");
    return nullptr;
  }
  MaItem *entry = item ? kelvo::ma::findItem(section->items, item) : nullptr;
  if (!entry) {
    warn("dfo_valueGet: item %s not found", s0f(item));
    return nullptr;
  }
  return entry->value;
}

// The column is looked up by name in the section's column names before the row is checked. A row
// with fewer fields than the column's index gives nullptr without a message.
char *dfo_sectionColGet(CdfSection section, int row, const char *column) {
  if (!section) {
    die("dfo_sectionColGet: no such section");
    return nullptr;
  }
  int index = -1;
  if (section->columnNames && column) index = textFind(section->columnNames, column);
  if (index < 0) {
    die("Column %s not found", s0f(column));
    return nullptr;
  }
  if (row < 0 || row >= arrayMax(section->rows)) {
    die("dfo_colGet: not so many rows");
    return nullptr;
  }
  Texta fields = arru(section->rows, row, Texta);
  return index < arrayMax(fields) ? textItem(fields, index) : nullptr;
}

}  // extern "C"
