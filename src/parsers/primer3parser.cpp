// primer3 results in two layouts.
//
// The EMBOSS front ends (eprimer3 for primer3 1.x, eprimer32 for today's
// primer3) write a report per template:
//
//   # EPRIMER32 RESULTS FOR kvt_0001                     (or EPRIMER3)
//   #                      Start  Len   Tm     GC%   Sequence
//      1 PRODUCT SIZE: 110
//        FORWARD PRIMER     304   20  60.04  55.00  ACTAGCGTGTTGGGTCCATG
//        REVERSE PRIMER     393   20  60.11  55.00  CCTCGATGCCGTATACGCAT
//        INTERNAL OLIGO     330   20  59.68  70.00  ACTTACTCCTCCCGGGGCGG
//
// primer3_core itself writes boulder-IO records, "TAG=value" lines up to a
// line "=": SEQUENCE_ID, then per pair i PRIMER_LEFT_i=start,length (0-based
// unless PRIMER_FIRST_BASE_INDEX says otherwise), PRIMER_RIGHT_i=end,length
// (the right primer's 5' end, counted on the forward strand), _SEQUENCE,
// _TM, _GC_PERCENT and PRIMER_PAIR_i_PRODUCT_SIZE. A record is delivered at
// its end in the order of the report above.

#include "kelvoUtils/primer3parser.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "kelvoUtils/log.h"
#include "parsers/reportrun.h"

