// ACE assembly files. Each item starts with a two-letter keyword line; the
// consensus, read sequences and tag blocks run up to the next empty line:
//
//   AS 2 35                          contigs, reads
//   CO kvace_c1 1440 20 5 U          name, bases, reads, base segments, U/C
//   <consensus lines>
//   BQ / <qualities>                 skipped
//   AF r0001 U 1                     read, orientation, padded start
//   BS 1 300 r0001                   ignored
//   RD r0001 300 0 0                 read, padded bases, ...
//   <read sequence lines>
//   QA / DS                          ignored
//   CT{ ... }  RT{ ... }  WA{ ... }  tag blocks, skipped
//
// A contig is delivered at the next CO line and at the end of input.

#include "kelvoUtils/phraplightparser.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelvoUtils/log.h"
#include "parsers/reportline.h"

namespace {

using kelvo::report::startsWith;
using kelvo::report::wholeInt;

struct Read {
  std::string name;
  int paddedStart;
  int complemented;
  std::string sequence;
};

PhrlpContigFunc contigFunc = nullptr;
std::string contigName;
std::string consensus;
std::vector<Read> reads;
std::unordered_map<std::string, size_t> readIndex;

void clearReads() {
  reads.clear();
  readIndex.clear();
}

class Run {
 public:
  explicit Run(LineStream ls) : ls_(ls) {}
  int parse();

 private:
  bool formatError(int sourceLine, const char *line) {
    die("%s(l.%i): Format error in line %i:'%s'", "phraplightparser", sourceLine,
        ls_lineCountGet(ls_), line);
    failed_ = true;
    return false;
  }
  // Appends the lines up to the next empty one (or the end) to text.
  void appendBlock(std::string *text) {
    const char *line;
    while ((line = ls_nextLine(ls_)) != nullptr && line[0] != '\0') *text += line;
  }
  void skipBlock() {
    const char *line;
    while ((line = ls_nextLine(ls_)) != nullptr && line[0] != '\0') {
    }
  }
  bool deliver();
  bool line(const char *line);

  LineStream ls_;
  int result_ = 1;
  bool failed_ = false;
};

// Calls the callback for the contig read so far; false when it said stop.
bool Run::deliver() {
  if (contigFunc == nullptr || reads.empty()) return true;
  std::vector<int> starts, complemented;
  std::vector<char *> names, sequences;
  for (Read &r : reads) {
    starts.push_back(r.paddedStart);
    complemented.push_back(r.complemented);
    names.push_back(&r.name[0]);
    sequences.push_back(&r.sequence[0]);
  }
  result_ = contigFunc(static_cast<int>(reads.size()), contigName.c_str(), consensus.c_str(),
                       starts.data(), names.data(), sequences.data(), complemented.data());
  return result_ != 0;
}

// One keyword line; false when the run must end. Names are whole words of
// any length, numbers decimal.
bool Run::line(const char *line) {
  std::vector<std::string> words = kelvo::report::wordsOf(line);
  size_t n = words.size();
  int a = 0, b = 0;
  if (startsWith(line, "AS")) {
    if (n < 3 || words[0] != "AS" || !wholeInt(words[1], &a) || !wholeInt(words[2], &b))
      return formatError(__LINE__, line);
  } else if (startsWith(line, "CO")) {
    if (!deliver()) return false;
    // CO <name> <bases> <reads> <base segments> <U|C>
    int bases = 0;
    if (n < 6 || words[0] != "CO" || !wholeInt(words[2], &bases) || !wholeInt(words[3], &a) ||
        !wholeInt(words[4], &b) || words[5].size() != 1)
      return formatError(__LINE__, line);
    contigName = words[1];
    consensus.clear();
    appendBlock(&consensus);
    if (static_cast<long long>(consensus.size()) != bases) {
      die("Contig is %d bases long,should be %d",
          kelvo::clampInt(static_cast<long long>(consensus.size())), bases);
      failed_ = true;
      return false;
    }
    clearReads();
  } else if (startsWith(line, "AF")) {
    // AF <read> <U|C> <padded start>
    if (n < 4 || words[0] != "AF" || words[2].size() != 1 || !wholeInt(words[3], &a))
      return formatError(__LINE__, line);
    readIndex[words[1]] = reads.size();
    reads.push_back({words[1], a, words[2] == "U" ? 0 : 1, std::string()});
  } else if (startsWith(line, "RD")) {
    // RD <read> <padded bases> <info items> <read tags>
    if (n < 3 || words[0] != "RD" || !wholeInt(words[2], &a)) return formatError(__LINE__, line);
    auto found = readIndex.find(words[1]);
    if (found == readIndex.end()) {
      die("Unknown read %s", words[1].c_str());
      failed_ = true;
      return false;
    }
    appendBlock(&reads[found->second].sequence);
  } else if (startsWith(line, "BQ") || startsWith(line, "WA") || startsWith(line, "CT") ||
             startsWith(line, "RT")) {
    skipBlock();
  }
  return true;
}

int Run::parse() {
  const char *text;
  while ((text = ls_nextLine(ls_)) != nullptr)
    if (!line(text)) return failed_ ? 0 : result_;
  deliver();
  return result_;
}

}  // namespace

extern "C" {

void phrlp_init(void) {
  clearReads();
  consensus.clear();
  contigName.clear();
  contigFunc = nullptr;
}

void phrlp_register_contig(PhrlpContigFunc f) { contigFunc = f; }

void phrlp_register_contigWithQual(void) {}

int phrlp_run(LineStream stream) {
  return kelvo::runReport("phrlp_run", stream, 0, [](LineStream ls) {
    clearReads();
    return Run(ls).parse();
  });
}

}  // extern "C"
