// Sequence utilities on plain zero-terminated strings.
#include "kelvoUtils/sequtil.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/text.h"
#include "kelvoUtils/word.h"
#include "sequence/guard.h"
#include "sequence/residues.h"

namespace {

// kComplementFrom and kComplementTo are parallel. The character at index i complements to the
// character at the same index, and case is kept.
const char kComplementFrom[] = "acgtumrwsykvhdbxnACGTUMRWSYKVHDBXN.- *";
const char kComplementTo[] = "tgcaakywsrmbdhvxnTGCAAKYWSRMBDHVXN.- *";

inline int upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }
inline int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

// Index of c in the complement table, or -1.
int complementIndex(char c) {
  // strchr would find the table's own terminator, so the null character is rejected first.
  if (c == '\0') return -1;
  const char *hit = std::strchr(kComplementFrom, c);
  return hit ? static_cast<int>(hit - kComplementFrom) : -1;
}

bool refuseNull(const void *p, const char *function) {
  if (p) return false;
  die("%s: null argument", function);
  return true;
}

std::string formatText(const char *format, ...) KELVO_PRINTF(1, 2);
// Formats in two passes: one measures the length and the second writes. va_copy is needed because
// the first vsnprintf uses up args. An encoding error, which gives a negative length, yields an
// empty string.
std::string formatText(const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // size + 1 lets vsnprintf write its terminator into the string's own trailing null slot.
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  return text;
}

// Each text-returning function owns one buffer that lives for the process.
char *keep(std::string &buffer, std::string text) {
  // The pointer stays valid until the next call that reuses the same buffer.
  buffer = std::move(text);
  return &buffer[0];
}

struct Residue {
  double mass, kd, ges;
};
// Indexed by letter - 'A'.
const Residue kResidues[26] = {
    {71.0794, 1.8, 1.6},     {114.59699, -3.5, -8.7},  {103.1394, 2.5, 2.0},
    {115.08935, -3.5, -9.2}, {129.11644, -3.5, -8.2},  {147.17818, 2.8, 3.7},
    {57.05231, -0.4, 1.0},   {137.14219, -3.2, -3.0},  {113.16067, 4.5, 3.1},
    {0.0, 0.0, 0.0},         {128.17534, -3.9, -8.8},  {113.16067, 3.8, 2.8},
    {131.19358, 1.9, 3.4},   {114.10462, -3.5, -4.8},  {0.0, 0.0, 0.0},
    {97.11764, -1.6, -0.2},  {128.13171, -3.5, -4.1},  {156.18874, -4.5, -12.3},
    {87.0788, -0.8, 0.6},    {101.10589, -0.7, 1.2},   {0.0, 0.0, 0.0},
    {99.13358, 4.2, 2.6},    {186.21515, -0.9, 1.9},   {0.0, -0.27, -1.35},
    {163.17758, -1.3, -0.7}, {128.62408, -3.5, -4.45},
};
const double kWaterMass = 18.01534;

// The residue row of a character, or null when it is no letter A..Z.
const Residue *residueOf(char c) {
  // Lower case is accepted here. kelvo::residueMass below takes only upper case.
  int u = upper(c);
  return (u >= 'A' && u <= 'Z') ? &kResidues[u - 'A'] : nullptr;
}

