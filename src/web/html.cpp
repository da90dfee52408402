// HTML fragments: CGI links, pop-ups, tables from tab-separated text, applet
// markup and JNLP files.
#include "kelvoUtils/html.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "frame/console.h"
#include "kelvoUtils/cgi.h"
#include "kelvoUtils/log.h"
#include "web/html_internal.h"

namespace {

// ---- link target ----
bool targetSet = false;
// Set by html_URLSet or html_URLSet2. Every later html_clink4 builds its URL from these values
// until the target is set again.
std::string targetHost, targetPath;
int targetPort = 0;  // -1: prefix form, targetHost holds the prefix
// When set, this word is added to each link before the caller's words. Setting a new target drops
// it.
std::optional<std::string> optionWord;

std::optional<std::string> cssClass;
// Backing store for the text returned by the popup-link functions. Each call overwrites it, so a
// returned pointer is valid only until the next call.
std::string popupText;
bool uniqueSet = false;
int uniqueNumber = 0;
// Result buffers for html_tab2table and html_text2tables. Each call clears its buffer, so a
// returned pointer lasts only until the same function runs again.
std::string tableText, tablesText;

// ---- applet ----
FILE *appletFile = nullptr;
// Parameter names paired with values already passed through htmlAttr, kept until close because
// each one is written twice.
std::vector<std::pair<std::string, std::string>> appletParams;
std::string embedText;

// ---- Web Start ----
FILE *jnlpFile = nullptr;
std::string vendor = "kelvoUtils";
std::optional<std::string> mainClass;
std::vector<std::string> jars, jnlpArgs;

// The characters allowed in an applet parameter name. The name is written unquoted as an embed
// attribute, so anything else is refused.
bool isAttributeNameChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

// Text for a JavaScript string in single quotes. With splitPercent every "%"
// followed by a character is followed by '+', so the browser's decoding of a
// javascript: URL leaves percent escapes alone.
std::string jsString(const char *s, bool splitPercent) {
  std::string out;
  for (const char *p = s; *p; p++) {
    switch (*p) {
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Other controls as escapes: a browser drops a tab from a
        // javascript: URL before the script sees it.
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(*p));
          out += escape;
        } else {
          out += *p;
        }
    }
    // The quote pair closes and reopens the JavaScript string. Example: "a%20b" becomes a%'+'20b,
    // so URL decoding no longer sees "%20", and the script still joins the text back into "a%20b".
    if (splitPercent && *p == '%' && p[1]) out += "'+'";
  }
  return out;
}

void writeRow(std::string &out, char *line, char letter, bool cellAttributes) {
  out += "<TR>";
  WordIter it = wordIterCreate(line, "\t", 0);
  for (char *field = wordNextG(it, nullptr); field; field = wordNextG(it, nullptr)) {
    const char *attrs = nullptr;
    const char *content = field;
    char *second = nullptr;
    // A field written as "\class=x\Text" becomes attributes "class=x" and content "Text". The
    // second backslash is overwritten with a NUL inside the line buffer. A field without a second
    // backslash is kept whole.
    if (cellAttributes && field[0] == '\\' && (second = std::strchr(field + 1, '\\')) != nullptr) {
      *second = '\0';
      attrs = field + 1;
      content = second + 1;
    }
    out += "<T";
    out += letter;
    if (attrs) {
      out += ' ';
      out += attrs;
    }
    out += '>';
    // An empty cell gets a non-breaking space.
    out += *content ? content : "&nbsp;";
    out += "</T";
    out += letter;
    out += '>';
  }
  wordIterDestroy(it);
  out += "</TR>\n";
}

