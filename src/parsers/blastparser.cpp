// BLAST report parser: a state machine over the lines of a report that calls
// the registered functions as the report's parts go by.
//
// The layout of a report (BLAST+ and the older classic form):
//
//   BLASTP 2.12.0+                                 -> begin, progName
//   Database: title                                    (header)
//              12 sequences; 3,458 total letters   -> database
//   Query= id description                              (may wrap)
//   Length=320                                     -> query
//   Sequences producing significant alignments: ...
//   <blank>
//   id description ...          553     0.0        -> summary (hit list)
//   <blank>
//   >id description                                    (may wrap)
//   Length=320                                     -> subjectStart
//    Score = 553 bits (1426),  Expect = 0.0        -> HSPStart
//   Query  1    NKVW...  60                            (blocks of three lines)
//               NKVW...
//   Sbjct  1    NKVW...  60
//   ... next Score, subject, query or report       -> idFrame, HSPEnd, HSPSeq,
//                                                     subjectEnd, end
//
// A run stops at once when a callback returns 0 or a required line cannot be
// read (stopped_). Helpers that may stop it return false then - except the
// readers of lines that may or may not be there (subject header, score
// line), whose result says whether the line was one.

#include "kelvoUtils/blastparser.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "kelvoUtils/log.h"
#include "parsers/reportline.h"

