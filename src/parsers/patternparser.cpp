// Hit tables of fuzznuc, fuzzpro and fuzztran. Per sequence the report lists
// the patterns searched, then one row per hit:
//
//   # Program: fuzznuc
//   # Sequence: kvm_0001     from: 1   to: 252
//   # Pattern_name Mismatch Pattern
//   # ecori               1 GAATTCGG
//   #
//     Start     End  Strand Pattern        Mismatch Sequence
//        41      48       + ecori:GAATTCGG        . GAATTCGG
//
// The columns of a row differ by program (fuzztran adds score, frame and the
// protein coordinates).

#include "kelvoUtils/patternparser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "parsers/reportrun.h"

namespace {

struct Pattern {
  std::string name;
  int mismatch;
  std::string pattern;
};

FupHitFunc hitFunc = nullptr;
std::vector<Pattern> patterns;

// Word numbers (1-based) of a hit row; 0: no such word. The rows are read
// in each program's default report format, whose table has the header
// given; other formats (-rformat) are refused.
struct Columns {
  const char *program;
  size_t strand, name, mismatch, text;
  const char *format, *header;
};
constexpr Columns kPrograms[] = {
    {"fuzznuc", 3, 4, 5, 6, "seqtable", "Start End Strand Pattern Mismatch Sequence"},
    {"fuzzpro", 0, 3, 4, 5, "seqtable", "Start End Pattern Mismatch Sequence"},
    {"fuzztran", 3, 5, 6, 10, "table",
     "Start End Strand Score Pattern Mismatch Frame PStart PEnd Translation"},
};

bool startsWith(const char *line, const char *prefix) {
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

std::vector<std::string> words(const char *line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The word with a 1-based number, "" when the row is shorter.
const std::string &word(const std::vector<std::string> &row, size_t number) {
  static const std::string none;
  return number >= 1 && number <= row.size() ? row[number - 1] : none;
}

class Run {
 public:
  Run(LineStream ls, const Columns &columns) : ls_(ls), columns_(columns) {}
  int parse();

 private:
  bool hit(const char *line);

  LineStream ls_;
  const Columns &columns_;
  char sequence_[101] = "";
};

// False when the run must stop.
bool Run::hit(const char *line) {
  std::vector<std::string> row = words(line);
  std::string name = word(row, columns_.name);
  name = name.substr(0, name.find(':'));
  const Pattern *found = nullptr;
  for (const Pattern &p : patterns)
    if (p.name == name) found = &p;
  if (found == nullptr) {
    die("pattern %s not found", name.c_str());
    return false;
  }
  if (hitFunc == nullptr) return true;
  const std::string &strandWord = word(row, columns_.strand);
  int strand = strandWord == "+" ? 1 : strandWord == "-" ? -1 : 0;
  const std::string &mismatchWord = word(row, columns_.mismatch);
  int mismatches = mismatchWord[0] == '.' ? 0 : std::atoi(mismatchWord.c_str());
  int start = std::atoi(word(row, 1).c_str()), end = std::atoi(word(row, 2).c_str());
  char *text = hlr_strdup(word(row, columns_.text).c_str());
  return hitFunc(sequence_, text, found->pattern.c_str(), mismatches, start, end, strand) != 0;
}

int Run::parse() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (startsWith(line, "# Sequence: ")) {
      patterns.clear();
      sequence_[0] = '\0';
      std::sscanf(line + 12, "%100s", sequence_);
    } else if (startsWith(line, "# Pattern_name Mismatch Pattern")) {
      while ((line = ls_nextLine(ls_)) != nullptr && std::strlen(line) > 2) {
        std::vector<std::string> row = words(line);
        patterns.push_back({word(row, 2), std::atoi(word(row, 3).c_str()), word(row, 4)});
      }
      if (line == nullptr) break;
    } else if (startsWith(line, "# Report_format: ")) {
      std::vector<std::string> format = words(line + 17);
      if (format.empty() || format[0] != columns_.format) {
        die("fup_run: report format %s of %s is not read (only %s) in line %d",
            format.empty() ? "" : format[0].c_str(), columns_.program, columns_.format,
            ls_lineCountGet(ls_));
        return 0;
      }
    } else if (startsWith(line, "  Start     End")) {
      std::vector<std::string> header = words(line), expected = words(columns_.header);
      if (header != expected) {
        die("fup_run: table columns in line %d are not those of %s (%s)", ls_lineCountGet(ls_),
            columns_.program, columns_.header);
        return 0;
      }
      while ((line = ls_nextLine(ls_)) != nullptr && line[0] != '\0')
        if (!hit(line)) return 0;
      if (line == nullptr) break;
    }
  }
  return 1;
}

}  // namespace

extern "C" {

void fup_init(void) {
  hitFunc = nullptr;
  patterns.clear();
}

void fup_register_hit(FupHitFunc f) { hitFunc = f; }

int fup_run(LineStream stream) {
  return kelvo::runReport("fup_run", stream, 0, [](LineStream ls) {
    const char *line;
    while ((line = ls_nextLine(ls)) != nullptr && !startsWith(line, "# Program: ")) {
    }
    // Without its header the file is no report of these programs (their GFF
    // output, for one), and its hits would go unread.
    if (line == nullptr) {
      die("fup_run: no \"# Program:\" line: not a fuzznuc, fuzzpro or fuzztran report");
      return 0;
    }
    for (const Columns &columns : kPrograms)
      if (std::strncmp(line + 11, columns.program, std::strlen(columns.program)) == 0)
        return Run(ls, columns).parse();
    return 1;
  });
}

}  // extern "C"