// One table from tab-separated lines, appended to out.
void appendTable(std::string &out, const char *text, int headerRow, int border,
                 int cellAttributes) {
  // The line stream runs over a private, writable copy, because writeRow writes NULs into lines
  // while the caller's text is const.
  std::string copy = text;
  std::vector<char> line;
  out += "<TABLE BORDER=" + std::to_string(border) + ">\n";
  LineStream ls = ls_createFromBuffer(&copy[0]);
  bool first = true;
  for (char *l = ls_nextLine(ls); l; l = ls_nextLine(ls)) {
    // Empty lines are skipped and do not use up the header row. Only the first non-empty line
    // becomes TH cells, and only when headerRow is set.
    if (!*l) continue;
    writeRow(out, l, first && headerRow ? 'H' : 'D', cellAttributes != 0);
    first = false;
  }
  ls_destroy(ls);
  out += "</TABLE>\n";
}

}  // namespace

namespace kelvo {

// Apostrophes are always escaped. With ampersands false, "&" passes unchanged, so text that
// already holds entities is not escaped twice.
std::string htmlAttr(const char *s, bool ampersands) {
  std::string out;
  for (; *s; s++) {
    switch (*s) {
      case '&':
        out += ampersands ? "&amp;" : "&";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += *s;
    }
  }
  return out;
}

void htmlResetState() {
  targetSet = false;
  targetHost.clear();
  targetPath.clear();
  targetPort = 0;
  optionWord.reset();
  cssClass.reset();
  appletFile = nullptr;
  appletParams.clear();
  embedText.clear();
  jnlpFile = nullptr;
  vendor = "kelvoUtils";
  mainClass.reset();
  jars.clear();
  jnlpArgs.clear();
}

}  // namespace kelvo

