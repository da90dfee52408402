/*
 * Tests the link scanner and renderer. lnk_textParse finds link candidates in text as a list of
 * TextLink entries, each holding a text, a byte offset and a type. lnk_addURLs2text and
 * lnk_addURLsOrSW2text turn such a list back into text with anchors, and lnk_text2html scans and
 * renders in one call. The helpers scan and toHtml wrap the C calls so that each case is a plain
 * comparison and each Array or Stringa is freed. Cases cover which spans count as links, the
 * anchors produced, script targets and markup that must stay unlinked, a length limit and a
 * registered SwissProt name converter.
 */
#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

using LnkTest = kelvo_test::BalancedTest;

// Holds plain copies of the TextLink fields, so whole result vectors compare with EXPECT_EQ.
struct Found {
  std::string text;
  int position, type;
  bool operator==(const Found &o) const {
    return text == o.text && position == o.position && type == o.type;
  }
};

std::vector<Found> scan(const char *text, int html) {
  std::vector<Found> found;
  Array links = lnk_textParse(text, html);
  for (int i = 0; i < links->count; i++) {
    TextLink l = arru(links, i, TextLink);
    // The text is copied into a std::string before lnk_textLinksDestroy frees the list.
    found.push_back({l->text, l->position, l->type});
  }
  lnk_textLinksDestroy(links);
  return found;
}

std::string toHtml(const char *text) {
  Stringa out = stringCreate(16);
  lnk_text2html(text, out);
  std::string s = stringText(out);
  stringDestroy(out);
  return s;
}

TEST_F(LnkTest, Scanning) {
  // The types are 1 for an id such as GO: or EC:, 3 for a bare URL, 4 for <<target>> and 6 for a
  // LINK= span. Positions are byte offsets: "term " puts GO:0008150 at 5, and 5+10+5 puts the URL
  // at 20. With html 0 the bare URL is not reported, and times, doi: and host:port are not ids.
  // Text inside tags is skipped, which leaves only GO:3 at 38. A URL ends before a comma, and an
  // unclosed << or an empty key gives nothing.
  struct Case {
    const char *text;
    int html;
    std::vector<Found> links;
  } cases[] = {
      {"term GO:0008150 and http://h/x.", 1, {{"GO:0008150", 5, 1}, {"http://h/x.", 20, 3}}},
      {"term GO:0008150 and http://h/x.", 0, {{"GO:0008150", 5, 1}}},
      {"at 12:30 see doi:10.1000/1 or www.x.de:8080", 1, {}},
      {"EC:1.1.1.1 and dsmz:ACC 123  x", 0, {{"EC:1.1.1.1", 0, 1}, {"dsmz:ACC 123", 15, 1}}},
      {"<a href=\"x\">GO:1</a> <IMG alt=\"GO:2\"> GO:3", 1, {{"GO:3", 38, 1}}},
      {"see <<http://h/p>> and LINK= \"GO:5;five\" end",
       1,
       {{"<<http://h/p>>", 4, 4}, {"LINK= \"GO:5;five\"", 23, 6}}},
      {"(http://h/a,b) <<open", 1, {{"http://h/a", 1, 3}}},
      {"key:", 1, {}},
  };
  for (const Case &c : cases) EXPECT_EQ(scan(c.text, c.html), c.links) << c.text;
  // The 61-character body after "id:" is longer than the scanner accepts, so no link is reported.
  std::string longId = "id:" + std::string(61, 'x');
  EXPECT_TRUE(scan(longId.c_str(), 0).empty());
}

