// Multiple alignments in MSF or CLUSTAL format.
//
// MSF: a header that declares the sequences, "//", then blocks of lines
// "name  ACGT.. TTGA ..." (with a line of column numbers above each block):
//
//   !!NA_MULTIPLE_ALIGNMENT 1.0
//     x.msf MSF: 29 Type: N 15/12/26 CompCheck: 6371 ..
//     Name: kva_0001   Len: 29  Check:  702 Weight: 1.00
//   //
//              1                          29
//   kva_0001   ACGTTGCA..TTGACCAGTAGCTAGGCTA
//
// CLUSTAL: a title line "CLUSTAL ...", then blocks of "name  sequence [n]"
// lines, each block followed by a conservation line that begins with a blank.

#include "kelvoUtils/msfparser.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kelvoUtils/log.h"
#include "kelvoUtils/sequtil.h"
#include "parsers/reportrun.h"

namespace {

MsfpSeqFunc seqFunc = nullptr;

struct Record {
  std::string name;
  std::string sequence;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool keep(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '~' || c == '*' || c == '-' ||
         c == '.';
}

// The records in order of first appearance; the map finds them by name.
class Table {
 public:
  Record *find(const std::string &name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &records_[it->second];
  }
  Record *add(const std::string &name) {
    byName_.emplace(name, records_.size());
    records_.push_back({name, std::string()});
    return &records_.back();
  }
  std::vector<Record> &records() { return records_; }

 private:
  std::vector<Record> records_;
  std::map<std::string, size_t> byName_;
};

int parse(LineStream ls) {
  Table table;
  bool inAlignment = false, clustal = false;
  int isNucleotide = 1;
  const char *line;
  while ((line = ls_nextLine(ls)) != nullptr) {
    if (line[0] == '\0' || line[0] == '!') continue;
    const char *p = line;
    while (isBlank(*p)) p++;
    const char *end = p;
    while (*end != '\0' && !isBlank(*end)) end++;
    std::string first(p, end);
    if (!inAlignment) {
      if (first.size() >= 7 && strncasecmp(first.c_str(), "CLUSTAL", 7) == 0) {
        inAlignment = clustal = true;
      } else if (std::strncmp(line, "//", 2) == 0) {
        inAlignment = true;
      } else {
        if (std::strstr(line, "Type: P")) isNucleotide = 0;
        if (std::strstr(line, "Type: N")) isNucleotide = 1;
        // Programs indent the declarations by one or two blanks.
        if (first == "Name:") {
          const char *name = end;
          while (isBlank(*name)) name++;
          const char *nameEnd = name;
          while (*nameEnd != '\0' && !isBlank(*nameEnd)) nameEnd++;
          std::string declared(name, nameEnd);
          if (!declared.empty() && table.find(declared) == nullptr) table.add(declared);
        }
      }
      continue;
    }
    if (first.empty()) continue;
    Record *record = table.find(first);
    if (record == nullptr) {
      if (!std::isalpha(static_cast<unsigned char>(line[0]))) continue;
      record = table.add(first);
    }
    for (const char *c = end; *c != '\0'; c++)
      if (keep(*c)) record->sequence += *c;
  }
  if (seqFunc == nullptr) return 0;
  std::vector<char *> names, sequences;
  for (Record &r : table.records()) {
    names.push_back(&r.name[0]);
    sequences.push_back(&r.sequence[0]);
  }
  if (clustal) {
    isNucleotide = 1;
    for (char *s : sequences)
      if (su_getSeqType(s) == 'P') isNucleotide = 0;
  }
  return seqFunc(isNucleotide, static_cast<int>(names.size()), names.data(), sequences.data());
}

}  // namespace

extern "C" {

void msfp_init(void) { seqFunc = nullptr; }

void msfp_register_seq(MsfpSeqFunc f) { seqFunc = f; }

int msfp_run(LineStream stream) {
  return kelvo::runReport("msfp_run", stream, 0, [](LineStream ls) { return parse(ls); });
}

}  // extern "C"
