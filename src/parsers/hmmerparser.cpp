// HMMER 3 report parser: reads the report of one query and calls the
// registered functions as its parts go by.
//
// The layout (hmmsearch; hmmscan, phmmer and jackhmmer differ in the file
// lines):
//
//   # hmmsearch :: search profile(s) against a sequence database  -> progName
//   # query HMM file:                  d1.hmm                     -> query
//   # target sequence database:        db.fa                      -> db
//   Query:       dom1  [M=70]
//       E-value  score  bias    E-value  score  bias    exp  N  Sequence Description
//       5.3e-77  243.0  43.7    5.8e-41  127.5  16.0    2.4  2  kvt_0002  two copies  -> summary
//   (or "   [No hits detected that satisfy reporting thresholds]": the run ends)
//   >> kvt_0002  two copies
//      1 !  127.5  16.0   1.9e-41   5.8e-41       1      70 []      21      90 .. ... -> domain
//     Alignments for each domain:
//     == domain 1  score: 127.5 bits;  conditional E-value: 1.9e-41     -> domainAli
//         dom1  1 awgfRmhSsmqPtfirqcqlwTdm 70                          (blocks: model,
//                 aw+f mhS+m P+firqcqlwTdm                              match, target,
//     kvt_0002 21 AWTFYMHSEMAPNFIRQCQLWTDM 90                           posterior
//                 7*********************98 PP                           probabilities)
//   ... next domain, next target or the end                          -> domainSeq
//   Internal pipeline statistics summary:   or  //                    (the run ends)
//
// The position in the report is a state made of bits; a line that belongs
// to a part whose bit is not set is reported and then read anyway.
//
// jackhmmer repeats the part from the hit list to the pipeline statistics
// once per search round, each after an "@@ Round: N" block; the events
// have no round, so a run gives the last round of its query (the rounds
// before it are read to their end and passed over). nhmmer and nhmmscan
// list hits that are single alignments on either strand, with neither
// domain numbers nor conditional E-values: their reports are refused.

#include "kelvoUtils/hmmerparser.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/console.h"
#include "kelvoUtils/log.h"
#include "parsers/reportline.h"

namespace {

using namespace kelvo::report;

struct Callbacks {
  HmmpProgNameFunc progName;
  HmmpQueryFunc query;
  HmmpDbFunc db;
  HmmpSummaryFunc summary;
  HmmpDomainFunc domain;
  HmmpDomainAliFunc domainAli;
  HmmpDomainSeqFunc domainSeq;
};

Callbacks callbacks;

constexpr size_t kProgNameMax = 19;
constexpr size_t kFileNameMax = 255;
constexpr size_t kTargetNameMax = 99;
constexpr size_t kShortLine = 10;  // alignment lines are longer

// States; a rule that expects a part asks whether its bit is set.
enum : unsigned {
  kDone = 0,
  kDomainTable = 0x2,
  kDomainsSeen = 0x3,
  kAlignments = 0xC,
  kAlignmentBlock = 0x10,
  kAfterTarget = 0x1C,
  kHeaderFirst = 0x20,
  kStart = 0x40,
  kHeaderSecond = 0x80,
  kAfterMatch = 0x100,
  kHitList = 0x200,
  kHitsSeen = 0x202,
  kAfterModel = 0x400,
};
constexpr unsigned kHeader = kHeaderFirst | kHeaderSecond;
constexpr unsigned kDomainBit = 0x1;
constexpr unsigned kAlignmentsBit = 0x8;

// Buffers live for the process and are reused by every run.
std::string modelString, matchString, targetString;

// The header of the report being read, for the runs that read its further
// queries (the header comes once, before the first query).
struct Header {
  std::string progName, query, db;
  bool hasProgName = false, hasQuery = false, hasDb = false;
  bool refused = false;  // the rest of the report is passed over
  bool isRounds() const { return progName == "jackhmmer"; }
};
Header header;

std::vector<std::string> words(const char *line) {
  std::vector<std::string> out;
  const char *p = skipBlanks(line);
  while (*p != '\0') {
    const char *end = wordEnd(p);
    out.emplace_back(p, static_cast<size_t>(end - p));
    p = skipBlanks(end);
  }
  return out;
}

// A whole word that reads as a number.
bool toDouble(const std::string &word, double *value) {
  char *end = nullptr;
  *value = std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0';
}

bool toInt(const std::string &word, int *value) {
  const char *end = readInt(word.c_str(), value);
  return end != nullptr && *end == '\0';
}

// "# hmmsearch :: search profile(s) against a sequence database" and the
// lines of the other programs.
bool isProgramLine(const char *line) {
  return startsWith(line, "# hmm") || startsWith(line, "# phmmer") ||
         startsWith(line, "# jackhmmer") || startsWith(line, "# nhmm");
}

bool endsWith(const char *line, size_t length, const char *tail) {
  size_t n = std::strlen(tail);
  return length >= n && std::strncmp(line + length - n, tail, n) == 0;
}

class Run {
 public:
  explicit Run(LineStream stream) : ls_(stream) {}
  void parse();

