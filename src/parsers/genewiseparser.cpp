// GeneWise alignments. After the line "See WWW help for more info" come
// blocks of six lines up to "//":
//
//   kvg_p1            50 P                           MHIDY   protein
//                        P                           MHIDY   match
//                        P                           MHIDY   translation
//   kvg_d1           208 cGTAAGTA  Intron 1       CAGacagt   DNA, codon base 1
//                        c<0-----[211    :    359]-0>tataa   base 2, intron
//                        a                           gctct   base 3
//
// The blocks are joined column by column; then the exons are the stretches
// between the introns, which the fifth line marks as <phase--[start:end]-phase>.
// A digit in the fourth line marks a frameshift; a '!' in the translation a
// codon that could not be translated. On the reverse strand the positions are
// negative and the introns' ends lie below their starts.
//
// Lines of blanks alone may separate blocks, and the 623L and 2193 layouts
// put a banner "Alignment N Score ... (Bits)" above each alignment; 623L
// writes several alignments into one section. -both writes a section per
// strand, and -genes, -gff and the like add their own sections after "//".

#include "kelvoUtils/genewiseparser.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kelvoUtils/log.h"
#include "parsers/reportline.h"

namespace {

WpExonFunc exonFunc = nullptr;
WpIntronFunc intronFunc = nullptr;
int dnaOffset = 0;

constexpr const char kResidues[] = "ACDEFGHIKLMNPQRSTVWY";

bool isResidue(char c) { return c != '\0' && std::strchr(kResidues, c) != nullptr; }
bool isLetter(char c) { return static_cast<unsigned>((c | 0x20) - 'a') < 26u; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Column after "name number " on a first-block line; 0 without that form.
size_t sequenceColumn(const char *line, int *number) {
  const char *p = kelvo::report::wordEnd(kelvo::report::skipBlanks(line));
  if (p == line) return 0;
  p = kelvo::report::readInt(p, number);
  return p == nullptr ? 0 : static_cast<size_t>(p - line) + 1;
}

bool isBlankLine(const char *line) { return *kelvo::report::skipBlanks(line) == '\0'; }

// "                     Alignment 2 Score 119.48 (Bits)": the banner above
// each alignment of the local (623L) and 2193 layouts.
bool isBanner(const char *line) {
  const char *p = kelvo::report::skipBlanks(line);
  return std::strncmp(p, "Alignment ", 10) == 0 && std::strstr(p, " Score ") != nullptr;
}

class Run {
 public:
  explicit Run(LineStream ls) : ls_(ls) {}
  int parse();

 private:
  bool readSection();
  bool addBlock(std::string (&block)[6]);
  bool finishAlignment();
  bool walk();
  bool exon(size_t from, size_t to);
  bool intron(size_t from, size_t to);
  bool answer(int result) {
    result_ = result;
    return result != 0;
  }
  bool failed() {
    result_ = 0;
    return false;
  }

  LineStream ls_;
  int result_ = 1;
  // The alignment being read: its joined rows, the column where the
  // residues start (0 before the first block) and its first numbers.
  std::string rows_[6];
  size_t column_ = 0;
  int proteinStart_ = 0, dnaStart_ = 0;
  int proteinPosition_ = 0, phase_ = 0, deliveredDna_ = 0, nextDnaStart_ = 0;
};

// Adds one block of six lines to the alignment; false on a malformed first
// block.
bool Run::addBlock(std::string (&block)[6]) {
  if (column_ == 0) {
    size_t dnaColumn = sequenceColumn(block[3].c_str(), &dnaStart_);
    column_ = sequenceColumn(block[0].c_str(), &proteinStart_);
    if (column_ == 0 || column_ != dnaColumn) {
      die("Format inconsistencies in lines\n%s\nand\n%s", block[0].c_str(), block[3].c_str());
      return failed();
    }
  }
  // The six segments, padded to one width and cut after the last column
  // that is not blank in all of them.
  size_t width = 0;
  for (std::string &row : block) {
    row = row.size() > column_ ? row.substr(column_) : std::string();
    size_t used = row.find_last_not_of(' ');
    if (used != std::string::npos && used + 1 > width) width = used + 1;
  }
  for (int i = 0; i < 6; i++) {
    block[i].resize(width, ' ');
    rows_[i] += block[i];
  }
  return true;
}

// Walks the alignment read so far, if any, and starts the next one afresh.
bool Run::finishAlignment() {
  bool go = rows_[0].empty() || walk();
  for (std::string &row : rows_) row.clear();
  column_ = 0;
  proteinStart_ = dnaStart_ = 0;
  phase_ = deliveredDna_ = 0;
  return go;
}

// One output section: the lines after "See WWW help for more info" up to
// "//". Blocks are six lines; blank lines (also lines of blanks alone) lie
// between them, and a banner "Alignment N Score ..." begins each further
// alignment of a section. Returns false when the run ends.
bool Run::readSection() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr &&
         std::strncmp(line, "See WWW help for more info", 26) != 0) {
  }
  if (line == nullptr) return false;
  std::string block[6];
  int filled = 0;
  while ((line = ls_nextLine(ls_)) != nullptr && std::strncmp(line, "//", 2) != 0) {
    if (isBlankLine(line)) continue;
    if (filled == 0 && isBanner(line)) {
      if (!finishAlignment()) return false;
      continue;
    }
    block[filled++] = line;
    if (filled < 6) continue;
    filled = 0;
    if (!addBlock(block)) return false;
  }
  if (filled != 0) {
    die("wp_run: alignment block of %d lines before line %d", filled, ls_lineCountGet(ls_));
    return failed();
  }
  return finishAlignment() && line != nullptr;
}