namespace {

struct Callbacks {
  BpBeginFunc begin;
  BpProgNameFunc progName;
  BpDatabaseFunc database;
  BpQueryFunc query;
  BpSummaryFunc summary;
  BpSubjectStartFunc subjectStart;
  BpHSPStartFunc hspStart;
  BpIdFrameFunc idFrame;
  BpHSPEndFunc hspEnd;
  BpHSPSeqFunc hspSeq;
  BpSubjectEndFunc subjectEnd;
  BpEndFunc end;
};

Callbacks callbacks;
// Set by the two registrations that need the alignment strings.
bool collectAlignments = false;

// Word limits of the report's fields (characters, without the terminator).
constexpr size_t kProgNameMax = 10;
constexpr size_t kSequenceCountMax = 50;
constexpr size_t kLetterCountMax = 20;
constexpr size_t kQueryLengthMax = 14;
constexpr size_t kTitleMax = 255;      // database title, subject identifier
constexpr size_t kQueryNameMax = 256;  // with continuation lines
constexpr size_t kEValueWordMax = 29;  // after "1.0" is put in front
// BLAST+ writes at most this many characters of a query title per line and
// breaks a longer word without a mark, going on at the start of the next line.
constexpr size_t kQueryTitleWidth = 68;

// Hit-list columns: bit score and E-value start here (classic and BLAST+).
constexpr size_t kScoreColumn = 67;

constexpr float kNoHitScore = 0.0f;
constexpr double kNoHitEValue = 1000000.0;

// The checks below run on every line of reports of hundreds of megabytes:
// they test the first character before comparing more, and classify
// characters without a library call (the C locale's classes).
template <size_t N>
bool startsWith(const char *line, const char (&prefix)[N]) {
  return line[0] == prefix[0] && std::strncmp(line, prefix, N - 1) == 0;
}

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isLetter(char c) { return static_cast<unsigned>((c | 0x20) - 'a') < 26u; }

const char *skipBlanks(const char *p) {
  while (*p != '\0' && isBlank(*p)) p++;
  return p;
}

const char *wordEnd(const char *p) {
  while (*p != '\0' && !isBlank(*p)) p++;
  return p;
}

// Both "BLASTN 2.2.26" and "TBLASTX 2.12.0+" open a report.
bool isReportStart(const char *line) {
  return startsWith(line, "BLAST") || (line[0] != '\0' && startsWith(line + 1, "BLAST"));
}

// A decimal count that may carry thousands separators ("3,458"). Anything
// that is not a number reads as 0; counts beyond int are clamped.
int parseCount(const char *word, size_t length) {
  std::string digits;
  for (size_t i = 0; i < length; i++)
    if (word[i] != ',') digits += word[i];
  long long value = std::strtoll(digits.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// An int like "%d" reads it (leading blanks, optional sign, digits), clamped
// to the int range. Returns the position after it, or null without digits.
const char *readInt(const char *p, int *value) {
  p = skipBlanks(p);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (*p < '0' || *p > '9') return nullptr;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; p++)
    if (v <= INT_MAX) v = v * 10 + (*p - '0');
  if (negative) v = -v;
  *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return p;
}

// Matches a literal after optional blanks, as a blank and a literal in a
// scanf format do. Returns the position after it, or null.
const char *expect(const char *p, const char *literal) {
  p = skipBlanks(p);
  if (*p != literal[0]) return nullptr;
  size_t n = std::strlen(literal);
  return std::strncmp(p, literal, n) == 0 ? p + n : nullptr;
}

// The E-value word of a hit-list or score line. Old reports write "e-100"
// for 1e-100. Returns false when the word is no number.
bool readEValue(const char *word, size_t length, double *eValue) {
  std::string text;
  if (length > 0 && word[0] == 'e') {
    text = "1.0";
    text.append(word, length);
    if (text.size() > kEValueWordMax) text.resize(kEValueWordMax);
  } else {
    text.assign(word, length);
  }
  char *end = nullptr;
  *eValue = std::strtod(text.c_str(), &end);
  return end != text.c_str();
}

// One line of an alignment block: "Query  12  SEGMENT  71" (BLAST+) or
// "Query: 12 SEGMENT 71" (classic), likewise "Sbjct".
struct AlignmentLine {
  int start = 0;
  int end = 0;
  const char *segment = nullptr;
  size_t segmentColumn = 0;
  size_t segmentLength = 0;
};

// tag: "Query" or "Sbjct".
bool readAlignmentLine(const char *line, const char *tag, AlignmentLine *out) {
  if (line[0] != tag[0] || std::strncmp(line, tag, 5) != 0) return false;
  const char *p = line + 5;
  if (*p == ':') p++;
  p = readInt(p, &out->start);
  if (p == nullptr) return false;
  p = skipBlanks(p);
  const char *segmentEnd = wordEnd(p);
  if (segmentEnd == p) return false;
  out->segment = p;
  out->segmentColumn = static_cast<size_t>(p - line);
  out->segmentLength = static_cast<size_t>(segmentEnd - p);
  return readInt(segmentEnd, &out->end) != nullptr;
}

// The reading frame of one side of an alignment from its coordinates: 0 when
// the aligned residues fill the range one to one (no translation), else the
// frame of the translated strand.
int frameOf(int start, int end, int sequenceLength, long residues) {
  if (start < end) {
    if (static_cast<long>(end) - start + 1 == residues) return 0;
    int frame = start % 3;
    return frame == 0 ? 3 : frame;
  }
  long fromEnd = static_cast<long>(sequenceLength) - start + 1;
  int frame = static_cast<int>(((fromEnd % 3) + 3) % 3);
  return frame == 0 ? -3 : -frame;
}

struct ColumnCounts {
  size_t identities = 0, positives = 0;  // positives without the identities
  size_t gapColumns = 0, queryGaps = 0, subjectGaps = 0;

  void match(char c) {
    // '*' marks identical stop codons in translated searches.
    identities += isLetter(c) | (c == '|') | (c == '*');
    positives += c == '+';
  }
};

// Counts over the columns of the query alignment, and the gaps of the whole
// subject alignment. In a well-formed report the three strings are equally
// long; the tails of malformed ones are counted too.
ColumnCounts countColumns(const std::string &query, const std::string &subject,
                          const std::string &match) {
  ColumnCounts counts;
  size_t columns = query.size();
  size_t common = std::min({columns, subject.size(), match.size()});
  for (size_t i = 0; i < common; i++) {
    counts.match(match[i]);
    bool queryGap = query[i] == '-', subjectGap = subject[i] == '-';
    counts.gapColumns += queryGap | subjectGap;
    counts.queryGaps += queryGap;
    counts.subjectGaps += subjectGap;
  }
  for (size_t i = common; i < columns; i++) {
    if (i < match.size()) counts.match(match[i]);
    bool queryGap = query[i] == '-';
    counts.gapColumns += queryGap | (i < subject.size() && subject[i] == '-');
    counts.queryGaps += queryGap;
  }
  for (size_t i = common; i < subject.size(); i++) counts.subjectGaps += subject[i] == '-';
  return counts;
}

int percent(size_t count, size_t total) {
  return total == 0 ? 0 : static_cast<int>(count * 100.0 / total + 0.5);
}

// Buffers live for the process and are reused by every run.
std::string queryAlignment, subjectAlignment, matchLine, description;

class Run {
 public:
  explicit Run(LineStream stream) : ls_(stream) {}
  void parse();

 private:
  enum class State { kFindReport, kHeader, kFindQuery, kFindHitList, kHitList, kAlignments, kDone };

  State step(State state);
  State findReport();
  State header();
  State findQuery();
  State findHitList();
  State hitList();
  State alignments();

  bool readHitLine(const char *line);
  bool readSubjectHeader(const char *line);
  bool readScoreLine(const char *line);
  bool readAlignmentBlock(const AlignmentLine &query);
  bool addQueryNameWord(const char *line);
  bool closeAlignment();
  bool closeSubject();
  State endOfReport();

  // Records a callback's answer; false means stop.
  bool answer(int result) {
    if (result == 0) stopped_ = true;
    return result != 0;
  }
  bool fail(const char *message) {
    die("Parsing error in line %d%s", ls_lineCountGet(ls_), message);
    stopped_ = true;
    return false;
  }
  bool noHits();

  LineStream ls_;
  bool stopped_ = false;
  std::string progName_, database_, queryName_, subjectId_;
  int queryLength_ = 0, subjectLength_ = 0;
  int queryStart_ = 0, queryEnd_ = 0, subjectStart_ = 0, subjectEnd_ = 0;
  bool subjectOpen_ = false;    // subjectStart called, subjectEnd not yet
  bool alignmentOpen_ = false;  // HSPStart called, the alignment not yet closed
  bool nameContinues_ = false;  // the query name ended in '/'
  bool nameWrapped_ = false;    // BLAST+ broke the query name at the line end
};

void Run::parse() {
  queryAlignment.clear();
  subjectAlignment.clear();
  matchLine.clear();
  description.clear();
  State state = State::kFindReport;
  while (state != State::kDone && !stopped_) state = step(state);
}

// Each state reads lines until it knows the next state.
Run::State Run::step(State state) {
  switch (state) {
    case State::kFindReport:
      return findReport();
    case State::kHeader:
      return header();
    case State::kFindQuery:
      return findQuery();
    case State::kFindHitList:
      return findHitList();
    case State::kHitList:
      return hitList();
    case State::kAlignments:
      return alignments();
    case State::kDone:
      break;
  }
  return State::kDone;
}

Run::State Run::findReport() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (!isReportStart(line)) continue;
    const char *word = skipBlanks(line);
    progName_.assign(word, std::min<size_t>(wordEnd(word) - word, kProgNameMax));
    if (callbacks.begin && !answer(callbacks.begin())) return State::kDone;
    if (callbacks.progName && !answer(callbacks.progName(progName_.c_str()))) return State::kDone;
    database_.clear();
    return State::kHeader;
  }
  return State::kDone;
}