 private:
  bool nextQuery();
  const char *nextLine();
  bool keepLastRound();
  bool refuse(const char *program);
  bool handle(const char *line);  // false: the run ends
  bool readProgram(const char *line);
  bool fileLine(bool isQuery, const std::string &name);
  bool readHitLine(const char *line);
  bool readDomainLine(const char *line);
  bool readDomainHeader(const char *line);
  void readModelLine(const char *line);
  void readMatchLine(const char *line);
  void readTargetLine(const char *line);
  bool deliverAlignment();
  void expectState(unsigned bit, const char *line);
  void expectHeader(const char *line);

  bool answer(int result) {
    if (result == 0) stopped_ = true;
    return result != 0;
  }

  LineStream ls_;
  // The last round of a jackhmmer query, read ahead: line numbers and lines.
  std::vector<std::pair<int, std::string>> round_;
  size_t roundAt_ = 0;
  bool replaying_ = false;
  int lineNo_ = 0;
  bool stopped_ = false;
  unsigned state_ = kStart;
  bool hitsSeen_ = false;
  bool sequenceFileSeen_ = false;
  std::string progName_, target_;
  size_t modelColumn_ = 0, modelLength_ = 0;
};

void Run::parse() {
  modelString.clear();
  matchString.clear();
  targetString.clear();
  if (ls_lineCountGet(ls_) == 0) {
    header = Header{};
  } else if (!nextQuery()) {
    return;
  }
  const char *line;
  while (!stopped_ && (line = nextLine()) != nullptr) {
    if (startsWith(line, "//") || startsWith(line, "Internal pipeline ")) break;
    if (header.isRounds() && !replaying_ && startsWith(line, "Query:")) {
      if (!keepLastRound()) break;
      continue;
    }
    if (!handle(line)) break;
  }
  if (!stopped_) deliverAlignment();
}

// The next line of the report, or of the round kept by keepLastRound once
// there is one; null at the end of either.
const char *Run::nextLine() {
  if (replaying_) {
    if (roundAt_ == round_.size()) return nullptr;
    lineNo_ = round_[roundAt_].first;
    return round_[roundAt_++].second.c_str();
  }
  const char *line = ls_nextLine(ls_);
  lineNo_ = ls_lineCountGet(ls_);
  return line;
}

// After a jackhmmer "Query:" line: reads the query's rounds up to its "//"
// line and keeps the last one for the run to read. False when the query
// has no line left.
bool Run::keepLastRound() {
  round_.clear();
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr && !startsWith(line, "//")) {
    if (startsWith(line, "@@ Round:")) round_.clear();
    round_.emplace_back(ls_lineCountGet(ls_), line);
  }
  replaying_ = true;
  roundAt_ = 0;
  return !round_.empty();
}

// Reports of nucleotide searches are refused whole: this run ends, and the
// runs after it pass over the report's further queries.
bool Run::refuse(const char *program) {
  die("hmmp_run: %s report refused (line %d): its hits are single alignments on either "
      "strand, without the domain numbers and conditional E-values of the domain events",
      program, lineNo_);
  header.refused = true;
  return false;
}

