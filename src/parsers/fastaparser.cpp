// FASTA-package report parser: walks the sections of a report (one per query)
// and calls the registered functions as their parts go by.
//
// The layout of a report (version 36; older versions differ in details):
//
//   FASTA searches a protein or DNA sequence data bank     -> program name
//     1>>>kvq_0001 query one - 320 aa                      -> begin, progName, query
//   Library: prot.fa
//        1930 residues in     8 sequences                  -> database
//   The best scores are:                  opt bits E(8)
//   kvp_0001 close relative     ( 320) 1989 440.4 2.2e-127 -> summary (until a blank line)
//   (or "!! No sequences with E() < 10"                    -> summary "no hit", end)
//   >>kvp_0001 close relative                 (320 aa)     -> subjectStart
//    initn: 1989 init1: 1989 opt: 1989 ...
//   Smith-Waterman score: 1989; 88.1% identity (89.4% similar) in 320 aa overlap (1-320:1-320)
//   <blank>
//                  10        20        30                  (blocks: ruler, query,
//   kvq_00 AMRGIEYMMGDTWLFFEHDTMTRCMDVLLL                   match, subject, ruler)
//          ::::::::::::::::::::::::: ::::
//   kvp_00 AMRGIEYMMGDTWLFFEHDTMTRCMYVLLL
//                  10        20        30
//   >--                                                    (another alignment with the
//    initn: ...                                             same subject)
//   Smith-Waterman score: ...
//   ...
//     2>>>kvq_0002 ...   or   "670 residues in 3 query sequences"  -> alignment, subjectEnd, end
//
// The tabular layouts (-m 9, 9c, 9C, 9i) add columns to the best-scores list,
// which its header names ("opt bits E(10)\t%_id  %_sim ..."), list a
// subject's further alignments on "+-" lines, and frame the alignments of a
// query with ">>>kvq_0001, 320 aa vs prot.fa library" and ">>><<<" (">>>///"
// after the last query). With -d 0 no blank line ends the list. Layouts
// whose alignments this reader does not know (-m 1's x/X marks, -m 10's
// key:value lines and the others) are refused with a message, by the command
// line that the report repeats on its first line where it does.
//
// A run stops at once when a callback returns 0 or a required line cannot be
// read (stopped_); the helpers return false then.

#include "kelvoUtils/fastaparser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kelvoUtils/log.h"
#include "parsers/reportline.h"

namespace {

using namespace kelvo::report;

struct Callbacks {
  PfpBeginFunc begin;
  PfpProgNameFunc progName;
  PfpQueryFunc query;
  PfpDatabaseFunc database;
  PfpSummaryFunc summary;
  PfpSubjectStartFunc subjectStart;
  PfpAlignmentFunc alignment;
  PfpSubjectEndFunc subjectEnd;
  PfpEndFunc end;
};

Callbacks callbacks;

constexpr size_t kProgNameMax = 10;
constexpr size_t kNameMax = 99;  // query, library and subject names
constexpr size_t kTypeMax = 2;   // "aa" or "nt"
constexpr double kNoHitEValue = 1000000.0;

// Buffers live for the process and are reused by every run.
std::string queryAlignment, subjectAlignment, matchLine;

// The program's kind decides which side of a translated search the frame of
// the best-scores list belongs to.
enum class FrameSide { kQueryAndSubject, kNone, kQuery, kSubject, kKeep };

class Run {
 public:
  explicit Run(LineStream stream) : ls_(stream) {}
  void parse();

 private:
  bool findProgram();
  bool checkCommandLine(const char *line);
  bool querySection();  // false: the run ends
  bool readQueryLine(const char *line);
  bool readLibrary();
  bool bestScores(const char *header);
  bool readColumnNames(const char *header);
  bool readScoreLine(const char *line);
  bool alignments();
  bool readSubjectHeader(const char *line);
  bool readAlignmentScores();
  bool readBlock();
  void skipParagraph();
  bool closeAlignment();
  bool closeSubject();
  bool noHits();

  bool answer(int result) {
    if (result == 0) stopped_ = true;
    return result != 0;
  }
  bool fail(const char *format) {
    die(format, ls_lineCountGet(ls_));
    stopped_ = true;
    return false;
  }