Run::State Run::header() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (startsWith(line, "Database:")) {
      // The whole title: database titles often hold blanks.
      const char *title = skipBlanks(line + std::strlen("Database:"));
      size_t length = std::strlen(title);
      while (length > 0 && isBlank(title[length - 1])) length--;
      if (length > 0) database_.assign(title, std::min(length, kTitleMax));
      continue;
    }
    const char *count = skipBlanks(line);
    const char *countEnd = wordEnd(count);
    size_t countLength = static_cast<size_t>(countEnd - count);
    if (countLength == 0 || countLength > kSequenceCountMax || !startsWith(countEnd, " sequences;"))
      continue;
    const char *letters = skipBlanks(countEnd + std::strlen(" sequences;"));
    const char *lettersEnd = wordEnd(letters);
    if (lettersEnd == letters) {
      fail("");
      return State::kDone;
    }
    int sequenceCount = parseCount(count, countLength);
    int letterCount = parseCount(letters, std::min<size_t>(lettersEnd - letters, kLetterCountMax));
    if (callbacks.database &&
        !answer(callbacks.database(database_.c_str(), sequenceCount, letterCount)))
      return State::kDone;
    return State::kFindQuery;
  }
  if (callbacks.end) callbacks.end();
  return State::kDone;
}

Run::State Run::findQuery() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (startsWith(line, "Query=")) {
      const char *name = skipBlanks(line + std::strlen("Query="));
      const char *nameEnd = wordEnd(name);
      if (nameEnd != name) {
        queryName_.assign(name, std::min<size_t>(nameEnd - name, kTitleMax));
        nameContinues_ = queryName_.back() == '/';
        nameWrapped_ =
            static_cast<size_t>(nameEnd - name) >= kQueryTitleWidth && *skipBlanks(nameEnd) == '\0';
        continue;
      }
    }
    if (startsWith(line, "Length=")) {
      const char *length = skipBlanks(line + std::strlen("Length="));
      const char *lengthEnd = wordEnd(length);
      if (lengthEnd != length) {
        nameContinues_ = nameWrapped_ = false;
        queryLength_ = parseCount(length, std::min<size_t>(lengthEnd - length, kQueryLengthMax));
        if (callbacks.query && !answer(callbacks.query(queryName_.c_str(), queryLength_)))
          return State::kDone;
        return State::kFindHitList;
      }
    }
    if (nameContinues_ || nameWrapped_) {
      if (!addQueryNameWord(line)) return State::kDone;
      continue;
    }
    // The previous report ended with a query without hits.
    if (isReportStart(line)) return endOfReport();
  }
  if (callbacks.end) callbacks.end();
  return State::kDone;
}

