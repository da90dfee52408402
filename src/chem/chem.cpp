// Chemistry: compound numbers, SD-file records and InChI strings.
#include "kelvoUtils/chem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kelvoUtils/biurl.h"
#include "kelvoUtils/cgi.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/text.h"

namespace {

// ---- compound numbers ----

std::string zxnoBuf, zxnoHtmlBuf, zxnoUrlBuf;

// A run of digits at s[*pos]; the value is capped far above every limit so
// that long runs cannot overflow. False when there is no digit.
bool readNumber(const char *s, size_t *pos, long long *value) {
  // Digits are consumed from *pos onward; the position and value are written back only when at
  // least one digit was read, so a failed read leaves *pos where it was.
  size_t i = *pos;
  long long v = 0;
  while (s[i] >= '0' && s[i] <= '9') {
    // Once v reaches 10^11, further digits are consumed but not added, so v stays below 10^12; for
    // a run with no leading zero, only its first 12 digits count.
    if (v < 100000000000LL) v = v * 10 + (s[i] - '0');
    i++;
  }
  if (i == *pos) return false;
  *value = v;
  *pos = i;
  return true;
}

// Numbers separated by the given separators ("-/", "--", "-"): true when all
// of them were read; *length is what they took.
bool readForm(const char *s, const char *separators, long long *v, size_t *length) {
  // The separators are matched in order, one between each pair of numbers. For example "123-45/6"
  // with "-/" fills v with {123, 45, 6} and sets *length to 8; "123-45" with "-/" fails at the
  // missing '/'.
  size_t pos = 0;
  if (!readNumber(s, &pos, &v[0])) return false;
  for (int k = 0; separators[k]; k++) {
    if (s[pos] != separators[k]) return false;
    pos++;
    if (!readNumber(s, &pos, &v[k + 1])) return false;
  }
  *length = pos;
  return true;
}

// ---- SD files ----

struct BlockReader {
  // Set by chem_sd_blockInit or chem_sd_tagBlockInit; a null stream makes the public block readers
  // refuse to run.
  LineStream ls = nullptr;
  // Set once the stream returns no more lines, after which the public readers return null without
  // reading.
  bool atEnd = false;
  // Holds the block last returned; the char pointer handed out points into it and is overwritten
  // by the next call on the same reader.
  std::string buf;
};
// The two readers are independent, so records and tag blocks can be read from different streams at
// the same time.
BlockReader recordReader, tagReader;

// Reused by chem_sd_getField and chem_sd_getMol: each call clears and refills the same Texta, so a
// caller's earlier result changes.
Texta fieldLines = nullptr, molLines = nullptr;
// Back the pointers returned by chem_sd_extractMolfile and chem_sd_extractTag; each call
// overwrites what the previous one returned.
std::string dataPart, molfilePart, tagNames, tagValue;

// The lines of a text; a final newline does not make an empty last line.
std::vector<std::string> linesOf(const char *text) {
  // For example "a\nb\n" gives {"a", "b"}, "a\n\nb" gives {"a", "", "b"}, and an empty text gives
  // no lines.
  std::vector<std::string> lines;
  const char *p = text;
  while (*p) {
    const char *nl = std::strchr(p, '\n');
    if (!nl) {
      lines.emplace_back(p);
      break;
    }
    lines.emplace_back(p, nl);
    p = nl + 1;
  }
  return lines;
}

// Creates the Texta on first use and only clears it later, so the same object is returned on every
// call.
Texta freshText(Texta &t) {
  if (!t)
    t = textCreate(16);
  else
    textClear(t);
  return t;
}

// An empty string counts as blank.
bool isBlank(const std::string &s) {
  return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

// Reads a number of at most width characters (leading blanks allowed).
bool fixedField(const char *s, int width, int *value) {
  // For example "  5" with width 3 gives 5 and "100" gives 100; "   " fails for want of a digit.
  int i = 0;
  while (i < width && s[i] == ' ') i++;
  if (i == width || s[i] < '0' || s[i] > '9') return false;
  int v = 0;
  for (; i < width && s[i] >= '0' && s[i] <= '9'; i++) v = v * 10 + (s[i] - '0');
  // Anything other than a digit after the first digit and inside the field fails, as in " 1 2" or
  // "12a".
  if (i < width) return false;
  *value = v;
  return true;
}

// The first two numbers of a counts or bond line. The format puts them in
// two three-column fields, which also holds when they run together (atoms and
// bonds of 100 and more); other lines are read as two blank-separated numbers.
bool twoNumbers(const char *line, int *a, int *b) {
  // For example "100120  0" reads as 100 and 120 from the fixed fields. A line shorter than six
  // characters such as "5 4" falls through to the blank-separated reading.
  if (std::strlen(line) >= 6 && fixedField(line, 3, a) && fixedField(line + 3, 3, b)) return true;
  long long v[2];
  size_t pos = 0;
  for (int k = 0; k < 2; k++) {
    while (line[pos] == ' ' || line[pos] == '\t') pos++;
    bool negative = line[pos] == '-';
    if (negative) pos++;
    // Capping at 10^9 keeps the value, negated or not, within int range for the casts below.
    if (!readNumber(line, &pos, &v[k]) || v[k] > 1000000000LL) return false;
    if (negative) v[k] = -v[k];
  }
  *a = static_cast<int>(v[0]);
  *b = static_cast<int>(v[1]);
  return true;
}

// Integers separated by blanks in text; false when anything else is there.
bool integers(const char *text, std::vector<long> *out) {
  // strtol stops at the first character that is not part of a number, so "12x" gives 12 and then
  // fails on "x" in the next round.
  out->clear();
  for (const char *p = text;;) {
    while (*p == ' ' || *p == '\t' || *p == '\r') p++;
    if (!*p) return true;
    char *end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) return false;
    out->push_back(v);
    p = end;
  }
}

// The atom number in the three columns at offset of a property line, or 0.
int atomAt(const std::string &line, size_t offset, int atoms) {
  // Exactly three columns at offset must hold a single integer from 1 to atoms. For example "A
  // 7" at offset 3 reads "  7" as atom 7.
  std::vector<long> v;
  if (line.size() <= offset || !integers(line.substr(offset, 3).c_str(), &v) || v.size() != 1 ||
      v[0] < 1 || v[0] > atoms)
    return 0;
  return static_cast<int>(v[0]);
}

// Renumbers the atoms named in the property lines of a molfile after atoms
// were removed (newNumber[k] is 0 for a removed atom k + 1): the lists of
// atom-value pairs (charges, isotopes, radicals and the like) lose the
// entries of removed atoms; an alias, value or atom list of a removed atom
// is dropped. False, with the line in *refused and lines unchanged, for a
// line that names atoms in a way not known here (S-groups, links,
// abbreviations ...) or that does not read.
bool renumberProperties(std::vector<std::string> &lines, const std::vector<int> &newNumber,
                        std::string *refused) {
  // Lines whose body is a count followed by that many atom-value pairs.
  static const char *const pairLists[] = {"M  CHG", "M  ISO", "M  RAD", "M  SUB",
                                          "M  RBC", "M  UNS", "M  APO", "M  RGP"};
  // The number of atoms before the removal; atom numbers read from the lines are checked against
  // it before indexing newNumber.
  const int atoms = static_cast<int>(newNumber.size());
  std::vector<std::string> out;
  std::vector<long> v;
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string &line = lines[i];
    auto starts = [&](const char *prefix) { return line.compare(0, 6, prefix) == 0; };
    auto refuse = [&]() {
      *refused = line.substr(0, 40);
      return false;
    };
    // "M  END" and everything after it are copied unchecked.
    if (starts("M  END")) {
      out.insert(out.end(), lines.begin() + static_cast<long>(i), lines.end());
      break;
    }
    bool pairList = false;
    for (const char *prefix : pairLists) pairList = pairList || starts(prefix);
    if (pairList) {
      // For example "M  CHG  2   1  -1   3   1" reads as {2, 1, -1, 3, 1}, whose size 5 equals 1 +
      // 2 * 2.
      if (!integers(line.c_str() + 6, &v) || v.empty() || v[0] < 1 ||
          v.size() != 1 + 2 * static_cast<size_t>(v[0]))
        return refuse();
      std::string entries;
      int count = 0;
      for (size_t k = 1; k < v.size(); k += 2) {
        if (v[k] < 1 || v[k] > atoms) return refuse();
        int atom = newNumber[v[k] - 1];
        // The entry of a removed atom is dropped.
        if (!atom) continue;
        char entry[40];
        std::snprintf(entry, sizeof entry, " %3d %3ld", atom, v[k + 1]);
        entries += entry;
        count++;
      }
      char head[16];
      std::snprintf(head, sizeof head, "%3d", count);
      // A list whose atoms were all removed is left out entirely. With newNumber {1, 0, 2}, the
      // line above becomes "M  CHG  2   1  -1   2   1".
      if (count) out.push_back(line.substr(0, 6) + head + entries);
    } else if (line.compare(0, 3, "A  ") == 0 || line.compare(0, 3, "V  ") == 0 ||
               starts("M  ALS")) {
      // an alias (its text on the next line), a value or an atom list
      bool alias = line[0] == 'A';
      // The column where the atom number starts: 3 after "A  " or "V  ", 7 after "M  ALS".
      size_t at = line[0] == 'M' ? 7 : 3;
      int atom = atomAt(line, at, atoms);
      // An alias needs its text line after it.
      if (!atom || (alias && i + 1 >= lines.size())) return refuse();
      if (newNumber[atom - 1]) {
        char number[16];
        std::snprintf(number, sizeof number, "%3d", newNumber[atom - 1]);
        // Only the three atom-number columns are replaced; the rest of the line is kept.
        out.push_back(line.substr(0, at) + number + line.substr(std::min(line.size(), at + 3)));
        if (alias) out.push_back(lines[i + 1]);
      }
      // The alias text line is consumed here whether it was kept or dropped.
      if (alias) i++;
    } else if (line.find_first_not_of(" \t\r") != std::string::npos) {
      return refuse();
    } else {
      out.push_back(line);
    }
  }
  lines.swap(out);
  return true;
}