extern "C" {

void html_URLSet(const char *host, int port, const char *path) {
  // Negative ports are refused because -1 marks the prefix form set by html_URLSet2.
  if (port < 0 || !host) {
    die("html_URLSet");
    return;
  }
  try {
    targetHost = host;
    targetPath = path ? path : "";
    targetPort = port;
    targetSet = true;
    optionWord.reset();
  } catch (...) {
    die("html_URLSet: out of memory");
  }
}

void html_URLSet2(const char *prefix, const char *path) {
  if (!prefix) {
    die("html_URLSet2: null prefix");
    return;
  }
  try {
    targetHost = prefix;
    targetPath = path ? path : "";
    targetPort = -1;
    targetSet = true;
    optionWord.reset();
  } catch (...) {
    die("html_URLSet2: out of memory");
  }
}

void html_URLOptSet(const char *word) {
  if (!targetSet) {
    die("html_URLOptSet: call html_URLSet() first");
    return;
  }
  try {
    if (word)
      optionWord = word;
    else
      optionWord.reset();
  } catch (...) {
    die("html_URLOptSet: out of memory");
  }
}

char *html_clink4(const char *w1, const char *w2, const char *w3, const char *w4, const char *w5,
                  const char *w6) {
  if (!targetSet) {
    die("html_clink4: call html_URLSet() first");
    return nullptr;
  }
  if (!w1 || !w2) {
    die("html_clink4: w1 and w2 are required");
    return nullptr;
  }
  // A port of -1 means targetHost holds a whole prefix. Any other value builds the URL from host,
  // port and path.
  if (targetPort < 0)
    cgiURLCreate2(targetHost.c_str(), targetPath.c_str());
  else
    cgiURLCreate(targetHost.c_str(), targetPort, targetPath.c_str());
  if (optionWord) cgiURLAdd(optionWord->c_str());
  // w1 and w2 are required above. Null words among w3 to w6 are skipped, and the order of the rest
  // is kept.
  for (const char *w : {w1, w2, w3, w4, w5, w6})
    if (w) cgiURLAdd(w);
  return cgiURLGet();
}

void html_hlink4(const char *w1, const char *w2, const char *linkText, const char *w3,
                 const char *w4, const char *w5, const char *w6) {
  const char *url = html_clink4(w1, w2, w3, w4, w5, w6);
  if (!url) return;
  try {
    // The URL is escaped for the href attribute. The link text is written as given, so it may hold
    // markup.
    kelvo::outPrintf("<a href=\"%s\">%s</a>", kelvo::htmlEscape(url, false).c_str(),
                     linkText ? linkText : "");
  } catch (...) {
    die("html_hlink4: out of memory");
  }
}

void html_setCSSclass(const char *text) {
  try {
    if (text)
      cssClass = text;
    else
      cssClass.reset();
  } catch (...) {
    die("html_setCSSclass: out of memory");
  }
}

char *html_getPopupLinkAdv(const char *url, const char *text, const char *windowName, int asButton,
                           int width, int height, int scrollbars, int resizable, int status) {
  if (!url || !windowName) {
    die("html_getPopupLinkAdv: url and windowName are required");
    return nullptr;
  }
  // window.open of a javascript: or data: URL would run it in this site's name.
  if (!kelvo::linkSchemeSafe(url)) {
    die("html_getPopupLinkAdv: URL '%s' refused: not an http, https, ftp, mailto or file URL",
        kelvo::htmlEscape(url, false).c_str());
    return nullptr;
  }
  try {
    std::string script =
        "var w=window.open('" + jsString(url, true) + "','" + jsString(windowName, true) + "','";
    if (width) script += "width=" + std::to_string(width) + ",";
    if (height) script += "height=" + std::to_string(height) + ",";
    // Width and height appear in the features only when non-zero. The status argument drives four
    // features at once. Example: status 1 gives status=1,toolbar=1,location=1,menubar=1.
    char flags[160];
    std::snprintf(flags, sizeof flags,
                  "scrollbars=%d,resizable=%d,status=%d,toolbar=%d,location=%d,menubar=%d'); "
                  "w.focus();",
                  scrollbars, resizable, status, status, status, status);
    script += flags;
    const char *shown = text ? text : "";
    // The button form puts the script in an onClick handler. The link form puts it in a
    // javascript: href. In both forms the script is HTML-escaped for its double-quoted attribute.
    if (asButton)
      popupText = "<button name=\"" + kelvo::htmlAttr(windowName) + "\" type=button onClick=\"" +
                  kelvo::htmlEscape(script.c_str(), false) + "\">" + shown + "</button>";
    else
      popupText = "<a href=\"javascript:" + kelvo::htmlEscape(script.c_str(), false) + "\" " +
                  (cssClass ? *cssClass : std::string()) + ">" + shown + "</a>";
    return &popupText[0];
  } catch (...) {
    die("html_getPopupLinkAdv: out of memory");
    return nullptr;
  }
}

char *html_getPopupLink(const char *url, const char *text, const char *windowName, int asButton) {
  return html_getPopupLinkAdv(url, text, windowName, asButton, 0, 0, 1, 1, 1);
}

void html_printPopupLinkAdv(const char *url, const char *text, const char *windowName, int asButton,
                            int width, int height, int scrollbars, int resizable, int status) {
  const char *s = html_getPopupLinkAdv(url, text, windowName, asButton, width, height, scrollbars,
                                       resizable, status);
  if (s) kelvo::outPrintf("%s", s);
}

void html_printPopupLink(const char *url, const char *text, const char *windowName, int asButton) {
  html_printPopupLinkAdv(url, text, windowName, asButton, 0, 0, 1, 1, 1);
}

int html_uniqueIntGet(void) {
  if (!uniqueSet) {
    // The current time, cut to int through unsigned. Only the first call reads the clock; later
    // calls return the same number.
    uniqueNumber = static_cast<int>(static_cast<unsigned int>(std::time(nullptr)));
    uniqueSet = true;
  }
  return uniqueNumber;
}

char *html_tab2table(const char *text, int headerRow, int border, int cellAttributes) {
  if (!text) {
    die("html_tab2table: null text");
    return nullptr;
  }
  try {
    tableText.clear();
    appendTable(tableText, text, headerRow, border, cellAttributes);
    return &tableText[0];
  } catch (...) {
    die("html_tab2table: out of memory");
    return nullptr;
  }
}

char *html_text2tables(const char *text, int headerRow, int border, int cellAttributes) {
  if (!text) {
    die("html_text2tables: null text");
    return nullptr;
  }
  try {
    tablesText.clear();
    std::string copy = text, block;
    LineStream ls = ls_createFromBuffer(&copy[0]);
    for (char *l = ls_nextLine(ls); l; l = ls_nextLine(ls)) {
      if (!*l) continue;
      // Lines holding a tab collect into a block. A line without a tab first flushes the block as
      // one table, then is written with "<br>". Example: "a\tb\nc\td\nnote" gives one table of two
      // rows, then "note<br>".
      if (std::strchr(l, '\t')) {
        block += l;
        block += '\n';
        continue;
      }
      if (!block.empty()) {
        appendTable(tablesText, block.c_str(), headerRow, border, cellAttributes);
        block.clear();
      }
      tablesText += l;
      tablesText += "<br>\n";
    }
    ls_destroy(ls);
    // A block still open at the end of the text becomes the final table.
    if (!block.empty()) appendTable(tablesText, block.c_str(), headerRow, border, cellAttributes);
    return &tablesText[0];
  } catch (...) {
    die("html_text2tables: out of memory");
    return nullptr;
  }
}

void html_appletTagOpen(FILE *f, const char *archive, const char *code, int width, int height) {
  if (!f || !archive || !code) {
    die("html_appletTagOpen: null argument");
    return;
  }
  try {
    std::string a = kelvo::htmlAttr(archive), c = kelvo::htmlAttr(code);
    // The object tag and its code and archive params are written at once. The other params wait
    // until close.
    std::fprintf(f,
                 "<object classid=\"clsid:8AD9C840-044E-11D1-B3E9-00805F499D93\" width=%d "
                 "height=%d>\n<param name=code value=\"%s\">\n<param name=archive value=\"%s\">\n",
                 width, height, c.c_str(), a.c_str());
    appletFile = f;
    appletParams.clear();
    // The embed fallback is built now but written at close, after the object's params, with the
    // same params repeated as attributes.
    embedText =
        "<comment>\n<embed code=\"" + c + "\" archive=\"" + a +
        "\"\ntype=\"application/x-java-applet;version=1.6\"\nwidth=" + std::to_string(width) +
        " height=" + std::to_string(height) + "\n";
  } catch (...) {
    die("html_appletTagOpen: out of memory");
  }
}

void html_appletParam(const char *name, const char *value) {
  if (!value) value = "";
  // Quotes are refused in both the name and the value, even though the value is escaped later.
  if (!name || std::strchr(name, '"') || std::strchr(value, '"')) {
    die("html_appletParam: \" found.");
    return;
  }
  // An empty name fails here, because plain starts false for it.
  bool plain = *name != '\0';
  for (const char *p = name; *p; p++)
    if (!isAttributeNameChar(static_cast<unsigned char>(*p))) plain = false;
  if (!plain) {
    die("html_appletParam: bad parameter name '%s'", name);
    return;
  }
  try {
    // The browser decodes references in attribute values: escaped, the
    // applet receives exactly the value given.
    appletParams.emplace_back(name, kelvo::htmlAttr(value));
  } catch (...) {
    die("html_appletParam: out of memory");
  }
}

void html_appletTagClose(void) {
  if (!appletFile) {
    die("html_appletTagClose: call html_appletTagOpen() first");
    return;
  }
  // The close writes the params as param elements inside the object, then the embed text, then the
  // same pairs as embed attributes.
  for (const auto &p : appletParams)
    std::fprintf(appletFile, "<param name=\"%s\" value=\"%s\">\n", p.first.c_str(),
                 p.second.c_str());
  std::fputs(embedText.c_str(), appletFile);
  for (const auto &p : appletParams)
    std::fprintf(appletFile, "%s=\"%s\"\n", p.first.c_str(), p.second.c_str());
  std::fputs("><noembed>No Java support</noembed>\n</embed>\n</comment></object>\n", appletFile);
  // Clearing the state makes a close without a new open report an error.
  appletFile = nullptr;
  appletParams.clear();
  embedText.clear();
}

void html_webstartVendorSet(const char *name) {
  try {
    vendor = name ? name : "";
  } catch (...) {
    die("html_webstartVendorSet: out of memory");
  }
}

void html_webstartOpen(FILE *f, const char *codebase, const char *title, const char *homepage,
                       const char *description, const char *icon, int allPermissions,
                       const char *maxHeapSize, const char *mainClassName) {
  // The title is checked separately so that its absence gets its own message.
  if (!title) {
    die("html_webstartOpen: a title is required");
    return;
  }
  if (!f || !codebase || !mainClassName) {
    die("html_webstartOpen: null argument");
    return;
  }
  try {
    using kelvo::htmlAttr;
    // Each value goes through htmlAttr because the JNLP uses single-quoted attributes, and the
    // same escaping serves element text.
    std::fprintf(f, "<jnlp spec='6.0+' codebase='%s'>\n  <information>\n",
                 htmlAttr(codebase).c_str());
    std::fprintf(f, "    <title>%s</title>\n", htmlAttr(title).c_str());
    std::fprintf(f, "    <vendor>%s</vendor>\n", htmlAttr(vendor.c_str()).c_str());
    if (homepage) std::fprintf(f, "    <homepage href='%s'/>\n", htmlAttr(homepage).c_str());
    if (icon) std::fprintf(f, "    <icon href='%s'/>\n", htmlAttr(icon).c_str());
    if (description)
      std::fprintf(f, "    <description>%s</description>\n", htmlAttr(description).c_str());
    std::fputs("  </information>\n", f);
    if (allPermissions) std::fputs("  <security>\n    <all-permissions/>\n  </security>\n", f);
    std::fputs("  <resources>\n", f);
    if (maxHeapSize)
      std::fprintf(f, "    <j2se version='1.6.+' max-heap-size='%s'/>\n",
                   htmlAttr(maxHeapSize).c_str());
    else
      std::fputs("    <j2se version='1.6.+'/>\n", f);
    // The resources element is left open: jars added before html_webstartClose are written inside
    // it at close.
    jnlpFile = f;
    mainClass = htmlAttr(mainClassName);
    jars.clear();
    jnlpArgs.clear();
  } catch (...) {
    die("html_webstartOpen: out of memory");
  }
}

void html_webstartAddJar(const char *href) {
  if (!href) {
    die("html_webstartAddJar: null href");
    return;
  }
  try {
    jars.push_back(kelvo::htmlAttr(href));
  } catch (...) {
    die("html_webstartAddJar: out of memory");
  }
}

void html_webstartAddArg(const char *arg) {
  if (!arg) {
    die("html_webstartAddArg: null argument");
    return;
  }
  try {
    jnlpArgs.push_back(kelvo::htmlEscape(arg, false));
  } catch (...) {
    die("html_webstartAddArg: out of memory");
  }
}

void html_webstartClose(void) {
  // Checking mainClass as well refuses a close when the open failed partway through, since
  // mainClass is set last.
  if (!jnlpFile || !mainClass) {
    die("html_webstartClose: call html_webstartOpen() first");
    return;
  }
  for (const auto &j : jars) std::fprintf(jnlpFile, "    <jar href='%s'/>\n", j.c_str());
  std::fprintf(jnlpFile, "  </resources>\n  <application-desc main-class='%s'>\n",
               mainClass->c_str());
  for (const auto &a : jnlpArgs) std::fprintf(jnlpFile, "    <argument>%s</argument>\n", a.c_str());
  std::fputs("  </application-desc>\n</jnlp>\n", jnlpFile);
  // Clearing the state ends this JNLP, so each file needs its own open, and a later add starts
  // from empty lists.
  jnlpFile = nullptr;
  mainClass.reset();
  jars.clear();
  jnlpArgs.clear();
}

}  // extern "C"