bool Run::addQueryNameWord(const char *line) {
  const char *word = skipBlanks(line);
  const char *end = wordEnd(word);
  size_t length = static_cast<size_t>(end - word);
  if (queryName_.size() + length > kQueryNameMax) return fail(": query name too long");
  queryName_.append(word, length);
  // A wrapped name goes on only while each line holds nothing but the name.
  if (nameWrapped_) nameWrapped_ = length >= kQueryTitleWidth && *skipBlanks(end) == '\0';
  return true;
}

Run::State Run::findHitList() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (startsWith(line, "Sequences producing significant")) {
      ls_nextLine(ls_);  // the blank line under the heading
      return State::kHitList;
    }
    if (startsWith(line, "***** No hits found *****"))
      return noHits() ? State::kFindQuery : State::kDone;
    // Reports written without a hit list go on with the alignments or the
    // next query at once.
    if (line[0] == '>' && line[1] != '\0' && !isBlank(line[1])) {
      ls_back(ls_, 1);
      return State::kAlignments;
    }
    if (startsWith(line, "Query=")) {
      ls_back(ls_, 1);
      return State::kFindQuery;
    }
  }
  if (!noHits()) return State::kDone;
  die("It seems that the Blast program crashed, please tell %s\nwhat query you used, what "
      "database(s) you searched and what parameters you changed",
      "your email address");
  return State::kDone;
}

bool Run::noHits() {
  if (callbacks.summary && !answer(callbacks.summary("-", "no hit", kNoHitScore, kNoHitEValue)))
    return false;
  return !callbacks.end || answer(callbacks.end());
}

Run::State Run::hitList() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr && line[0] != '\0') {
    if (!readHitLine(line)) return State::kDone;
  }
  return State::kAlignments;
}

// "id description...   553     2e-114": the scores start at column 67, or
// at 68 when the description reaches column 67.
bool Run::readHitLine(const char *line) {
  size_t length = std::strlen(line);
  if (length <= kScoreColumn) return fail("");
  size_t column = isBlank(line[kScoreColumn]) ? kScoreColumn : kScoreColumn + 1;
  const char *scores = line + column;
  char *scoreEnd = nullptr;
  float bitScore = std::strtof(scores, &scoreEnd);
  if (scoreEnd == scores) return fail("");
  const char *eWord = skipBlanks(scoreEnd);
  const char *eWordEnd = wordEnd(eWord);
  double eValue = 0;
  if (eWordEnd == eWord || !readEValue(eWord, eWordEnd - eWord, &eValue)) return fail("");

  const char *idStart = line;
  const char *columnEnd = line + column;
  while (idStart < columnEnd && isBlank(*idStart)) idStart++;
  const char *idEnd = idStart;
  while (idEnd < columnEnd && !isBlank(*idEnd)) idEnd++;
  subjectId_.assign(idStart, static_cast<size_t>(idEnd - idStart));
  description.clear();
  if (idEnd < columnEnd) {
    const char *descEnd = columnEnd;
    while (descEnd > idEnd + 1 && (isBlank(descEnd[-1]) || descEnd[-1] == '.')) descEnd--;
    description.assign(idEnd + 1, static_cast<size_t>(descEnd - idEnd - 1));
  }
  return !callbacks.summary ||
         answer(callbacks.summary(subjectId_.c_str(), description.c_str(), bitScore, eValue));
}