  LineStream ls_;
  bool stopped_ = false;
  std::string baseProgName_, progName_;
  FrameSide frameSide_ = FrameSide::kKeep;
  std::string queryName_, queryType_, libraryName_, subjectName_, subjectType_;
  int queryLength_ = 0, subjectLength_ = 0;
  int queryFrame_ = 0, subjectFrame_ = 0;
  // The columns of the best-scores list, by the names of its header: how
  // many there are and where score, bit score and E-value stand (from 0).
  size_t columnCount_ = 0, scoreColumn_ = 0, bitsColumn_ = 0, eValueColumn_ = 0;
  // Whether the list has had a line with a subject, before its "+-" lines.
  bool listedSubject_ = false;
  // Numbers of the current alignment's score line.
  float identity_ = 0;
  int overlap_ = 0, queryBegin_ = 0, queryEnd_ = 0, subjectBegin_ = 0, subjectEnd_ = 0;
  bool subjectOpen_ = false;    // subjectStart called, subjectEnd not yet
  bool alignmentOpen_ = false;  // a score line read, the alignment not yet delivered
};

bool endsWith(const char *line, const char *suffix) {
  size_t n = std::strlen(line), m = std::strlen(suffix);
  return n >= m && std::strcmp(line + n - m, suffix) == 0;
}

// ">>>kvq_0001, 320 aa vs prot.fa library": the heading of a query's
// alignments in the tabular layouts.
bool isAlignmentHeading(const char *line) {
  return startsWith(line, ">>>") && contains(line, " vs ") && endsWith(line, " library");
}

// ">>><<<" ends a query's part of a tabular report, ">>>///" the last one.
bool isQueryClose(const char *line) {
  return startsWith(line, ">>><<<") || startsWith(line, ">>>///");
}

bool isQueryLine(const char *line) {
  return contains(line, ">>>") && !isAlignmentHeading(line) && !isQueryClose(line);
}

bool isSectionEnd(const char *line) {
  return contains(line, ">>>") || contains(line, "residues in") ||
         startsWith(line, "Function used was");
}

bool isSubjectHeader(const char *line) { return startsWith(line, ">>") && line[2] != '>'; }

void Run::parse() {
  if (!findProgram()) return;
  while (!stopped_ && querySection()) {
  }
}

// The line that names the program: "FASTA searches a protein or DNA ..."
// today, "FASTA - ..." or "TFASTX compares ..." in older versions. Today's
// reports repeat their command line before it.
bool Run::findProgram() {
  const int firstLine = ls_lineCountGet(ls_);
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (startsWith(line, "# ") && !checkCommandLine(line)) return false;
    if (!startsWith(line, "FAST") && !startsWith(line, "TFAST") && !startsWith(line, "SSEARCH"))
      continue;
    baseProgName_ = wordAt(line, kProgNameMax);
    const std::string &p = baseProgName_;
    if (p == "FASTX" || p == "FASTY")
      frameSide_ = FrameSide::kQuery;
    else if (p == "TFASTX" || p == "TFASTY")
      frameSide_ = FrameSide::kSubject;
    else
      frameSide_ = FrameSide::kKeep;  // FASTA is decided by the query type
    return true;
  }
  // Lines, but none of a program read here: a report of another program of
  // the package (ggsearch36, glsearch36, lalign36 ...) or no report at all.
  if (ls_lineCountGet(ls_) > firstLine)
    die("quillonfastaparser: no program line of FASTA, FASTX/Y, TFASTX/Y, FASTF/S/M or SSEARCH "
        "found (reports of other programs are not read) by line %d",
        ls_lineCountGet(ls_));
  return false;
}

// "# fasta36 -q -m 9c q.fa lib.fa": every layout chosen with -m must be one
// whose alignments this reader knows (0, the default, and the tabular 9, 9c,
// 9C and 9i, which change the best-scores list only). "F..." sends a layout
// to a file of its own and leaves this report as it is.
bool Run::checkCommandLine(const char *line) {
  std::vector<std::string> words = wordsOf(line + 2);
  for (size_t i = 0; i < words.size(); i++) {
    std::string value;
    if (words[i] == "-m" && i + 1 < words.size())
      value = words[++i];
    else if (words[i].compare(0, 2, "-m") == 0 && words[i].size() > 2)
      value = words[i].substr(2);
    else
      continue;
    if (value[0] == 'F') continue;
    for (size_t from = 0; from <= value.size();) {
      size_t comma = value.find(',', from);
      if (comma == std::string::npos) comma = value.size();
      std::string layout = value.substr(from, comma - from);
      from = comma + 1;
      if (layout == "0" || layout == "9" || layout == "9c" || layout == "9C" || layout == "9i")
        continue;
      die("quillonfastaparser: layout -m %s is not read (only -m 0, 9, 9c, 9C and 9i) in line %d",
          layout.c_str(), ls_lineCountGet(ls_));
      stopped_ = true;
      return false;
    }
  }
  return true;
}