// In record mode, lines collect until a line starting with "$$$$" follows a non-blank line; that
// separator is not part of the block, while a separator that comes before any non-blank line is
// kept in it. In tag mode, the first empty line ends the block and is not kept. Each kept line is
// stored with a newline.
char *blockNext(BlockReader &r, bool record) {
  std::string &buf = r.buf;
  buf.clear();
  for (;;) {
    char *line = ls_nextLine(r.ls);
    if (!line) {
      r.atEnd = true;
      // At the end of the stream, a record without a final "$$$$" is still returned unless it is
      // blank, while tag mode returns whatever was collected, even nothing.
      if (record && isBlank(buf)) return nullptr;
      return &buf[0];
    }
    if (record) {
      if (std::strncmp(line, "$$$$", 4) == 0 && !isBlank(buf)) return &buf[0];
    } else if (!*line) {
      return &buf[0];
    }
    buf += line;
    buf += '\n';
  }
}

// A null file is refused without a message; a name with a line break or '>', or bracket text with
// a line break, would break the header line.
bool writableName(const char *name, const char *bracket, FILE *f) {
  if (!f) return false;
  if ((name && std::strpbrk(name, "\r\n>")) || (bracket && std::strpbrk(bracket, "\r\n"))) {
    die("chem_sd_writeTagName: item name or bracket text with a line break or '>'");
    return false;
  }
  return true;
}