const char kBlosumOrder[] = "ARNDCQEGHILKMFPSTWYVBZX*";
const signed char kBlosum62[24][24] = {
    {4, -1, -2, -2, 0, -1, -1, 0, -2, -1, -1, -1, -1, -2, -1, 1, 0, -3, -2, 0, -2, -1, 0, -4},
    {-1, 5, 0, -2, -3, 1, 0, -2, 0, -3, -2, 2, -1, -3, -2, -1, -1, -3, -2, -3, -1, 0, -1, -4},
    {-2, 0, 6, 1, -3, 0, 0, 0, 1, -3, -3, 0, -2, -3, -2, 1, 0, -4, -2, -3, 3, 0, -1, -4},
    {-2, -2, 1, 6, -3, 0, 2, -1, -1, -3, -4, -1, -3, -3, -1, 0, -1, -4, -3, -3, 4, 1, -1, -4},
    {0, -3, -3, -3, 9, -3, -4, -3, -3, -1, -1, -3, -1, -2, -3, -1, -1, -2, -2, -1, -3, -3, -2, -4},
    {-1, 1, 0, 0, -3, 5, 2, -2, 0, -3, -2, 1, 0, -3, -1, 0, -1, -2, -1, -2, 0, 3, -1, -4},
    {-1, 0, 0, 2, -4, 2, 5, -2, 0, -3, -3, 1, -2, -3, -1, 0, -1, -3, -2, -2, 1, 4, -1, -4},
    {0, -2, 0, -1, -3, -2, -2, 6, -2, -4, -4, -2, -3, -3, -2, 0, -2, -2, -3, -3, -1, -2, -1, -4},
    {-2, 0, 1, -1, -3, 0, 0, -2, 8, -3, -3, -1, -2, -1, -2, -1, -2, -2, 2, -3, 0, 0, -1, -4},
    {-1, -3, -3, -3, -1, -3, -3, -4, -3, 4, 2, -3, 1, 0, -3, -2, -1, -3, -1, 3, -3, -3, -1, -4},
    {-1, -2, -3, -4, -1, -2, -3, -4, -3, 2, 4, -2, 2, 0, -3, -2, -1, -2, -1, 1, -4, -3, -1, -4},
    {-1, 2, 0, -1, -3, 1, 1, -2, -1, -3, -2, 5, -1, -3, -1, 0, -1, -3, -2, -2, 0, 1, -1, -4},
    {-1, -1, -2, -3, -1, 0, -2, -3, -2, 1, 2, -1, 5, 0, -2, -1, -1, -1, -1, 1, -3, -1, -1, -4},
    {-2, -3, -3, -3, -2, -3, -3, -3, -1, 0, 0, -3, 0, 6, -4, -2, -2, 1, 3, -1, -3, -3, -1, -4},
    {-1, -2, -2, -1, -3, -1, -1, -2, -2, -3, -3, -1, -2, -4, 7, -1, -1, -4, -3, -2, -2, -1, -2, -4},
    {1, -1, 1, 0, -1, 0, 0, 0, -1, -2, -2, 0, -1, -2, -1, 4, 1, -3, -2, -2, 0, 0, 0, -4},
    {0, -1, 0, -1, -1, -1, -1, -2, -2, -1, -1, -1, -1, -2, -1, 1, 5, -2, -2, 0, -1, -1, 0, -4},
    {-3, -3, -4, -4, -2, -2, -3, -2, -2, -3, -2, -3, -1, 1, -4, -3, -2, 11, 2, -3, -4, -3, -2, -4},
    {-2, -2, -2, -3, -2, -1, -2, -3, 2, -1, -1, -2, -1, 3, -3, -2, -2, 2, 7, -1, -3, -2, -1, -4},
    {0, -3, -3, -3, -1, -2, -2, -3, -3, 3, 1, -2, 1, -1, -2, -2, 0, -3, -1, 4, -3, -2, -1, -4},
    {-2, -1, 3, 4, -3, 0, 1, -1, 0, -3, -4, 0, -3, -3, -2, 0, -1, -4, -3, -3, 4, 1, -1, -4},
    {-1, 0, 0, 1, -3, 3, 4, -2, 0, -3, -3, 1, -1, -3, -1, 0, -1, -3, -2, -2, 1, 4, -1, -4},
    {0, -1, -1, -1, -2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -2, 0, 0, -2, -1, -1, -1, -1, -1, -4},
    {-4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, 1},
};

// Position of the upper-cased character in kBlosumOrder, which is the row and column order of
// kBlosum62. The function returns -1 for '\0' and for characters outside that order.
int blosumIndex(char c) {
  int u = upper(c);
  if (u == '\0') return -1;
  const char *hit = std::strchr(kBlosumOrder, u);
  return hit ? static_cast<int>(hit - kBlosumOrder) : -1;
}

