// Printing of pairwise alignments.
#include "kelvoUtils/seqalign.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "frame/console.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/sequtil.h"
#include "sequence/guard.h"

namespace {

// Each printed block covers this many alignment columns. Each block has five lines: the first
// ruler, the first sequence, the match line, the second sequence and the second ruler.
const int kBlockWidth = 60;
// The name column is padded to this width. At most width - 1 characters of a name are printed, so
// at least one blank always separates the name from the sequence text.
const int kFieldWidth = 16;

bool isResidue(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '*'; }

// Builds a line as long as seq that shows residue numbers at multiples of 10. Each number is
// right-aligned so that its last digit sits above its residue. Gaps and other non-residue
// characters take no number and do not advance the count.
std::string positionLine(const char *seq, int strand, int begin, int end, int isNucleotide,
                         int mayBeTranslated) {
  std::string line(std::strlen(seq), ' ');
  if (begin > end) std::swap(begin, end);
  long long length = static_cast<long long>(line.size());
  // A protein that may come from translated DNA steps by 3 when its coordinate span is at least as
  // long as the aligned text. For example, 20 columns with begin 1 and end 60 give 59 >= 20, so
  // the step is 3.
  long long step =
      (isNucleotide || !mayBeTranslated || static_cast<long long>(end) - begin < length) ? 1 : 3;
  long long position = begin;
  // On the minus strand the numbering starts at the higher coordinate and counts down.
  if (strand < 0) {
    step = -step;
    position = end;
  }
  for (size_t column = 1; column <= line.size(); column++) {
    if (!isResidue(seq[column - 1])) continue;
    if (position % 10 == 0) {
      std::string number = std::to_string(position);
      // A number wider than its column is dropped, because it would start before the line does.
      if (column >= number.size()) line.replace(column - number.size(), number.size(), number);
    }
    position += step;
  }
  return line;
}

// Prints the field, then the part of text that falls into the block.
void printBlockLine(const char *field, const std::string &text, size_t start) {
  kelvo::outPrintf("%-*.*s", kFieldWidth, kFieldWidth - 1, field ? field : "");
  if (start < text.size())
    kelvo::outPrintf("%s\n", text.substr(start, kBlockWidth).c_str());
  else
    kelvo::outWrite("\n");
}

}  // namespace

extern "C" {

char *sa_getPositionLine(const char *alignedSeq, int strand, int begin, int end, int isNucleotide,
                         int mayBeTranslated) {
  // The returned pointer refers to this buffer. It stays valid only until the next call replaces
  // the text.
  static std::string buffer;
  return kelvo::guarded("sa_getPositionLine", const_cast<char *>(""), [&]() -> char * {
    if (!alignedSeq) {
      die("sa_getPositionLine: null argument");
      buffer.clear();
      return &buffer[0];
    }
    buffer = positionLine(alignedSeq, strand, begin, end, isNucleotide, mayBeTranslated);
    return &buffer[0];
  });
}

void sa_printAlignment(const char *seq1, const char *seq2, const char *name1, const char *name2,
                       int strand1, int strand2, int begin1, int begin2, int end1, int end2,
                       int isNucleotide, int mayBeTranslated1, int mayBeTranslated2) {
  kelvo::guardedVoid("sa_printAlignment", [&]() {
    if (!seq1 || !seq2) {
      die("sa_printAlignment: null argument");
      return;
    }
    std::string s1 = seq1, s2 = seq2;
    std::string match(s1.size(), ' ');
    int identities = 0, residues = 0;
    // residues counts the non-gap columns of seq1, including those where seq2 has a gap or has
    // already ended. identities counts only exact matches. For example, 45 identities over 60
    // residues prints 75%, because the integer division truncates.
    for (size_t i = 0; i < s1.size(); i++) {
      if (s1[i] == '-') continue;
      residues++;
      if (i >= s2.size() || s2[i] == '-') continue;
      if (s1[i] == s2[i]) {
        match[i] = '|';
        identities++;
      } else if (!isNucleotide && su_blosum62(s1[i], s2[i]) > 0) {
        match[i] = ':';
      }
    }
    kelvo::outPrintf("Identities = %d/%d (%d%%)\n", identities, residues,
                     residues ? static_cast<int>(identities * 100LL / residues) : 0);
    std::string ruler1 = positionLine(seq1, strand1, begin1, end1, isNucleotide, mayBeTranslated1);
    std::string ruler2 = positionLine(seq2, strand2, begin2, end2, isNucleotide, mayBeTranslated2);
    // Blocks run to the end of the longer sequence. printBlockLine prints only the field for a
    // text that has already ended.
    size_t columns = std::max(s1.size(), s2.size());
    for (size_t start = 0; start < columns; start += kBlockWidth) {
      printBlockLine(nullptr, ruler1, start);
      printBlockLine(name1, s1, start);
      printBlockLine(nullptr, match, start);
      printBlockLine(name2, s2, start);
      printBlockLine(nullptr, ruler2, start);
      kelvo::outWrite("\n");
    }
  });
}

}  // extern "C"
