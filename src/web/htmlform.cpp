// HTML form filling: values into the fields of a form held as text.
#include "kelvoUtils/htmlform.h"

#include <cstring>
#include <string>

#include "kelvoUtils/log.h"
#include "kelvoUtils/text.h"
#include "web/cgi_internal.h"
#include "web/html_internal.h"

namespace {

// The multiple-choice SELECT filled last, so that valueSet can add to it.
std::string rememberedMultiple;
bool haveRemembered = false;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(const std::string &a, const char *b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// A tag: "<" at start, ">" just before end, the text between.
struct Tag {
  size_t start = 0, end = 0;
  std::string text;
  size_t textAt() const { return start + 1; }  // page offset of text[0]
  std::string name() const {
    size_t n = 0;
    while (n < text.size() && !isSpace(text[n])) n++;
    return text.substr(0, n);
  }
  bool is(const char *tagName) const { return equalNoCase(name(), tagName); }
};

// The next markup item from `from` on, its end read as a browser does (a
// quoted attribute value may hold ">"); false when no tag is complete.
bool nextTag(const std::string &page, size_t from, Tag &tag) {
  for (size_t open = page.find('<', from); open != std::string::npos;
       open = page.find('<', open + 1)) {
    bool complete = true;
    size_t end = kelvo::htmlMarkupEnd(page, open, nullptr, &complete);
    if (end == std::string::npos) continue;  // "a < b": no markup
    if (!complete) {
      // An unterminated quote: up to the next ">", so that the edit can
      // report the open quote.
      end = page.find('>', open + 1);
      if (end == std::string::npos) return false;
      end++;
    }
    tag.start = open;
    tag.end = end;
    tag.text = page.substr(open + 1, end - open - 2);
    return true;
  }
  return false;
}

// An attribute in a tag text: offsets relative to the text.
struct Attr {
  bool present = false;
  bool hasValue = false;                // written with "="
  char quote = 0;                       // the value's quote character, 0 when unquoted
  bool closed = true;                   // a quoted value has its closing quote
  size_t nameStart = 0, end = 0;        // the whole attribute
  size_t valueStart = 0, valueEnd = 0;  // the value without quotes
  std::string value;                    // a bare attribute reads as its own name
};

// The attribute called name (case-insensitive), read attribute by attribute
// as a browser does: values in double or single quotes or unquoted, so that
// a name inside another attribute's value is not taken for an attribute.
Attr findAttr(const std::string &text, const char *name) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && !isSpace(text[i]) && text[i] != '/') i++;  // the tag name
  while (i < n) {
    if (isSpace(text[i]) || text[i] == '/') {
      i++;
      continue;
    }
    Attr a;
    a.nameStart = i++;  // the first character of a name may be "="
    while (i < n && !isSpace(text[i]) && text[i] != '/' && text[i] != '=') i++;
    const size_t nameEnd = i;
    a.end = nameEnd;
    size_t j = i;
    while (j < n && isSpace(text[j])) j++;
    if (j < n && text[j] == '=') {
      a.hasValue = true;
      j++;
      while (j < n && isSpace(text[j])) j++;
      if (j < n && (text[j] == '"' || text[j] == '\'')) {
        a.quote = text[j];
        a.valueStart = j + 1;
        size_t close = text.find(a.quote, j + 1);
        a.closed = close != std::string::npos;
        a.valueEnd = a.closed ? close : n;
        a.end = a.closed ? close + 1 : n;
      } else {
        a.valueStart = j;
        while (j < n && !isSpace(text[j])) j++;
        a.valueEnd = a.end = j;
      }
      a.value = text.substr(a.valueStart, a.valueEnd - a.valueStart);
      i = a.end;
    } else {
      a.value = text.substr(a.nameStart, nameEnd - a.nameStart);
    }
    if (equalNoCase(text.substr(a.nameStart, nameEnd - a.nameStart), name)) {
      a.present = true;
      return a;
    }
  }
  return Attr();
}

std::string attrValue(const Tag &tag, const char *name) { return findAttr(tag.text, name).value; }

struct Field {
  Tag tag;
  std::string type;  // TYPE of an INPUT, upper-cased
};

std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

int findField(const std::string &page, const char *formName, const char *fieldName, Field &field) {
  bool formSeen = false, inForm = false;
  Tag tag;
  for (size_t from = 0; nextTag(page, from, tag); from = tag.end) {
    if (!tag.text.empty() && tag.text[0] == '!') continue;
    if (tag.is("FORM")) {
      inForm = !formName || attrValue(tag, "NAME") == formName;
      formSeen = formSeen || inForm;
      continue;
    }
    if (!inForm) continue;
    if (tag.is("/FORM")) {
      inForm = false;
      continue;
    }
    if ((tag.is("INPUT") || tag.is("TEXTAREA") || tag.is("SELECT")) &&
        equalNoCase(attrValue(tag, "NAME"), fieldName)) {
      field.tag = tag;
      field.type = tag.is("INPUT") ? upper(attrValue(tag, "TYPE")) : std::string();
      return 0;
    }
  }
  return formSeen ? 2 : 1;
}