// One query: its header, the best-scores list and the alignments. Returns
// whether the run goes on with the next query.
bool Run::querySection() {
  queryAlignment.clear();
  subjectAlignment.clear();
  matchLine.clear();
  subjectOpen_ = alignmentOpen_ = false;
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr && !isQueryLine(line)) {
  }
  if (line == nullptr || !readQueryLine(line) || !readLibrary()) return false;

  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (startsWith(line, "The best scores are:")) break;
    if (startsWith(line, "!! No sequences")) break;
  }
  if (line == nullptr || startsWith(line, "!! No sequences")) {
    if (!noHits()) return false;
    return callbacks.begin != nullptr && line != nullptr;
  }
  if (!bestScores(line) || !alignments()) return false;
  if (callbacks.end && !answer(callbacks.end())) return false;
  return callbacks.begin != nullptr;
}

// "  1>>>kvq_0001 query one - 320 aa"
bool Run::readQueryLine(const char *line) {
  queryName_ = wordAt(std::strstr(line, ">>>") + 3, kNameMax);
  const char *dash = std::strrchr(line, '-');
  if (dash == nullptr) return fail("quillonfastaparser: - not found in line %d");
  const char *p = readInt(dash + 1, &queryLength_);
  if (p == nullptr) return fail("quillonfastaparser: - not found in line %d");
  queryType_ = wordAt(p, kTypeMax);
  bool nucleotide = queryType_ == "nt";

  if (callbacks.begin && !answer(callbacks.begin())) return false;
  progName_ = baseProgName_;
  if (progName_ == "FASTA") {
    progName_ = nucleotide ? "FASTA Nucleotide" : "FASTA Protein";
    frameSide_ = nucleotide ? FrameSide::kQueryAndSubject : FrameSide::kNone;
  }
  if (callbacks.progName && !answer(callbacks.progName(progName_.c_str()))) return false;
  return !callbacks.query ||
         answer(callbacks.query(queryName_.c_str(), queryLength_, nucleotide ? 1 : 0));
}

// "Library: prot.fa" and "     1930 residues in     8 sequences".
bool Run::readLibrary() {
  const char *line = ls_nextLine(ls_);
  if (line == nullptr || !startsWith(line, "Library: "))
    return fail("quillonfastaparser: database not found in line %d");
  libraryName_ = wordAt(line + std::strlen("Library: "), kNameMax);
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (!contains(line, "residues in")) continue;
    int residues = 0, sequences = 0;
    const char *p = readInt(line, &residues);
    if (p == nullptr || (p = expect(p, "residues")) == nullptr ||
        (p = expect(p, "in")) == nullptr || (p = readInt(p, &sequences)) == nullptr ||
        expect(p, "sequences") == nullptr)
      return fail("quillonfastaparser: numSeq and numLetters not found line %d");
    return !callbacks.database ||
           answer(callbacks.database(libraryName_.c_str(), sequences, residues));
  }
  return true;  // the end of input is met again by the caller
}

bool Run::noHits() {
  if (callbacks.summary && !answer(callbacks.summary("-", "no hit", 0, 0, 0, 0, kNoHitEValue)))
    return false;
  return !callbacks.end || answer(callbacks.end());
}

// The list runs to a blank line; with -d 0 the next query's line, or the
// ">>><<<" that closes the query, follows it at once.
bool Run::bestScores(const char *header) {
  if (!readColumnNames(header)) return false;
  listedSubject_ = false;
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr && line[0] != '\0') {
    if (contains(line, ">>>") || isSubjectHeader(line)) {
      ls_back(ls_, 1);
      break;
    }
    if (!readScoreLine(line)) return false;
  }
  return true;
}

// "The best scores are:        opt bits E(10)": the score is the column
// before "bits" ("opt", "s-w", "n-w"; tfastx writes "initn" before it), the
// E-value the one after it. The tabular layouts name further columns.
bool Run::readColumnNames(const char *header) {
  std::vector<std::string> names = wordsOf(header + std::strlen("The best scores are:"));
  auto bits = std::find(names.begin(), names.end(), "bits");
  if (bits == names.begin() || bits == names.end() || bits + 1 == names.end() ||
      (*(bits + 1))[0] != 'E')
    return fail("quillonfastaparser: no score, bits and E() columns named in line %d");
  columnCount_ = names.size();
  bitsColumn_ = static_cast<size_t>(bits - names.begin());
  scoreColumn_ = bitsColumn_ - 1;
  eValueColumn_ = bitsColumn_ + 1;
  return true;
}