// A run on a stream read before goes on with the report's next query: it
// skips to that query's "Query:" line and gives the report's header events
// again. A program line met first starts a new report. Returns false when
// the run ends (end of input or a callback said stop).
bool Run::nextQuery() {
  const char *line;
  while ((line = nextLine()) != nullptr) {
    if (isProgramLine(line)) {
      header = Header{};
      return handle(line);
    }
    // Further rounds of a query read before, without the report's program
    // line that would have said so.
    if (!header.refused && !header.isRounds() && startsWith(line, "@@ Round:")) {
      die("hmmp_run: line %d begins a further search round of the query read before; without "
          "the report's program line (# jackhmmer) its rounds are not read",
          lineNo_);
      header.refused = true;
    }
    if (header.refused || !startsWith(line, "Query:")) continue;
    progName_ = header.progName;
    if (header.hasProgName && callbacks.progName && !answer(callbacks.progName(progName_.c_str())))
      return false;
    if (header.hasQuery && callbacks.query && !answer(callbacks.query(header.query.c_str())))
      return false;
    if (header.hasDb && callbacks.db && !answer(callbacks.db(header.db.c_str()))) return false;
    state_ = kHitList;
    sequenceFileSeen_ = true;
    return !header.isRounds() || keepLastRound();
  }
  return false;
}

void Run::expectState(unsigned bit, const char *line) {
  if ((state_ & bit) != 0) return;
  die("Parsing problem in line no %d,\naccording to the current line, the parser should be in "
      "state 0x%x,\nbut actually it is in state(s) 0x%x, current line:\n%s",
      lineNo_, bit, state_, line);
}

// A file line belongs to the header, which ends with the first hit line.
void Run::expectHeader(const char *line) {
  if (state_ != kHitList) expectState(kHeader, line);
}

// The word after the label of a header line ("# query HMM file:   d1.hmm").
std::string fileName(const char *line) {
  const char *colon = std::strchr(line, ':');
  return wordAt(colon != nullptr ? colon + 1 : line, kFileNameMax);
}

// Each line goes to the first rule that applies.
bool Run::handle(const char *line) {
  if (state_ == kStart) return readProgram(line);
  // "Scores for complete hits:" (nhmmer), "Scores for complete hit:" (nhmmscan)
  if (startsWith(line, "Scores for complete hit")) return refuse("nucleotide search");

  // The header names the query and the target files in either order
  // (hmmscan today names the sequence file first).
  if (contains(line, "HMM file:") || contains(line, "# target HMM database")) {
    expectHeader(line);
    bool isQuery = contains(line, "HMM file:");
    std::string name = fileName(line);
    state_ = sequenceFileSeen_ ? kHitList : kHeaderSecond;
    return fileLine(isQuery, name);
  }
  if (startsWith(line, "# query sequence file:") ||
      startsWith(line, "# target sequence database:")) {
    expectHeader(line);
    bool isQuery = startsWith(line, "# query sequence file:");
    std::string name = fileName(line);
    state_ = kHitList;
    sequenceFileSeen_ = true;
    return fileLine(isQuery, name);
  }
  if ((state_ & kHitList) != 0) {
    if (contains(line, "[No hits detected that satisfy reporting thresholds]")) {
      state_ = kDone;
      return hitsSeen_;
    }
    if (readHitLine(line)) return !stopped_;
  }
  if (hitsSeen_ && startsWith(line, ">>")) {
    if (!deliverAlignment()) {
      kelvo::outPrintf("Problem with domainSeq!\n");
      return false;
    }
    target_ = wordAt(line + 2, kTargetNameMax);
    state_ = kDomainTable;
    return true;
  }
  if ((state_ & kDomainTable) != 0) {
    if (contains(line, "[No targets detected that satisfy reporting thresholds]")) {
      state_ = kDone;
      return false;
    }
    if (readDomainLine(line)) return !stopped_;
  }
  if (contains(line, "Alignments for each domain")) {
    expectState(kDomainBit, line);
    state_ = kAlignments;
    hitsSeen_ = true;
    return true;
  }
  if ((state_ & kAlignmentsBit) != 0) {
    if (contains(line, "[no hits above thresholds]") || contains(line, "[output cut off") ||
        contains(line, "[no more alignments")) {
      state_ = kDone;
      return false;
    }
    if (startsWith(line, "  == domain")) return readDomainHeader(line);
  }
  size_t length = std::strlen(line);
  if ((state_ & kAlignmentBlock) != 0 && length > kShortLine) {
    // Annotation lines: reference, structure, posterior probabilities.
    while (length > 0 && isBlank(line[length - 1])) length--;
    if (!endsWith(line, length, " RF") && !endsWith(line, length, " CS") &&
        !endsWith(line, length, " PP"))
      readModelLine(line);
    return true;
  }
  if ((state_ & kAfterModel) != 0) {
    readMatchLine(line);
    return true;
  }
  if ((state_ & kAfterMatch) != 0 && length > kShortLine) readTargetLine(line);
  return true;
}

