// Promoter statistics: oligomer codes and counts, CpG islands, skews, FASTA.
#include "kelvoUtils/promoter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/linestream.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/stringa.h"
#include "kelvoUtils/text.h"
#include "sequence/guard.h"

namespace {

// Eight bases give 4^8 = 65536 word codes; the static buffers of prom_index2nmer and prom_revComp
// hold this many letters plus the terminator.
const int kMaxWordSize = 8;
// Every island finder and prom_CpGScore examine windows of this many bases.
const int kIslandWindow = 500;

// Base-4 digit of a base, or -1.
int digit(char c) {
  // Only upper-case letters are bases, so lower-case input never counts. prom_index2nmer inverts
  // this with "TGCA"[digit], e.g. 'A' is 3 and "TGCA"[3] is 'A'.
  switch (c) {
    case 'A':
      return 3;
    case 'C':
      return 2;
    case 'G':
      return 1;
    case 'T':
      return 0;
    default:
      return -1;
  }
}

// Checks only the upper bound; each caller decides what a word size of 0 or below means.
bool wordSizeTooLarge(int n, const char *function) {
  if (n <= kMaxWordSize) return false;
  die("%s: oligomer exceeds maximum word size", function);
  return true;
}

// Counts and statistics need words of at least one base: with 0 every
// window would be the one empty word.
bool wordSizeInvalid(int n, const char *function) {
  if (wordSizeTooLarge(n, function)) return true;
  if (n >= 1) return false;
  die("%s: word size %d; oligomers have 1 to %d bases", function, n, kMaxWordSize);
  return true;
}

// 4^n codes, e.g. 16 for n = 2.
int wordCount(int n) { return 1 << (2 * n); }

// Index of n bases at text; -1 when one is invalid. Stops at a zero byte.
int indexOf(const char *text, int n) {
  // Most significant digit first: "AC" gives 3 * 4 + 2 = 14. A zero byte has digit -1, so reading
  // never passes the terminator.
  int index = 0;
  for (int i = 0; i < n; i++) {
    int d = digit(text[i]);
    if (d < 0) return -1;
    index = index * 4 + d;
  }
  return index;
}

// Length of text, at most length (negative lengths count as 0).
int usable(const char *text, int length) {
  // strnlen keeps every later loop inside both the given length and the string.
  if (length <= 0) return 0;
  return static_cast<int>(strnlen(text, static_cast<size_t>(length)));
}

bool refuseNull(bool isNull, const char *function) {
  if (!isNull) return false;
  die("%s: null argument", function);
  return true;
}

// A zero denominator gives NaN, e.g. a GC skew for a region without C or G.
double quotient(double numerator, double denominator) {
  return denominator != 0 ? numerator / denominator : std::nan("");
}

// A CG pair counts only when both bases lie inside the first length bases.
void countCpG(const char *text, int length, int *c, int *g, int *cg) {
  *c = *g = *cg = 0;
  for (int i = 0; i < length; i++) {
    if (text[i] == 'C') {
      ++*c;
      if (i + 1 < length && text[i + 1] == 'G') ++*cg;
    } else if (text[i] == 'G') {
      ++*g;
    }
  }
}

// The first method's test of a region of the given length: CG observed over
// C * G / length (the quotient truncated; 0 makes the ratio infinite for a
// CG count above 0 and undefined, so failing, for none) and the C+G share.
bool qualifiesMethod1(long long c, long long g, long long cg, long long length) {
  // Example: c = g = 140 in 500 bases gives q = 19600 / 500 = 39 (39.2 truncated); cg = 26 gives
  // 26 / 39 = 0.667 and a C+G share of 280 / 500 = 0.56, so the region qualifies.
  long long q = c * g / length;
  bool ratio = q == 0 ? cg > 0 : static_cast<double>(cg) / q >= 0.65;
  return ratio && static_cast<double>(c + g) / length >= 0.55;
}

// Per-base counts for the skews; add with -1 removes a base, and any other letter is ignored.
struct BaseCounts {
  long long a = 0, c = 0, g = 0, t = 0;
  void add(char base, int by) {
    switch (base) {
      case 'A':
        a += by;
        break;
      case 'C':
        c += by;
        break;
      case 'G':
        g += by;
        break;
      case 'T':
        t += by;
        break;
      default:
        break;
    }
  }
  void skews(double *at, double *gc) const {
    *at = quotient(static_cast<double>(a - t), static_cast<double>(a + t));
    *gc = quotient(static_cast<double>(c - g), static_cast<double>(c + g));
  }
};

// Shared by prom_skewness, which resets it, and prom_updateSkewness, which moves it one base on.
// prom_rateCpGIslands calls prom_skewness too, so it must not run between the two.
BaseCounts skewCounts;

// A word with an invalid base adds 0 to a score.
double valueAt(const char *text, PromFreqStat stat) {
  int index = indexOf(text, stat->wordSize);
  return index < 0 ? 0.0 : stat->values[index];
}

std::string format(const char *fmt, ...) KELVO_PRINTF(1, 2);
// The first pass writes into the stack buffer. When the text is longer, the arguments are started
// again for a second pass, because the first pass consumed them, into a string whose terminator
// slot takes the final zero.
std::string format(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  char buffer[512];
  int length = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  if (length < 0) return std::string();
  if (static_cast<size_t>(length) < sizeof buffer) return std::string(buffer, length);
  std::string text(static_cast<size_t>(length), '\0');
  va_start(args, fmt);
  std::vsnprintf(&text[0], text.size() + 1, fmt, args);
  va_end(args);
  return text;
}

// A null list lets the finders only count islands.
void addIsland(Texta islands, const std::string &line) {
  if (islands) textAdd(islands, line.c_str());
}

// An island as the finders print it: "start:middle:end:length".
struct Island {
  int start, middle, end, length;
  std::string line() const { return format("%d:%d:%d:%d", start, middle, end, length); }
  bool operator==(const Island &o) const {
    return start == o.start && middle == o.middle && end == o.end && length == o.length;
  }
};

// The first method: 500-base windows that qualify grow base by base; 0-based
// positions.
std::vector<Island> growingIslands(const char *seq, int length) {
  // Slides a 500-base window one base at a time, updating the counts rather than recounting. A
  // qualifying window grows until a base makes it fail. Scanning resumes after the island's last
  // base with fresh counts, and only when more than 500 bases remain.
  std::vector<Island> found;
  if (length < kIslandWindow) return found;
  int n = 0, c, g, cg;
  countCpG(seq, kIslandWindow, &c, &g, &cg);
  while (n < length - 499) {
    if (!qualifiesMethod1(c, g, cg, kIslandWindow)) {
      n++;
      if (n >= length - 499) break;
      prom_updateCpGCount(seq + n, kIslandWindow, &c, &g, &cg);
      continue;
    }
    // Grow the island base by base; the base that fails stays in it.
    int e = kIslandWindow;
    while (n + e < length) {
      char base = seq[n + e];
      if (base == 'C') c++;
      if (base == 'G') {
        g++;
        if (seq[n + e - 1] == 'C') cg++;
      }
      e++;
      if (!qualifiesMethod1(c, g, cg, e)) break;
    }
    // Example: an island found at n = 100 that grew to e = 620 is recorded as 100:410:719:620.
    found.push_back({n, n + e / 2, n + e - 1, e});
    int next = n + e;
    if (next >= length - kIslandWindow) break;
    n = next;
    countCpG(seq + n, kIslandWindow, &c, &g, &cg);
  }
  return found;
}

// The second method: runs of qualifying 500-base windows; 1-based positions.
std::vector<Island> windowIslands(const char *seq, int length) {
  // A window qualifies with C+G of at least 250 (half the window) and cg / (c * g) of at least
  // 0.0012, which is observed over expected CG of at least 0.6 for 500 bases.
  std::vector<std::pair<int, int>> runs;
  if (length >= kIslandWindow) {
    int c, g, cg;
    countCpG(seq, kIslandWindow, &c, &g, &cg);
    // The window that ends at the last base is not examined.
    for (int i = 0; i <= length - 501; i++) {
      if (i > 0) prom_updateCpGCount(seq + i, kIslandWindow, &c, &g, &cg);
      double product = static_cast<double>(c) * g;
      if (c + g < 250 || product == 0 || cg / product < 0.0012) continue;
      // A window starting at most 199 bases after the current run's end extends that run.
      // Consecutive windows always overlap, so they merge.
      if (!runs.empty() && i - runs.back().second <= 199)
        runs.back().second = i + 499;
      else
        runs.emplace_back(i, i + 499);
    }
  }
  std::vector<Island> found;
  // Example: the run (0, 599) becomes 1:300:600:600.
  for (const auto &run : runs)
    found.push_back({run.first + 1, (run.first + run.second) / 2 + 1, run.second + 1,
                     run.second - run.first + 1});
  return found;
}

bool contains(const std::vector<Island> &islands, const Island &island) {
  return std::find(islands.begin(), islands.end(), island) != islands.end();
}

// The model bits that say which finder made the lines given to prom_rateCpGIslands.
const int kFinderFlags = PROM_LINES_OF_CPGISLANDS | PROM_LINES_OF_CPGISLANDS2;

// Where the positions of an island line count from. The two finders print
// their lines alike, prom_CpGIslands with 0-based, prom_CpGIslands2 with
// 1-based positions: a line is the first finder's when that finder gives it
// for the sequence. The finders run once, when a line first needs them.
class IslandOrigins {
 public:
  // Keeps only the pointer, so the sequence must outlive this object.
  IslandOrigins(const char *seq, int length) : seq_(seq), length_(length) {}
  // 0, 1, or -1 when both finders give the line.
  int of(const char *line) {
    // An unparsable line is treated as 1-based. The window finder runs only for lines that the
    // growing finder also gives.
    Island read{};
    if (std::sscanf(line, "%d:%d:%d:%d", &read.start, &read.middle, &read.end, &read.length) != 4)
      return 1;
    if (!growingDone_) growing_ = growingIslands(seq_, length_);
    growingDone_ = true;
    if (!contains(growing_, read)) return 1;
    if (!windowsDone_) windows_ = windowIslands(seq_, length_);
    windowsDone_ = true;
    return contains(windows_, read) ? -1 : 0;
  }