// "kvn_0001 rel      ( 800) [f] 2874 783.7 0": identifier, description up to
// the last '(', the length in brackets, an optional frame, then one value
// per column of the header.
//
// "+-     786 185.8 8.6e-51 ...", which the tabular layouts write for a
// further alignment with the subject of the line before, gives no summary
// of its own: a list gives the same events in every layout, one per line
// with a subject, and the alignment itself follows as the subject's next.
bool Run::readScoreLine(const char *line) {
  std::string id, description;
  const char *p;
  bool further = startsWith(line, "+-");
  if (further) {
    if (!listedSubject_) return fail("quillonfastaparser: end of description not found in line %d");
    p = line + 2;
  } else {
    const char *open = std::strrchr(line, '(');
    if (open == nullptr) return fail("quillonfastaparser: end of description not found in line %d");
    const char *close = std::strrchr(open, ')');
    if (close == nullptr) return fail("quillonfastaparser: last parenthesis not found in line %d");
    p = close + 1;
    // Identifier and description, the latter without the blanks before '('.
    const char *idEnd = wordEnd(line);
    if (idEnd > open) idEnd = open;
    id.assign(line, static_cast<size_t>(idEnd - line));
    if (isBlank(*idEnd)) {
      const char *descEnd = open;
      while (descEnd > idEnd + 1 && isBlank(descEnd[-1])) descEnd--;
      if (descEnd > idEnd + 1)
        description.assign(idEnd + 1, static_cast<size_t>(descEnd - idEnd - 1));
    }
  }

  int bracket = 0;
  p = skipBlanks(p);
  if (*p == '[') {
    if (isDigit(p[1]) || p[1] == '-' || p[1] == '+') {
      p = readInt(p + 1, &bracket);
    } else if (p[1] == 'f' || p[1] == 'r') {
      bracket = p[1] == 'f' ? 1 : -1;
      p += 2;
    } else {
      die("quillonfastaparser: unexpected [%c]", p[1]);
      stopped_ = true;
      return false;
    }
    if (p == nullptr || *p != ']')
      return fail("quillonfastaparser: could not parse scores in line %d");
    p++;
  }
  std::vector<std::string> values = wordsOf(p);
  int score = 0;
  double bits = 0, eValue = 0;
  if (values.size() != columnCount_ || !wholeInt(values[scoreColumn_], &score) ||
      !wholeDouble(values[bitsColumn_], &bits) || !wholeDouble(values[eValueColumn_], &eValue))
    return fail("quillonfastaparser: could not parse scores in line %d");
  if (further) return true;
  listedSubject_ = true;

  switch (frameSide_) {
    case FrameSide::kQueryAndSubject:
      queryFrame_ = bracket;
      subjectFrame_ = 1;
      break;
    case FrameSide::kNone:
      queryFrame_ = subjectFrame_ = 0;
      break;
    case FrameSide::kQuery:
      queryFrame_ = bracket;
      subjectFrame_ = 0;
      break;
    case FrameSide::kSubject:
      queryFrame_ = 0;
      subjectFrame_ = bracket;
      break;
    case FrameSide::kKeep:
      break;
  }
  return !callbacks.summary ||
         answer(callbacks.summary(id.c_str(), description.c_str(), queryFrame_, subjectFrame_,
                                  score, static_cast<float>(bits), eValue));
}

// The alignments of the query, up to the next query or the closing
// statistics. Returns false when the run stops.
bool Run::alignments() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (isSubjectHeader(line)) {
      if (!closeSubject() || !readSubjectHeader(line)) return false;
    } else if (startsWith(line, ">--")) {
      // Another alignment with the same subject.
      if (!closeAlignment()) return false;
      if (subjectOpen_ && !readAlignmentScores()) return false;
    } else if (isAlignmentHeading(line)) {
    } else if (startsWith(line, "; ")) {
      return fail("quillonfastaparser: the key:value layout (-m 10) is not read in line %d");
    } else if (isSectionEnd(line)) {
      if (!closeSubject()) return false;
      if (contains(line, ">>>") && !isQueryClose(line)) ls_back(ls_, 1);
      return true;
    } else if (isBlank(line[0])) {
      if (!readBlock()) return false;
    } else if (line[0] != '\0') {
      skipParagraph();
    }
  }
  return closeSubject();
}