// The query or target file named by the header.
bool Run::fileLine(bool isQuery, const std::string &name) {
  if (isQuery) {
    header.query = name;
    header.hasQuery = true;
    return !callbacks.query || answer(callbacks.query(name.c_str()));
  }
  header.db = name;
  header.hasDb = true;
  return !callbacks.db || answer(callbacks.db(name.c_str()));
}

// "# hmmsearch :: search profile(s) against a sequence database"; the log of
// hmmbuild may come first.
bool Run::readProgram(const char *line) {
  state_ = kHeaderFirst;
  if (!isProgramLine(line)) return true;
  progName_ = wordAt(line + 2, kProgNameMax);
  if (progName_ == "hmmbuild") {
    while ((line = nextLine()) != nullptr && !isProgramLine(line)) {
    }
    if (line == nullptr) return false;
    progName_ = wordAt(line + 2, kProgNameMax);
  }
  if (progName_ == "nhmmer" || progName_ == "nhmmscan") return refuse(progName_.c_str());
  header.progName = progName_;
  header.hasProgName = true;
  return !callbacks.progName || answer(callbacks.progName(progName_.c_str()));
}

// "    5.3e-77  243.0  43.7    5.8e-41  127.5  16.0    2.4  2  kvt_0002  description":
// the full sequence's E-value, score and bias, the best domain's, the
// expected and the reported number of domains, the target and its
// description. Returns false when the line is no hit line.
bool Run::readHitLine(const char *line) {
  const char *p = line;
  // jackhmmer marks the targets whose inclusion changed since the round
  // before ('+' or '-').
  const char *afterMark = nullptr;
  std::string mark = wordAt(p, 2, &afterMark);
  if (mark == "+" || mark == "-") p = afterMark;
  double numbers[7];
  for (double &number : numbers) {
    std::string word = wordAt(p, SIZE_MAX, &p);
    if (!toDouble(word, &number)) return false;
  }
  int domains = 0;
  if (!toInt(wordAt(p, SIZE_MAX, &p), &domains)) return false;
  const char *nameEnd = nullptr;
  std::string name = wordAt(p, SIZE_MAX, &nameEnd);
  if (name.empty()) return false;
  if (name.size() > kTargetNameMax) name.resize(kTargetNameMax);
  // The name column is padded: the description starts at its first word.
  std::string description = skipBlanks(nameEnd);
  while (!description.empty() && isBlank(description.back())) description.pop_back();

  state_ = kHitsSeen;
  hitsSeen_ = true;
  return !callbacks.summary ||
         answer(callbacks.summary(name.c_str(), description.c_str(), static_cast<float>(numbers[1]),
                                  numbers[0], static_cast<float>(numbers[2]), domains));
}

// "   1 !  127.5  16.0   1.9e-41   5.8e-41       1      70 []      21      90 ..      21      90 ..
// 0.99" Returns false when the line is no domain line.
bool Run::readDomainLine(const char *line) {
  if (std::strlen(line) <= 60 || std::strpbrk(line, "?!") == nullptr) return false;
  std::vector<std::string> w = words(line);
  if (w.size() < 16) return false;
  int number, hmmFrom, hmmTo, aliFrom, aliTo, envFrom, envTo;
  double score, bias, cEvalue, iEvalue, accuracy;
  if (!toInt(w[0], &number) || !toDouble(w[2], &score) || !toDouble(w[3], &bias) ||
      !toDouble(w[4], &cEvalue) || !toDouble(w[5], &iEvalue) || !toInt(w[6], &hmmFrom) ||
      !toInt(w[7], &hmmTo) || !toInt(w[9], &aliFrom) || !toInt(w[10], &aliTo) ||
      !toInt(w[12], &envFrom) || !toInt(w[13], &envTo) || !toDouble(w[15], &accuracy))
    return false;
  state_ = kDomainsSeen;
  return !callbacks.domain ||
         answer(callbacks.domain(target_.c_str(), static_cast<float>(score), iEvalue, number,
                                 aliFrom, aliTo, hmmFrom, hmmTo, w[11].c_str(), w[8].c_str()));
}

