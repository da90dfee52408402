// Text links: finds URLs, key:identifier terms and link markup in free text
// and replaces them by anchors.
#include "kelvoUtils/lnk.h"

#include <cstring>
#include <string>

#include "kelvoUtils/biurl.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "web/html_internal.h"

namespace {

// Lookup from an sw link's text to an accession, read only when rendering in sw mode; it stays
// null until lnk_registerSWName2SWAccFunc() sets it, and lnk_addURLsOrSW2text() refuses sw mode
// while it is null.
char *(*swName2Acc)(const char *) = nullptr;

// The longest link text the scanner takes and the renderer accepts.
constexpr size_t kMaxLinkText = 256;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when s begins with prefix, folding only s to lower case, so prefix must already be lower
// case; a shorter s fails at its terminating NUL.
bool startsNoCase(const char *s, const char *prefix) {
  for (; *prefix; s++, prefix++)
    if (lower(*s) != *prefix) return false;
  return true;
}

bool isKeyChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// A URL ends at the end of the string, at white space, or at a bracket, quote or separator that
// commonly surrounds a link in prose.
bool isUrlEnd(char c) { return c == '\0' || std::strchr(" \t\n\r\f\v(),;<>[]{}\"'", c) != nullptr; }

// Length of the identifier after a colon for key k (lower case), 0 for none.
size_t identifierLength(const std::string &text, size_t start, const std::string &k) {
  size_t i = start;
  int spaces = 0;
  for (; i < text.size(); i++) {
    char c = text[i];
    if (isKeyChar(c) || c == '-' || c == '/') continue;
    if (c == '.' && k == "ec") continue;
    if (c == ' ' && k == "dsmz" && spaces < 2) {
      spaces++;
      continue;
    }
    break;
  }
  while (i > start && text[i - 1] == ' ') i--;  // spaces only join parts
  return i - start;
}

bool isTagBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Position of needle in text from `from` on, ignoring case; npos if none.
size_t findNoCase(const std::string &text, const char *needle, size_t from) {
  // Tries every start position from `from` on, so the cost can reach the text length times the
  // needle length.
  for (size_t at = from; at < text.size(); at++)
    if (startsNoCase(&text[at], needle)) return at;
  return std::string::npos;
}

// Elements whose content is not scanned: existing anchors, and the ones whose
// content the browser does not read as markup.
bool contentSkipped(const std::string &tagName) {
  for (const char *skipped : {"a", "script", "style", "textarea", "title", "xmp", "iframe",
                              "noembed", "noframes", "noscript"})
    if (tagName == skipped) return true;
  return false;
}

// Where the scan goes on after the markup at text[at], or npos when the "<"
// starts no markup: behind the tag, and behind the content of the elements
// above (at their end tag, which is markup itself).
size_t skipMarkup(const std::string &text, size_t at) {
  // Example: for "<script>x</script>" at 0, the tag ends at 8 with name "script", "</script" is
  // found at 9, and 9 is returned, which is the start of the end tag.
  std::string name;
  size_t end = kelvo::htmlMarkupEnd(text, at, &name);
  if (end == std::string::npos || name.empty() || !contentSkipped(name)) return end;
  std::string closing = "</" + name;
  for (size_t from = end;; from++) {
    size_t close = findNoCase(text, closing.c_str(), from);
    // With no end tag, the rest of the text counts as the element's content and is not scanned.
    if (close == std::string::npos) return text.size();
    // Text that ends right after the name counts as '>', so a final "</script" still closes the
    // element.
    char after = close + closing.size() < text.size() ? text[close + closing.size()] : '>';
    // A match followed by another name character, as in "</scripts", is a different element, so
    // the search resumes one position later.
    if (isTagBlank(after) || after == '/' || after == '>') return close;
    from = close;
  }
}

// Creates a link for text[start, start+length) and appends it. It returns false only when the link
// cannot be created, and that stops the parse.
bool addLink(Array links, const std::string &text, size_t start, size_t length, int type) {
  TextLink link =
      lnk_textLinkCreate(text.substr(start, length).c_str(), static_cast<int>(start), type);
  if (!link) return false;
  arrayPush(links, link, TextLink);
  return true;
}

// Markup-free form of a link part: < > " ' become entities; & stays, since
// the text around is HTML already.
std::string quoteFree(const std::string &s) { return kelvo::htmlAttr(s.c_str(), false); }

// Strips white space at both ends and, at the end only, double quotes as well, so the closing
// quote of link="..." is removed; " X\"" gives "X". A string of only blanks or quotes gives an
// empty string.
std::string trimmed(const std::string &s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n\"");
  return e == std::string::npos || e < b ? std::string() : s.substr(b, e - b + 1);
}