 private:
  const char *seq_;
  int length_;
  std::vector<Island> growing_, windows_;
  bool growingDone_ = false, windowsDone_ = false;
};

// Expects "total: N", then "wordsize: n", then 4^n lines of index, word, count and value, with
// indices in order from 0. Only blank lines may follow them.
PromFreqStat readFreqStat(LineStream ls, const char *path) {
  char word[16];
  int total = 0, n = 0;
  char *line = ls_nextLine(ls);
  if (!line || std::sscanf(line, "%15s %d", word, &total) != 2 || strcmp(word, "total:") != 0) {
    die("prom_freqStatFromFile: 'total' line missing in  file %s", path);
    return nullptr;
  }
  line = ls_nextLine(ls);
  if (!line || std::sscanf(line, "%15s %d", word, &n) != 2 || strcmp(word, "wordsize:") != 0) {
    die("prom_freqStatFromFile: 'wordsize' line missing in  file %s", path);
    return nullptr;
  }
  // Word sizes below 1 are refused here so that the message can name the file.
  if (wordSizeTooLarge(n, "prom_freqStatFromFile")) return nullptr;
  if (n < 1) {
    die("prom_freqStatFromFile: word size %d in file %s; oligomers have 1 to %d bases", n, path,
        kMaxWordSize);
    return nullptr;
  }
  PromFreqStat stat = prom_createFreqStat(n);
  if (!stat) return nullptr;
  stat->total = total;
  for (int i = 0; i < wordCount(n); i++) {
    int index = -1, count = 0;
    double value = 0;
    line = ls_nextLine(ls);
    // The word column is skipped; the index must equal the line's position, e.g. 16 lines numbered
    // 0 to 15 for n = 2.
    if (!line || std::sscanf(line, "%d %*s %d %lf", &index, &count, &value) != 3 || index != i) {
      die("prom_freqStatFromFile: line for oligoindex %d missing in file %s", i, path);
      prom_destroyFreqStat(stat);
      return nullptr;
    }
    stat->counts[i] = count;
    stat->values[i] = value;
  }
  while ((line = ls_nextLine(ls)) != nullptr) {
    if (isBlankStr(line)) continue;
    die("prom_freqStatFromfile: wrong number of oligos in file %s", path);
    prom_destroyFreqStat(stat);
    return nullptr;
  }
  return stat;
}

}  // namespace