// A value that a reader would take apart is refused for caller: a blank line
// ends the item, a line beginning with "$$$$" the record, and a line that
// begins with "> " and holds "<" reads as the header of another item.
bool writableValue(const char *value, const char *caller) {
  // A null value passes, and nothing of it is written. A trailing newline ends the loop without a
  // blank line, but "a\n\n" is refused for its empty second line.
  if (!value) return true;
  for (const char *line = value; *line;) {
    const char *end = std::strchr(line, '\n');
    std::string l(line, end ? static_cast<size_t>(end - line) : std::strlen(line));
    const char *problem = nullptr;
    if (isBlank(l))
      problem = "an empty line";
    else if (l.compare(0, 4, "$$$$") == 0)
      problem = "a line beginning with \"$$$$\"";
    else if (l.compare(0, 2, "> ") == 0 && l.find('<') != std::string::npos)
      problem = "an item header line";
    if (problem) {
      die("%s: value with %s", caller, problem);
      return false;
    }
    if (!end) break;
    line = end + 1;
  }
  return true;
}

// For example name "MW" and bracket "g/mol" give ">  <MW>  (g/mol)", the ">  <" form that
// chem_sd_extractTag recognises.
void writeHeader(const char *name, const char *bracket, FILE *f) {
  std::fputc('>', f);
  if (name) std::fprintf(f, "  <%s>", name);
  if (bracket) std::fprintf(f, "  (%s)", bracket);
  std::fputc('\n', f);
}

// ---- InChI ----

const char *const bigCounterIons[] = {
    "1-11-3-7-13(8-4-11)19(25)27-15(17(21)22)16(18(23)24)28-20(26)14-9-5-12(2)6-10-14",
    "1-6-2-4-7(5-3-6)11(8,9)10",
    "1-3-13-12-22-9-7-14(13)10-19(22)20(23)16-6-8-21-18-5-4-15(24-2)11-17(16)18",
    "43-1-8-29-15(50)22(57)36(64-8)72-30-9(2-44)66-38(24(59)17(30)52)74-32-11(4-46)68-40(26(61)"
    "19(32)54)76-34-13(6-48)70-42(28(63)21(34)56)77-35-14(7-49)69-41(27(62)20(35)55)75-33-12(5-"
    "47)67-39(25(60)18(33)53)73-31-10(3-45)65-37(71-29)23(58)16(31)51",
    "19-15(20)13(25-17(23)11-7-3-1-4-8-11)14(16(21)22)26-18(24)12-9-5-2-6-10-12",
};