TEST_F(LnkTest, Rendering) {
  // A GO id links to its gene ontology term page, and a URL links to itself with the trailing dot
  // kept.
  EXPECT_EQ(toHtml("term GO:0008150 and http://h/x."),
            "term <a href=\"http://amigo.geneontology.org/cgi-bin/amigo/"
            "term_details?term=GO:0008150\">GO:0008150</a> and "
            "<a href=\"http://h/x.\">http://h/x.</a>");
  // <<target>> loses its brackets. LINK="url ; text" trims both parts and uses the text as the
  // label.
  EXPECT_EQ(toHtml("<<http://h/p>> LINK=\"http://h/q ; Q \""),
            "<a href=\"http://h/p\">http://h/p</a> <a href=\"http://h/q\">Q</a>");
  // Free text cannot turn a link into script or markup.
  EXPECT_EQ(toHtml("<<javascript:alert(1)>>"), "javascript:alert(1)");
  // A refused target leaves only the label, and that label is escaped.
  EXPECT_EQ(toHtml("LINK=\"java\tscript:x;<b>t</b>\""), "&lt;b&gt;t&lt;/b&gt;");
  EXPECT_EQ(toHtml("LINK=\"http://h/;<img src=x>\""),
            "<a href=\"http://h/\">&lt;img src=x&gt;</a>");
}

// Targets that a browser reads as javascript: once it has decoded the
// character references and dropped tabs and line breaks: no anchor.
TEST_F(LnkTest, EncodedScriptTargetsGetNoAnchor) {
  const char *targets[] = {
      "java&#115;cript:alert(1)",       "java&#x73;cript:alert(1)",
      "java&#0000115;cript:alert(1)",   "javascript&colon;alert(1)",
      "java&Tab;script&colon;alert(1)", "java&NewLine;script&colon;alert(1)",
      "JaVa&#x53;cRiPt&#x3A;alert(1)",  "java&#9;script:alert(1)",
      "java&#115cript:alert(1)",        "&#106;avascript:alert(1)",
      "data:text/html,<b>x</b>",        "vbscript:msgbox(1)",
      "jav&unknown;ascript:alert(1)",   " javascript:alert(1)",
  };
  // Each target is tried both as <<target>> and as the target part of LINK=.
  for (const char *target : targets) {
    std::string text = "<<" + std::string(target) + ">>";
    EXPECT_EQ(toHtml(text.c_str()).find("<a"), std::string::npos) << text;
    if (std::strchr(target, ';')) continue;  // LINK="target;text" ends the target there
    text = "LINK=\"" + std::string(target) + ";click\"";
    EXPECT_EQ(toHtml(text.c_str()).find("<a"), std::string::npos) << text;
  }
  // what a browser reads as http, or as a relative link, stays a link
  for (const char *target : {"&#104;ttp://h/x", "HTTP://h/x", "page.html?a=1&amp;b=2", "#top"}) {
    // Targets that decode to http, or that are relative, are anchored verbatim. &#104; and &amp;
    // stay as written in both href and label.
    std::string html = toHtml(("<<" + std::string(target) + ">>").c_str());
    EXPECT_EQ(html, "<a href=\"" + std::string(target) + "\">" + target + "</a>");
  }
}

// In HTML mode nothing inside a tag is linked, in any letter case and with
// ">" inside quoted values; existing anchors keep their content.
TEST_F(LnkTest, MarkupIsLeftAlone) {
  const char *unchanged[] = {
      "<div title=\"http://x/onfocus=alert`1`//\">t</div>",
      "<A HREF=\"http://x/a\">http://x/a</A>",
      "<p title='a>b http://x/ GO:1'>",
      "<img alt=\"x\" src=http://x/i.png>",
      "<!-- http://x/ --> <!--> <?x http://x/>",
      "<textarea>http://x/</textarea><script>// http://x/</script>",
      "<div title=\"http://x/",  // unterminated: the rest is inside the tag
  };
  for (const char *text : unchanged) EXPECT_EQ(toHtml(text), text);
  // <b> is a tag, but "< b" with a space is not, so GO:2 after it is still linked.
  EXPECT_EQ(toHtml("<b>GO:1</b> a < b GO:2"),
            "<b><a href=\"http://amigo.geneontology.org/cgi-bin/amigo/term_details?term=GO:1\">"
            "GO:1</a></b> a < b <a href=\"http://amigo.geneontology.org/cgi-bin/amigo/"
            "term_details?term=GO:2\">GO:2</a>");
}