// Delivers the exon in columns [from, to).
bool Run::exon(size_t from, size_t to) {
  const std::string &protein = rows_[0], &translated = rows_[2];
  std::string proteinSegment, translatedSegment, dna, notes;
  int identical = 0;
  for (size_t c = from; c < to; c++) {
    if (isResidue(protein[c])) proteinSegment += protein[c];
    if (isResidue(translated[c])) translatedSegment += translated[c];
    if (translated[c] == '!') translatedSegment += 'X';
    identical += isResidue(protein[c]) && protein[c] == translated[c];
    char shift = rows_[3][c];
    if (!isDigit(shift)) {
      for (int r = 3; r < 6; r++)
        if (isLetter(rows_[r][c])) dna += rows_[r][c];
      continue;
    }
    int p = kelvo::clampInt(deliveredDna_ + static_cast<long long>(dna.size()) + 2);
    if (p > INT_MAX - 4) p = INT_MAX - 4;
    char note[160];
    note[0] = '\0';
    switch (shift) {
      case '1':
        std::snprintf(note, sizeof note, "%d=N:%d+NN:", p, p);
        dna += "N";
        break;
      case '2':
        std::snprintf(note, sizeof note, "%d=N:%d=N:%d+N:", p, p + 1, p + 1);
        dna += "NN";
        break;
      case '4':
        std::snprintf(note, sizeof note, "%d-:%d=N:%d=N:%d=N:", p, p + 1, p + 2, p + 3);
        dna += "NNNN";
        break;
      case '5':
        std::snprintf(note, sizeof note, "%d-:%d-:%d=N:%d=N:%d=N:", p, p + 1, p + 2, p + 3, p + 4);
        dna += "NNNNN";
        break;
      default:
        break;
    }
    notes += note;
  }
  long long l = nextDnaStart_, n = static_cast<long long>(dna.size());
  int start = kelvo::clampInt(l > 0 ? dnaOffset + l - 1 : dnaOffset - l - 1);
  int end = kelvo::clampInt(l > 0 ? dnaOffset + l + n - 2 : dnaOffset - l - n);
  int phase = phase_ == 1 ? 2 : phase_ == 2 ? 1 : phase_;
  int proteinEnd = kelvo::clampInt(static_cast<long long>(proteinPosition_) +
                                   static_cast<long long>(proteinSegment.size()) - 1);
  if (exonFunc && !answer(exonFunc(proteinSegment.c_str(), proteinPosition_, proteinEnd,
                                   translatedSegment.c_str(), identical, dna.c_str(), phase, start,
                                   end, notes.c_str())))
    return false;
  deliveredDna_ = kelvo::clampInt(deliveredDna_ + n);
  proteinPosition_ = kelvo::clampInt(proteinEnd + 1LL);
  return true;
}

// Delivers the intron in columns [from, to]: from holds its '<'.
bool Run::intron(size_t from, size_t to) {
  std::string text = rows_[4].substr(from, to - from + 1);
  size_t lt = text.find('<');
  if (lt == std::string::npos) {
    die("Error looking for < in intron %s", text.c_str());
    return failed();
  }
  size_t bracket = text.find('[', lt);
  size_t colon = bracket == std::string::npos ? bracket : text.find(':', bracket);
  int phase = 0, start = 0, end = 0;
  if (colon == std::string::npos || std::sscanf(text.c_str() + bracket + 1, "%d", &start) != 1 ||
      std::sscanf(text.c_str() + colon + 1, "%d", &end) != 1) {
    die("Error in intron %s", text.c_str());
    return failed();
  }
  std::sscanf(text.c_str() + lt + 1, "%d", &phase);
  if (end < start) {
    start = kelvo::clampInt(-static_cast<long long>(start));
    end = kelvo::clampInt(-static_cast<long long>(end));
  }
  std::string splice;
  for (size_t c = from; c <= to; c++)
    if (rows_[2][c] != ' ') splice += rows_[2][c];
  std::string splice1 = splice.size() > 0 && splice[0] != '-' ? splice.substr(0, 1) : "";
  std::string splice2 = splice.size() > 2 && splice[2] != '-' ? splice.substr(2, 1) : "";
  if (!splice1.empty()) proteinPosition_ = kelvo::clampInt(proteinPosition_ + 1LL);
  auto converted = [](long long value) {
    return kelvo::clampInt(value >= 0 ? dnaOffset + value - 1 : dnaOffset + (-value - 1));
  };
  phase_ = phase;
  nextDnaStart_ = kelvo::clampInt(end + 1LL);
  return !intronFunc ||
         answer(intronFunc(converted(start), converted(end), splice1.c_str(), splice2.c_str()));
}

bool Run::walk() {
  size_t columns = rows_[4].size();
  proteinPosition_ = proteinStart_;
  nextDnaStart_ = dnaStart_;
  size_t column = 0;
  while (column < columns) {
    size_t lt = rows_[4].find('<', column);
    if (!exon(column, lt == std::string::npos ? columns : lt)) return false;
    if (lt == std::string::npos) break;
    size_t gt = rows_[4].find('>', lt);
    if (gt == std::string::npos) gt = columns - 1;
    if (!intron(lt, gt)) return false;
    column = gt + 1;
  }
  return true;
}

int Run::parse() {
  while (readSection()) {
  }
  return result_;
}

}  // namespace

extern "C" {

void wp_init(int offset) {
  exonFunc = nullptr;
  intronFunc = nullptr;
  dnaOffset = offset;
}

void wp_register_exon(WpExonFunc f) { exonFunc = f; }
void wp_register_intron(WpIntronFunc f) { intronFunc = f; }

int wp_run(LineStream stream) {
  return kelvo::runReport("wp_run", stream, 0, [](LineStream ls) { return Run(ls).parse(); });
}

}  // extern "C"