// A target refused by linkTargetSafe yields only the shown text, escaped, with no anchor.
std::string anchor(const std::string &target, const std::string &shown) {
  if (!kelvo::linkTargetSafe(target.c_str())) return quoteFree(shown);
  return "<a href=\"" + quoteFree(target) + "\">" + quoteFree(shown) + "</a>";
}

// The rendered form of one link; false on failure.
bool render(std::string &out, TextLink link, const std::string &text, size_t after, bool swMode) {
  // In sw mode the link text is copied unchanged. For text beginning "sw" with an underscore after
  // its colon, " [accession]" from swName2Acc is added. It is left out when a later '[' in the
  // text is directly followed by that accession and closed by a ']', so an accession already
  // present is not doubled.
  std::string lt = link->text;
  if (swMode) {
    out += lt;
    if (!startsNoCase(link->text, "sw")) return true;
    const char *acc = swName2Acc(link->text);
    size_t colon = lt.find(':');
    if (!acc || colon == std::string::npos || lt.find('_', colon) == std::string::npos) return true;
    std::string a = acc;
    size_t bracket = text.find('[', after);
    if (bracket != std::string::npos && text.compare(bracket + 1, a.size(), a) == 0 &&
        text.find(']', bracket + 1 + a.size()) != std::string::npos)
      return true;
    out += " [" + a + "]";
    return true;
  }
  // Outside sw mode, the type set by lnk_textParse chooses the form, and an unknown type ends in
  // die().
  switch (link->type) {
    case 1:
    case 2: {
      // Types 1 and 2 are key:identifier terms. biurl_buildHtml forms them, and when it returns
      // null the text is shown escaped and unlinked.
      const char *html = biurl_buildHtml(link->text, nullptr);
      out += html ? html : quoteFree(lt);
      return true;
    }
    case 3:
      out += anchor(lt, lt);
      return true;
    case 4: {
      std::string inner = lt.size() >= 4 ? lt.substr(2, lt.size() - 4) : std::string();
      out += anchor(inner, inner);
      return true;
    }
    case 6: {
      size_t open = lt.find('"');
      std::string quoted = open == std::string::npos ? std::string() : lt.substr(open + 1);
      size_t semi = quoted.find(';');
      std::string target = trimmed(quoted.substr(0, semi));
      std::string shown = semi == std::string::npos ? target : trimmed(quoted.substr(semi + 1));
      out += anchor(target, shown);
      return true;
    }
    default:
      die("lnk: unknown TextLink->type %d", link->type);
      return false;
  }
}

}  // namespace