bool textLike(const Field &f) {
  return f.tag.is("INPUT") && (f.type.empty() || f.type == "TEXT" || f.type == "HIDDEN" ||
                               f.type == "PASSWORD" || f.type == "FILE");
}

// A value as the markup may hold it: as given, or escaped.
bool sameValue(const std::string &inMarkup, const std::string &value, const std::string &escaped) {
  return equalNoCase(inMarkup, value.c_str()) || equalNoCase(inMarkup, escaped.c_str());
}

// Editing helpers; each returns how much the page grew (may be negative).
long insertBeforeClose(std::string &page, const Tag &tag, const char *text) {
  page.insert(tag.end - 1, text);
  return static_cast<long>(std::strlen(text));
}

// Removes every occurrence of the attribute with the one character before it.
long removeAttr(std::string &page, Tag &tag, const char *name) {
  long delta = 0;
  for (Attr a = findAttr(tag.text, name); a.present; a = findAttr(tag.text, name)) {
    size_t from = a.nameStart - 1, length = a.end - from;
    page.erase(tag.textAt() + from, length);
    tag.text.erase(from, length);
    tag.end -= length;
    delta -= static_cast<long>(length);
  }
  return delta;
}

bool valueQuotesClosed(const char *function, const Tag &tag, const Attr &a) {
  if (a.closed) return true;
  die("%s(): cannot find closing quotes for VALUE attribute's value in '<%s>'. abort.", function,
      kelvo::htmlEscape(tag.text.c_str(), false).c_str());
  return false;
}

// Offset of the "</TEXTAREA>" after the tag, or npos after the message.
size_t textareaEnd(const char *function, const std::string &page, const Tag &tag) {
  const char *found = strCaseStr(page.c_str() + tag.end, "</TEXTAREA>");
  if (found) return static_cast<size_t>(found - page.c_str());
  die("%s(): cannot find tag </TEXTAREA> in '%s'. abort.", function,
      kelvo::htmlEscape(page.c_str() + tag.start, false).c_str());
  return std::string::npos;
}

// Visits every tag from the field's tag on up to the end of the form (or of
// the select, for options), calling visit(tag) -> growth of the page.
template <typename Visit>
void walk(std::string &page, const Tag &first, bool fromFirst, bool stopAtSelectEnd, Visit visit) {
  Tag tag;
  size_t from = fromFirst ? first.start : first.end;
  while (nextTag(page, from, tag)) {
    if (tag.is("/FORM") || (stopAtSelectEnd && tag.is("/SELECT"))) return;
    long delta = visit(tag);
    from = static_cast<size_t>(static_cast<long>(tag.end) + delta);
  }
}

bool sameInput(const Tag &tag, const char *type, const char *fieldName) {
  return tag.is("INPUT") && equalNoCase(attrValue(tag, "TYPE"), type) &&
         equalNoCase(attrValue(tag, "NAME"), fieldName);
}

int add(std::string &page, const char *formName, const char *fieldName, const std::string &value) {
  haveRemembered = false;
  Field f;
  int found = findField(page, formName, fieldName, f);
  if (found != 0) return found;
  // Safe in double quotes, single quotes and as a new unquoted value alike.
  const std::string escaped = kelvo::htmlAttr(value.c_str());
  Tag &tag = f.tag;
  if (textLike(f)) {
    Attr a = findAttr(tag.text, "VALUE");
    if (!a.present) {
      insertBeforeClose(page, tag, (" value=\"" + escaped + "\"").c_str());
    } else if (!a.hasValue) {
      page.insert(tag.textAt() + a.end, "=\"" + escaped + "\"");
    } else if (a.quote) {
      if (!valueQuotesClosed("htmlform_valueAdd", tag, a)) return -1;
      page.insert(tag.textAt() + a.valueEnd, escaped);
    } else {
      page.replace(tag.textAt() + a.valueStart, a.valueEnd - a.valueStart,
                   "\"" + kelvo::htmlAttr(a.value.c_str(), false) + escaped + "\"");
    }
  } else if (tag.is("TEXTAREA")) {
    size_t end = textareaEnd("htmlform_valueAdd", page, tag);
    if (end == std::string::npos) return -1;
    page.insert(end, escaped);
  } else if (tag.is("SELECT")) {
    bool multiple = findAttr(tag.text, "MULTIPLE").present;
    if (multiple) {
      rememberedMultiple = fieldName;
      haveRemembered = true;
    }
    walk(page, tag, false, true, [&](Tag &option) -> long {
      if (!option.is("OPTION")) return 0;
      if (sameValue(attrValue(option, "VALUE"), value, escaped))
        return findAttr(option.text, "SELECTED").present
                   ? 0
                   : insertBeforeClose(page, option, " selected");
      return multiple ? 0 : removeAttr(page, option, "SELECTED");
    });
  } else if (f.type == "CHECKBOX" || f.type == "RADIO") {
    const bool radio = f.type == "RADIO";
    const bool all = !radio && equalNoCase(value, "ON");
    walk(page, tag, true, false, [&](Tag &input) -> long {
      if (!sameInput(input, f.type.c_str(), fieldName)) return 0;
      if (all || sameValue(attrValue(input, "VALUE"), value, escaped))
        return findAttr(input.text, "CHECKED").present ? 0
                                                       : insertBeforeClose(page, input, " checked");
      return radio ? removeAttr(page, input, "CHECKED") : 0;
    });
  }
  return 0;
}