extern "C" {

// The counts and values are zeroed. The caller owns the result and releases it with
// prom_destroyFreqStatFunc.
PromFreqStat prom_createFreqStat(int n) {
  if (wordSizeInvalid(n, "prom_createFreqStat")) return nullptr;
  PromFreqStat stat = static_cast<PromFreqStat>(hlr_calloc(1, sizeof *stat));
  stat->wordSize = n;
  stat->counts = static_cast<int *>(hlr_calloc(wordCount(n), sizeof(int)));
  stat->values = static_cast<double *>(hlr_calloc(wordCount(n), sizeof(double)));
  return stat;
}

// A null stat is allowed; both arrays and the struct are freed.
void prom_destroyFreqStatFunc(PromFreqStat stat) {
  if (!stat) return;
  hlr_free(stat->counts);
  hlr_free(stat->values);
  hlr_free(stat);
}

// A file that cannot be opened only warns; a file that is badly formed calls die.
PromFreqStat prom_freqStatFromFile(const char *path) {
  if (refuseNull(!path, "prom_freqStatFromFile")) return nullptr;
  LineStream ls = ls_createFromFile(path);
  if (!ls) {
    warn("prom_freqStatFromFile: cannot open file %s", path);
    return nullptr;
  }
  PromFreqStat stat = readFreqStat(ls, path);
  ls_destroy(ls);
  return stat;
}

// A word size of 0 or below gives 0, the code of the one empty word, before text is checked. A
// base other than A, C, G or T gives -1.
int prom_nmer2index(const char *text, int n) {
  if (wordSizeTooLarge(n, "prom_nmer2index")) return -1;
  if (n <= 0) return 0;
  if (refuseNull(!text, "prom_nmer2index")) return -1;
  return indexOf(text, n);
}

// Returns a static buffer that the next call overwrites, and the empty string on bad arguments.
// Example: index 14 with n = 2 writes 'C' (14 % 4 = 2), then 'A' (3).
char *prom_index2nmer(int index, int n) {
  static char buffer[kMaxWordSize + 1];
  buffer[0] = '\0';
  if (wordSizeTooLarge(n, "prom_index2nmer") || n <= 0) return buffer;
  if (index < 0 || index >= wordCount(n)) {
    die("prom_index2nmer: index %d out of range for %d bases", index, n);
    return buffer;
  }
  for (int i = n - 1; i >= 0; i--, index /= 4) buffer[i] = "TGCA"[index % 4];
  buffer[n] = '\0';
  return buffer;
}

// Reads at most n letters; a missing or unknown base becomes N. Example: "ACG" with n = 4 gives
// "NCGT". The result uses its own static buffer.
char *prom_revComp(const char *text, int n) {
  static char buffer[kMaxWordSize + 1];
  buffer[0] = '\0';
  if (wordSizeTooLarge(n, "prom_revComp") || n <= 0) return buffer;
  if (refuseNull(!text, "prom_revComp")) return buffer;
  int length = usable(text, n);
  for (int i = 0; i < n; i++) {
    char base = i < length ? text[i] : 'N';
    char complement = base == 'A'   ? 'T'
                      : base == 'T' ? 'A'
                      : base == 'C' ? 'G'
                      : base == 'G' ? 'C'
                                    : 'N';
    buffer[n - 1 - i] = complement;
  }
  buffer[n] = '\0';
  return buffer;
}

// Both tables and totals are zeroed first, so a call never accumulates onto earlier results. Words
// with a non-ACGT base are skipped and not counted in either total. Entries without a sequence are
// skipped.
void prom_oligoCount(Array seqs, int *insideCounts, int *insideTotal, int *outsideCounts,
                     int *outsideTotal, int regionStart, int regionEnd, int offset, int n) {
  if (wordSizeInvalid(n, "prom_oligoCount")) return;
  if (refuseNull(!seqs || !insideCounts || !insideTotal || !outsideCounts || !outsideTotal,
                 "prom_oligoCount"))
    return;
  std::memset(insideCounts, 0, sizeof(int) * wordCount(n));
  std::memset(outsideCounts, 0, sizeof(int) * wordCount(n));
  *insideTotal = *outsideTotal = 0;
  // A word starting at 0-based j counts as inside when first <= j <= last. Example: regionStart
  // -100, regionEnd -1, offset 1000 and n = 4 give 899 to 996. Long long keeps these sums from
  // overflowing.
  long long first = static_cast<long long>(regionStart) + offset - 1;
  long long last = static_cast<long long>(regionEnd) + offset - n + 1;
  for (int s = 0; s < seqs->count; s++) {
    const PromFastaEntry *entry = arrp(seqs, s, PromFastaEntry);
    if (!entry->sequence) continue;
    const char *text = stringText(entry->sequence);
    int length = usable(text, entry->length);
    // The window that ends at the last base is not counted.
    for (int j = 0; j < length - n; j++) {
      int index = indexOf(text + j, n);
      if (index < 0) continue;
      if (j >= first && j <= last) {
        insideCounts[index]++;
        ++*insideTotal;
      } else {
        outsideCounts[index]++;
        ++*outsideTotal;
      }
    }
  }
}

void prom_CpGCount(const char *text, int length, int *c, int *g, int *cg) {
  if (refuseNull(!text || !c || !g || !cg, "prom_CpGCount")) return;
  countCpG(text, usable(text, length), c, g, cg);
}

// text is the new window's start and text[-1] the base leaving it, so one base must precede it.
// The counts must be those of the window one base to the left. The CG pair across the old first
// two bases is removed and a pair ending at the new last base is added.
void prom_updateCpGCount(const char *text, int length, int *c, int *g, int *cg) {
  if (refuseNull(!text || !c || !g || !cg, "prom_updateCpGCount")) return;
  if (length <= 0) return;
  char gone = text[-1];
  if (gone == 'C') {
    --*c;
    if (text[0] == 'G') --*cg;
  } else if (gone == 'G') {
    --*g;
  }
  char added = text[length - 1];
  if (added == 'C') {
    ++*c;
  } else if (added == 'G') {
    ++*g;
    if (length >= 2 && text[length - 2] == 'C') ++*cg;
  }
}

// Returns -1 unless 500 <= pos < length - 499. Otherwise it takes the most CG pairs lying wholly
// in any 200-base window starting from pos - 500 to pos + 499, halved: 10 pairs give 5.0.
double prom_CpGScore(const PromFastaEntry *record, int pos) {
  if (refuseNull(!record || !record->sequence, "prom_CpGScore")) return -1;
  const char *seq = stringText(record->sequence);
  int length = usable(seq, record->length);
  if (pos < 500 || pos >= length - 499) return -1;
  // pairEnds[i]: CG pairs that start before i - 1, i.e. lie in seq[0..i).
  std::vector<int> pairEnds(static_cast<size_t>(length) + 1, 0);
  for (int i = 1; i <= length; i++)
    pairEnds[i] = pairEnds[i - 1] + (i >= 2 && seq[i - 2] == 'C' && seq[i - 1] == 'G');
  int best = 0;
  for (int start = pos - 500; start <= pos + 499; start++) {
    // Windows that run past the end hold only the bases that exist.
    int end = start + 200 < length ? start + 200 : length;
    // The difference counts pairs with their C at start or later and their G before end.
    int pairs = pairEnds[end] - pairEnds[start + 1];
    if (pairs > best) best = pairs;
  }
  return best * 0.5;
}

// Appends 0-based lines and returns the island count; memory failures report and return 0.
int prom_CpGIslands(const char *seq, int length, Texta islands) {
  if (refuseNull(!seq, "prom_CpGIslands")) return 0;
  return kelvo::guarded("prom_CpGIslands", 0, [&]() -> int {
    std::vector<Island> found = growingIslands(seq, usable(seq, length));
    for (const Island &island : found) addIsland(islands, island.line());
    return static_cast<int>(found.size());
  });
}

// Same as prom_CpGIslands, with the window finder's 1-based lines.
int prom_CpGIslands2(const char *seq, int length, Texta islands) {
  if (refuseNull(!seq, "prom_CpGIslands2")) return 0;
  return kelvo::guarded("prom_CpGIslands2", 0, [&]() -> int {
    std::vector<Island> found = windowIslands(seq, usable(seq, length));
    for (const Island &island : found) addIsland(islands, island.line());
    return static_cast<int>(found.size());
  });
}

// Unlike prom_oligoCount, this includes the word ending at the last base. Text shorter than the
// word size scores 0.
double prom_indexScore(const char *text, int length, PromFreqStat stat) {
  if (refuseNull(!text || !stat, "prom_indexScore")) return 0.0;
  length = usable(text, length);
  double sum = 0.0;
  for (int j = 0; j <= length - stat->wordSize; j++) sum += valueAt(text + j, stat);
  return sum;
}

// Returns the change, not the new score: the value of the word ending at the window's last base
// minus that of the word at text[-1]. The caller adds it, and text[-1] must be readable.
double prom_updateIndexScore(const char *text, int length, PromFreqStat stat) {
  if (refuseNull(!text || !stat, "prom_updateIndexScore")) return 0.0;
  if (length < stat->wordSize) return 0.0;
  return valueAt(text + length - stat->wordSize, stat) - valueAt(text - 1, stat);
}

// Example: 30 A and 10 T give an AT skew of (30 - 10) / 40 = 0.5.
void prom_skewness(const char *text, int length, double *atSkew, double *gcSkew) {
  if (refuseNull(!text || !atSkew || !gcSkew, "prom_skewness")) return;
  skewCounts = BaseCounts();
  length = usable(text, length);
  for (int i = 0; i < length; i++) skewCounts.add(text[i], 1);
  skewCounts.skews(atSkew, gcSkew);
}

// Valid only right after prom_skewness or this call on the window one base to the left.
double prom_updateSkewness(const char *text, int length, double *atSkew, double *gcSkew) {
  if (refuseNull(!text || !atSkew || !gcSkew, "prom_updateSkewness")) return 0.0;
  if (length > 0) {
    skewCounts.add(text[-1], -1);
    skewCounts.add(text[length - 1], 1);
  }
  skewCounts.skews(atSkew, gcSkew);
  return *gcSkew;
}

// Appends ":at:gc:p1:strand:p2" to each "start:middle:end:length" line in place. A negative model
// skips the finder bits. After those bits are removed, only 1 selects the first coefficients; any
// other value selects the second.
void prom_rateCpGIslands(const char *seq, Texta islands, int model) {
  if (refuseNull(!seq || !islands, "prom_rateCpGIslands")) return;
  int finder = model >= 0 ? model & kFinderFlags : 0;
  if (finder == kFinderFlags) {
    die("prom_rateCpGIslands: model 0x%x names both island finders; name one", model);
    return;
  }
  if (model >= 0) model &= ~kFinderFlags;
  kelvo::guardedVoid("prom_rateCpGIslands", [&]() {
    size_t textLength = std::strlen(seq);
    // Clamped so that the long long bounds check below compares with an int length.
    int seqLength = textLength > INT_MAX ? INT_MAX : static_cast<int>(textLength);
    IslandOrigins origins(seq, seqLength);
    for (int k = 0; k < islands->count; k++) {
      char *line = textItem(islands, k);
      int start = 0, length = 0;
      // Only the start and length fields are used; a bad line stops the whole list.
      if (!line || std::sscanf(line, "%d:%*d:%*d:%d", &start, &length) != 2) {
        die("prom_rateCpGislands: bad format of input line: %s", line ? line : "(null)");
        return;
      }
      int origin = finder == PROM_LINES_OF_CPGISLANDS    ? 0
                   : finder == PROM_LINES_OF_CPGISLANDS2 ? 1
                                                         : origins.of(line);
      if (origin < 0) {
        die("prom_rateCpGIslands: both island finders give the line %s for this sequence; add "
            "PROM_LINES_OF_CPGISLANDS or PROM_LINES_OF_CPGISLANDS2 to the model to say which one "
            "made the lines",
            line);
        return;
      }
      // Done in long long so that start plus length cannot overflow.
      if (start < origin || length < 1 ||
          start - origin + static_cast<long long>(length) > seqLength) {
        die("prom_rateCpGIslands: island outside the sequence: %s", line);
        return;
      }
      const char *island = seq + start - origin;
      double at, gc;
      // Resets the shared skew counts.
      prom_skewness(island, length, &at, &gc);
      int c, g, cg;
      countCpG(island, length, &c, &g, &cg);
      // Unlike qualifiesMethod1, the expected CG is not truncated here. It is NaN when C or G is
      // absent.
      double gcShare = static_cast<double>(c + g) / length;
      double oe = quotient(cg, static_cast<double>(c) * g / length);
      double z1, z2;
      if (model == 1) {
        z1 = -19.4423 - 8.749142e-5 * length + 15.27366 * gcShare + 16.38997 * oe;
        z2 = 0.2161 - 12.327 * at - 8.873 * gc;
      } else {
        z1 = -7.271471 + 0.0005927055 * length + 4.043293 * gcShare + 4.83027 * oe;
        z2 = 0.02853 - 11.0159 * at - 13.44387 * gc;
      }
      // Logistic of the linear scores; both lie in (0, 1).
      double p1 = std::exp(z1) / (1 + std::exp(z1));
      double p2 = std::exp(z2) / (1 + std::exp(z2));
      char strand = '+';
      // A negative z2 reports the minus strand with the complement probability, e.g. z2 = -1 gives
      // 0.269, reported as 0.731.
      if (z2 < 0) {
        strand = '-';
        p2 = 1 - p2;
      }
      std::string rated = format("%s:%lf:%lf:%lf:%c:%lf", line, at, gc, p1, strand, p2);
      // The old line is freed only after the new text is built from it.
      char *copy = hlr_strdup(rated.c_str());
      hlr_free(textItem(islands, k));
      textItem(islands, k) = copy;
    }
  });
}

// Appends to entries and returns how many this call read. Lines before the first header are
// dropped. With max above 0, reading stops at the header after the max-th one.
int prom_fastaFromFile(const char *path, int max, Array entries) {
  if (refuseNull(!path || !entries, "prom_fastaFromFile")) return 0;
  if (entries->elementSize != static_cast<int>(sizeof(PromFastaEntry))) {
    die("prom_fastaFromFile: the array does not hold FASTA entries");
    return 0;
  }
  LineStream ls = ls_createFromFile(path);
  if (!ls) {
    die("prom_fastaFromFile: cannot open file %s", path);
    return 0;
  }
  int first = entries->count, read = 0;
  char *line;
  while ((line = ls_nextLine(ls)) != nullptr) {
    // Upper-casing is needed because every counter above accepts only upper-case bases. Headers
    // are upper-cased too.
    toupperStr(line);
    const char *header = line[0] == '>'                       ? line + 1
                         : (line[0] == ' ' && line[1] == '>') ? line + 2
                                                              : nullptr;
    if (header) {
      if (max > 0 && read == max) break;
      PromFastaEntry entry;
      entry.sequence = stringCreate(10000);
      entry.name = stringCreate(64);
      entry.length = 0;
      stringCpy(entry.name, header);
      arrayPush(entries, entry, PromFastaEntry);
      read++;
    } else if (read > 0) {
      // Sequence lines are joined without separators onto the latest entry.
      stringCat(arrp(entries, entries->count - 1, PromFastaEntry)->sequence, line);
    }
  }
  ls_destroy(ls);
  // Lengths are set only for entries added by this call, after all their lines are joined.
  for (int i = first; i < entries->count; i++) {
    PromFastaEntry *entry = arrp(entries, i, PromFastaEntry);
    entry->length = stringLen(entry->sequence);
  }
  return read;
}

// Frees both strings of every entry and empties the array, but keeps the array itself.
void prom_clearFastaEntries(Array entries) {
  if (!entries) return;
  for (int i = 0; i < entries->count; i++) {
    PromFastaEntry *entry = arrp(entries, i, PromFastaEntry);
    stringDestroy(entry->sequence);
    stringDestroy(entry->name);
  }
  entries->count = 0;
}

}  // extern "C"
