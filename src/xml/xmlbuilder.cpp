// Streaming XML writer: one document at a time, held in module state.
#include "kelvoUtils/xmlbuilder.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kelvoUtils/log.h"

namespace {

// The plain declaration that xmlb_init puts at the top of each new document. xmlb_doctypeSystem
// uses the standalone variant below in its place.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>";
const char kStandaloneDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"no\" ?>";

// A type of this file's own, so that the vector's code stays internal.
struct OpenElement {
  // Kept so that xmlb_ee can write the matching end tag, and so that error messages can name the
  // innermost element.
  std::string name;
};

struct Builder {
  // The whole output so far. xmlb_get hands out this string's buffer, which any later write or
  // xmlb_init may change.
  std::string document;
  std::vector<OpenElement> openElements;  // innermost last
  // True while the latest start tag still lacks its '>'. Only then may attributes be added. Text,
  // a child element or an end tag closes it first.
  bool startTagOpen = false;
  bool leaf = false;  // no element ended since the last one started
  // Set only by xmlb_doIndentSet and never reset by xmlb_init. It and baseLevel carry over to
  // later documents.
  bool indent = false;
  int baseLevel = 0;
};

Builder &builder() {
  static Builder state;  // empty members: constructing it cannot throw
  return state;
}

// Copies the text in runs. Bytes that need no escaping are appended together once the next special
// character or the terminator is reached. For "a<b" it appends "a", then "&lt;", then "b" at the
// terminator.
void appendEscaped(std::string &out, const char *text) {
  const char *run = text;
  for (const char *p = text;; ++p) {
    const char *replacement;
    switch (*p) {
      case '"':
        replacement = "&quot;";
        break;
      case '&':
        replacement = "&amp;";
        break;
      case '\'':
        replacement = "&apos;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '\0':
        out.append(run, static_cast<size_t>(p - run));
        return;
      default:
        // An ordinary byte stays in the current run and is copied later.
        continue;
    }
    out.append(run, static_cast<size_t>(p - run));
    out.append(replacement);
    run = p + 1;
  }
}

// Called before anything that follows a start tag's attributes, so the '>' is written exactly
// once.
void closeStartTag(Builder &b) {
  if (b.startTagOpen) {
    b.document += '>';
    b.startTagOpen = false;
  }
}

// With indenting on, each line starts with one space per level on top of the base level, and a
// negative base level counts as zero. With baseLevel 2 at depth 1 it writes a newline and three
// spaces.
void newLineAt(Builder &b, size_t depth) {
  if (!b.indent) return;
  b.document += '\n';
  b.document.append(static_cast<size_t>(b.baseLevel > 0 ? b.baseLevel : 0) + depth, ' ');
}

// Checks an attribute call; false after reporting the misuse.
bool attributeAllowed(const Builder &b, const char *name) {
  if (!b.startTagOpen) {
    if (b.openElements.empty())
      die("stck empty");
    else
      die("trying to add attribute to closed element, tag=%s", b.openElements.back().name.c_str());
    return false;
  }
  if (!name) {
    die("xmlb: attribute without name, tag=%s", b.openElements.back().name.c_str());
    return false;
  }
  return true;
}

// A null value writes name="". Unescaped values are written as given, so a quote inside one ends
// the value early.
void addAttribute(const char *name, const char *value, bool escape) {
  Builder &b = builder();
  if (!attributeAllowed(b, name)) return;
  b.document += ' ';
  b.document += name;
  b.document += "=\"";
  if (value) {
    if (escape)
      appendEscaped(b.document, value);
    else
      b.document += value;
  }
  b.document += '"';
}

// A caller's format for xmlb_aDouble must hold exactly one conversion of a
// double (flags, width and precision allowed, no '*'): anything else would make
// printf read arguments that were never passed.
bool isSingleDoubleFormat(const char *format) {
  // Walks each '%'. A "%%" is a literal and is skipped. Otherwise flags, width and precision are
  // passed over, and the letter must be a double conversion. "%.3f" counts one and passes. "%lf"
  // stops at 'l' and fails. "%f %f" counts two and "100%%" counts none, so both fail.
  int conversions = 0;
  for (const char *p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    p += std::strspn(p, "-+ #0");
    p += std::strspn(p, "0123456789");
    if (*p == '.') {
      ++p;
      p += std::strspn(p, "0123456789");
    }
    if (!*p || !std::strchr("eEfFgGaA", *p)) return false;
    ++conversions;
  }
  return conversions == 1;
}

// Wraps the body of each extern "C" entry point, so no C++ exception reaches a C caller.
// Allocation failure and any other exception are reported through die.
template <typename Fn>
void guarded(Fn fn) {
  try {
    fn();
  } catch (const std::bad_alloc &) {
    die("xmlbuilder: out of memory");
  } catch (...) {
    die("xmlbuilder: internal error");
  }
}

}  // namespace