// Translation rules in the order they are tried; a two-letter pattern ignores
// the third position. IUPAC letters in a pattern are literal codon letters.
struct CodonRule {
  char aminoAcid;
  const char *patterns[7];
};
// A codon takes the amino acid of the first rule with a matching pattern. For example, "gcn" gives
// 'A' through "gc". A third base that matches no pattern, such as the ambiguous third base in
// "tgr", gives 'X'.
const CodonRule kCodonRules[] = {
    {'A', {"gc"}},
    {'C', {"tgt", "tgc", "tgy"}},
    {'D', {"gat", "gac", "gay"}},
    {'E', {"gaa", "gag", "gar"}},
    {'F', {"ttt", "ttc", "tty"}},
    {'G', {"gg"}},
    {'H', {"cat", "cac", "cay"}},
    {'I', {"att", "atc", "ata", "aty", "atw", "atm", "ath"}},
    {'K', {"aaa", "aag", "aar"}},
    {'L', {"ttg", "tta", "ttr", "ct", "ytr"}},
    {'M', {"atg"}},
    {'N', {"aat", "aac", "aay"}},
    {'P', {"cc"}},
    {'Q', {"caa", "cag", "car"}},
    {'R', {"cg", "aga", "agg", "agr", "mgr"}},
    {'S', {"tc", "agt", "agc", "agy"}},
    {'T', {"ac"}},
    {'V', {"gt"}},
    {'W', {"tgg"}},
    {'Y', {"tat", "tac", "tay"}},
    {'*', {"taa", "tag", "tar", "tga"}},
};

// Lower-case with u read as t; '\0' stays '\0' (no base).
inline char codonBase(char c) {
  char l = static_cast<char>(lower(c));
  return l == 'u' ? 't' : l;
}

// codon holds exactly three entries, '\0' marking a missing base.
char translateNormalized(const char codon[3]) {
  for (const CodonRule &rule : kCodonRules) {
    for (const char *pattern : rule.patterns) {
      if (!pattern) break;
      if (codon[0] != pattern[0] || codon[1] != pattern[1]) continue;
      // A two-letter pattern accepts any third base, a missing one included. So "gc" alone still
      // translates to 'A'.
      if (pattern[2] == '\0' || codon[2] == pattern[2]) return rule.aminoAcid;
    }
  }
  return 'X';
}

// Copies up to three bases of text, never reading past its end.
void readCodon(const char *text, char codon[3]) {
  codon[0] = codon[1] = codon[2] = '\0';
  // A short text leaves the remaining entries as '\0', and those match no three-letter pattern.
  for (int k = 0; k < 3 && text[k] != '\0'; k++) codon[k] = codonBase(text[k]);
}

const char *const kAmbiguity[][2] = {
    {"a", "a"},   {"b", "cgt"}, {"c", "c"},    {"d", "agt"}, {"g", "g"},  {"h", "act"},
    {"k", "gt"},  {"m", "ac"},  {"n", "acgt"}, {"r", "ag"},  {"s", "cg"}, {"t", "t"},
    {"v", "acg"}, {"w", "at"},  {"x", "acgt"}, {"y", "ct"},
};

// Letters outside the table expand to "acgt", and so does a missing base ('\0'). So a missing base
// counts as any base.
const char *expandBase(char base) {
  for (const auto &entry : kAmbiguity)
    if (base != '\0' && entry[0][0] == base) return entry[1];
  return "acgt";
}

// Shared by su_GCGtimeStamp and the header of su_printSeqGCG. Each of them replaces what the other
// returned.
std::string &timeStampBuffer() {
  static std::string buffer;
  return buffer;
}

char *formatTimeStamp() {
  char text[49];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // When the local time or the formatting fails, the stamp is empty.
  if (!localtime_r(&now, &local) ||
      std::strftime(text, sizeof text, "%B %d, %Y  %H:%M", &local) == 0)
    text[0] = '\0';
  std::string stamp;
  stamp.assign(text);
  return keep(timeStampBuffer(), std::move(stamp));
}

// Letters before the number, the number's digits and its value.
struct Accession {
  std::string prefix;
  std::string digits;
  long value = 0;
};