int clear(std::string &page, const char *formName, const char *fieldName) {
  Field f;
  int found = findField(page, formName, fieldName, f);
  if (found != 0) return found;
  Tag &tag = f.tag;
  if (textLike(f)) {
    Attr a = findAttr(tag.text, "VALUE");
    if (!a.present || !a.hasValue) return 0;
    if (a.quote) {
      if (!valueQuotesClosed("htmlform_valueClear", tag, a)) return -1;
      page.erase(tag.textAt() + a.valueStart, a.valueEnd - a.valueStart);
    } else {
      page.replace(tag.textAt() + a.valueStart, a.valueEnd - a.valueStart, "\"\"");
    }
  } else if (tag.is("TEXTAREA")) {
    size_t end = textareaEnd("htmlform_valueClear", page, tag);
    if (end == std::string::npos) return -1;
    page.erase(tag.end, end - tag.end);
  } else if (tag.is("SELECT")) {
    walk(page, tag, false, true, [&](Tag &option) -> long {
      return option.is("OPTION") ? removeAttr(page, option, "SELECTED") : 0;
    });
  } else if (f.type == "CHECKBOX" || f.type == "RADIO") {
    walk(page, tag, true, false, [&](Tag &input) -> long {
      return sameInput(input, f.type.c_str(), fieldName) ? removeAttr(page, input, "CHECKED") : 0;
    });
  }
  return 0;
}

bool argumentsOk(const char *function, Stringa html, const char *fieldName, const char *value,
                 bool needValue) {
  if (!html || !fieldName || (needValue && !value)) {
    die("%s(): null argument", function);
    return false;
  }
  return true;
}

// Runs an edit on a copy of the page and stores it when the edit succeeded.
// A failure after a message gives -1 internally; the caller sees 0 and an
// unchanged page, as the field itself was found.
template <typename Edit>
int editPage(const char *function, Stringa html, Edit edit) {
  try {
    std::string page(stringText(html), static_cast<size_t>(stringLen(html)));
    int result = edit(page);
    if (result == 0) stringCpy(html, page.c_str());
    return result < 0 ? 0 : result;
  } catch (...) {
    die("%s(): out of memory", function);
    return 0;
  }
}

}  // namespace

extern "C" {

int htmlform_fieldFind(const char *html, const char *formName, const char *fieldName, int *tagStart,
                       int *tagEnd, Stringa tagName, Stringa inputType) {
  if (!html || !fieldName) {
    die("htmlform_fieldFind(): null argument");
    return 1;
  }
  try {
    Field f;
    std::string page(html, std::strlen(html));
    int found = findField(page, formName, fieldName, f);
    if (found != 0) return found;
    if (tagStart) *tagStart = static_cast<int>(f.tag.start);
    if (tagEnd) *tagEnd = static_cast<int>(f.tag.end);
    if (tagName) stringCpy(tagName, f.tag.name().c_str());
    if (inputType) stringCpy(inputType, attrValue(f.tag, "TYPE").c_str());
    if (inputType && !f.tag.is("INPUT")) stringClear(inputType);
    return 0;
  } catch (...) {
    die("htmlform_fieldFind(): out of memory");
    return 1;
  }
}

int htmlform_valueAdd(Stringa html, const char *formName, const char *fieldName,
                      const char *value) {
  if (!argumentsOk("htmlform_valueAdd", html, fieldName, value, true)) return 1;
  return editPage("htmlform_valueAdd", html, [&](std::string &page) {
    return add(page, formName, fieldName, std::string(value, std::strlen(value)));
  });
}

int htmlform_valueClear(Stringa html, const char *formName, const char *fieldName) {
  if (!argumentsOk("htmlform_valueClear", html, fieldName, nullptr, false)) return 1;
  return editPage("htmlform_valueClear", html,
                  [&](std::string &page) { return clear(page, formName, fieldName); });
}

int htmlform_valueSet(Stringa html, const char *formName, const char *fieldName,
                      const char *value) {
  if (!argumentsOk("htmlform_valueSet", html, fieldName, value, true)) return 1;
  return editPage("htmlform_valueSet", html, [&](std::string &page) {
    if (!haveRemembered || rememberedMultiple != fieldName) {
      int cleared = clear(page, formName, fieldName);
      if (cleared != 0) return cleared;
    }
    return add(page, formName, fieldName, std::string(value, std::strlen(value)));
  });
}

}  // extern "C"