extern "C" {

// Starts a fresh document that holds only the plain declaration.
void xmlb_init(void) {
  guarded([] {
    Builder &b = builder();
    b.openElements.clear();
    b.leaf = false;
    b.startTagOpen = false;  // a start tag left open by an abandoned document
    b.document = kDeclaration;
  });
}

void xmlb_doIndentSet(int on) { builder().indent = on != 0; }

// Replaces the whole document with the standalone declaration and the DOCTYPE. It belongs right
// after xmlb_init and before the first element, because anything written earlier is lost.
void xmlb_doctypeSystem(const char *rootName, const char *systemId) {
  guarded([&] {
    if (!rootName || !systemId) {
      die("xmlb_doctypeSystem: root name and system id needed");
      return;
    }
    Builder &b = builder();
    b.document = kStandaloneDeclaration;
    if (b.indent) b.document += '\n';
    b.document += "<!DOCTYPE ";
    b.document += rootName;
    b.document += " SYSTEM \"";
    b.document += systemId;
    b.document += "\">";
  });
}

// Starts output with no declaration, for use inside other output. The buffer is emptied, and each
// indented line begins baseLevel spaces further in.
void xmlb_embedded(int level) {
  Builder &b = builder();
  b.baseLevel = level;
  b.document.clear();
}

void xmlb_es(const char *tag) {
  guarded([&] {
    if (!tag) {
      die("xmlb_es: no tag");
      return;
    }
    Builder &b = builder();
    closeStartTag(b);
    // The new start tag is indented by the count of elements already open: the root at 0, its
    // children at 1.
    newLineAt(b, b.openElements.size());
    b.document += '<';
    b.document += tag;
    b.openElements.emplace_back();
    b.openElements.back().name = tag;
    b.leaf = true;
    b.startTagOpen = true;
  });
}

void xmlb_a(const char *name, const char *value) {
  guarded([&] { addAttribute(name, value, true); });
}

void xmlb_aRaw(const char *name, const char *value) {
  guarded([&] { addAttribute(name, value, false); });
}

void xmlb_aInt(const char *name, int value) {
  guarded([&] {
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    addAttribute(name, number, false);
  });
}

void xmlb_aDouble(const char *name, double value, const char *format) {
  guarded([&] {
    if (!format || !isSingleDoubleFormat(format)) {
      die("xmlb_aDouble: format '%s' does not print one double", format ? format : "(null)");
      return;
    }
    // The first call only measures the output. The buffer gets one more byte for the terminator
    // that snprintf writes, and the resize then drops it.
    int length = std::snprintf(nullptr, 0, format, value);
    if (length < 0) {
      die("xmlb_aDouble: cannot format with '%s'", format);
      return;
    }
    std::string number(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&number[0], number.size(), format, value);
    number.resize(static_cast<size_t>(length));
    addAttribute(name, number.c_str(), false);
  });
}

void xmlb_t(const char *text) {
  guarded([&] {
    Builder &b = builder();
    // The pending start tag is closed before the null check, so even a refused call ends the
    // attribute phase.
    closeStartTag(b);
    if (!text) {
      die("xmlb_t: no data");
      return;
    }
    appendEscaped(b.document, text);
  });
}

void xmlb_tInt(int value) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", value);
  xmlb_t(number);
}

void xmlb_ee(void) {
  guarded([] {
    Builder &b = builder();
    closeStartTag(b);
    if (b.openElements.empty()) {
      die("stck underflow");
      return;
    }
    // The name is moved out first, because pop_back destroys the element that holds it.
    std::string name = std::move(b.openElements.back().name);
    b.openElements.pop_back();
    // Only an element in which a child element has ended puts its end tag on a new line. For
    // es(a), es(b), ee, ee: "</b>" follows <b> directly because leaf is true, then the second ee
    // writes a newline and "</a>". Empty elements come out as <b></b>.
    if (!b.leaf) newLineAt(b, b.openElements.size());
    b.leaf = false;
    b.document += "</";
    b.document += name;
    b.document += '>';
  });
}

const char *xmlb_get(void) {
  Builder &b = builder();
  // No document is handed out while an element is open. The pointer returned is the builder's own
  // buffer.
  if (!b.openElements.empty()) {
    die("Element still open, tag=%s", b.openElements.back().name.c_str());
    return nullptr;
  }
  return b.document.c_str();
}

}  // extern "C"