// ">>kvp_0001 close relative                  (320 aa)"
bool Run::readSubjectHeader(const char *line) {
  subjectName_ = wordAt(line + 2, kNameMax);
  const char *open = std::strrchr(line, '(');
  const char *p = open ? readInt(open + 1, &subjectLength_) : nullptr;
  if (p == nullptr) return fail("quillonfastaparser: subject length not found in line %d");
  subjectType_ = wordAt(p, kTypeMax);
  // The report names the unit of the alignment, not of the library.
  if (baseProgName_.compare(0, 5, "TFAST") == 0 && subjectType_ == "aa") subjectType_ = "nt";
  if ((baseProgName_.compare(0, 5, "FASTX") == 0 || baseProgName_.compare(0, 5, "FASTY") == 0) &&
      subjectType_ == "nt")
    subjectType_ = "aa";
  if (callbacks.subjectStart && !answer(callbacks.subjectStart(subjectName_.c_str(), subjectLength_,
                                                               subjectType_ == "nt" ? 1 : 0)))
    return false;
  subjectOpen_ = true;
  return readAlignmentScores();
}

// Skips the line of initial scores; the next one reads
// "Smith-Waterman score: 1989; 88.1% identity (89.4% similar) in 320 aa overlap (1-320:1-320)".
bool Run::readAlignmentScores() {
  ls_nextLine(ls_);
  const char *line = ls_nextLine(ls_);
  if (line == nullptr) line = "";
  const char *identity = std::strstr(line, " identity");
  if (identity == nullptr) return fail("quillonfastaparser: identity not found in line %d");
  const char *word = identity;
  while (word > line && !isBlank(word[-1])) word--;
  double value = 0;
  identity_ = readDouble(word, &value) != nullptr ? static_cast<float>(value) : 0.0f;

  const char *overlap = std::strstr(line, " overlap");
  if (overlap == nullptr) return fail("quillonfastaparser: overlap not found in line %d");
  // The number before the unit: "in 320 aa overlap".
  const char *unit = overlap;
  while (unit > line && !isBlank(unit[-1])) unit--;
  const char *number = unit > line ? unit - 1 : line;
  while (number > line && isBlank(number[-1])) number--;
  while (number > line && !isBlank(number[-1])) number--;
  if (readInt(number, &overlap_) == nullptr) overlap_ = 0;

  const char *open = std::strrchr(line, '(');
  const char *p = open ? readInt(open + 1, &queryBegin_) : nullptr;
  if (p == nullptr || (p = expect(p, "-")) == nullptr || (p = readInt(p, &queryEnd_)) == nullptr ||
      (p = expect(p, ":")) == nullptr || (p = readInt(p, &subjectBegin_)) == nullptr ||
      (p = expect(p, "-")) == nullptr || (p = readInt(p, &subjectEnd_)) == nullptr ||
      expect(p, ")") == nullptr)
    return fail("quillonfastaparser: begins and ends not found in line %d");
  queryAlignment.clear();
  subjectAlignment.clear();
  matchLine.clear();
  alignmentOpen_ = true;
  return true;
}

// Where the residues of an alignment line start: after the name, which the
// report cuts to six characters and pads with blanks to column 7. Context
// residues may start later; longer names (older layouts) push it further.
constexpr size_t kNameColumn = 7;

size_t sequenceColumn(const std::string &line) {
  size_t blank = 0;
  while (blank < line.size() && !isBlank(line[blank])) blank++;
  size_t residues = blank;
  while (residues < line.size() && isBlank(line[residues])) residues++;
  return std::max(blank + 1, std::min(kNameColumn, residues));
}

void appendFrom(std::string &to, const std::string &line, size_t column) {
  if (column < line.size()) to.append(line, column, std::string::npos);
}