namespace {

Pr3pSequenceFunc sequenceFunc = nullptr;
Pr3pProductFunc productFunc = nullptr;
Pr3pOligoFunc forwardFunc = nullptr, reverseFunc = nullptr, internalFunc = nullptr;

bool startsWith(const char *line, const char *prefix) {
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// A boulder-IO line: an upper-case tag (empty for the record end) and '='.
bool isBoulder(const char *line) {
  const char *p = line;
  while (std::isupper(static_cast<unsigned char>(*p)) ||
         std::isdigit(static_cast<unsigned char>(*p)) || *p == '_')
    p++;
  return *p == '=';
}

class Run {
 public:
  explicit Run(LineStream ls) : ls_(ls) {}
  void parse();

 private:
  // Calls a callback unless the run was stopped; false once it is.
  template <typename Func, typename... Args>
  bool call(Func f, Args... args) {
    if (stopped_) return false;
    if (f != nullptr && f(args...) == 0) stopped_ = true;
    return !stopped_;
  }
  bool fail(const char *line) {
    die("primer3parser: format error on line %s", line);
    return false;
  }
  bool reportLine(const char *line);
  bool oligoLine(const char *line, Pr3pOligoFunc f);
  bool record();
  bool boulderOligo(const std::string &kind, int pair, int offset, Pr3pOligoFunc f);

  LineStream ls_;
  bool stopped_ = false;
  std::map<std::string, std::string> record_;
};

bool Run::oligoLine(const char *line, Pr3pOligoFunc f) {
  int start = 0, length = 0;
  float tm = 0, gc = 0;
  char oligo[101];
  if (std::sscanf(line, "%*s %*s %d %d %f %f %100s", &start, &length, &tm, &gc, oligo) != 5)
    return fail(line);
  call(f, start, kelvo::clampInt(static_cast<long long>(start) + length - 1),
       static_cast<const char *>(oligo), gc, tm);
  return true;
}

// One line of the EMBOSS report; false on a malformed line.
bool Run::reportLine(const char *line) {
  if (startsWith(line, "# EPRIMER3 RESULTS FOR ") || startsWith(line, "# EPRIMER32 RESULTS FOR ") ||
      startsWith(line, "# CLONINGPRIMERS RESULTS FOR ")) {
    char name[100] = "";
    std::sscanf(std::strstr(line, " FOR ") + 5, "%99s", name);
    call(sequenceFunc, static_cast<const char *>(name));
  } else if (line[0] == '#' || line[0] == '\0') {
  } else if (std::strstr(line, "PRODUCT SIZE:")) {
    int pair = 0, size = 0;
    if (std::sscanf(line, "%d %*s %*s %d", &pair, &size) != 2) return fail(line);
    call(productFunc, pair, size);
  } else if (std::strstr(line, "FORWARD PRIMER")) {
    return oligoLine(line, forwardFunc);
  } else if (std::strstr(line, "REVERSE PRIMER")) {
    return oligoLine(line, reverseFunc);
  } else if (std::strstr(line, "INTERNAL OLIGO")) {
    return oligoLine(line, internalFunc);
  }
  return true;
}

// PRIMER_<kind>_<pair>: "position,length" and its sequence, Tm and GC.
bool Run::boulderOligo(const std::string &kind, int pair, int offset, Pr3pOligoFunc f) {
  std::string tag = "PRIMER_" + kind + "_" + std::to_string(pair);
  auto it = record_.find(tag);
  if (it == record_.end()) return true;
  int position = 0, length = 0;
  std::string line = tag + "=" + it->second;
  if (std::sscanf(it->second.c_str(), "%d,%d", &position, &length) != 2 || length <= 0)
    return fail(line.c_str());
  long long start = kind == "RIGHT" ? position - static_cast<long long>(length) + 1 : position;
  auto number = [&](const char *suffix) {
    auto found = record_.find(tag + suffix);
    return found == record_.end() ? 0.0f : std::strtof(found->second.c_str(), nullptr);
  };
  call(f, kelvo::clampInt(start + offset), kelvo::clampInt(start + offset + length - 1),
       record_[tag + "_SEQUENCE"].c_str(), number("_GC_PERCENT"), number("_TM"));
  return true;
}

// Delivers the boulder-IO record read so far; false on a malformed value.
bool Run::record() {
  if (record_.count("SEQUENCE_ID")) call(sequenceFunc, record_["SEQUENCE_ID"].c_str());
  int offset = 1;
  if (record_.count("PRIMER_FIRST_BASE_INDEX"))
    offset = kelvo::clampInt(1LL - std::atoi(record_["PRIMER_FIRST_BASE_INDEX"].c_str()));
  for (int pair = 0;; pair++) {
    std::string n = "_" + std::to_string(pair);
    std::string size = "PRIMER_PAIR" + n + "_PRODUCT_SIZE";
    if (!record_.count(size) && !record_.count("PRIMER_LEFT" + n) &&
        !record_.count("PRIMER_RIGHT" + n) && !record_.count("PRIMER_INTERNAL" + n))
      break;
    if (record_.count(size)) call(productFunc, pair + 1, std::atoi(record_[size].c_str()));
    if (!boulderOligo("LEFT", pair, offset, forwardFunc) ||
        !boulderOligo("RIGHT", pair, offset, reverseFunc) ||
        !boulderOligo("INTERNAL", pair, offset, internalFunc))
      return false;
  }
  record_.clear();
  return true;
}

void Run::parse() {
  const char *line;
  bool inRecord = false;
  while ((line = ls_nextLine(ls_)) != nullptr) {
    if (line[0] != '#' && isBoulder(line)) {
      const char *equals = std::strchr(line, '=');
      if (equals == line) {
        if (!record()) return;
        inRecord = false;
      } else {
        record_[std::string(line, equals)] = equals + 1;
        inRecord = true;
      }
    } else if (!reportLine(line)) {
      return;
    }
  }
  if (inRecord) record();
}

}  // namespace

extern "C" {

void pr3p_init(void) {
  sequenceFunc = nullptr;
  productFunc = nullptr;
  forwardFunc = reverseFunc = internalFunc = nullptr;
}

void pr3p_register_sequence(Pr3pSequenceFunc f) { sequenceFunc = f; }
void pr3p_register_product(Pr3pProductFunc f) { productFunc = f; }
void pr3p_register_forward(Pr3pOligoFunc f) { forwardFunc = f; }
void pr3p_register_reverse(Pr3pOligoFunc f) { reverseFunc = f; }
void pr3p_register_internal(Pr3pOligoFunc f) { internalFunc = f; }

void *pr3p_run(LineStream stream) {
  return kelvo::runReport("pr3p_run", stream, static_cast<void *>(nullptr), [](LineStream ls) {
    Run(ls).parse();
    return static_cast<void *>(nullptr);
  });
}

}  // extern "C"