// "  == domain 1  score: 127.5 bits;  conditional E-value: 1.9e-41"
bool Run::readDomainHeader(const char *line) {
  if (!deliverAlignment()) {
    kelvo::outPrintf("Problem with domainSeq!\n");
    return false;
  }
  state_ = kAlignmentBlock;
  int number = 0;
  double score = 0, eValue = 0;
  const char *p = expect(line, "== domain");
  if (p == nullptr || (p = readInt(p, &number)) == nullptr ||
      (p = expect(p, "score:")) == nullptr || (p = readDouble(p, &score)) == nullptr ||
      (p = expect(p, "bits;")) == nullptr || (p = expect(p, "conditional E-value:")) == nullptr ||
      readDouble(p, &eValue) == nullptr)
    return true;  // no numbers to report
  return !callbacks.domainAli ||
         answer(
             callbacks.domainAli(target_.c_str(), static_cast<float>(score), eValue, number, 0, 0));
}

// The third word of an alignment line: "      dom1  1 awgfRm...pm 70".
const char *thirdWord(const char *line, size_t *length) {
  const char *p = skipBlanks(line);
  for (int i = 0; i < 2; i++) p = skipBlanks(wordEnd(p));
  *length = static_cast<size_t>(wordEnd(p) - p);
  return p;
}

void Run::readModelLine(const char *line) {
  const char *segment = thirdWord(line, &modelLength_);
  modelColumn_ = static_cast<size_t>(segment - line);
  modelString.append(segment, modelLength_);
  state_ = kAfterModel;
}

// The match line has the model segment's columns; a short line is padded.
void Run::readMatchLine(const char *line) {
  size_t length = std::strlen(line);
  size_t available = 0;
  if (modelColumn_ < length) available = std::min(modelLength_, length - modelColumn_);
  matchString.append(line + std::min(modelColumn_, length), available);
  matchString.append(modelLength_ - available, ' ');
  state_ = kAfterMatch;
}

void Run::readTargetLine(const char *line) {
  size_t length = 0;
  const char *segment = thirdWord(line, &length);
  targetString.append(segment, length);
  state_ = kAfterTarget;
}

// Hands over the alignment read so far, once. Returns false when the
// callback said stop.
bool Run::deliverAlignment() {
  if (!callbacks.domainSeq || targetString.empty()) return true;
  int result = callbacks.domainSeq(targetString.c_str(), modelString.c_str(), matchString.c_str(),
                                   modelString.c_str());
  modelString.clear();
  matchString.clear();
  targetString.clear();
  return answer(result);
}

}  // namespace

extern "C" {

void hmmp_init(void) { callbacks = Callbacks{}; }

void hmmp_register_begin(void) {}
void hmmp_register_end(void) {}
void hmmp_register_progName(HmmpProgNameFunc f) { callbacks.progName = f; }
void hmmp_register_query(HmmpQueryFunc f) { callbacks.query = f; }
void hmmp_register_db(HmmpDbFunc f) { callbacks.db = f; }
void hmmp_register_summary(HmmpSummaryFunc f) { callbacks.summary = f; }
void hmmp_register_domain(HmmpDomainFunc f) { callbacks.domain = f; }
void hmmp_register_domainAli(HmmpDomainAliFunc f) { callbacks.domainAli = f; }
void hmmp_register_domainSeq(HmmpDomainSeqFunc f) { callbacks.domainSeq = f; }

void hmmp_run(LineStream stream) {
  guardedRun(stream, "hmmp_run", false, [](LineStream ls) { Run(ls).parse(); });
}

}  // extern "C"
