#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

using LnkTest = kelvo_test::BalancedTest;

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
  std::string longId = "id:" + std::string(61, 'x');
  EXPECT_TRUE(scan(longId.c_str(), 0).empty());
}

TEST_F(LnkTest, Rendering) {
  EXPECT_EQ(toHtml("term GO:0008150 and http://h/x."),
            "term <a href=\"http://amigo.geneontology.org/cgi-bin/amigo/"
            "term_details?term=GO:0008150\">GO:0008150</a> and "
            "<a href=\"http://h/x.\">http://h/x.</a>");
  EXPECT_EQ(toHtml("<<http://h/p>> LINK=\"http://h/q ; Q \""),
            "<a href=\"http://h/p\">http://h/p</a> <a href=\"http://h/q\">Q</a>");
  // Free text cannot turn a link into script or markup.
  EXPECT_EQ(toHtml("<<javascript:alert(1)>>"), "javascript:alert(1)");
  EXPECT_EQ(toHtml("LINK=\"java\tscript:x;<b>t</b>\""), "&lt;b&gt;t&lt;/b&gt;");
  EXPECT_EQ(toHtml("LINK=\"http://h/;<img src=x>\""),
            "<a href=\"http://h/\">&lt;img src=x&gt;</a>");
}

TEST_F(LnkTest, SwissProtNamesGetAccessions) {
  const char *text = "swiss:ABC_HUMAN and sw:P1, GO:1";
  Array links = lnk_textParse(text, 0);
  EXPECT_NE(captureErr([&] { EXPECT_EQ(lnk_addURLsOrSW2text(links, text, 1), nullptr); }), "");
  lnk_registerSWName2SWAccFunc([](const char *) -> char * { return const_cast<char *>("P12345"); });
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
  lnk_registerSWName2SWAccFunc(nullptr);

  TextLink bad = arru(links, 0, TextLink);
  bad->type = 5;
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(lnk_addURLs2text(links, text), nullptr); }),
            "PROBLEM: lnk: unknown TextLink->type 5\n");
  lnk_textLinksDestroy(links);
}

}  // namespace