// Bit values for the flags argument of chem_inchi_calcInchi: ' ' (the main formula) gives 1, 'p'
// and 'q' share 8, and 'b', 'm', 's' and 't' share 16. An unknown letter gives 0, and calcInchi
// then skips that layer.
int layerFlag(char type) {
  switch (type) {
    case ' ':
      return 1;
    case 'c':
      return 2;
    case 'h':
      return 4;
    case 'p':
    case 'q':
      return 8;
    case 'b':
    case 'm':
    case 's':
    case 't':
      return 16;
    case 'i':
      return 32;
    case 'f':
      return 64;
    case 'r':
      return 128;
    default:
      return 0;
  }
}

// The main formula and the formulas that open the fixed-H and the
// reconnected layers: components separated by ".".
bool isFormula(char type) { return type == ' ' || type == 'f' || type == 'r'; }

}  // namespace

extern "C" {

// After an optional "ZX" prefix in either case and an optional '-', three forms are tried in
// order: "a-b/c" gives "ZX%07-c-000" with the first field a*10000+b, "a-b-c" gives "ZX%07a-b-c",
// and "a-b" gives "ZX%07a-b" when a >= 1000 and otherwise packs a*10000+b. For example "12-345/6"
// gives "ZX0120345-006-000" and "1234-5" gives "ZX0001234-005".
char *chem_zxnoNormalize(const char *number, int *used) {
  if (!number) {
    die("chem_zxnoNormalize: null");
    return nullptr;
  }
  size_t prefix = 0;
  if ((number[0] == 'z' || number[0] == 'Z') && (number[1] == 'x' || number[1] == 'X')) prefix = 2;
  if (number[prefix] == '-') prefix++;
  const char *rest = number + prefix;
  long long v[3] = {0, 0, 0};
  size_t length = 0;
  char out[80];
  // The "-/" and "--" forms go first because the "-" form would also match their start, leaving
  // the rest of the text unread.
  if (readForm(rest, "-/", v, &length)) {
    // The limits keep a*10000+b at most 9999999, the seven digits of the output.
    if (v[0] > 999 || v[1] > 9999 || v[2] > 999) return nullptr;
    std::snprintf(out, sizeof out, "ZX%07lld-%03lld-%03lld", v[0] * 10000 + v[1], v[2], 0LL);
  } else if (readForm(rest, "--", v, &length)) {
    if (v[0] > 9999999 || v[1] > 999 || v[2] > 999) return nullptr;
    std::snprintf(out, sizeof out, "ZX%07lld-%03lld-%03lld", v[0], v[1], v[2]);
  } else if (readForm(rest, "-", v, &length)) {
    if (v[0] >= 1000) {
      if (v[0] > 9999999 || v[1] > 999) return nullptr;
      std::snprintf(out, sizeof out, "ZX%07lld-%03lld", v[0], v[1]);
    } else {
      if (v[1] > 9999) return nullptr;
      std::snprintf(out, sizeof out, "ZX%07lld-%03lld", v[0] * 10000 + v[1], 0LL);
    }
  } else {
    return nullptr;
  }
  // With used, trailing text is allowed and the count of characters read is reported; without it,
  // any trailing text rejects the number.
  if (used)
    *used = static_cast<int>(prefix + length);
  else if (rest[length] != '\0')
    return nullptr;
  try {
    // The result lives in zxnoBuf and is overwritten by the next call, including the calls made by
    // chem_zxno2html and chem_zxno2url.
    zxnoBuf = out;
    return &zxnoBuf[0];
  } catch (...) {
    die("chem_zxnoNormalize: out of memory");
    return nullptr;
  }
}

// The HTML-escaped text is the default and is replaced by a link only when the whole number
// normalises; an empty number stays as escaped text.
char *chem_zxno2html(const char *number) {
  if (!number) {
    die("chem_zxno2html: null");
    return nullptr;
  }
  try {
    const char *escaped = html_encodeS(number);
    if (!escaped) return nullptr;
    zxnoHtmlBuf = escaped;  // not a number: shown as text
    if (*number && chem_zxnoNormalize(number, nullptr)) {
      std::string title = std::string("show chemical structure of ") + number;
      const char *html = biurl_build2Html("qex", number, title.c_str());
      if (html) zxnoHtmlBuf = html;
    }
    return &zxnoHtmlBuf[0];
  } catch (...) {
    die("chem_zxno2html: out of memory");
    return nullptr;
  }
}

// As chem_zxno2html, but it yields an encoded text or a link target; the result is overwritten by
// the next call.
char *chem_zxno2url(const char *number) {
  if (!number) {
    die("chem_zxno2url: null");
    return nullptr;
  }
  try {
    // Not a number: every byte but letters, digits and "-._" percent-encoded,
    // so that no text brings a scheme, host or path of its own into a link.
    const char *encoded = cgiEncodeW(number);  // keeps ':' too
    if (!encoded) return nullptr;
    zxnoUrlBuf.clear();
    for (const char *p = encoded; *p; p++) {
      if (*p == ':')
        zxnoUrlBuf += "%3A";
      else
        zxnoUrlBuf += *p;
    }
    // Only a fully valid number becomes a link; otherwise the percent-encoded text stays.
    if (*number && chem_zxnoNormalize(number, nullptr)) {
      const char *url = biurl_build2("qex", number);
      if (url) zxnoUrlBuf = url;
    }
    return &zxnoUrlBuf[0];
  } catch (...) {
    die("chem_zxno2url: out of memory");
    return nullptr;
  }
}

// Cuts the text in place at its last '-' when it holds at least two. For example
// "ZX0120345-006-000" becomes "ZX0120345-006", while "ZX0001234-005" is left alone.
void chem_zxnoChopBatch(char *number) {
  if (!number) {
    die("chem_zxnoChopBatch: null");
    return;
  }
  char *first = std::strchr(number, '-');
  char *last = std::strrchr(number, '-');
  if (first && last != first) *last = '\0';
}

// Resetting atEnd lets a new stream be read after an earlier one ran out.
void chem_sd_blockInit(LineStream ls) {
  recordReader.ls = ls;
  recordReader.atEnd = false;
}

// Returns the next record without its "$$$$" line, or null once the stream is exhausted; the text
// is overwritten by the next call.
char *chem_sd_block(void) {
  if (!recordReader.ls) {
    die("use chem_sd_blockInit()");
    return nullptr;
  }
  if (recordReader.atEnd) return nullptr;
  try {
    return blockNext(recordReader, true);
  } catch (...) {
    die("chem_sd_block: out of memory");
    return nullptr;
  }
}

// The name may be given with or without its leading '<'. Only the first nameLength characters
// after the header's '<' are compared, so "MW" also matches a header "<MWT>"; the first matching
// header wins.
Texta chem_sd_getField(const char *record, const char *name) {
  Texta out = freshText(fieldLines);
  if (!record || !name) {
    die("chem_sd_getField: null argument");
    return out;
  }
  try {
    if (name[0] == '<') name++;
    size_t nameLength = std::strlen(name);
    std::vector<std::string> lines = linesOf(record);
    size_t i = 0;
    for (; i < lines.size(); i++) {
      const std::string &l = lines[i];
      if (l.size() < 2 || l[0] != '>' || l[1] != ' ') continue;
      size_t open = l.find('<');
      if (open != std::string::npos && l.compare(open + 1, nameLength, name) == 0) break;
    }
    // i++ skips the header, and the value runs up to the first empty line. When no header matched,
    // i is already past the end and the Texta stays empty.
    for (i++; i < lines.size() && !lines[i].empty(); i++) textAdd(out, lines[i].c_str());
  } catch (...) {
    die("chem_sd_getField: out of memory");
  }
  return out;
}

// The lines up to and including "M  END"; a record without that line is copied whole.
Texta chem_sd_getMol(const char *record) {
  Texta out = freshText(molLines);
  if (!record) {
    die("chem_sd_getMol: null record");
    return out;
  }
  try {
    for (const std::string &l : linesOf(record)) {
      textAdd(out, l.c_str());
      if (l.compare(0, 6, "M  END") == 0) break;
    }
  } catch (...) {
    die("chem_sd_getMol: out of memory");
  }
  return out;
}

void chem_sd_getNumAtomBond(Texta mol, int *atoms, int *bonds) {
  int a = 0, b = 0;
  // The counts line is the fourth line, after the three header lines. A missing or unreadable
  // counts line leaves both numbers at 0.
  if (mol && mol->count > 3 && textItem(mol, 3) && !twoNumbers(textItem(mol, 3), &a, &b)) a = b = 0;
  if (atoms) *atoms = a;
  if (bonds) *bonds = b;
}

void chem_sd_stripH(Texta mol) {
  if (!mol || mol->count <= 3) return;
  // Any null line leaves the molfile as it is.
  for (int i = 0; i < mol->count; i++)
    if (!textItem(mol, i)) return;
  int atoms = 0, bonds = 0;
  if (!twoNumbers(textItem(mol, 3), &atoms, &bonds) || atoms < 0 || bonds < 0) return;
  // The molfile must hold the header, the counts line and every atom and bond line the counts
  // promise.
  if (static_cast<long long>(atoms) + bonds + 4 > mol->count) return;
  try {
    char **line = &textItem(mol, 0);
    // newNumber[k]: the number of atom k + 1 after the removal, 0 for a hydrogen.
    std::vector<int> newNumber(atoms);
    int kept = 0;
    for (int k = 0; k < atoms; k++) {
      const char *atom = line[4 + k];
      // The element symbol sits in columns 32 to 34, so "H " matches hydrogen alone and not "He"
      // or "Hg". For atoms C, H, O, newNumber becomes {1, 0, 2}.
      bool hydrogen = std::strlen(atom) > 32 && atom[31] == 'H' && atom[32] == ' ';
      newNumber[k] = hydrogen ? 0 : ++kept;
    }
    std::vector<std::string> out(line, line + 4);  // the counts line is rewritten below
    for (int k = 0; k < atoms; k++)
      if (newNumber[k]) out.emplace_back(line[4 + k]);
    int keptBonds = 0;
    for (int k = 0; k < bonds; k++) {
      const char *bond = line[4 + atoms + k];
      int first = 0, second = 0;
      if (!twoNumbers(bond, &first, &second) || first < 1 || first > atoms || second < 1 ||
          second > atoms)
        return;  // a bond to no atom: not a molfile to touch
      // A bond to a removed hydrogen is dropped.
      if (!newNumber[first - 1] || !newNumber[second - 1]) continue;
      char head[32];
      // The two atom numbers are rewritten as three-column fields, and the bond line is kept from
      // column 7 on.
      std::snprintf(head, sizeof head, "%3u%3u", static_cast<unsigned>(newNumber[first - 1]),
                    static_cast<unsigned>(newNumber[second - 1]));
      out.push_back(head + (std::strlen(bond) > 6 ? std::string(bond + 6) : std::string()));
      keptBonds++;
    }
    // The property lines name atoms by number too.
    std::vector<std::string> properties(line + 4 + atoms + bonds, line + mol->count);
    std::string refused;
    // Renumbering runs only when something was removed. On failure, mol is left untouched, because
    // it is written only at the end.
    if (kept < atoms && !renumberProperties(properties, newNumber, &refused)) {
      warn("chem_sd_stripH: hydrogens kept: cannot renumber the atoms of the line '%s'",
           refused.c_str());
      return;
    }
    out.insert(out.end(), properties.begin(), properties.end());
    char head[32];
    std::snprintf(head, sizeof head, "%3d%3d", kept, keptBonds);
    // Only the first six columns of the counts line change.
    out[3] = head + (out[3].size() > 6 ? out[3].substr(6) : std::string());
    // mol is changed only here, after every check has passed, so each earlier return leaves it as
    // it was.
    textClear(mol);
    for (const std::string &l : out) textAdd(mol, l.c_str());
  } catch (...) {
    die("chem_sd_stripH: out of memory");
  }
}

// Splits a record at each "M  END" line: the text up to and including the last such line goes to
// *molfile, and the text after it is returned. Without any "M  END", *molfile is not set and the
// whole record is returned. Both pointers are overwritten by the next call.
char *chem_sd_extractMolfile(const char *record, char **molfile) {
  if (!record) {
    die("chem_sd_extractMolfile: null record");
    return nullptr;
  }
  try {
    dataPart.clear();
    molfilePart.clear();
    dataPart.reserve(2000);
    molfilePart.reserve(2000);
    for (const std::string &l : linesOf(record)) {
      dataPart += l;
      dataPart += '\n';
      if (l.compare(0, 6, "M  END") == 0) {
        molfilePart += dataPart;
        if (molfile) *molfile = &molfilePart[0];
        dataPart.clear();
      }
    }
    return &dataPart[0];
  } catch (...) {
    die("chem_sd_extractMolfile: out of memory");
    return nullptr;
  }
}

void chem_sd_tagBlockInit(LineStream ls) {
  tagReader.ls = ls;
  tagReader.atEnd = false;
}

// Blocks end at empty lines. At the end of the stream, the remaining text is returned once, even
// when empty, and null afterwards.
char *chem_sd_tagBlock(void) {
  if (tagReader.atEnd) return nullptr;
  if (!tagReader.ls) {
    die("use chem_sd_tagBlockInit()");
    return nullptr;
  }
  try {
    return blockNext(tagReader, false);
  } catch (...) {
    die("chem_sd_tagBlock: out of memory");
    return nullptr;
  }
}

// Each line starting with ">  <" adds its text up to the next '>' to the names, with no separator
// between several headers; every other line goes to the value with a newline. For example ">  <MW>
// (g/mol)\n12.5\n" gives the name "MW" and the value "12.5\n".
char *chem_sd_extractTag(const char *block, char **value) {
  if (!block) {
    die("chem_sd_extractTag: null block");
    return nullptr;
  }
  try {
    tagNames.clear();
    tagValue.clear();
    for (const std::string &l : linesOf(block)) {
      if (l.compare(0, 4, ">  <") == 0) {
        size_t close = l.find('>', 4);
        tagNames.append(l, 4, close == std::string::npos ? std::string::npos : close - 4);
      } else {
        tagValue += l;
        tagValue += '\n';
      }
    }
    if (value) *value = &tagValue[0];
    return &tagNames[0];
  } catch (...) {
    die("chem_sd_extractTag: out of memory");
    return nullptr;
  }
}

// Writes only the header line; the value and the end of the item are written by the
// chem_sd_writeValue functions and chem_sd_writeTagEnd.
void chem_sd_writeTagName(const char *name, const char *bracket, FILE *f) {
  if (writableName(name, bracket, f)) writeHeader(name, bracket, f);
}

void chem_sd_writeValue_char(const char *value, FILE *f) {
  try {
    if (f && value && writableValue(value, "chem_sd_writeValue_char")) std::fputs(value, f);
  } catch (...) {
    die("chem_sd_writeValue_char: out of memory");
  }
}

// Three decimals, as in 12.3456 written as "12.346".
void chem_sd_writeValue_double(double value, FILE *f) {
  if (f) std::fprintf(f, "%.3f", value);
}

void chem_sd_writeValue_int(int value, FILE *f) {
  if (f) std::fprintf(f, "%d", value);
}

// Writes a single newline.
void chem_sd_writeTagEnd(FILE *f) {
  if (f) std::fputc('\n', f);
}

void chem_sd_writeFileSeparator(FILE *f) {
  if (f) std::fputs("$$$$\n", f);
}

// For example name "MW" and value "12.5" write ">  <MW>\n12.5\n\n": the value line and the blank
// line that ends the item.
void chem_sd_writeTagNameValue_char(const char *name, const char *value, const char *bracket,
                                    FILE *f) {
  try {
    if (!writableName(name, bracket, f) || !writableValue(value, "chem_sd_writeTagNameValue_char"))
      return;
  } catch (...) {
    die("chem_sd_writeTagNameValue_char: out of memory");
    return;
  }
  // Writing starts only after both checks pass, so a refused item leaves nothing half written.
  writeHeader(name, bracket, f);
  if (value) std::fputs(value, f);
  std::fputs("\n\n", f);
}

void chem_sd_writeTagNameValue_double(const char *name, double value, const char *bracket,
                                      FILE *f) {
  if (!writableName(name, bracket, f)) return;
  writeHeader(name, bracket, f);
  std::fprintf(f, "%.3f\n\n", value);
}

void chem_sd_writeTagNameValue_int(const char *name, int value, const char *bracket, FILE *f) {
  if (!writableName(name, bracket, f)) return;
  writeHeader(name, bracket, f);
  std::fprintf(f, "%d\n\n", value);
}

// The first non-empty slash part (the version part) is skipped. Each later part becomes a layer
// whose type is its first letter when that letter is one of "chpqbtmsifr" and ' ' otherwise. Its
// text is split on '.' for formula layers and on ';' for the rest. For example
// "InChI=1/CH4O/c1-2/h2H,1H3" gives layers ' ' "CH4O", 'c' "1-2" and 'h' "2H,1H3".
ChemInchiSplit chem_inchi_split(const char *name, const char *inchi) {
  if (!inchi) {
    die("chem_inchi_split: null InChI");
    return nullptr;
  }
  auto split = static_cast<ChemInchiSplit>(hlr_calloc(1, sizeof(struct ChemInchiSplitStruct)));
  if (!split) {
    hlr_allocCnt--;
    return nullptr;
  }
  split->name = hlr_strdup(name ? name : "");
  split->inchi = hlr_strdup(inchi);
  split->layers = arrayCreate(8, ChemInchiLayer);
  try {
    std::string s = inchi;
    bool version = true;
    for (size_t pos = 0; pos <= s.size();) {
      size_t slash = s.find('/', pos);
      if (slash == std::string::npos) slash = s.size();
      std::string part = s.substr(pos, slash - pos);
      pos = slash + 1;
      if (part.empty()) continue;  // runs of "/" count as one
      if (version) {
        version = false;
        continue;
      }
      ChemInchiLayer layer;
      bool lettered = std::strchr("chpqbtmsifr", part[0]) != nullptr;
      layer.type = lettered ? part[0] : ' ';
      std::string text = lettered ? part.substr(1) : part;
      layer.text = hlr_strdup(text.c_str());
      layer.parts = textCreate(4);
      char sep = isFormula(layer.type) ? '.' : ';';
      // An empty text still gives one empty part, and "a;;b" gives three parts.
      for (size_t p = 0; p <= text.size();) {
        size_t end = text.find(sep, p);
        if (end == std::string::npos) end = text.size();
        textAdd(layer.parts, text.substr(p, end - p).c_str());
        p = end + 1;
      }
      arrayPush(split->layers, layer, ChemInchiLayer);
    }
  } catch (...) {
    die("chem_inchi_split: out of memory");
    // Frees whatever was built before the failure.
    chem_inchi_destroy(split);
    return nullptr;
  }
  return split;
}

// Finds the first 'c' layer. When its first component equals one of the listed connection strings,
// the first two components are swapped in every layer that has at least two, so the components
// stay aligned across layers.
void chem_inchi_correctBigCounterIons(ChemInchiSplit split) {
  if (!split) {
    die("chem_inchi_correctBigCounterIons: no ChemInchiSplit");
    return;
  }
  Array layers = split->layers;
  int c = 0;
  while (c < layers->count && arrp(layers, c, ChemInchiLayer)->type != 'c') c++;
  if (c == layers->count) return;
  Texta parts = arrp(layers, c, ChemInchiLayer)->parts;
  if (parts->count == 0) return;
  bool known = false;
  for (const char *ion : bigCounterIons)
    if (std::strcmp(textItem(parts, 0), ion) == 0) known = true;
  if (!known) return;
  for (int i = 0; i < layers->count; i++) {
    Texta p = arrp(layers, i, ChemInchiLayer)->parts;
    if (p->count < 2) continue;
    char *first = textItem(p, 0);
    textItem(p, 0) = textItem(p, 1);
    textItem(p, 1) = first;
  }
}

// Builds "InChI=1/" followed by the layers whose flags are all set in flags, with at most max
// components per layer; a max of 0 or less means 1000. For the example in chem_inchi_split, flags
// 1|2 give "InChI=1/CH4O/c1-2".
char *chem_inchi_calcInchi(ChemInchiSplit split, int flags, int max) {
  if (!split) {
    die("chem_inchi_calcInchi: no ChemInchiSplit");
    return nullptr;
  }
  if (max <= 0) max = 1000;
  try {
    std::string out = "InChI=1/";
    // Blocks: /r opens the reconnected structure, /f its fixed-H layer, /i
    // its isotopic layer (within /f too). A layer is taken only with the
    // flags of every block it lies in.
    int rBlock = 0, fBlock = 0, iBlock = 0;
    for (int i = 0; i < split->layers->count; i++) {
      const ChemInchiLayer *layer = arrp(split->layers, i, ChemInchiLayer);
      // Entering the /r block resets the /f and /i blocks, and entering /f resets /i, so an 'i'
      // layer inside /f needs flags 32|64.
      if (layer->type == 'r') rBlock = 128, fBlock = iBlock = 0;
      if (layer->type == 'f') fBlock = 64, iBlock = 0;
      if (layer->type == 'i') iBlock = 32;
      int own = layerFlag(layer->type), needed = own | rBlock | fBlock | iBlock;
      if (!own || (flags & needed) != needed || layer->parts->count == 0) continue;
      // A layer right after "InChI=1/" needs no slash of its own.
      if (out.back() != '/') out += '/';
      if (layer->type != ' ') out += layer->type;
      // For example, with max 1 a formula "CH4O.Na" is written as "CH4O".
      int n = layer->parts->count < max ? layer->parts->count : max;
      for (int k = 0; k < n; k++) {
        if (k) out += isFormula(layer->type) ? '.' : ';';
        out += textItem(layer->parts, k);
      }
    }
    char *copy = hlr_strdup(out.c_str());
    if (!copy) {
      hlr_allocCnt--;
      return nullptr;
    }
    // The string belongs to split: the previous one is freed here, and the new one is freed by the
    // next call or when split is destroyed.
    hlr_free(split->calculated);
    split->calculated = copy;
    return copy;
  } catch (...) {
    die("chem_inchi_calcInchi: out of memory");
    return nullptr;
  }
}

// Returns the string from the last chem_inchi_calcInchi call without building a new one.
char *chem_inchi_getInchi(ChemInchiSplit split) {
  if (!split) {
    die("chem_inchi_getInchi: no ChemInchiSplit");
    return nullptr;
  }
  if (!split->calculated) {
    die("chem_inchi_getInchi: no InChI calculated");
    return nullptr;
  }
  return split->calculated;
}

// Frees the copied name and InChI, each layer's text and parts, the layer array, the last
// calculated string and split itself.
void chem_inchi_destroy_func(ChemInchiSplit split) {
  if (!split) return;
  hlr_free(split->name);
  hlr_free(split->inchi);
  for (int i = 0; split->layers && i < split->layers->count; i++) {
    ChemInchiLayer *layer = arrp(split->layers, i, ChemInchiLayer);
    hlr_free(layer->text);
    textDestroy(layer->parts);
  }
  arrayDestroy(split->layers);
  hlr_free(split->calculated);
  hlr_free(split);
}

}  // extern "C"
