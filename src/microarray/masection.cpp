// Items and sections of the INI-like microarray files, and the common reader
// of chip information, chip description and experiment files.
#include "microarray/masection.h"

#include <cstring>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/text.h"
#include "kelvoUtils/word.h"

namespace kelvo {
namespace ma {
namespace {

// Copies exactly length bytes and adds the terminator, so text need not end at length; null when
// allocation fails.
char *countedCopy(const char *text, size_t length) {
  char *copy = static_cast<char *>(hlr_malloc(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

MaSection *newSection(const char *name, size_t length) {
  // The zeroed record leaves columnNames and rows null until a CellHeader line starts a table.
  MaSection *section = static_cast<MaSection *>(hlr_calloc(1, sizeof(MaSection)));
  if (!section) return nullptr;
  // The name is the length bytes after '[', e.g. "Chip" for "[Chip]".
  section->name = countedCopy(name, length);
  section->items = newItems();
  return section;
}

// Frees the cell table only, column names and each row's fields; the items are freed separately.
void destroyTable(MaSection *section) {
  textDestroy(section->columnNames);
  if (section->rows) {
    for (int i = 0; i < arrayMax(section->rows); i++)
      textDestroyFunc(arru(section->rows, i, Texta));
    arrayDestroy(section->rows);
  }
}

void destroySection(MaSection *section) {
  hlr_free(section->name);
  destroyItems(section->items);
  destroyTable(section);
  hlr_free(section);
}

// Appends to t the tab-separated fields of text (empty fields kept), handing
// over the counted copies that the splitter made.
void appendFields(Texta t, const char *text) {
  Texta fields = textFieldtokP(text, "\t\r\n");
  if (!fields) return;
  for (int i = 0; i < arrayMax(fields); i++) arrayPush(t, arru(fields, i, char *), char *);
  uArrayDestroy(fields);
}

// "CellHeader=<fields>": a new cell table for the section.
void startCellTable(MaSection *section, const char *fields) {
  destroyTable(section);  // a second header in one section replaces the first table
  section->columnNames = textCreate(16);
  // CELLNUMBER is column 0 so that it lines up with the cell number addCellLine puts first in
  // every row; header fields become columns 1 onward.
  textAdd(section->columnNames, "CELLNUMBER");
  appendFields(section->columnNames, fields);
  section->rows = arrayCreate(100, Texta);
}

// "Cell<n>=<fields>": the row holds n, then the fields.
void addCellLine(MaSection *section, const char *line, const char *equals) {
  Texta row = textCreate(16);
  // The number is the text between "Cell" and '=': "Cell12=3\t4" gives "12" (equals - line - 4 = 2
  // bytes), and the row becomes "12", "3", "4"; readSections has already checked the prefix and
  // the '='.
  char *number = countedCopy(line + 4, static_cast<size_t>(equals - line - 4));
  arrayPush(row, number, char *);
  appendFields(row, equals + 1);
  arrayPush(section->rows, row, Texta);
}

}  // namespace

Array newItems() { return arrayCreate(8, MaItem); }

void addItem(Array items, const char *line, const char *sep) {
  MaItem item;
  // The name is the text before sep and the value everything after it, later separators included:
  // "Name=a=b" gives "Name" and "a=b".
  item.name = countedCopy(line, static_cast<size_t>(sep - line));
  item.value = hlr_strdup(sep + 1);
  // Items keep file order and repeats, so findItem reaches only the first of a name while index
  // access reaches all of them.
  arrayPush(items, item, MaItem);
}

void destroyItems(Array items) {
  if (!items) return;
  for (int i = 0; i < arrayMax(items); i++) {
    MaItem *item = arrp(items, i, MaItem);
    hlr_free(item->name);
    hlr_free(item->value);
  }
  uArrayDestroy(items);
}

// Linear scan returning the first match; name must not be null, which the callers check.
MaItem *findItem(Array items, const char *name) {
  for (int i = 0; i < arrayMax(items); i++) {
    MaItem *item = arrp(items, i, MaItem);
    if (std::strcmp(item->name, name) == 0) return item;
  }
  return nullptr;
}

void destroySections(Array sections) {
  if (!sections) return;
  for (int i = 0; i < arrayMax(sections); i++) destroySection(arru(sections, i, MaSection *));
  uArrayDestroy(sections);
}

MaSection *findSection(Array sections, const char *name) {
  for (int i = 0; i < arrayMax(sections); i++) {
    MaSection *section = arru(sections, i, MaSection *);
    if (std::strcmp(section->name, name) == 0) return section;
  }
  return nullptr;
}

MaSection *sectionOrWarn(Array sections, const char *section, const char *function) {
  // A null section name counts as not found, and s0f prints it in the warning.
  MaSection *found = section ? findSection(sections, section) : nullptr;
  if (!found) warn("%s: section %s not found", function, s0f(section));
  return found;
}

char *sectionItemValue(Array sections, const char *section, const char *item,
                       const char *function) {
  MaSection *found = sectionOrWarn(sections, section, function);
  if (!found) return nullptr;
  // A null item name is reported as not found, like an unknown one.
  MaItem *entry = item ? findItem(found->items, item) : nullptr;
  if (!entry) {
    warn("%s: item %s not found", function, s0f(item));
    return nullptr;
  }
  return entry->value;
}

int sectionItemCount(Array sections, const char *section, const char *function) {
  MaSection *found = sectionOrWarn(sections, section, function);
  return found ? arrayMax(found->items) : 0;
}

bool sectionNameLength(const char *line, size_t *length) {
  const char *close = std::strchr(line, ']');
  if (!close) return false;
  *length = static_cast<size_t>(close - line - 1);
  return true;
}

Array readSections(LineStream ls, Layout layout, const char *creator) {
  if (!ls) {
    die("%s: no line stream", creator);
    return nullptr;
  }
  Array sections = arrayCreate(16, MaSection *);
  // current is the section receiving items; null until the first section header.
  MaSection *current = nullptr;
  bool cellTable = false;
  bool failed = false;  // the file is unusable
  char *line;
  while ((line = ls_nextLine(ls)) != nullptr) {
    // A blank line ends a cell table but not the section; the section's later lines are read as
    // items again.
    if (*line == '\0') {
      cellTable = false;
      continue;
    }
    if (*line == '[') {
      size_t length;
      if (!sectionNameLength(line, &length)) {
        die("%s: section id does not end with ]", creator);
        failed = true;
        break;
      }
      // A repeated section name makes another section, but lookups by name find only the first.
      current = newSection(line + 1, length);
      arrayPush(sections, current, MaSection *);
      continue;
    }
    if (!current) {
      // CIF and CDF files refuse any item before the first section.
      if (layout == Layout::kExp) continue;  // text before the first section
      warn("%s: item outside a section: %s", creator, line);
      failed = true;
      break;
    }
    // Only the CDF layout has cell tables; in the other layouts a CellHeader line is an ordinary
    // item.
    if (layout == Layout::kCdf && std::strncmp(line, "CellHeader=", 11) == 0) {
      startCellTable(current, line + 11);
      cellTable = true;
      continue;
    }
    // In table mode every line up to the next blank line must have the form "Cell<n>=fields".
    if (cellTable) {
      if (std::strncmp(line, "Cell", 4) != 0) {
        die("dfo_create: line should start with 'Cell'");
        failed = true;
        break;
      }
      const char *equals = std::strchr(line, '=');
      if (!equals) {
        die("dfo_create: = expected after Cellnnn");
        failed = true;
        break;
      }
      if (!current->rows) {  // table mode carried over a section header
        die("dfo_create: cell line in section %s, which has no CellHeader", current->name);
        failed = true;
        break;
      }
      addCellLine(current, line, equals);
      continue;
    }
    // EXP items split at the first tab, the other layouts at the first '='.
    const char *sep = std::strchr(line, layout == Layout::kExp ? '\t' : '=');
    if (!sep) {
      if (layout == Layout::kExp)
        warn("%s: \t expected between name and value in %s", creator, line);
      else
        warn("%s: = expected between name and value in %s", creator, line);
      failed = true;
      break;
    }
    addItem(current->items, line, sep);
  }
  // Any format error drops everything read so far, so a caller gets either the whole file or null.
  if (failed) {
    destroySections(sections);
    return nullptr;
  }
  return sections;
}

}  // namespace ma
}  // namespace kelvo
