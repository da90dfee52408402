// Chip files: analysis parameters, then a tab-separated result table.
#include "kelvoUtils/chipfile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/text.h"
#include "kelvoUtils/word.h"

namespace {

// Tab separates fields; carriage return and line feed are also separators, so a line ending never
// stays attached to the last field.
const char kFieldSeparators[] = "\t\r\n";

// A line opens the result table when it holds "Avg Diff" or "Signal" followed by a tab and has
// more than three tabs, e.g. four; every line before it is a parameter line.
bool isHeaderLine(const char *line) {
  if (!std::strstr(line, "Avg Diff\t") && !std::strstr(line, "Signal\t")) return false;
  int tabs = 0;
  for (const char *p = line; *p; p++) tabs += *p == '\t';
  return tabs > 3;
}

// Older files name the identifier and analysis columns differently.
const char *normalisedColumnName(const char *name) {
  if (std::strcmp(name, "Gene Name") == 0) return "Probe Set Name";
  if (std::strcmp(name, "Experiment Name") == 0) return "Analysis Name";
  return name;
}

void readHeader(ChipFile cf, const char *line) {
  Texta fields = textFieldtokP(line, kFieldSeparators);
  if (!fields) return;
  for (int i = 0; i < arrayMax(fields); i++) {
    char *field = textItem(fields, i);
    const char *name = normalisedColumnName(field);
    // A name kept as is hands the splitter's string to columnNames, while a renamed one stores the
    // replacement name and frees the split field, so columnNames ends up as the only owner of each
    // name.
    if (name == field)
      arrayPush(cf->columnNames, field, char *);
    else {
      textAdd(cf->columnNames, name);
      hlr_free(field);
    }
  }
  // Only the temporary array is freed, because its strings now belong to columnNames.
  uArrayDestroy(fields);
}

int columnIndex(ChipFile cf, const char *name) {
  // A null name is handled like an unknown one; textFind gives the first column of that name.
  int index = name ? textFind(cf->columnNames, name) : -1;
  if (index < 0) die("cfoGetIndexOfColumn: Column %s not found in chip file", s0f(name));
  return index;
}

// Field of a row, or null when the row is shorter than the header.
char *field(ChipFile cf, int row, int column) {
  // row must lie in 0 to row count minus one and column must not be negative; only the upper
  // column bound is checked here.
  Texta fields = arru(cf->rows, row, Texta);
  return column < arrayMax(fields) ? textItem(fields, column) : nullptr;
}

int sumColumn(ChipFile cf, const char *name) {
  int column = columnIndex(cf, name);
  if (column < 0) return 0;
  // int arithmetic as documented, but wrapping instead of overflowing
  uint32_t sum = 0;
  for (int row = 0; row < arrayMax(cf->rows); row++) {
    const char *value = field(cf, row, column);
    // Rows shorter than the header add nothing, and atoi gives 0 for text that is not a number, so
    // fields "10", "abc" and "-3" sum to 7.
    if (value) sum += static_cast<uint32_t>(std::atoi(value));
  }
  return static_cast<int>(sum);
}

}  // namespace

