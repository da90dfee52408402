// Every HTML writer of the web modules, fed hostile inputs, rendered by
// headless Chromium (browser_check.py): no script may run, no link may lead
// to javascript:, data: or vbscript:, and the page must have the structure
// that the same writer gives for a harmless input.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/console.h"
#include "support/capture.h"
#include "support/isolation.h"
#include "web/cgi_internal.h"
#include "web/cgimp_internal.h"
#include "web/html_internal.h"
#include "web/pd_internal.h"

using kelvo_test::captureErr;
using kelvo_test::captureOut;

namespace {

// The usual injection payloads (quotes of both kinds, tags, event
// attributes, script schemes in every spelling a browser decodes, line
// breaks) and long inputs. Each one that could run calls alert with its own
// number.
const std::vector<std::string> &hostileInputs() {
  static const std::vector<std::string> inputs = {
      "\"><script>alert(1)</script>",
      "'><script>alert(2)</script>",
      "<script>alert(3)</script>",
      "</title><script>alert(4)</script>",
      "<img src=x onerror=alert(5)>",
      "\" onmouseover=\"alert(6)",
      "' onmouseover='alert(7)",
      "\" autofocus onfocus=\"alert(8)",
      "' autofocus onfocus='alert(9)",
      " onfocus=alert(10) autofocus x=",
      "javascript:alert(11)",
      "JaVaScRiPt:alert(12)",
      " javascript:alert(13)",
      "java\tscript:alert(14)",
      "java\nscript:alert(15)",
      "java\rscript:alert(16)",
      "java&#115;cript:alert(17)",
      "java&#x73;cript:alert(18)",
      "java&#0000115;cript:alert(19)",
      "javascript&colon;alert(20)",
      "java&Tab;script&colon;alert(21)",
      "java&NewLine;script&colon;alert(22)",
      "JaVa&#x53;cRiPt&#x3A;alert(23)",
      "java&#9;script:alert(24)",
      "java&#115cript:alert(25);click",
      "data:text/html,<script>alert(26)</script>",
      "data:text/html;base64,PHNjcmlwdD5hbGVydCgyNyk8L3NjcmlwdD4=",
      "vbscript:msgbox(28)",
      "&#x64;ata:text/html,x",
      "http://x/onfocus=alert`29`//",
      "<svg onload=alert(30)>",
      "<iframe src=\"javascript:alert(31)\"></iframe>",
      "<a href=\"javascript:alert(32)\">x</a>",
      "<A HREF=\"http://x/a\">",
      "<A HREF=\"java&#115;cript:alert(33)\">y</A>",
      "<!--",
      "<textarea>",
      "</div></form></select>",
      "-->",
      "a\r\nb\r\n<script>alert(34)</script>",
      "%22%3E%3Cscript%3Ealert(35)%3C/script%3E",
      "<<javascript:alert(36)>>",
      "LINK=\"javascript:alert(37);x\"",
      "LINK=\"java&#115;cript:alert(38);click\"",
      "<<java&#x73;cript:alert(39)>>",
      "`-alert(40)-`",
      "');alert(41);('",
      "\\');alert(42);//",
      "GO:0008150\"onmouseover=\"alert(43)",
      std::string(5000, 'A') + "<script>alert(44)</script>",
      "http://x/" + std::string(300, 'y') + "\"onmouseover=\"alert(45)",
  };
  return inputs;
}

// The script spellings alone, for places that take a URL or link markup.
const std::vector<std::string> &schemeInputs() {
  // Keeps short inputs without <, >, quotes or spaces. For example, "javascript:alert(11)" and
  // "java\tscript:alert(14)" stay, while " javascript:alert(13)" and every LINK= input are
  // dropped.
  static const std::vector<std::string> inputs = [] {
    std::vector<std::string> schemes;
    for (const std::string &h : hostileInputs())
      if (h.size() < 100 && h.find_first_of("<>\"' ") == std::string::npos) schemes.push_back(h);
    return schemes;
  }();
  return inputs;
}

const char kHarmless[] = "harmless text 1";

std::string json(const std::string &s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// One check of the rendered page, written to the cases file as a [selector, attribute, value]
// triple. "#text" is used as the attribute where an element's text is meant.
struct Expect {
  std::string selector, attribute, value;
};

// One page to render: html comes from a hostile input and twin from kHarmless. mode names the
// comparison, such as "twin", "twin-or-empty", "anchors" or "links". The popup fields are filled
// only for pop-up writers.
struct Case {
  std::string id, group, html, twin, mode = "twin";
  std::vector<Expect> expect;
  bool popup = false;
  std::string popupUrl, popupName;

  std::string toJson() const {
    std::string s = "{\"id\":" + json(id) + ",\"group\":" + json(group) +
                    ",\"html\":" + json(html) + ",\"twin\":" + json(twin) +
                    ",\"mode\":" + json(mode) + ",\"expect\":[";
    for (size_t i = 0; i < expect.size(); i++)
      s += (i ? "," : "") + std::string("[") + json(expect[i].selector) + "," +
           json(expect[i].attribute) + "," + json(expect[i].value) + "]";
    s += "]";
    if (popup) s += ",\"popup\":{\"url\":" + json(popupUrl) + ",\"name\":" + json(popupName) + "}";
    return s + "}";
  }
};

// Turns a null result into "", so failed writers compare as empty pages.
std::string text(const char *s) { return s ? s : ""; }

// What fn writes into a file.
std::string written(const std::function<void(FILE *)> &fn) {
  // The temporary file is read back from the start in 4096-byte chunks, and fclose removes it.
  FILE *f = std::tmpfile();
  fn(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

std::string escaped(const std::string &s) { return text(html_encodeS(s.c_str())); }

std::string linked(const std::string &s) {
  Stringa out = stringCreate(64);
  lnk_text2html(s.c_str(), out);
  std::string html = stringText(out);
  stringDestroy(out);
  return html;
}

// Scans in plain mode (html 0) before rendering. A render that returns nullptr gives an empty
// page.
std::string linkedPlain(const std::string &s) {
  Array links = lnk_textParse(s.c_str(), 0);
  Stringa out = lnk_addURLs2text(links, s.c_str());
  std::string html = out ? stringText(out) : "";
  stringDestroy(out);
  lnk_textLinksDestroy(links);
  return html;
}

// Fills field x of form q in a copy of the page. The return code is ignored, because the browser
// compares the resulting page with its twin.
std::string filled(const std::string &page, bool add, const std::string &value) {
  Stringa s = stringCreate(64);
  stringCpy(s, page.c_str());
  if (add)
    htmlform_valueAdd(s, "q", "x", value.c_str());
  else
    htmlform_valueSet(s, "q", "x", value.c_str());
  std::string out = stringText(s);
  stringDestroy(s);
  return out;
}

std::string frame(const std::string &input) {
  // The reset is needed because each call adds a link and a badge, and pd_bodySetLink keeps adding
  // to earlier links. The same input serves as title, link query, badge query and user name.
  kelvo::pdResetState();
  return captureOut([&] {
    pd_html();
    pd_head(input.c_str());
    pd_bodySetTitle("Results");
    pd_bodySetLink(("search.cgi?q=" + input).c_str(), "Search");
    pd_badgeLinkSet("poweredByLucene", ("https://x.example/?q=" + input).c_str());
    pd_body(nullptr, input.c_str());
    kelvo::outWrite("<p>page</p>");
    pd_bodyClose(1);
  });
}

std::string optionList(const std::string &name) {
  // Builds a two-node forest: a root named by the input, with a child c under it. ". c" marks c as
  // selected, and the printed options are wrapped in a select so they parse as one.
  forest_start();
  forest_add(name.c_str(), "", nullptr);
  forest_add("c", name.c_str(), nullptr);
  Array forest = forest_get();
  Texta selected = textCreate(1);
  textAdd(selected, ". c");
  std::string out = captureOut([&] { forest_selectorPrint(forest, selected); });
  textDestroy(selected);
  forest_destroy(forest);
  return "<select name=s>" + out + "</select>";
}

std::string oneLine(std::string s) {
  // A tab or line break would start a new table cell or row, which would give the hostile page a
  // different table shape from its twin.
  for (char &c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

std::string normalised(std::string s) {  // line ends as the HTML parser leaves them
  std::string out;
  // CR and CRLF both become LF, so "a\r\nb\r" turns into "a\nb\n".
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') i++;
    } else {
      out += s[i];
    }
  }
  return out;
}

class WebBrowserTest : public kelvo_test::BalancedTest {
 protected:
  // All four module states are reset, and HTTP_COOKIE is unset, because the cgi messages group
  // sets it while it runs.
  void SetUp() override {
    BalancedTest::SetUp();
    dir_ = scratch_.path();
    kelvo::cgiResetState();
    kelvo::htmlResetState();
    kelvo::pdResetState();
    kelvo::cgiMpResetState();
    unsetenv("HTTP_COOKIE");
  }
  void TearDown() override {
    unsetenv("HTTP_COOKIE");
    kelvo::cgiResetState();
    kelvo::htmlResetState();
    kelvo::pdResetState();
    kelvo::cgiMpResetState();
    BalancedTest::TearDown();
  }

  // One case per input of inputs: writer(input) against writer(harmless).
  void add(const std::string &group, const std::vector<std::string> &inputs,
           const std::function<std::string(const std::string &)> &writer,
           const std::string &mode = "twin",
           const std::function<std::vector<Expect>(const std::string &)> &expect = nullptr) {
    // The twin is computed once per group and shared by all its cases.
    const std::string twin = writer(kHarmless);
    for (size_t i = 0; i < inputs.size(); i++) {
      Case c;
      // The id joins the group, the input's index and up to 60 JSON-quoted characters of the
      // input, so a finding in the report points at one input.
      c.id = group + " #" + std::to_string(i) + " " + json(inputs[i].substr(0, 60));
      c.group = group;
      c.html = writer(inputs[i]);
      c.twin = twin;
      c.mode = mode;
      if (expect) c.expect = expect(inputs[i]);
      cases_.push_back(c);
    }
  }

  // Holds cases.json and serves as TMPDIR for the browser run.
  kelvo_test::ScratchDir scratch_;
  std::string dir_;
  std::vector<Case> cases_;
};

TEST_F(WebBrowserTest, NoInputTurnsIntoScript) {
  const auto &hostile = hostileInputs();
  const auto &schemes = schemeInputs();
  // The applet parameter group uses only inputs without a double quote, because the writer refuses
  // that character.
  std::vector<std::string> withoutDoubleQuote;
  for (const std::string &h : hostile)
    if (h.find('"') == std::string::npos) withoutDoubleQuote.push_back(h);

  // CGI core: escaping, kept tags, messages that quote request data.
  add(
      "html_encodeS", hostile,
      [](const std::string &h) {
        // The browser must read back the raw input both as the div's text and as the title
        // attribute, so escaping round-trips in text and in attributes.
        std::string inText = escaped(h);
        return "<div>" + inText + "</div><p title=\"" + escaped(h) + "\">p</p>";
      },
      "twin",
      [](const std::string &h) {
        return std::vector<Expect>{{"div", "#text", h}, {"p", "title", h}};
      });
  add(
      "html_encode keepTags", hostile,
      [](const std::string &h) {
        Stringa out = stringCreate(16);
        // With keepTags set to 1 some tags pass through, so this group is compared in "anchors"
        // mode rather than against its twin.
        html_encode(h.c_str(), out, 1);
        std::string s = "<div>" + text(stringText(out)) + "</div>";
        stringDestroy(out);
        return s;
      },
      "anchors");
  add("cgi messages", hostile, [](const std::string &h) {
    std::string out = captureErr([&] {
      // Calls that echo request data on stderr: a three-byte form "a=1", a lookup of field name h,
      // a cookie whose quote never closes, a multipart body of h alone, and a well-formed
      // multipart body with h in its disposition parameters. All of stderr is rendered inside
      // <pre>.
      kelvo::cgiFormSet("a=1", 3);
      cgiGetByNameM(h.c_str());
      setenv("HTTP_COOKIE", ("sess=\"" + h).c_str(), 1);
      cgiReadCookie("sess");
      unsetenv("HTTP_COOKIE");
      kelvo::cgiMpSetBody(h.data(), h.size());
      kelvo::cgiMpResetState();
      std::string body = "--b\r\nContent-Disposition: form-data; " + h + "\r\n\r\nx\r\n--b--\r\n";
      // The parts are read only if the body was accepted, and the multipart reader is then shut
      // down.
      if (kelvo::cgiMpSetBody(body.data(), body.size())) {
        Stringa n = stringCreate(8), v = stringCreate(8);
        cgiMpNext(n, v, nullptr, nullptr);
        stringDestroy(n);
        stringDestroy(v);
        cgiMpDeinit();
      }
      kelvo::cgiMpResetState();
    });
    return "<pre>" + out + "</pre>";
  });

  // HTML helpers: CGI links, pop-ups, tables, applets.
  add("html_hlink4", hostile, [](const std::string &h) {
    // The base URL is set on each call, because the state reset happens only in SetUp and
    // TearDown.
    html_URLSet("www.example.org", 0, "cgi-bin/show");
    return captureOut(
        [&] { html_hlink4(h.c_str(), h.c_str(), "link", h.c_str(), nullptr, nullptr, nullptr); });
  });
  // Four groups cover link or button against a hostile URL or a hostile window name. The harmless
  // URL holds percent escapes, quotes, a query and a fragment. "twin-or-empty" accepts an empty
  // result for a refused input, and the refusal message is caught and dropped.
  for (int asButton = 0; asButton <= 1; asButton++) {
    for (bool hostileUrl : {true, false}) {
      const std::string group = std::string("popup ") + (asButton ? "button" : "link") +
                                (hostileUrl ? " url" : " window name");
      const std::string plainUrl = "http://x.example/a%20b?c=%27d%27&e=f#g";
      auto popup = [=](const std::string &h) {
        const std::string url = hostileUrl ? h : plainUrl;
        const std::string name = hostileUrl ? "w" : h;
        std::string out;
        captureErr(
            [&] { out = text(html_getPopupLink(url.c_str(), "open", name.c_str(), asButton)); });
        return out;
      };
      size_t first = cases_.size();
      add(group, hostile, popup, "twin-or-empty");
      for (size_t i = first; i < cases_.size(); i++) {
        cases_[i].popup = true;
        // add appends cases in input order, so i - first is the input's index. url and name record
        // what the pop-up was asked to open.
        cases_[i].popupUrl = hostileUrl ? hostile[i - first] : plainUrl;
        cases_[i].popupName = hostileUrl ? "w" : hostile[i - first];
      }
    }
  }
  add("html_tab2table", hostile, [](const std::string &h) {
    // A header row of two copies of the cell is followed by a row "1" with an empty cell. Both
    // table writers get the same tab text, the second with a title line in front.
    std::string cell = escaped(oneLine(h));
    std::string tab = cell + "\t" + cell + "\n1\t\n";
    return text(html_tab2table(tab.c_str(), 1, 1, 0)) +
           text(html_text2tables(("title " + cell + "\n" + tab).c_str(), 0, 0, 0));
  });
  add(
      "applet archive", hostile,
      [](const std::string &h) {
        // The applet writer prints to a FILE, which is captured through written. The archive is
        // read back from the param and from embed.
        return written([&](FILE *f) {
          html_appletTagOpen(f, h.c_str(), "Main", 10, 20);
          html_appletTagClose();
        });
      },
      "twin",
      [](const std::string &h) {
        return std::vector<Expect>{{"param[name=archive]", "value", h}, {"embed", "archive", h}};
      });
  add(
      "applet parameter", withoutDoubleQuote,  // a double quote is refused
      [](const std::string &h) {
        return written([&](FILE *f) {
          html_appletTagOpen(f, "a.jar", "Main", 10, 20);
          html_appletParam("p", h.c_str());
          // The "a&amp;b " prefix must reach the param value as written.
          html_appletParam("q", ("a&amp;b " + h).c_str());
          html_appletTagClose();
        });
      },
      "twin",
      [](const std::string &h) {
        return std::vector<Expect>{{"param[name=p]", "value", h},
                                   {"param[name=q]", "value", "a&amp;b " + h},
                                   {"embed", "p", h}};
      });

  // Form filling into templates with every quoting style.
  struct Template {
    const char *name, *page;
    bool add;
    const char *selector, *attribute, *before;
  } templates[] = {
      {"double quotes", "<input name=x value=\"ab\">", false, "input", "value", ""},
      {"single quotes", "<input name=x value='ab'>", true, "input", "value", "ab"},
      {"unquoted", "<input name=x value=ab>", true, "input", "value", "ab"},
      {"value in another attribute", "<input title='type a value=here' name=x>", true, "input",
       "value", ""},
      {"textarea", "<textarea name=x>old</textarea>", false, "textarea", "#text", ""},
      {"select", "<select name=x><option value=a>a</option></select>", false, "", "", ""},
  };
  // Each template has a page, add or set, where the value is read, and the old text the browser
  // should still show in front of the input: "ab" for the added templates. The lambdas capture t
  // by reference, which holds because add runs the writer before returning.
  for (const Template &t : templates) {
    add(
        std::string("htmlform ") + t.name, hostile,
        [&t](const std::string &h) {
          return filled(std::string("<form name=q>") + t.page + "</form>", t.add, h);
        },
        "twin",
        [&t](const std::string &h) {
          std::vector<Expect> e;
          // The select template has no selector, so only its structure is compared with the twin.
          if (*t.selector) e.push_back({t.selector, t.attribute, t.before + h});
          return e;
        });
  }

  // Page frame, links, database URLs, option lists.
  add("pd frame", hostile, frame, "twin", [](const std::string &h) {
    // The title, the user cell and the search link's href must each read back as the raw input.
    return std::vector<Expect>{{"title", "#text", h},
                               {".vlx_menubarmiddle", "#text", "User: " + h},
                               {"a[href^='search.cgi']", "href", "search.cgi?q=" + h}};
  });
  const char *lnkTemplates[][2] = {{"text", "<div>%</div>"},
                                   {"attribute", "<div title=\"%\">t</div>"},
                                   {"upper-case anchor", "<A HREF=\"http://x.example/a\">%</A>"},
                                   {"image", "<IMG ALT=\"%\" SRC=\"http://x.example/i.png\">"}};
  // The escaped input is placed in text, in an attribute, in an anchor's content and in an image's
  // alt before linking. The linker must leave the escaped text and the tags alone.
  for (const auto &t : lnkTemplates) {
    const std::string shape = t[1];
    add(
        std::string("lnk escaped in ") + t[0], hostile,
        [shape](const std::string &h) {
          std::string page = shape;
          page.replace(page.find('%'), 1, escaped(h));
          return linked(page);
        },
        "links");
  }
  // The scheme spellings go through the <<target>> and LINK= forms, free text and plain mode.
  add(
      "lnk <<target>>", schemes, [](const std::string &h) { return linked("<<" + h + ">>"); },
      "links");
  add(
      "lnk LINK=", schemes,
      [](const std::string &h) {
        return linked("LINK=\"" + h + ";click\" and LINK=\"" + h + "\"");
      },
      "links");
  add(
      "lnk free text", schemes,
      [](const std::string &h) { return linked("see " + h + " and GO:1 " + h); }, "links");
  add(
      "lnk plain mode", schemes,
      [](const std::string &h) { return linkedPlain("see GO:" + h + " and " + h); }, "links");
  add(
      "biurl html", hostile,
      [](const std::string &h) {
        // Both a known key and an unknown key are rendered, but only the first anchor's text is
        // checked, as "GO:" followed by the input.
        std::string known = text(biurl_build2Html("GO", h.c_str(), nullptr));
        return known + text(biurl_build2Html("unknownkey", h.c_str(), nullptr));
      },
      "twin",
      [](const std::string &h) {
        return std::vector<Expect>{{"a", "#text", "GO:" + h}};
      });
  {
    size_t first = cases_.size();
    add("biurl popup", hostile,
        [](const std::string &h) { return text(biurl_build2Popup("GO", h.c_str(), "open")); });
    for (size_t i = first; i < cases_.size(); i++) {
      cases_[i].popup = true;
      // The expected pop-up target comes from biurl_build2 on the same input, under the window
      // name biurl.
      cases_[i].popupUrl = text(biurl_build2("GO", hostile[i - first].c_str()));
      cases_[i].popupName = "biurl";
    }
  }
  add("forest options", hostile, optionList, "twin", [](const std::string &h) {
    // Option text ends in a newline and has its CRs normalised. The selected option must be c.
    return std::vector<Expect>{{"option", "#text", normalised(h) + "\n"},
                               {"option[selected]", "#text", ". c\n"}};
  });

  // Render them all.
  std::string all = "[";
  // The cases form one JSON array, with one case per line.
  for (size_t i = 0; i < cases_.size(); i++) all += (i ? ",\n" : "") + cases_[i].toJson();
  all += "]\n";
  const std::string casesFile = dir_ + "/cases.json";
  FILE *f = std::fopen(casesFile.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(all.c_str(), f);
  std::fclose(f);

  ASSERT_EQ(access("/usr/bin/chromium", X_OK), 0) << "Debian chromium is needed (make deps)";
  // The script runs inside the scratch directory with TMPDIR pointing there. stderr is merged into
  // the report, and the paths are single-quoted for the shell.
  const std::string command = "cd '" + dir_ + "' && TMPDIR='" + dir_ + "' /usr/bin/python3 " +
                              KELVO_TEST_NATIVE "/web/browser_check.py '" + casesFile + "' 2>&1";
  std::string report;
  int status = -1;
  {
    FILE *p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) report.append(buf, n);
    status = pclose(p);
  }
  // The report is printed so that any findings appear in the test log. pclose returns a nonzero
  // status when the script fails.
  std::printf("%s", report.c_str());
  EXPECT_EQ(status, 0) << cases_.size() << " cases; findings above";
}

}  // namespace