extern "C" {

// Allocates the link with its own copy of text; position is the offset in the parsed text. It
// returns null on allocation failure, freeing the struct if only the copy failed. Release it with
// lnk_textLinkDestroy().
TextLink lnk_textLinkCreate(const char *text, int position, int type) {
  if (!text) {
    die("lnk_textLinkCreate: null text");
    return nullptr;
  }
  TextLink link = static_cast<TextLink>(hlr_malloc(sizeof(*link)));
  if (!link) {
    hlr_allocCnt--;
    return nullptr;
  }
  link->text = hlr_strdup(text);
  if (!link->text) {
    hlr_allocCnt--;
    hlr_free(link);
    return nullptr;
  }
  link->position = position;
  link->type = type;
  return link;
}

void lnk_textLinkDestroy(TextLink link) {
  if (!link) return;
  hlr_free(link->text);
  hlr_free(link);
}

// Destroys each link, then the array; null is accepted.
void lnk_textLinksDestroy(Array links) {
  if (!links) return;
  for (int i = 0; i < links->count; i++) lnk_textLinkDestroy(arru(links, i, TextLink));
  arrayDestroy(links);
}

// Scans once, left to right, so links are recorded in ascending position without overlap, as
// lnk_addURLsOrSW2text() requires. With html nonzero, markup is skipped and <<...>>, link="..."
// and URLs are also found; otherwise only key:identifier terms are found.
Array lnk_textParse(const char *textIn, int html) {
  if (!textIn) {
    die("lnk_textParse: null text");
    return nullptr;
  }
  Array links = arrayCreate(8, TextLink);
  try {
    const std::string text = textIn;
    size_t i = 0, resume = 0;  // resume: where the text after the last link starts
    while (i < text.size()) {
      char c = text[i];
      // Only in html mode is '<' special: it starts either a "<<...>>" link or markup to skip.
      if (html && c == '<') {
        if (text.compare(i, 2, "<<") == 0) {
          size_t close = text.find(">>", i + 2);
          size_t again = text.find("<<", i + 2);
          // The link is taken only when no other "<<" starts before the ">>" and the whole term is
          // at most 255 characters; otherwise the '<' is handled as markup.
          if (close != std::string::npos && (again == std::string::npos || again > close) &&
              close + 2 - i <= kMaxLinkText - 1) {
            if (!addLink(links, text, i, close + 2 - i, 4)) break;
            i = resume = close + 2;
            continue;
          }
        }
        // Nothing inside markup is linked: an anchor inserted into an
        // attribute value would end the value.
        size_t after = skipMarkup(text, i);
        // npos means this '<' starts no markup, so it is scanned as ordinary text.
        if (after != std::string::npos) {
          i = resume = after;
          continue;
        }
      }
      if (html && (c == 'L' || c == 'l') && startsNoCase(&text[i], "link=")) {
        size_t open = text.find('"', i + 5);
        // The opening quote may come at most five characters after "link=", which allows forms
        // such as link = "...".
        if (open != std::string::npos && open < i + 11) {
          size_t close = text.find('"', open + 1);
          // Taken when the term fits in 256 characters and a ':' lies inside the quotes; with no
          // colon, find returns npos, which is above any close.
          if (close != std::string::npos && close + 1 - i <= kMaxLinkText &&
              text.find(':', open) < close) {
            if (!addLink(links, text, i, close + 1 - i, 6)) break;
            i = resume = close + 1;
            continue;
          }
        }
      }
      // A colon may end a key: the run of letters, digits and underscores just before it, which
      // never reaches back past resume into an earlier link or markup.
      if (c == ':') {
        size_t start = i;
        while (start > resume && i - start < 40 && isKeyChar(text[start - 1])) start--;
        // If a key character still precedes the 40 taken, the key is longer than 40 and nothing is
        // linked.
        if (start > resume && isKeyChar(text[start - 1])) {
          i++;  // key longer than 40 characters
          continue;
        }
        std::string k;
        bool number = true;
        for (size_t j = start; j < i; j++) {
          k += lower(text[j]);
          if (text[j] < '0' || text[j] > '9') number = false;
        }
        // Skipped keys are an empty key, an all-digit key such as the "12" of "12:30", and a fixed
        // list of words.
        if (k.empty() || number || k == "doi" || k == "de" || k == "com" || k == "net" ||
            k == "gov" || k == "org") {
          i++;
          continue;
        }
        // Schemes become links only in html mode. The URL runs from the scheme's first letter to
        // the first isUrlEnd character, or until it is 256 characters long.
        if (k == "http" || k == "https" || k == "file") {
          if (html) {
            size_t end = i + 1;
            while (end < text.size() && !isUrlEnd(text[end]) && end - start < kMaxLinkText) end++;
            if (!addLink(links, text, start, end - start, 3)) break;
            i = resume = end;
            continue;
          }
          i++;
          continue;
        }
        size_t len = identifierLength(text, i + 1, k);
        // Identifiers of 1 to 60 characters are linked together with their key as type 1;
        // otherwise the scan moves on by one character.
        if (len > 0 && len <= 60) {
          if (!addLink(links, text, start, i + 1 + len - start, 1)) break;
          i = resume = i + 1 + len;
          continue;
        }
      }
      i++;
    }
    // A failed addLink ends the scan early, and the links found so far are returned.
    return links;
  } catch (...) {
    die("lnk_textParse: out of memory");
    lnk_textLinksDestroy(links);
    return nullptr;
  }
}

// Copies the text between links unchanged and replaces each link's span with its rendered form.
// Links must be in ascending position, must not overlap, must lie within the text and must be at
// most 256 characters long; otherwise die() is called and null returned.
Stringa lnk_addURLsOrSW2text(Array links, const char *textIn, int swMode) {
  if (!links || !textIn) {
    die("lnk_addURLsOrSW2text: null argument");
    return nullptr;
  }
  if (swMode && !swName2Acc) {
    die("lnk_addURLsOrSW2text: call lnk_registerSWName2SWAccFunc() first");
    return nullptr;
  }
  try {
    const std::string text = textIn;
    std::string out;
    size_t at = 0;
    for (int i = 0; i < links->count; i++) {
      TextLink link = arru(links, i, TextLink);
      size_t length = std::strlen(link->text);
      if (length > kMaxLinkText) {
        // The text may come from a request, and the message may reach a page.
        std::string shown(link->text, 80);
        die("lnk: link text of %zu characters, at most %zu are linked: %s...", length, kMaxLinkText,
            kelvo::htmlEscape(shown.c_str(), false).c_str());
        return nullptr;
      }
      if (link->position < 0 || static_cast<size_t>(link->position) < at ||
          link->position + length > text.size()) {
        die("lnk_addURLsOrSW2text: link at %d outside the text or out of order", link->position);
        return nullptr;
      }
      // Appends the text from the previous link's end up to this one.
      out.append(text, at, link->position - at);
      at = link->position + length;
      if (!render(out, link, text, at, swMode != 0)) return nullptr;
    }
    out.append(text, at, std::string::npos);
    // The size includes the terminating NUL.
    Stringa result = stringCreate(static_cast<int>(out.size()) + 1);
    stringCpy(result, out.c_str());
    return result;
  } catch (...) {
    die("lnk_addURLsOrSW2text: out of memory");
    return nullptr;
  }
}

Stringa lnk_addURLs2text(Array links, const char *text) {
  return lnk_addURLsOrSW2text(links, text, 0);
}

void lnk_text2html(const char *text, Stringa out) {
  if (!text || !out) {
    die("lnk_text2html: null argument");
    return;
  }
  stringClear(out);  // a failure leaves the output empty
  // Parses in html mode, then renders; the links are destroyed whether or not rendering succeeded.
  Array links = lnk_textParse(text, 1);
  if (!links) return;
  Stringa rendered = lnk_addURLsOrSW2text(links, text, 0);
  lnk_textLinksDestroy(links);
  if (!rendered) return;
  stringCpy(out, stringText(rendered));
  stringDestroy(rendered);
}

void lnk_registerSWName2SWAccFunc(char *(*fn)(const char *linkText)) { swName2Acc = fn; }

}  // extern "C"