Run::State Run::alignments() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (line[0] == '>' && readSubjectHeader(line)) {
      if (stopped_) return State::kDone;
      continue;
    }
    if (readScoreLine(line)) {
      if (stopped_) return State::kDone;
      continue;
    }
    AlignmentLine query;
    if (readAlignmentLine(line, "Query", &query)) {
      if (!readAlignmentBlock(query)) return State::kDone;
      continue;
    }
    if (startsWith(line, "Query=")) {
      if (!closeSubject()) return State::kDone;
      ls_back(ls_, 1);
      return State::kFindQuery;
    }
    if (isReportStart(line)) {
      if (!closeSubject()) return State::kDone;
      return endOfReport();
    }
  }
  if (!closeSubject()) return State::kDone;
  if (callbacks.end) callbacks.end();
  return State::kDone;
}

// A report start line ends the current report; it is read again as the
// start of the next one when the caller follows reports (begin registered).
Run::State Run::endOfReport() {
  ls_back(ls_, 1);
  if (callbacks.end) callbacks.end();
  return callbacks.begin ? State::kFindReport : State::kDone;
}

// ">id description" and its continuation lines up to "Length=123" (BLAST+)
// or "          Length = 123" (classic). Closes the previous subject first.
// Returns false when the line is no subject header.
bool Run::readSubjectHeader(const char *line) {
  const char *id = skipBlanks(line + 1);
  const char *idEnd = wordEnd(id);
  if (idEnd == id) return false;
  if (!closeSubject()) return true;
  if (static_cast<size_t>(idEnd - id) > kTitleMax) idEnd = id + kTitleMax;
  subjectId_.assign(id, static_cast<size_t>(idEnd - id));
  description.clear();
  if (*idEnd != '\0') description.append(idEnd + 1);

  while ((line = ls_nextLine(ls_)) != nullptr) {
    const char *p = expect(line, "Length");
    if (p != nullptr && (p = expect(p, "=")) != nullptr) {
      const char *length = skipBlanks(p);
      const char *lengthEnd = wordEnd(length);
      if (lengthEnd != length) {
        subjectLength_ = parseCount(length, lengthEnd - length);
        if (callbacks.subjectStart && !answer(callbacks.subjectStart(
                                          subjectId_.c_str(), subjectLength_, description.c_str())))
          return true;
        subjectOpen_ = true;
        return true;
      }
    }
    description.append(skipBlanks(line));
  }
  return true;  // the end of input is met again by the caller
}

// " Score = 50.4 bits (121),  Expect = 3e-05" or "... Expect(2) = 3e-05".
// Returns false when the line is no score line.
bool Run::readScoreLine(const char *line) {
  const char *p = expect(line, "Score");
  if (p == nullptr || (p = expect(p, "=")) == nullptr) return false;
  p = skipBlanks(p);
  char *end = nullptr;
  float bitScore = std::strtof(p, &end);
  if (end == p) return false;
  int skipped = 0, expectCount = 0;
  if ((p = expect(end, "bits")) == nullptr || (p = expect(p, "(")) == nullptr ||
      (p = readInt(p, &skipped)) == nullptr || std::strncmp(p, "),", 2) != 0 ||
      (p = expect(p + 2, "Expect")) == nullptr)
    return false;
  if (*p == '(') {
    if ((p = readInt(p + 1, &expectCount)) == nullptr || *p != ')') return false;
    p++;
  }
  if ((p = expect(p, "=")) == nullptr) return false;
  const char *eWord = skipBlanks(p);
  const char *eWordEnd = wordEnd(eWord);
  if (eWordEnd == eWord) return false;
  double eValue = 0;
  if (!readEValue(eWord, eWordEnd - eWord, &eValue)) {
    fail("");
    return true;
  }

  if (!closeAlignment()) return true;
  if (callbacks.hspStart && !answer(callbacks.hspStart(bitScore, eValue, expectCount))) return true;
  queryStart_ = queryEnd_ = subjectStart_ = subjectEnd_ = 0;
  if (collectAlignments) {
    queryAlignment.clear();
    subjectAlignment.clear();
    matchLine.clear();
  }
  alignmentOpen_ = true;
  return true;
}