// Splits leading letters from the rest, which must be 1 to 9 digits so that the value fits in a
// long. For example, "P12345" gives "P", "12345" and 12345.
bool splitAccession(const std::string &text, Accession &ac) {
  size_t k = 0;
  while (k < text.size() && std::isalpha(static_cast<unsigned char>(text[k]))) k++;
  ac.prefix = text.substr(0, k);
  ac.digits = text.substr(k);
  if (ac.digits.empty() || ac.digits.size() > 9) return false;
  for (char c : ac.digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  ac.value = std::strtol(ac.digits.c_str(), nullptr, 10);
  return true;
}

// State of su_rangeAc_set and su_rangeAc_next. width keeps the digit count, so leading zeros are
// printed again.
struct AccessionRange {
  bool valid = false;
  std::string prefix;
  int width = 0;
  long next = 0, last = 0;
};
AccessionRange accessionRange;

}  // namespace

extern "C" {

char su_complement(char base) {
  // Unknown bases make the function stop with '\0'.
  int index = complementIndex(base);
  if (index < 0) {
    die("complement: cannot complement base %c", base);
    return '\0';
  }
  return kComplementTo[index];
}

void su_revcomp(char *seq) {
  if (refuseNull(seq, "su_revcomp")) return;
  size_t length = 0;
  // Every base is checked before anything is written, so a sequence with a bad base is left
  // unchanged.
  for (; seq[length] != '\0'; length++) {
    if (complementIndex(seq[length]) < 0) {
      die("complement: cannot complement base %c", seq[length]);
      return;
    }
  }
  // Complements first, then reverses in place. For example, "AcG" becomes "TgC" and then "CgT".
  for (size_t k = 0; k < length; k++) seq[k] = kComplementTo[complementIndex(seq[k])];
  for (size_t lo = 0, hi = length; lo + 1 < hi; lo++, hi--) std::swap(seq[lo], seq[hi - 1]);
}

const char *su_iupac2alleles(char code) {
  // Case-insensitive. U reads as T, a blank maps to a blank, and an unknown code gives an empty
  // string.
  switch (upper(code)) {
    case ' ':
      return " ";
    case 'A':
      return "A";
    case 'B':
      return "CGT";
    case 'C':
      return "C";
    case 'D':
      return "AGT";
    case 'G':
      return "G";
    case 'H':
      return "ACT";
    case 'K':
      return "GT";
    case 'M':
      return "AC";
    case 'N':
    case 'X':
      return "ACGT";
    case 'R':
      return "AG";
    case 'S':
      return "CG";
    case 'T':
    case 'U':
      return "T";
    case 'V':
      return "ACG";
    case 'W':
      return "AT";
    case 'Y':
      return "CT";
    default:
      return "";
  }
}

void su_printSeq(FILE *out, const char *seq) {
  if (refuseNull(out, "su_printSeq") || refuseNull(seq, "su_printSeq")) return;
  long length = 0;
  int counts[4] = {0, 0, 0, 0}, other = 0;
  // Counts are case-insensitive. 'u' and every other letter go to other.
  for (const char *p = seq; *p; p++, length++) {
    switch (lower(*p)) {
      case 'a':
        counts[0]++;
        break;
      case 'c':
        counts[1]++;
        break;
      case 'g':
        counts[2]++;
        break;
      case 't':
        counts[3]++;
        break;
      default:
        other++;
    }
  }
  std::fprintf(out, "SQ   Sequence %ld BP; %d A; %d C; %d G; %d T; %d other;", length, counts[0],
               counts[1], counts[2], counts[3], other);
  for (long k = 0; k < length; k++) {
    // 60 characters per line, each line starting with a newline and five blanks.
    if (k % 60 == 0) std::fputs("\n     ", out);
    std::fputc(seq[k], out);
  }
  std::fputc('\n', out);
}

char *su_seqBufferFasta(const char *name, const char *seq) {
  return kelvo::guarded("su_seqBufferFasta", static_cast<char *>(nullptr), [&]() -> char * {
    static std::string buffer;
    if (refuseNull(seq, "su_seqBufferFasta")) return nullptr;
    std::string text;
    if (name) text += formatText(">%s\n", name);
    for (size_t k = 0; seq[k]; k++) {
      // Line breaks come every 50 characters. The record always ends with a newline, and an empty
      // seq gives a lone newline.
      if (k > 0 && k % 50 == 0) text += '\n';
      text += seq[k];
    }
    text += '\n';
    return keep(buffer, std::move(text));
  });
}

void su_printSeqFasta(FILE *out, const char *name, const char *seq) {
  if (refuseNull(out, "su_printSeqFasta")) return;
  // Null when seq is null, so nothing is printed.
  const char *text = su_seqBufferFasta(name, seq);
  if (text) std::fputs(text, out);
}

void su_printSeqGCG(FILE *out, const char *name, const char *seq, int isNuc) {
  kelvo::guardedVoid("su_printSeqGCG", [&]() {
    if (refuseNull(out, "su_printSeqGCG") || refuseNull(seq, "su_printSeqGCG")) return;
    size_t length = std::strlen(seq);
    // The name is cut to 150 characters. formatTimeStamp replaces the text that su_GCGtimeStamp
    // returned before.
    std::fprintf(out, "\n%.150s  Length: %zu  %s  Type: %c  Check: %d  ..", name ? name : "",
                 length, formatTimeStamp(), isNuc ? 'N' : 'P', su_GCGcheckSum(seq));
    for (size_t p = 0; p < length; p++) {
      // 50 bases per line, each led by its 1-based position. A blank separates the groups of 10.
      if (p % 50 == 0)
        std::fprintf(out, "\n\n%8zu  ", p + 1);
      else if (p % 10 == 0)
        std::fputc(' ', out);
      std::fputc(seq[p], out);
    }
    std::fputc('\n', out);
  });
}

char *su_GCGtimeStamp(void) {
  return kelvo::guarded("su_GCGtimeStamp", static_cast<char *>(nullptr), formatTimeStamp);
}

int su_GCGcheckSum(const char *seq) {
  if (refuseNull(seq, "su_GCGcheckSum")) return 0;
  // Each term is below 256 * 57, so reducing per step keeps the sum small.
  int sum = 0;
  for (size_t i = 0; seq[i]; i++)
    sum = (sum + upper(seq[i]) * static_cast<int>(i % 57 + 1)) % 10000;
  return sum;
}

// Unlike sp_calcMW, this sums kResidues directly and keeps no cache. Non-letters are skipped with
// a warning.
double su_calcMW(const char *protein) {
  return kelvo::guarded("su_calcMW", 0.0, [&]() -> double {
    if (refuseNull(protein, "su_calcMW")) return 0.0;
    double weight = kWaterMass;
    for (const char *p = protein; *p; p++) {
      if (const Residue *r = residueOf(*p))
        weight += r->mass;
      else
        warnAdd("calcMW",
                formatText("Invalid amino acid encountered: %c, skipped", upper(*p)).c_str());
    }
    return weight;
  });
}

double su_getGEShydrophobicity(char aa) {
  const Residue *r = residueOf(aa);
  return r ? r->ges : 0.0;
}

double su_getKDhydrophobicity(char aa) {
  const Residue *r = residueOf(aa);
  return r ? r->kd : 0.0;
}

double su_calcAvgKDhydrophobicity(const char *protein) {
  return kelvo::guarded("su_calcAvgKDhydrophobicity", 0.0, [&]() -> double {
    // A null sequence and one without letters both give NaN. The 0.0 fallback of guarded is not
    // returned in these cases.
    if (refuseNull(protein, "su_calcAvgKDhydrophobicity")) return NAN;
    double sum = 0.0;
    long letters = 0;
    for (const char *p = protein; *p; p++) {
      if (const Residue *r = residueOf(*p)) {
        sum += r->kd;
        letters++;
      } else {
        warnAdd("calcAvgKDhydrophobicity",
                formatText("Invalid amino acid encountered: %c, skipped", upper(*p)).c_str());
      }
    }
    return letters ? sum / static_cast<double>(letters) : NAN;
  });
}

char su_translateCodon(const char *codon) {
  if (refuseNull(codon, "su_translateCodon")) return 'X';
  char bases[3];
  readCodon(codon, bases);
  return translateNormalized(bases);
}

char *su_translateCodonAmbig(const char *codon) {
  return kelvo::guarded("su_translateCodonAmbig", static_cast<char *>(nullptr), [&]() -> char * {
    if (refuseNull(codon, "su_translateCodonAmbig")) return nullptr;
    char bases[3];
    readCodon(codon, bases);
    std::string letters;
    // Tries every concrete codon the bases allow and collects each distinct amino acid in
    // first-seen order. For example, "tar" yields "*".
    for (const char *b0 = expandBase(bases[0]); *b0; b0++)
      for (const char *b1 = expandBase(bases[1]); *b1; b1++)
        for (const char *b2 = expandBase(bases[2]); *b2; b2++) {
          const char concrete[3] = {*b0, *b1, *b2};
          char aminoAcid = translateNormalized(concrete);
          if (letters.find(aminoAcid) == std::string::npos) letters += aminoAcid;
        }
    return hlr_strdup(letters.c_str());
  });
}

char *su_translateSeq(const char *dna) {
  return kelvo::guarded("su_translateSeq", static_cast<char *>(nullptr), [&]() -> char * {
    static std::string buffer;
    if (refuseNull(dna, "su_translateSeq")) return nullptr;
    size_t length = std::strlen(dna);
    std::string protein;
    protein.reserve(length / 3 + 1);
    // A trailing one or two bases are translated as a short codon. For example, "atggc" gives
    // "MA", because "gc" matches a two-letter rule.
    for (size_t offset = 0; offset < length; offset += 3)
      protein += su_translateCodon(dna + offset);
    return keep(buffer, std::move(protein));
  });
}

const char *su_threeLetterAA(char aa) {
  static const char *const kNames[26] = {
      "Ala", "Asx", "Cys", "Asp", "Glu", "Phe", "Gly", "His", "Ile", "Unk", "Lys", "Leu", "Met",
      "Asn", "Unk", "Pro", "Gln", "Arg", "Ser", "Thr", "Unk", "Val", "Trp", "Unk", "Tyr", "Glx"};
  int u = upper(aa);
  return (u >= 'A' && u <= 'Z') ? kNames[u - 'A'] : "Unk";
}

char su_getSeqType(const char *seq) {
  if (refuseNull(seq, "su_getSeqType")) return ' ';
  // An empty sequence has no type. Gap and stop characters are skipped, and any character outside
  // the nucleotide and ambiguity letters makes the sequence protein.
  if (*seq == '\0') return ' ';
  for (const char *p = seq; *p; p++) {
    if (*p == '~' || *p == '*' || *p == '-' || *p == '.') continue;
    if (!std::strchr("ACGNTUIXKMRYWSVHBD", upper(*p))) return 'P';
  }
  return 'N';
}

char *su_fileName2userseqName(const char *fileName) {
  return kelvo::guarded("su_fileName2userseqName", static_cast<char *>(nullptr), [&]() -> char * {
    static std::string buffer;
    if (refuseNull(fileName, "su_fileName2userseqName")) return nullptr;
    const char *slash = std::strrchr(fileName, '/');
    const char *base = slash ? slash + 1 : fileName;
    std::string name;
    name.assign("userseq:");
    // Drops the directory and everything from the first dot. For example, "/x/abc.fa.gz" becomes
    // "userseq:abc".
    name.append(base, std::strcspn(base, "."));
    return keep(buffer, std::move(name));
  });
}

Texta su_ecExtract(char *description) {
  // Module-owned, like the text buffers: it lives for the process and holds
  // its own (uncounted) copies of the numbers.
  static Texta ecNumbers = nullptr;
  if (!ecNumbers) ecNumbers = uArrayCreate(4, static_cast<int>(sizeof(char *)));
  if (!ecNumbers) return nullptr;
  // The copies from the previous call are freed here, so an earlier result is emptied and refilled
  // by each call.
  for (int k = 0; k < ecNumbers->count; k++) std::free(textItem(ecNumbers, k));
  ecNumbers->count = 0;
  if (refuseNull(description, "su_ecExtract")) return nullptr;
  // The caller's text is lowered in place, so the search for "(ec" also matches "(EC".
  tolowerStr(description);
  char *start = std::strstr(description, "(ec");
  if (!start) return nullptr;
  // The number starts after "(ec" and one more character (blank or '='),
  // unless the text ends right after "(ec".
  char *numbers = start[3] != '\0' ? start + 4 : start + 3;
  WordIter words = wordIterCreate(numbers, " \t,()", 1);
  if (!words) return nullptr;
  while (char *word = wordNextG(words, nullptr)) {
    if (std::strncmp(word, "[incl", 5) == 0) break;
    int dots = 0;
    for (const char *p = word; *p; p++) dots += *p == '.';
    if (dots != 3) continue;
    char *copy = strdup(word);
    if (!copy) {
      die("su_ecExtract: out of memory");
      break;
    }
    *static_cast<char **>(uArray(ecNumbers, ecNumbers->count)) = copy;
  }
  wordIterDestroy(words);
  return ecNumbers->count > 0 ? ecNumbers : nullptr;
}

int su_blosum62(char a, char b) {
  int row = blosumIndex(a), column = blosumIndex(b);
  if (row < 0 || column < 0) {
    // Letters outside kBlosumOrder score 0 after a warning.
    warn("blosum62: did not find a score for %c or %c", a, b);
    return 0;
  }
  return kBlosum62[row][column];
}

int su_isSwissprotID(const char *id) {
  return kelvo::guarded("su_isSwissprotID", 0, [&]() -> int {
    static std::string buffer;
    if (refuseNull(id, "su_isSwissprotID")) return 0;
    const char *colon = std::strchr(id, ':');
    // Anything up to the first colon is dropped. For example, "sw:KAP0_BOVIN" leaves "KAP0_BOVIN",
    // where the underscore at index 4 gives 1.
    buffer = colon ? colon + 1 : id;
    size_t underscore = buffer.find('_');
    if (underscore == std::string::npos) {
      die("isSwissprotID: _ expected in %s", buffer.c_str());
      return 0;
    }
    return underscore < 6 ? 1 : 0;
  });
}

int su_rangeAc_set(const char *range) {
  return kelvo::guarded("su_rangeAc_set", 0, [&]() -> int {
    // Cleared first, so a failing call leaves no range for su_rangeAc_next.
    accessionRange.valid = false;
    if (refuseNull(range, "su_rangeAc_set")) return 0;
    std::string text;
    text.assign(range);
    size_t dash = text.find('-');
    Accession first, second;
    // Without a dash, substr takes the whole text, and the range then holds that one accession.
    bool wellFormed = splitAccession(text.substr(0, dash), first);
    if (wellFormed && dash != std::string::npos)
      wellFormed = splitAccession(text.substr(dash + 1), second);
    if (!wellFormed) {
      warnAdd("rangeAc_set", formatText("not an accession range: %s", range).c_str());
      return 0;
    }
    if (dash != std::string::npos) {
      std::string problem;
      if (second.digits.size() != first.digits.size())
        problem = formatText("both ACs do not have the same number of digits: %s", range);
      else if (second.prefix != first.prefix)
        problem = formatText("both ACs do not have the same prefix: %s", range);
      else if (second.value < first.value)
        problem = formatText("the numbers in the range are not increasing: %s", range);
      if (!problem.empty()) {
        warnAdd("rangeAc_set", problem.c_str());
        return 0;
      }
    } else {
      // A single accession is both the start and the end of the range, so su_rangeAc_next yields
      // it once.
      second = first;
    }
    accessionRange.prefix = first.prefix;
    accessionRange.width = static_cast<int>(first.digits.size());
    accessionRange.next = first.value;
    accessionRange.last = second.value;
    accessionRange.valid = true;
    return 1;
  });
}

char *su_rangeAc_next(void) {
  return kelvo::guarded("su_rangeAc_next", static_cast<char *>(nullptr), [&]() -> char * {
    static std::string buffer;
    AccessionRange &r = accessionRange;
    if (!r.valid || r.next > r.last) return nullptr;
    // For example, after "AB0010-AB0012" the calls return AB0010, AB0011 and AB0012, then null.
    char *text = keep(buffer, formatText("%s%0*ld", r.prefix.c_str(), r.width, r.next));
    r.next++;
    return text;
  });
}

}  // extern "C"

namespace kelvo {

// Upper case only. Lower case and other characters give 0.
double residueMass(int letter) {
  return (letter >= 'A' && letter <= 'Z') ? kResidues[letter - 'A'].mass : 0.0;
}

double waterMass() { return kWaterMass; }

}  // namespace kelvo
