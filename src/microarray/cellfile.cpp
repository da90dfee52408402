// Cell files: [CEL] and [HEADER] items and the per-cell tables.
#include "kelvoUtils/cellfile.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "microarray/masection.h"

namespace {

// The per-cell tables a cell file may hold. Each maps through tableArray to one array of the
// CellFile.
enum class Table { kIntensity, kMasks, kOutliers, kModified };

const char *tableName(Table table) {
  switch (table) {
    case Table::kIntensity:
      return "INTENSITY";
    case Table::kMasks:
      return "MASKS";
    case Table::kOutliers:
      return "OUTLIERS";
    case Table::kModified:
      return "MODIFIED";
  }
  return "";
}

bool tableByName(const char *name, size_t length, Table *table) {
  for (Table t : {Table::kIntensity, Table::kMasks, Table::kOutliers, Table::kModified}) {
    if (std::strlen(tableName(t)) == length && std::strncmp(name, tableName(t), length) == 0) {
      *table = t;
      return true;
    }
  }
  return false;
}

// name points into the line and is not terminated at length, so the length must match before
// strncmp; "CELX" or "CE" is not taken as "CEL".
bool sectionIs(const char *name, size_t length, const char *wanted) {
  return std::strlen(wanted) == length && std::strncmp(name, wanted, length) == 0;
}

// name=value lines up to an empty line or the end of the stream.
bool readItems(LineStream ls, Array items) {
  char *line;
  while ((line = ls_nextLine(ls)) != nullptr && *line) {
    const char *equals = std::strchr(line, '=');
    if (!equals) {
      warn("lfo_create: = expected between name and value in %s", line);
      return false;
    }
    kelvo::ma::addItem(items, line, equals);
  }
  return true;
}

// One record line of a table; false after a message when it does not hold
// the table's values.
bool readRecord(CellFile cel, Table table, const char *line) {
  // sscanf only needs the leading fields, so text after them is accepted. Only intensity records
  // raise maxX and maxY; masks, outliers and modified cells leave them alone.
  int x, y, npixels;
  float a, b;
  switch (table) {
    case Table::kIntensity:
      if (std::sscanf(line, "%d %d %f %f %d", &x, &y, &a, &b, &npixels) < 5) break;
      arrayPush(cel->intensities, (CellIntensity{x, y, a, b, npixels}), CellIntensity);
      if (x > cel->maxX) cel->maxX = x;
      if (y > cel->maxY) cel->maxY = y;
      return true;
    case Table::kMasks:
    case Table::kOutliers:
      if (std::sscanf(line, "%d %d", &x, &y) < 2) break;
      arrayPush(table == Table::kMasks ? cel->masks : cel->outliers, (CellPosition{x, y}),
                CellPosition);
      return true;
    case Table::kModified:
      if (std::sscanf(line, "%d %d %f", &x, &y, &a) < 3) break;
      arrayPush(cel->modified, (CellModified{x, y, a}), CellModified);
      return true;
  }
  // Reached through break when a case's sscanf found too few fields.
  die("lfo_create: Format error in %s section, line %s", tableName(table), line);
  return false;
}

Array tableArray(CellFile cel, Table table) {
  switch (table) {
    case Table::kIntensity:
      return cel->intensities;
    case Table::kMasks:
      return cel->masks;
    case Table::kOutliers:
      return cel->outliers;
    case Table::kModified:
      return cel->modified;
  }
  return nullptr;
}

// "NumberCells=N", a column header, then records up to an empty line or the
// end; the number of records read must be N.
bool readTable(LineStream ls, CellFile cel, Table table) {
  // Counts only the records added by this section, so a repeated section appends to the same array
  // and is checked against its own NumberCells. For example, NumberCells=3 followed by two records
  // and an empty line fails.
  int announced = -1;
  const char *line = ls_nextLine(ls);
  bool counted = line && std::sscanf(line, "NumberCells=%d", &announced) == 1;
  Array records = tableArray(cel, table);
  int before = arrayMax(records);
  // Without a count line, no records are read and the check below fails.
  if (counted && ls_nextLine(ls)) {  // the column header
    char *record;
    while ((record = ls_nextLine(ls)) != nullptr && *record) {
      if (!readRecord(cel, table, record)) return false;
    }
  }
  if (!counted || arrayMax(records) - before != announced) {
    warn("lfo_create: Error in %s section of cell file", tableName(table));
    return false;
  }
  return true;
}

// Linear scan over all positions, so each lookup costs the length of the table.
bool findCell(Array cells, int x, int y) {
  for (int i = 0; i < arrayMax(cells); i++) {
    const CellPosition *cell = arrp(cells, i, CellPosition);
    if (cell->x == x && cell->y == y) return true;
  }
  return false;
}

}  // namespace