// The scanner and the renderer share one length limit; a failure leaves the
// output empty and its message escaped.
TEST_F(LnkTest, LongLinks) {
  // 255 and 256 characters are linked whole. A 309-character URL gets an href holding only its
  // first 256 characters.
  for (size_t length : {255, 256}) {
    std::string url = "http://h/" + std::string(length - 9, 'x');
    std::string html = toHtml(url.c_str());
    EXPECT_EQ(html, "<a href=\"" + url + "\">" + url + "</a>") << length;
  }
  std::string longer = "http://h/" + std::string(300, 'x');
  EXPECT_EQ(toHtml(longer.c_str()).find("<a href=\"" + longer.substr(0, 256) + "\">"), 0u);

  const char *text = "x <script>";
  // The list from the real text gets an extra entry of 307 characters at offset 0 with type 3,
  // which is over the limit. Rendering then returns nullptr, and the message names the limit with
  // every '<' escaped.
  Array links = lnk_textParse(text, 1);
  TextLink tooLong = lnk_textLinkCreate((std::string(300, '<') + "script>").c_str(), 0, 3);
  arrayPush(links, tooLong, TextLink);
  std::string message = captureErr([&] { EXPECT_EQ(lnk_addURLs2text(links, text), nullptr); });
  EXPECT_NE(message.find("at most 256"), std::string::npos) << message;
  EXPECT_EQ(message.find('<'), std::string::npos) << message;
  lnk_textLinksDestroy(links);

  Stringa out = stringCreate(16);
  // out holds "previous" first, to show that lnk_text2html replaces its contents. 300 x's contain
  // no link and come back as plain text.
  stringCpy(out, "previous");
  lnk_text2html(std::string(300, 'x').c_str(), out);
  EXPECT_STREQ(stringText(out), std::string(300, 'x').c_str());
  stringDestroy(out);
}

TEST_F(LnkTest, SwissProtNamesGetAccessions) {
  const char *text = "swiss:ABC_HUMAN and sw:P1, GO:1";
  Array links = lnk_textParse(text, 0);
  // With no converter registered, lnk_addURLsOrSW2text with last argument 1 returns nullptr and
  // prints a message.
  EXPECT_NE(captureErr([&] { EXPECT_EQ(lnk_addURLsOrSW2text(links, text, 1), nullptr); }), "");
  // The converter answers P12345 for every name.
  lnk_registerSWName2SWAccFunc([](const char *) -> char * { return const_cast<char *>("P12345"); });
  // The accession is added in brackets after a swiss name. It is not added twice when already
  // present, and it goes before a different accession that is already there. sw:P1 and GO:1 stay
  // unchanged.
  struct Case {
    const char *in, *out;
  } cases[] = {
      {text, "swiss:ABC_HUMAN [P12345] and sw:P1, GO:1"},
      {"sw:ABC_HUMAN [P12345]", "sw:ABC_HUMAN [P12345]"},  // already there
      {"sw:ABC_HUMAN [P1]", "sw:ABC_HUMAN [P12345] [P1]"},
  };
  for (const Case &c : cases) {
    Array found = lnk_textParse(c.in, 0);
    Stringa out = lnk_addURLsOrSW2text(found, c.in, 1);
    EXPECT_STREQ(stringText(out), c.out);
    stringDestroy(out);
    lnk_textLinksDestroy(found);
  }
  // The converter is global, so it is unregistered before other tests run.
  lnk_registerSWName2SWAccFunc(nullptr);

  TextLink bad = arru(links, 0, TextLink);
  // The first entry of the earlier list is given type 5, which has no rendering, so the whole call
  // fails with that exact message.
  bad->type = 5;
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(lnk_addURLs2text(links, text), nullptr); }),
            "PROBLEM: lnk: unknown TextLink->type 5\n");
  lnk_textLinksDestroy(links);
}

}  // namespace