// A Query line, the match line under it and the Sbjct line.
bool Run::readAlignmentBlock(const AlignmentLine &query) {
  if (queryStart_ == 0) queryStart_ = query.start;
  queryEnd_ = query.end;
  if (collectAlignments) {
    queryAlignment.append(query.segment, query.segmentLength);
    const char *match = ls_nextLine(ls_);
    // Match lines lose their trailing blanks in some reports: pad them.
    size_t matchLength = match ? std::strlen(match) : 0;
    size_t available = 0;
    if (query.segmentColumn < matchLength)
      available = std::min(query.segmentLength, matchLength - query.segmentColumn);
    if (available > 0) matchLine.append(match + query.segmentColumn, available);
    matchLine.append(query.segmentLength - available, ' ');
  } else {
    ls_nextLine(ls_);
  }
  const char *line = ls_nextLine(ls_);
  AlignmentLine subject;
  if (line == nullptr || !readAlignmentLine(line, "Sbjct", &subject))
    return fail(": Subject expected");
  if (subjectStart_ == 0) subjectStart_ = subject.start;
  subjectEnd_ = subject.end;
  if (collectAlignments) subjectAlignment.append(subject.segment, subject.segmentLength);
  return true;
}

bool Run::closeAlignment() {
  if (!alignmentOpen_) return true;
  alignmentOpen_ = false;
  if (callbacks.idFrame) {
    if (!collectAlignments) {
      die("Cannot calculate ID, positives, gap and frame information");
      stopped_ = true;
      return false;
    }
    size_t columns = queryAlignment.size();
    ColumnCounts counts = countColumns(queryAlignment, subjectAlignment, matchLine);
    int queryFrame, subjectFrame;
    if (progName_ == "BLASTN") {
      queryFrame = queryStart_ < queryEnd_ ? 1 : -1;
      subjectFrame = subjectStart_ < subjectEnd_ ? 1 : -1;
    } else {
      long queryResidues = static_cast<long>(columns - counts.queryGaps);
      long subjectResidues = static_cast<long>(subjectAlignment.size() - counts.subjectGaps);
      queryFrame = frameOf(queryStart_, queryEnd_, queryLength_, queryResidues);
      subjectFrame = frameOf(subjectStart_, subjectEnd_, subjectLength_, subjectResidues);
    }
    if (!answer(callbacks.idFrame(static_cast<int>(columns), percent(counts.identities, columns),
                                  percent(counts.identities + counts.positives, columns),
                                  percent(counts.gapColumns, columns), queryFrame, subjectFrame)))
      return false;
  }
  if (callbacks.hspEnd &&
      !answer(callbacks.hspEnd(subjectStart_, subjectEnd_, queryStart_, queryEnd_)))
    return false;
  return !callbacks.hspSeq || answer(callbacks.hspSeq(queryAlignment.c_str(),
                                                      subjectAlignment.c_str(), matchLine.c_str()));
}

// Closes the open alignment and the open subject, each exactly once.
bool Run::closeSubject() {
  if (!closeAlignment()) return false;
  if (!subjectOpen_) return true;
  subjectOpen_ = false;
  return !callbacks.subjectEnd || answer(callbacks.subjectEnd());
}

}  // namespace

extern "C" {

void bp_init(void) {
  callbacks = Callbacks{};
  collectAlignments = false;
}

void bp_register_begin(BpBeginFunc f) { callbacks.begin = f; }
void bp_register_progName(BpProgNameFunc f) { callbacks.progName = f; }
void bp_register_database(BpDatabaseFunc f) { callbacks.database = f; }
void bp_register_query(BpQueryFunc f) { callbacks.query = f; }
void bp_register_summary(BpSummaryFunc f) { callbacks.summary = f; }
void bp_register_subjectStart(BpSubjectStartFunc f) { callbacks.subjectStart = f; }
void bp_register_HSPStart(BpHSPStartFunc f) { callbacks.hspStart = f; }
void bp_register_HSPEnd(BpHSPEndFunc f) { callbacks.hspEnd = f; }
void bp_register_subjectEnd(BpSubjectEndFunc f) { callbacks.subjectEnd = f; }
void bp_register_end(BpEndFunc f) { callbacks.end = f; }

void bp_register_idFrame(BpIdFrameFunc f) {
  callbacks.idFrame = f;
  if (f) collectAlignments = true;
}

void bp_register_HSPSeq(BpHSPSeqFunc f) {
  callbacks.hspSeq = f;
  if (f) collectAlignments = true;
}

void bp_run(LineStream stream) {
  kelvo::report::guardedRun(stream, "bp_run", true, [](LineStream ls) { Run(ls).parse(); });
}

}  // extern "C"