extern "C" {

// Reads the stream once. Lines before any bracketed header are skipped. [CEL] and [HEADER] fill
// the item arrays and the four table names fill their arrays. Lines of any other bracketed section
// are passed over because they do not start with '['.
CellFile lfo_create(LineStream ls) {
  if (!ls) {
    die("lfo_create: no line stream");
    return nullptr;
  }
  CellFile cel = static_cast<CellFile>(hlr_calloc(1, sizeof(*cel)));
  // An allocation failure returns nullptr without a message.
  if (!cel) return nullptr;
  cel->celParams = kelvo::ma::newItems();
  cel->headerParams = kelvo::ma::newItems();
  cel->intensities = arrayCreate(1000, CellIntensity);
  cel->masks = arrayCreate(10, CellPosition);
  cel->outliers = arrayCreate(10, CellPosition);
  cel->modified = arrayCreate(10, CellModified);
  bool ok = true;
  char *line;
  while (ok && (line = ls_nextLine(ls)) != nullptr) {
    if (*line != '[') continue;  // outside a known section
    size_t length;
    if (!kelvo::ma::sectionNameLength(line, &length)) {
      die("lfo_create: section id does not end with ]");
      ok = false;
      break;
    }
    const char *name = line + 1;
    Table table;
    if (sectionIs(name, length, "CEL"))
      ok = readItems(ls, cel->celParams);
    else if (sectionIs(name, length, "HEADER"))
      ok = readItems(ls, cel->headerParams);
    else if (tableByName(name, length, &table))
      ok = readTable(ls, cel, table);
  }
  // Any failure frees everything read so far, so a partly read file is never returned.
  if (!ok) {
    lfo_destroy_func(cel);
    return nullptr;
  }
  return cel;
}

void lfo_destroy_func(CellFile cel) {
  if (!cel) {
    die("lfo_destroy_func: no cellfile object");
    return;
  }
  kelvo::ma::destroyItems(cel->celParams);
  kelvo::ma::destroyItems(cel->headerParams);
  uArrayDestroy(cel->intensities);
  uArrayDestroy(cel->masks);
  uArrayDestroy(cel->outliers);
  uArrayDestroy(cel->modified);
  hlr_free(cel);
}

// Only "CEL" and "HEADER" hold name=value items. The tables are reached through the other getters.
char *lfo_valueGet(CellFile cel, const char *section, const char *item) {
  if (!cel) {
    die("lfo_valueGet: no cellfile object");
    return nullptr;
  }
  Array items = nullptr;
  if (section && std::strcmp(section, "CEL") == 0)
    items = cel->celParams;
  else if (section && std::strcmp(section, "HEADER") == 0)
    items = cel->headerParams;
  if (!items) {
    warn("lfo_valueGet: no section %s", s0f(section));
    return nullptr;
  }
  MaItem *entry = item ? kelvo::ma::findItem(items, item) : nullptr;
  if (!entry) {
    warn("lfo_valueGet: item %s not found", s0f(item));
    return nullptr;
  }
  return entry->value;
}

int lfo_numHeaderParamGet(CellFile cel) {
  if (!cel) {
    die("lfo_numHeaderParamGet: no cellfile object");
    return 0;
  }
  return arrayMax(cel->headerParams);
}

// name and value point into cel's own items; either may be null to skip it.
void lfo_headerParamGet(CellFile cel, int index, char **name, char **value) {
  if (!cel) {
    die("lfo_headerParamGet: no cellfile object");
    return;
  }
  if (index < 0 || index >= arrayMax(cel->headerParams)) {
    die("lfo_headerParamGet: no such index");
    return;
  }
  MaItem *entry = arrp(cel->headerParams, index, MaItem);
  if (name) *name = entry->name;
  if (value) *value = entry->value;
}

void lfo_maxCoordGet(CellFile cel, int *x, int *y) {
  if (!cel) {
    die("lfo_maxCoordGet: no cellfile object");
    return;
  }
  if (x) *x = cel->maxX;
  if (y) *y = cel->maxY;
}

int lfo_numIntensityGet(CellFile cel) {
  if (!cel) {
    die("lfo_numIntensityGet: no cellfile object");
    return 0;
  }
  return arrayMax(cel->intensities);
}

// index follows the order of the intensity records in the file, across repeated INTENSITY
// sections.
void lfo_intensityGet(CellFile cel, int index, int *x, int *y, float *mean, float *stdv,
                      int *npixels) {
  if (!cel) {
    die("lfo_intensityGet: no cellfile object");
    return;
  }
  if (index < 0 || index >= arrayMax(cel->intensities)) {
    die("lfo_intensityGet: index is larger than maximum (%d)", arrayMax(cel->intensities));
    return;
  }
  const CellIntensity *cell = arrp(cel->intensities, index, CellIntensity);
  if (x) *x = cell->x;
  if (y) *y = cell->y;
  if (mean) *mean = cell->mean;
  if (stdv) *stdv = cell->stdv;
  if (npixels) *npixels = cell->npixels;
}

// Linear search in which the first record with this x and y wins. The maximum checks only bound
// the coordinates from above; a cell never listed, or a negative coordinate, returns 0 without a
// message.
int lfo_intensityXYGet(CellFile cel, int x, int y, float *mean, float *stdv, int *npixels) {
  if (!cel) {
    die("lfo_intensityXYGet: no cellfile object");
    return 0;
  }
  if (x > cel->maxX) {
    die("lfo_intensityXYGet: x is larger than maximum (%d)", cel->maxX);
    return 0;
  }
  if (y > cel->maxY) {
    die("lfo_intensityXYGet: y is larger than maximum (%d)", cel->maxY);
    return 0;
  }
  for (int i = 0; i < arrayMax(cel->intensities); i++) {
    const CellIntensity *cell = arrp(cel->intensities, i, CellIntensity);
    if (cell->x != x || cell->y != y) continue;
    if (mean) *mean = cell->mean;
    if (stdv) *stdv = cell->stdv;
    if (npixels) *npixels = cell->npixels;
    return 1;
  }
  return 0;
}

int lfo_isMasked(CellFile cel, int x, int y) {
  if (!cel) {
    die("lfo_isMasked: no cellfile object");
    return 0;
  }
  return findCell(cel->masks, x, y);
}

int lfo_isOutlier(CellFile cel, int x, int y) {
  if (!cel) {
    die("lfo_isOutlier: no cellfile object");
    return 0;
  }
  return findCell(cel->outliers, x, y);
}

// Like lfo_isMasked, but also hands back the value of the first matching record when value is not
// null.
int lfo_isModified(CellFile cel, int x, int y, float *value) {
  if (!cel) {
    die("lfo_isModified: no cellfile object");
    return 0;
  }
  for (int i = 0; i < arrayMax(cel->modified); i++) {
    const CellModified *cell = arrp(cel->modified, i, CellModified);
    if (cell->x != x || cell->y != y) continue;
    if (value) *value = cell->value;
    return 1;
  }
  return 0;
}

}  // extern "C"
