// Pairwise alignment reports of needle and water: a header of "# " lines per
// alignment, then blocks of three lines (first sequence, match line, second
// sequence) under a fixed name column:
//
//   # Aligned_sequences: 2        -> completes the alignment before it
//   # 1: s1
//   # 2: s2
//   # Matrix: EDNAFULL
//   # Score: 693.0
//
//   s1                 1 ACGTACGTTTGAC-ATG     16
//                        ||||||| ||||| |||
//   s2                 5 ACGTACG-TTGACCATG     20
//
// An alignment is delivered when the next one begins and at the end of input.
// The header's "# Align_format:" names the layout: pair and srspair are
// read, the others refused.

#include "kelvoUtils/alignparser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kelvoUtils/log.h"
#include "parsers/reportrun.h"

namespace {

BapSeqnamesFunc seqnamesFunc = nullptr;
BapIdsimiFunc idsimiFunc = nullptr;
BapSeqFunc seqFunc = nullptr;

constexpr int kNameMax = 99;        // header and "Local:" names
constexpr int kLineNameMax = 9999;  // names on alignment lines

bool startsWith(const char *line, const char *prefix) {
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// The character of a line at a column; blank beyond its end.
char at(const std::string &line, size_t column) {
  return column < line.size() ? line[column] : ' ';
}

// A sequence line: name, start number and the column after the number.
struct SeqLine {
  std::string text;
  std::string name;
  int start = 0;
  size_t column = 0;
};

bool readSeqLine(const char *line, SeqLine *out) {
  static char name[kLineNameMax + 1];
  int start = 0, column = 0;
  if (std::sscanf(line, "%9999s %d%n", name, &start, &column) != 2) return false;
  out->text = line;
  out->name = name;
  out->start = start;
  out->column = static_cast<size_t>(column);
  return true;
}

class Run {
 public:
  explicit Run(LineStream ls) : ls_(ls) { reset(); }
  int parse();

 private:
  void reset() {
    name1_.clear();
    name2_.clear();
    lineName1_.clear();
    lineName2_.clear();
    type_ = -1;
    score_ = 0;
    aligned1_.clear();
    aligned2_.clear();
    match_.clear();
    begin1_ = end1_ = begin2_ = end2_ = 0;
  }
  bool finish();
  bool block(const SeqLine &first);

  LineStream ls_;
  std::string name1_, name2_, lineName1_, lineName2_;
  int type_;
  float score_;
  std::string aligned1_, aligned2_, match_;
  int begin1_, end1_, begin2_, end2_;
};

bool isGap(char c) { return c == '-' || c == '.' || c == ' '; }

// Delivers the pending alignment; false when a callback said stop.
bool Run::finish() {
  size_t n = aligned1_.size();
  int gaps = 0, identities = 0, similarities = 0;
  for (size_t i = 0; i < n; i++) {
    gaps += isGap(aligned1_[i]) || isGap(at(aligned2_, i));
    char m = at(match_, i);
    identities += m == '|';
    similarities += m == '|' || m == ':';
  }
  float identity = n == 0 ? 0.0f : static_cast<float>(100.0 * identities / n);
  float similarity = n == 0 ? 0.0f : static_cast<float>(100.0 * similarities / n);
  if (seqnamesFunc && seqnamesFunc(name1_.c_str(), name2_.c_str()) == 0) return false;
  if (idsimiFunc && idsimiFunc(type_, score_, identity, similarity, gaps) == 0) return false;
  if (seqFunc) {
    // The three strings are made equally long before trimming.
    aligned2_.resize(n, ' ');
    match_.resize(n, ' ');
    for (size_t i = 0; i < n; i++) {
      if (aligned1_[i] == ' ') aligned1_[i] = '-';
      if (aligned2_[i] == ' ') aligned2_[i] = '-';
    }
    auto toward = [](int *from, int to) {
      *from = kelvo::clampInt(*from + (*from < to ? 1LL : -1LL));
    };
    size_t first = 0, last = n;
    for (; first < last && (aligned1_[first] == '-' || aligned2_[first] == '-'); first++) {
      if (aligned1_[first] == '-')
        toward(&begin2_, end2_);
      else
        toward(&begin1_, end1_);
    }
    for (; last > first && (aligned1_[last - 1] == '-' || aligned2_[last - 1] == '-'); last--) {
      if (aligned1_[last - 1] == '-')
        toward(&end2_, begin2_);
      else
        toward(&end1_, begin1_);
    }
    std::string a = aligned1_.substr(first, last - first);
    std::string b = aligned2_.substr(first, last - first);
    std::string m = match_.substr(first, last - first);
    if (begin1_ == 0) begin1_ = 1;
    if (begin2_ == 0) begin2_ = 1;
    if (seqFunc(a.c_str(), b.c_str(), m.c_str(), begin1_, end1_, begin2_, end2_) == 0) return false;
  }
  reset();
  return true;
}

// Reads the match and second sequence lines of a block and appends the
// aligned columns. False on a malformed block (reported).
bool Run::block(const SeqLine &first) {
  const char *line = ls_nextLine(ls_);
  std::string matchLine = line ? line : "";
  line = line ? ls_nextLine(ls_) : nullptr;
  SeqLine second;
  if (line == nullptr || !readSeqLine(line, &second)) {
    die("bap_run: sequence2 name mismatch %s vs %s on line %d", lineName2_.c_str(),
        line ? line : "(end of input)", ls_lineCountGet(ls_));
    return false;
  }
  if (lineName1_.empty()) lineName1_ = first.name;
  if (lineName2_.empty()) lineName2_ = second.name;
  if (first.name != lineName1_) {
    die("bap_run: sequence1 name mismatch %s vs %s on line %d", lineName1_.c_str(),
        first.name.c_str(), ls_lineCountGet(ls_) - 2);
    return false;
  }
  if (second.name != lineName2_) {
    die("bap_run: sequence2 name mismatch %s vs %s on line %d", lineName2_.c_str(),
        second.name.c_str(), ls_lineCountGet(ls_));
    return false;
  }
  size_t c1 = first.column, c2 = second.column;
  if ((c1 > c2 ? c1 - c2 : c2 - c1) > 2) {
    die("bap_run: problem with begin coordinates on line %d", ls_lineCountGet(ls_));
    return false;
  }
  size_t from = c1 > c2 ? c1 : c2;
  size_t longest = std::max(first.text.size(), second.text.size());
  while (from < longest && at(first.text, from) == ' ' && at(second.text, from) == ' ') from++;
  size_t to = from;
  while (to < longest && (at(first.text, to) != ' ' || at(second.text, to) != ' ')) to++;
  std::string s1, s2, m;
  for (size_t i = from; i < to; i++) {
    s1 += at(first.text, i);
    m += at(matchLine, i);
    s2 += at(second.text, i);
  }
  aligned1_ += s1;
  match_ += m;
  aligned2_ += s2;
  auto hasResidue = [](const std::string &s) {
    return s.find_first_not_of("- ") != std::string::npos;
  };
  if (begin1_ == 0 && hasResidue(s1)) begin1_ = first.start;
  if (begin2_ == 0 && hasResidue(s2)) begin2_ = second.start;
  int end = 0;
  if (to < first.text.size() && std::sscanf(first.text.c_str() + to, "%d", &end) == 1) end1_ = end;
  if (to < second.text.size() && std::sscanf(second.text.c_str() + to, "%d", &end) == 1)
    end2_ = end;
  return true;
}

int Run::parse() {
  const char *line;
  char word1[kNameMax + 1], word2[kNameMax + 1];
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (startsWith(line, "# Align_format: ")) {
      // Only the layouts of three-line blocks are read; the others (markx0
      // to markx3, srs, fasta ...) would be misread.
      if (std::sscanf(line + 16, "%99s", word1) == 1 && std::strcmp(word1, "pair") != 0 &&
          std::strcmp(word1, "srspair") != 0) {
        die("bap_run: alignment format %s is not read (only pair and srspair) in line %d", word1,
            ls_lineCountGet(ls_));
        return 0;
      }
    } else if (startsWith(line, "# Matrix:")) {
      if (std::strstr(line, "BLOSUM")) type_ = 0;
      if (std::strstr(line, "DNA")) type_ = 1;
    } else if (startsWith(line, "# Aligned_sequences:")) {
      if (!aligned1_.empty() && !finish()) return 0;
    } else if (startsWith(line, "Score:") || startsWith(line, "# Score:")) {
      std::sscanf(std::strstr(line, "Score:") + 6, "%f", &score_);
    } else if (startsWith(line, "# 1: ")) {
      name1_.assign(line + 5);
    } else if (startsWith(line, "# 2: ")) {
      name2_.assign(line + 5);
    } else if (startsWith(line, "Local: ") || startsWith(line, "Global: ")) {
      if (!aligned1_.empty() && !finish()) return 0;
      if (std::sscanf(std::strchr(line, ':') + 1, "%99s %*s %99s", word1, word2) == 2) {
        name1_ = word1;
        name2_ = word2;
      }
      type_ = 0;
    } else if (line[0] != '\0' && line[0] != '#') {
      SeqLine first;
      if (readSeqLine(line, &first) && !block(first)) return 0;
    }
  }
  if (!aligned1_.empty() && !finish()) return 0;
  return 1;
}

}  // namespace

extern "C" {

void bap_init(void) {
  seqnamesFunc = nullptr;
  idsimiFunc = nullptr;
  seqFunc = nullptr;
}

void bap_register_seqnames(BapSeqnamesFunc f) { seqnamesFunc = f; }
void bap_register_idsimi(BapIdsimiFunc f) { idsimiFunc = f; }
void bap_register_seq(BapSeqFunc f) { seqFunc = f; }

int bap_run(LineStream stream) {
  return kelvo::runReport("bap_run", stream, 0, [](LineStream ls) { return Run(ls).parse(); });
}

}  // extern "C"
