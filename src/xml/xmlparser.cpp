// Event-driven XML reader: one character-driven state machine with a stack of
// return states. Runs of ordinary characters are taken in bulk; everything
// that changes the state goes through step().
#include "kelvoUtils/xmlparser.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kelvoUtils/log.h"
#include "xml/xmlparser_internal.h"

namespace {

struct Callbacks {
  XmlpDocumentFunc startDocument = nullptr;
  XmlpDocumentFunc endDocument = nullptr;
  XmlpStartElementFunc startElement = nullptr;
  XmlpEndElementFunc endElement = nullptr;
  XmlpTextFunc text = nullptr;
};

// Set through the xmlp_register_* functions. Each run copies them into its parser when it starts,
// so a change made during a run applies only to later runs.
Callbacks registered;

enum class State : unsigned char {
  Prolog,
  TagOpen,
  TagName,
  InTag,
  AttributeName,
  BeforeEquals,
  BeforeValue,
  Value,
  EmptyElementEnd,
  Content,
  Entity,
  EndTagName,
  Comment,
  Cdata,
  SkipToGreater,
  Complete,
};

// Character classes: a set bit means "ends a run of ordinary characters" in
// the state that the class belongs to.
enum : uint8_t {
  kStopContent = 1,   // < & and line ends
  kStopName = 2,      // > / whitespace
  kStopAttrName = 4,  // = whitespace
  kStopValue = 8,     // quotes, &, whitespace
  kStopEndTag = 16,   // >
  kStopMarkup = 32,   // > and - (comments, CDATA, skipped markup)
  kSpace = 64,        // the C locale's isspace
  kStopProlog = 128,  // <
};

struct CharClasses {
  uint8_t bits[256] = {};
  // Every mark also sets its bit on the terminator, so a bulk scan in any state stops at the end
  // of the line. Line ends stop every scan, which keeps their handling in feedLine and step(). The
  // terminator then loses kSpace, so it is never taken for whitespace.
  CharClasses() {
    auto mark = [this](const char *chars, uint8_t bit) {
      for (const char *c = chars; *c; ++c) bits[static_cast<unsigned char>(*c)] |= bit;
      bits[0] |= bit;
    };
    const char *lineEnds = "\r\n";
    mark(lineEnds, kStopContent | kStopName | kStopAttrName | kStopValue | kStopEndTag |
                       kStopMarkup | kStopProlog);
    mark("<&", kStopContent);
    mark(">/ \t\v\f", kStopName);
    mark("= \t\v\f", kStopAttrName);
    // Space and tab stop a value so that step() can turn each into one space. \v and \f do not
    // stop it and are kept unchanged.
    mark("\"'& \t", kStopValue);
    mark(">", kStopEndTag);
    // ']' stops CDATA runs, but step() only appends it. The closing check looks at the tail of the
    // collected token.
    mark(">-]", kStopMarkup);
    mark("<", kStopProlog);
    for (const char *c = " \t\n\v\f\r"; *c; ++c) bits[static_cast<unsigned char>(*c)] |= kSpace;
    bits[0] &= static_cast<uint8_t>(~kSpace);
  }
};

const CharClasses classes;

// The cast through unsigned char makes bytes above 127 index the upper half of the table, not a
// negative position.
inline bool has(char c, uint8_t bit) { return classes.bits[static_cast<unsigned char>(c)] & bit; }

std::string format(const char *fmt, ...) KELVO_PRINTF(1, 2);
// Measures with a copy of the argument list, because a va_list is used up by being read. It then
// prints into a buffer one byte longer, for the terminator. A failure or an empty result gives an
// empty string.
std::string format(const char *fmt, ...) {
  va_list args, copy;
  va_start(args, fmt);
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (length > 0) {
    out.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(&out[0], out.size(), fmt, args);
    out.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return out;
}

bool onlyWhitespace(const std::string &text) {
  for (char c : text)
    if (!has(c, kSpace)) return false;
  return true;
}

// Encodes by range. 0x20AC falls in the three-byte range and becomes E2 82 AC. decodeEntity calls
// this only for codes above 0xFF.
void appendUtf8(std::string &out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The code of a reference body after "#": decimal digits or x and hex digits.
// -1 when it is not a number; values past the Unicode range saturate.
long referenceCode(const char *body) {
  // Only a lowercase x marks hex. "x41" and "65" both give 65, while "x", "X41" and "12a" give -1.
  int base = 10;
  if (*body == 'x') {
    base = 16;
    ++body;
  }
  if (!*body) return -1;
  long code = 0;
  for (; *body; ++body) {
    int digit;
    char c = *body;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return -1;
    // Once the value is above 0x10FFFF it stops growing, so a long digit string cannot overflow.
    // The result stays past the range and is rejected by decodeEntity.
    if (code <= 0x10FFFF) code = code * base + digit;
  }
  return code;
}

// An attribute read but not yet handed over. A type of this file's own, so
// that the vector's code stays internal.
struct PendingAttribute {
  std::string name, value;
  int entry;  // its index in the attribute list, while the list is reused
};

class Parser {
 public:
  // One attribute list lives for the whole run and is reused by every tag.
  explicit Parser(const Callbacks &callbacks) : callbacks_(callbacks) {
    returnStates_.reserve(10);
    attributes_ = sl_createG(5, 0, nullptr);
  }
  ~Parser() { sl_destroy_func(attributes_); }
  Parser(const Parser &) = delete;
  Parser &operator=(const Parser &) = delete;

  bool start() {
    // A run whose attribute list could not be created never starts. A startDocument callback that
    // returns 0 stops the run before the first line.
    running_ = attributes_ != nullptr;
    if (running_ && callbacks_.startDocument) keepGoing(callbacks_.startDocument());
    return running_;
  }

  // Feeds one line without its line end. False once the run is over.
  bool feedLine(const char *p) {
    // Alternates bulk runs and single characters. The terminator counts as the line's end. CR, LF
    // or CR LF inside the text also count as line ends.
    for (;;) {
      p = skipOrdinary(p);
      char c = *p;
      if (c == '\0') {
        lineEnd();
        return running_;
      }
      ++p;
      if (c == '\r' || c == '\n') {
        // CR, LF and CR LF are one line end each; a CR at the end of the
        // line stands for the line's own end.
        if (c == '\r' && *p == '\n') ++p;
        // A trailing CR stands in for the terminator, so "a\r" gives one line end, not two.
        bool lastOnLine = *p == '\0';
        lineEnd();
        if (!running_ || lastOnLine) return running_;
        continue;
      }
      // The column counts single characters here and runs in skipOrdinary. lineEnd resets it to 0.
      ++column_;
      step(c);
      if (!running_) return false;
    }
  }

  // After the last line: 1 when the document was complete.
  int finish() {
    // The root's end tag only sets Complete, and endDocument runs on the next character. When the
    // lines run out first, it runs here. A run stopped by a callback leaves complete_ false and
    // returns 0.
    if (running_) {
      if (state_ == State::Complete) {
        endDocument();
      } else {
        warning(format("missing end tag near line %d col %d", line_, column_));
        running_ = false;
      }
    }
    return complete_ ? 1 : 0;
  }

 private:
  // Takes a run of characters that do not change the state, in bulk.
  const char *skipOrdinary(const char *p) {
    uint8_t stop;
    bool collect = true;
    switch (state_) {
      case State::Content:
        stop = kStopContent;
        break;
      case State::TagName:
        // After "<!", the markup type is found by comparing token_ with "!-", "![CDATA" and
        // "!DOCTYP" after every character, which a bulk run would skip past. token_ is not empty
        // here, since TagOpen stored the first character.
        if (token_[0] == '!') return p;  // comment, CDATA and DOCTYPE are told apart per character
        stop = kStopName;
        break;
      case State::AttributeName:
        stop = kStopAttrName;
        break;
      case State::Value:
        stop = kStopValue;
        break;
      case State::EndTagName:
        stop = kStopEndTag;
        break;
      case State::Cdata:
        stop = kStopMarkup;
        break;
      case State::Comment:
        stop = kStopMarkup, collect = false;
        break;
      case State::SkipToGreater:
        stop = kStopEndTag, collect = false;
        break;
      case State::Prolog:
        stop = kStopProlog, collect = false;
        break;
      default:
        return p;
    }
    const char *q = p;
    while (!has(*q, stop)) ++q;
    if (q == p) return p;
    if (collect)
      token_.append(p, static_cast<size_t>(q - p));
    else
      dashes_ = 0;  // only comments count them
    column_ += static_cast<int>(q - p);
    return q;
  }

  // The line end reaches step() as '\n'. Text keeps it, an attribute value turns it into a space,
  // and a tag treats it as whitespace.
  void lineEnd() {
    ++line_;
    column_ = 0;
    step('\n');
  }

  void step(char c) {
    switch (state_) {
      case State::Prolog:
        if (c == '<') {
          // Each '<' pushes Content as the state to return to. Whatever ends the tag pops it, so
          // after the root's start tag the parser collects text.
          push(State::Content);
          token_.clear();
          state_ = State::TagOpen;
        }
        break;
      case State::TagOpen:
        if (c == '/') {
          token_.clear();
          state_ = State::EndTagName;
        } else if (c == '?') {
          // "<?" drops the pushed state at once. SkipToGreater then pops again, finds the stack
          // empty and uses afterMarkup.
          pop();
          state_ = State::SkipToGreater;
        } else {
          pendingAttributes_ = 0;
          token_.assign(1, c);
          state_ = State::TagName;
        }
        break;
      case State::TagName:
        if (c == '>') {
          tagName_.swap(token_);
          token_.clear();
          pendingAttributes_ = 0;
          state_ = pop();
          ++depth_;
          startElement();
        } else if (c == '/') {
          tagName_ = token_;
          state_ = State::EmptyElementEnd;
        } else if (c == '-' && token_ == "!-") {
          token_.clear();
          dashes_ = 0;
          state_ = State::Comment;
        } else if (c == '[' && token_ == "![CDATA") {
          token_.clear();
          state_ = State::Cdata;
        } else if (c == 'E' && token_ == "!DOCTYP") {
          token_.clear();
          state_ = State::SkipToGreater;
        } else if (has(c, kSpace)) {
          tagName_.swap(token_);
          token_.clear();
          state_ = State::InTag;
        } else {
          token_ += c;
        }
        break;
      case State::InTag:
        if (c == '>') {
          state_ = pop();
          ++depth_;
          startElement();
        } else if (c == '/') {
          state_ = State::EmptyElementEnd;
        } else if (!has(c, kSpace)) {
          token_.assign(1, c);
          state_ = State::AttributeName;
        }
        break;
      case State::AttributeName:
        if (has(c, kSpace) || c == '=') {
          attributeName_.swap(token_);
          token_.clear();
          state_ = c == '=' ? State::BeforeValue : State::BeforeEquals;
        } else {
          token_ += c;
        }
        break;
      // A stray character before '=' or before the quote draws a warning and is skipped, and the
      // state stays the same.
      case State::BeforeEquals:
        if (c == '=')
          state_ = State::BeforeValue;
        else if (!has(c, kSpace))
          attributeWarning();
        break;
      case State::BeforeValue:
        if (c == '"' || c == '\'') {
          quote_ = c;
          token_.clear();
          state_ = State::Value;
        } else if (!has(c, kSpace)) {
          attributeWarning();
        }
        break;
      case State::Value:
        // Only the quote that opened the value ends it, so a="it's" keeps the apostrophe.
        if (c == quote_) {
          keepAttribute();
          token_.clear();
          state_ = State::InTag;
        } else if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
          token_ += ' ';
        } else if (c == '&') {
          // decodeEntity appends to token_, which here is the value being built. The pop brings
          // the parser back to Value.
          push(State::Value);
          entity_.clear();
          state_ = State::Entity;
        } else {
          token_ += c;
        }
        break;
      case State::EmptyElementEnd:
        // Any character other than '>' after '/' draws a warning, but the element is still
        // reported as started and ended. depth_ is not changed.
        if (c != '>')
          warning(format("Expected > for tag: <%s/> near line %d col %d", tagName_.c_str(), line_,
                         column_));
        startElement();
        if (running_ && callbacks_.endElement) keepGoing(callbacks_.endElement(tagName_.c_str()));
        if (!running_) break;
        // An empty root element ends the document at once. Otherwise the Content pushed at its '<'
        // is restored.
        if (depth_ <= 0) {
          endDocument();
        } else {
          token_.clear();
          pendingAttributes_ = 0;
          state_ = pop();
        }
        break;
      case State::Content:
        if (c == '<') {
          push(State::Content);
          // Text collected so far goes out before the tag, so text on either side of a child
          // arrives in separate callbacks. References do not split text, because they append to
          // token_.
          deliverText();
          state_ = State::TagOpen;
        } else if (c == '&') {
          push(State::Content);
          entity_.clear();
          state_ = State::Entity;
        } else {
          token_ += c;
        }
        break;
      case State::Entity:
        if (c == ';') {
          state_ = pop();
          decodeEntity();
        } else {
          entity_ += c;
        }
        break;
      case State::EndTagName:
        if (c == '>')
          endTag();
        else
          token_ += c;
        break;
      case State::Comment:
        // The '>' closes a comment only after two or more dashes in a row, as in "-->".
        if (c == '>' && dashes_ >= 2) {
          pop();
          state_ = afterMarkup();
        } else {
          dashes_ = c == '-' ? dashes_ + 1 : 0;
        }
        break;
      case State::Cdata:
        // A CDATA section ends at a '>' when the collected text ends in "]]". Those two characters
        // are dropped, and the rest goes out through the same filter as other text.
        if (c == '>' && token_.size() >= 2 && token_.compare(token_.size() - 2, 2, "]]") == 0) {
          token_.resize(token_.size() - 2);
          deliverText();
          pop();
          state_ = afterMarkup();
        } else {
          token_ += c;
        }
        break;
      case State::SkipToGreater:
        if (c == '>') {
          pop();
          state_ = afterMarkup();
        }
        break;
      case State::Complete:
        // The first character after the root's end tag, usually the '\n' fed by lineEnd, ends the
        // document. The run then stops and no more lines are read.
        endDocument();
        break;
    }
  }

  // Where comments, CDATA sections, processing instructions and the DOCTYPE
  // lead back to: text inside the root element goes on being collected.
  State afterMarkup() const { return depth_ > 0 ? State::Content : State::Prolog; }

  void push(State s) { returnStates_.push_back(s); }
  State pop() {
    // The stack is empty after "<?" and its skip, which pop the single state pushed at '<' twice.
    if (returnStates_.empty()) return afterMarkup();
    State s = returnStates_.back();
    returnStates_.pop_back();
    return s;
  }

  void keepGoing(int callbackResult) {
    // A callback that returns 0 stops the run. feedLine checks running_ after each step.
    if (callbackResult == 0) running_ = false;
  }

  // Warnings are passed to warnAdd, and parsing continues after them.
  void warning(const std::string &message) { warnAdd("xmlparser", message.c_str()); }

  void attributeWarning() {
    warning(format("Error in attribute processing near line %d col %d", line_, column_));
  }

  // Attribute values are kept here and put into the list just before the
  // start-element callback; strings are reused from tag to tag.
  void keepAttribute() {
    // pending_ grows only when a tag has more attributes than any tag before it. The value is
    // swapped out of token_, so the old buffer goes back to collect the next value.
    if (pendingAttributes_ == pending_.size()) pending_.emplace_back();
    pending_[pendingAttributes_].name = attributeName_;
    pending_[pendingAttributes_].value.swap(token_);
    ++pendingAttributes_;
  }

  void startElement() {
    if (!running_ || !callbacks_.startElement) return;
    if (!reuseAttributeList()) {
      // Built in one sorted pass: an element with very many attributes
      // must not cost more than linear-logarithmic time.
      sl_clear(attributes_);
      names_.resize(pendingAttributes_);
      values_.resize(pendingAttributes_);
      for (size_t i = 0; i < pendingAttributes_; ++i) {
        names_[i] = pending_[i].name.c_str();
        values_[i] = &pending_[i].value[0];
      }
      sl_addManyP(attributes_, static_cast<int>(pendingAttributes_), names_.data(), values_.data());
    }
    keepGoing(callbacks_.startElement(tagName_.c_str(), attributes_));
  }

  // Elements of one kind tend to repeat their attribute names. When the list
  // already holds exactly this tag's names, only the values are replaced,
  // which leaves it as a rebuilt list would be without allocating. False
  // when the list has to be rebuilt.
  bool reuseAttributeList() {
    // With the list holding a and b, a tag with b and a reuses it. A tag with only a fails the
    // count test. A tag with a twice puts both values under a, leaves b empty and fails the last
    // test. An early false leaves the counts zeroed, which the caller's clear and rebuild then
    // replace.
    Array strings = attributes_->strings;
    if (strings->count == 0 || static_cast<size_t>(strings->count) > pendingAttributes_)
      return false;
    StringListEntry *entries = reinterpret_cast<StringListEntry *>(strings->data);
    for (int i = 0; i < strings->count; ++i)
      if (!entries[i].pointers) return false;
    for (size_t i = 0; i < pendingAttributes_; ++i) {
      StringListEntry key = {&pending_[i].name[0], nullptr};
      if (!arrayFind(strings, &key, &pending_[i].entry, attributes_->order)) return false;
    }
    for (int i = 0; i < strings->count; ++i) entries[i].pointers->count = 0;
    for (size_t i = 0; i < pendingAttributes_; ++i) {
      Array values = entries[pending_[i].entry].pointers;
      void **slot = static_cast<void **>(uArray(values, values->count));
      if (!slot) return false;
      *slot = &pending_[i].value[0];
    }
    for (int i = 0; i < strings->count; ++i)
      if (entries[i].pointers->count == 0) return false;  // a name this tag does not have
    attributes_->iterString = attributes_->iterPointer = -1;
    return true;
  }

  void endTag() {
    // This pops the Content that was pushed at the end tag's '<'.
    state_ = pop();
    size_t end = token_.size();
    while (end > 0 && has(token_[end - 1], kSpace)) --end;  // "</a >" ends a
    token_.resize(end);
    // An end tag with nothing open draws a warning and is skipped.
    if (depth_ <= 0) {
      warning(
          format("Unexpected end tag </%s> near line %d col %d", token_.c_str(), line_, column_));
      token_.clear();
      state_ = afterMarkup();
      return;
    }
    --depth_;
    // Closing the root sets Complete, and endDocument follows on the next character.
    if (depth_ == 0) state_ = State::Complete;
    if (callbacks_.endElement) keepGoing(callbacks_.endElement(token_.c_str()));
    token_.clear();
  }

  void endDocument() {
    complete_ = true;
    // The run ends whatever endDocument returns.
    running_ = false;
    if (callbacks_.endDocument) callbacks_.endDocument();
  }

  void deliverText() {
    if (!token_.empty()) {
      // Text outside the root and text that is only whitespace are dropped. token_ is cleared
      // either way.
      if (depth_ > 0 && callbacks_.text && !onlyWhitespace(token_))
        keepGoing(callbacks_.text(token_.c_str()));
      token_.clear();
    }
  }

  void decodeEntity() {
    const std::string &name = entity_;
    if (name == "lt") {
      token_ += '<';
    } else if (name == "gt") {
      token_ += '>';
    } else if (name == "amp") {
      token_ += '&';
    } else if (name == "quot") {
      token_ += '"';
    } else if (name == "apos") {
      token_ += '\'';
    } else if (name.size() > 1 && name[0] == '#' && referenceCode(name.c_str() + 1) >= 0) {
      long code = referenceCode(name.c_str() + 1);
      // The values 0, the surrogates and anything past 0x10FFFF draw a warning and add nothing.
      // Codes up to 0xFF are stored as one byte, so "&#233;" adds byte 0xE9, while "&#x20AC;" adds
      // three UTF-8 bytes.
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        warning(format("Invalid character reference: &%s; near line %d col %d", name.c_str(), line_,
                       column_));
      else if (code <= 0xFF)
        token_ += static_cast<char>(code);
      else
        appendUtf8(token_, static_cast<unsigned long>(code));
    } else {
      // An unknown name draws a warning, and nothing is added to the text.
      warning(format("Unknown entity: &%s; near line %d col %d", name.c_str(), line_, column_));
    }
  }

  const Callbacks callbacks_;
  State state_ = State::Prolog;
  // Each '<' and each '&' pushes a state, and the end of that construct pops it.
  std::vector<State> returnStates_;
  // token_ collects whichever run is current: a tag name, an attribute name or value, text, or an
  // end tag name.
  std::string token_, entity_, tagName_, attributeName_;
  std::vector<PendingAttribute> pending_;
  std::vector<const char *> names_;  // the pending names and values, as sl_addManyP takes them
  std::vector<void *> values_;
  size_t pendingAttributes_ = 0;
  StringList *attributes_ = nullptr;
  // depth_ counts the open elements. dashes_ counts consecutive '-' inside a comment.
  int line_ = 1, column_ = 0, depth_ = 0, dashes_ = 0;
  char quote_ = '"';
  bool running_ = false, complete_ = false;
};

}  // namespace

namespace kelvo {

// Each run builds a fresh parser from the registered callbacks. It feeds lines until the source
// returns null or the run stops, then lets finish decide the result. Exceptions become die reports
// and a result of 0.
int xmlpRunLines(XmlLineSource next, void *source) {
  try {
    Parser parser(registered);
    if (!parser.start()) return 0;
    for (char *line; (line = next(source)) != nullptr;)
      if (!parser.feedLine(line)) break;
    return parser.finish();
  } catch (const std::bad_alloc &) {
    die("xmlp_run: out of memory");
  } catch (...) {
    die("xmlp_run: internal error");
  }
  return 0;
}

}  // namespace kelvo

extern "C" {

// Clears all five callbacks, so each must be registered again.
void xmlp_init(void) { registered = Callbacks(); }
void xmlp_register_startDocument(XmlpDocumentFunc fn) { registered.startDocument = fn; }
void xmlp_register_endDocument(XmlpDocumentFunc fn) { registered.endDocument = fn; }
void xmlp_register_startElement(XmlpStartElementFunc fn) { registered.startElement = fn; }
void xmlp_register_endElement(XmlpEndElementFunc fn) { registered.endElement = fn; }
void xmlp_register_text(XmlpTextFunc fn) { registered.text = fn; }

int xmlp_run(LineStream ls) {
  if (!ls) {
    die("xmlp_run: no LineStream");
    return 0;
  }
  // The lambda captures nothing, and the stream reaches it through the source pointer.
  return kelvo::xmlpRunLines(
      [](void *source) { return ls_nextLine(static_cast<LineStream>(source)); }, ls);
}

}  // extern "C"