// One block after its upper ruler: query line, match line, subject line and
// the lower ruler. Context blocks may lack any of the lines after the query.
bool Run::readBlock() {
  const char *line = ls_nextLine(ls_);
  if (line == nullptr) return true;
  if (line[0] == '\0' || isBlank(line[0])) {
    if (line[0] != '\0') skipParagraph();
    return true;
  }
  if (isSubjectHeader(line) || startsWith(line, ">--") || isSectionEnd(line)) {
    ls_back(ls_, 1);
    return true;
  }
  std::string query = line, match, subject;
  bool haveSubject = false;
  if ((line = ls_nextLine(ls_)) != nullptr) {
    if (isBlank(line[0]) && std::strpbrk(line, "0123456789") != nullptr) {
      // No match line: the lower ruler of a block with the query alone.
    } else if (isBlank(line[0])) {
      match = line;
      size_t other = match.find_first_not_of(" :.");
      if (other != std::string::npos) {
        die("quillonfastaparser: alignment mark '%c' of another layout (only -m 0 marks are "
            "read) in line %d",
            match[other], ls_lineCountGet(ls_));
        stopped_ = true;
        return false;
      }
      if ((line = ls_nextLine(ls_)) != nullptr) {
        if (line[0] != '\0' && !isBlank(line[0])) {
          subject = line;
          haveSubject = true;
          ls_nextLine(ls_);  // the lower ruler
        } else {
          ls_back(ls_, 1);
        }
      }
    } else {
      ls_back(ls_, 1);
    }
  }
  if (alignmentOpen_) {
    // A short query name leaves blanks before the residues; the column is
    // the same for all lines of a block.
    size_t column = sequenceColumn(query);
    if (haveSubject) column = std::max(column, sequenceColumn(subject));
    appendFrom(queryAlignment, query, column);
    appendFrom(matchLine, match, column);
    appendFrom(subjectAlignment, subject, column);
    // Keep the three column for column: lines may lack trailing blanks.
    size_t width = std::max({queryAlignment.size(), matchLine.size(), subjectAlignment.size()});
    queryAlignment.resize(width, ' ');
    matchLine.resize(width, ' ');
    subjectAlignment.resize(width, ' ');
  }
  return true;
}

// Skips lines up to the next empty one; a line that starts the next subject
// or query, or ends the section, is left for the caller.
void Run::skipParagraph() {
  const char *line;
  while ((line = ls_nextLine(ls_)) != nullptr && line[0] != '\0') {
    if (isSubjectHeader(line) || startsWith(line, ">--") || isSectionEnd(line)) {
      ls_back(ls_, 1);
      return;
    }
  }
}

// Delivers the pending alignment, cut to the marked columns of the match
// line. An alignment without marks cannot be placed: its layout marks
// identities some other way.
bool Run::closeAlignment() {
  if (!alignmentOpen_) return true;
  alignmentOpen_ = false;
  if (queryAlignment.find_first_not_of(' ') == std::string::npos) return true;
  size_t last = matchLine.find_last_not_of(' ');
  if (last == std::string::npos)
    return fail("quillonfastaparser: alignment without marks before line %d");
  if (!callbacks.alignment) return true;
  size_t first = matchLine.find_first_not_of(' ');
  size_t length = last + 1 - first;
  std::string query = queryAlignment.substr(first, length);
  std::string subject = subjectAlignment.substr(first, length);
  std::string match = matchLine.substr(first, length);
  return answer(callbacks.alignment(query.c_str(), subject.c_str(), match.c_str(), identity_,
                                    overlap_, queryBegin_, queryEnd_, subjectBegin_, subjectEnd_));
}

bool Run::closeSubject() {
  if (!closeAlignment()) return false;
  if (!subjectOpen_) return true;
  subjectOpen_ = false;
  return !callbacks.subjectEnd || answer(callbacks.subjectEnd());
}

}  // namespace

extern "C" {

void pfp_init(void) { callbacks = Callbacks{}; }

void pfp_register_begin(PfpBeginFunc f) { callbacks.begin = f; }
void pfp_register_progName(PfpProgNameFunc f) { callbacks.progName = f; }
void pfp_register_query(PfpQueryFunc f) { callbacks.query = f; }
void pfp_register_database(PfpDatabaseFunc f) { callbacks.database = f; }
void pfp_register_summary(PfpSummaryFunc f) { callbacks.summary = f; }
void pfp_register_subjectStart(PfpSubjectStartFunc f) { callbacks.subjectStart = f; }
void pfp_register_alignment(PfpAlignmentFunc f) { callbacks.alignment = f; }
void pfp_register_subjectEnd(PfpSubjectEndFunc f) { callbacks.subjectEnd = f; }
void pfp_register_end(PfpEndFunc f) { callbacks.end = f; }

void pfp_run(LineStream stream) {
  guardedRun(stream, "pfp_run", true, [](LineStream ls) { Run(ls).parse(); });
}

}  // extern "C"