extern "C" {

ChipFile cfo_create(LineStream ls) {
  if (!ls) {
    die("cfo_create: no line stream");
    return nullptr;
  }
  ChipFile cf = static_cast<ChipFile>(hlr_calloc(1, sizeof(*cf)));
  if (!cf) return nullptr;
  // The containers start small and grow as lines are read; rows gets one Texta of split fields per
  // data line.
  cf->parameters = stringCreate(1000);
  cf->columnNames = textCreate(10);
  cf->rows = arrayCreate(100, Texta);
  bool headerSeen = false;
  char *line;
  while ((line = ls_nextLine(ls)) != nullptr) {
    // Before the header each line is appended to parameters with a newline; after it each
    // non-empty line is split with the header's separators, so field i of a row lines up with
    // column i.
    if (!headerSeen) {
      if (isHeaderLine(line)) {
        readHeader(cf, line);
        headerSeen = true;
      } else {
        stringCat(cf->parameters, line);
        stringCatChar(cf->parameters, '\n');
      }
    } else if (*line) {
      Texta row = textFieldtokP(line, kFieldSeparators);
      if (row) arrayPush(cf->rows, row, Texta);
    }
  }
  // Without a header line the partly built object is freed and the caller gets null.
  if (!headerSeen) {
    warn(
        "cfo_create: no header found: was looking for 'Avg Diff' or 'Signal' and at least 4 "
        "columns");
    cfo_destroy_func(cf);
    return nullptr;
  }
  // Type 1 unless there is a Signal column and the first row has a non-empty value in it, which
  // gives type 2.
  cf->chipfileType = 1;
  int signal = textFind(cf->columnNames, "Signal");
  if (signal >= 0 && arrayMax(cf->rows) > 0) {
    const char *first = field(cf, 0, signal);
    if (first && *first) cf->chipfileType = 2;
  }
  return cf;
}

void cfo_destroy_func(ChipFile cf) {
  if (!cf) {
    die("cfo_destroy_func: no chipfile object");
    return;
  }
  stringDestroy(cf->parameters);
  textDestroy(cf->columnNames);
  if (cf->rows) {
    for (int i = 0; i < arrayMax(cf->rows); i++) textDestroyFunc(arru(cf->rows, i, Texta));
    arrayDestroy(cf->rows);
  }
  hlr_free(cf);
}

int cfo_getChipfileType(ChipFile cf) {
  if (!cf) {
    die("cfo_getChipfileType: no chipfile object");
    return 0;
  }
  return cf->chipfileType;
}

char *cfo_parametersGet(ChipFile cf) {
  if (!cf) {
    die("cfo_getParameters: no chipfile object");
    return nullptr;
  }
  // Null rather than an empty string when the file had no lines before the header.
  return stringLen(cf->parameters) > 0 ? stringText(cf->parameters) : nullptr;
}

int cfo_numColGet(ChipFile cf) {
  if (!cf) {
    die("cfo_numColGet: no chipfile object");
    return 0;
  }
  return arrayMax(cf->columnNames);
}

int cfo_numRowGet(ChipFile cf) {
  if (!cf) {
    die("cfo_numRowGet: no chipfile object");
    return 0;
  }
  return arrayMax(cf->rows);
}

char *cfo_headerGet(ChipFile cf, int column) {
  if (!cf) {
    die("cfo_headerGet: no chipfile object");
    return nullptr;
  }
  // Columns are numbered from 0 to the column count minus one.
  if (column < 0 || column >= arrayMax(cf->columnNames)) {
    die("cfo_headerGet: Fewer columns than requested column number");
    return nullptr;
  }
  return textItem(cf->columnNames, column);
}

// The returned string belongs to the chip file until cfo_destroy_func; a row shorter than the
// header yields null.
char *cfo_valueGet(ChipFile cf, int row, const char *columnName) {
  if (!cf) {
    die("cfo_valueGet: no chipfile object");
    return nullptr;
  }
  if (row < 0 || row >= arrayMax(cf->rows)) {
    die("cfo_valueGet: Fewer rows than requested row number");
    return nullptr;
  }
  int column = columnIndex(cf, columnName);
  return column < 0 ? nullptr : field(cf, row, column);
}

int cfo_checkColumn(ChipFile cf, const char *columnName) {
  if (!cf) {
    die("cfo_checkColumn: no chipfile object");
    return 0;
  }
  // 1 exactly when a column has that name, else 0, also for a null name; unlike cfo_valueGet this
  // only tests and never calls die.
  return columnName && textFind(cf->columnNames, columnName) >= 0;
}

int cfo_isRelative(ChipFile cf) {
  if (!cf) {
    die("cfo_isRelative: no chipfile object");
    return 0;
  }
  // 1 exactly when some column is named "Inc Ratio".
  return textFind(cf->columnNames, "Inc Ratio") >= 0;
}

int cfo_sumAvgDiffGet(ChipFile cf) {
  if (!cf) {
    die("cfo_getSumAvgDiff: no chipfile object");
    return 0;
  }
  return sumColumn(cf, "Avg Diff");
}

int cfo_sumSignalGet(ChipFile cf) {
  if (!cf) {
    die("cfo_sumSignalGet: no chipfile object");
    return 0;
  }
  return sumColumn(cf, "Signal");
}

}  // extern "C"
