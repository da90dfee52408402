/*
 * Tests the page frame writer. Setters such as pd_siteHostSet, pd_headAdd, pd_bodySetTitle,
 * pd_bodySetLink and pd_badgeLinkSet store settings in module state. pd_html, pd_head, pd_body and
 * pd_bodyClose print the page parts to stdout using those settings, caught here with captureOut.
 * kelvo::pdResetState clears the state before and after each test, so one test's settings cannot
 * reach another. Checks cover exact output, defaults when nothing is set, escaping of request
 * data, and refusal of unusable settings with a stderr message.
 */
#include <string>

#include "support/capture.h"
#include "web/pd_internal.h"

using kelvo_test::captureErr;
using kelvo_test::captureOut;

namespace {

class PdTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    kelvo::pdResetState();
  }
  void TearDown() override {
    kelvo::pdResetState();
    BalancedTest::TearDown();
  }
};

// A substring check for outputs that are compared only in part.
bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

TEST_F(PdTest, HeadCarriesIconsStyleSheetAndExtraLines) {
  // The site host goes into both icon links and into the stylesheet link, which also carries port
  // 80. Added head lines follow the stylesheet in the order they were added, before </head>.
  pd_siteHostSet("www.example.org");
  pd_headAdd("<meta name=a>\n");
  pd_headAdd("<script src=x.js></script>\n");
  std::string out = captureOut([] {
    pd_html();
    pd_head("T");
  });
  EXPECT_EQ(out,
            "<!DOCTYPE html>\n<html><head><title>T</title>\n"
            "<meta name='viewport' content='width=device-width, initial-scale=1'>\n"
            "<link rel='shortcut icon' href='http://www.example.org/favicon.ico'>\n"
            "<link rel='icon' href='http://www.example.org/favicon_ani.gif' type='image/gif'>\n"
            "<link rel=stylesheet type='text/css' "
            "href='http://www.example.org:80/vlxcss/velunixa.css'>\n"
            "<meta name=a>\n<script src=x.js></script>\n</head>\n");
}

TEST_F(PdTest, BodyShowsUserAndSignLink) {
  const std::string signIn =
      "<div class=vlx_menubarright><a href='http://localhost/vlxgi/identwwwvlxgi?login' "
      "class=vlx_header>Sign in</a>  &nbsp;&nbsp;&nbsp;&nbsp;</div>\n";
  // Null arguments give a bare <body>, the user [unknown] and a Sign in link. With no host set,
  // every link points at localhost.
  std::string out = captureOut([] { pd_body(nullptr, nullptr); });
  EXPECT_EQ(out.rfind("<body>\n<div class=vlx_header></div>\n<div class=vlx_menubar></div>\n"
                      "<div class=vlx_menubarmiddle>User: [unknown]</div>\n" +
                          signIn + "<div class=vlx_menubarsub></div>\n",
                      0),
            0u)
      << out;
  EXPECT_TRUE(has(out,
                  "<div class=vlx_headerleft_logo><a href='http://localhost/'><img "
                  "src='http://localhost/vlxcss/velunixa_logo_small.png' width=127 height=110 "
                  "border=0 alt=velunixa_logo></a></div>\n"
                  "<div class=vlx_headerleft_text><a href='http://localhost/' "
                  "class=vlx_header>localhost</a></div>\n"
                  "<div class=vlx_headercenter></div>\n<div class=vlx_main>\n"))
      << out;

  // The title goes into vlx_headercenter. Links follow Sign out, joined by " | " in the order they
  // were set.
  pd_bodySetTitle("Results");
  pd_bodySetLink("/a", "A");
  pd_bodySetLink("/b", "B");
  // The attribute text is written into the body tag as given, while the user name is escaped.
  out = captureOut([] { pd_body("onload=f()", "ann<b>"); });
  EXPECT_EQ(out.rfind("<body onload=f()>\n", 0), 0u);
  EXPECT_TRUE(has(out, "User: ann&lt;b&gt;</div>"));
  EXPECT_TRUE(has(out,
                  "<div class=vlx_menubarright><a "
                  "href='http://localhost/vlxgi/identwwwvlxgi?logout' class=vlx_header>Sign "
                  "out</a>  | <a href='/a' class=vlx_header>A</a> | <a href='/b' "
                  "class=vlx_header>B</a> &nbsp;&nbsp;&nbsp;&nbsp;</div>\n"))
      << out;
  EXPECT_TRUE(has(out, "<div class=vlx_headercenter>Results</div>"));

  // For this user text no sign link is written, so vlx_menubarright begins directly with the
  // links.
  out = captureOut([] { pd_body("", "[currently logging in or out]"); });
  EXPECT_TRUE(has(out, "<div class=vlx_menubarright>  | <a href='/a'")) << out;
}

TEST_F(PdTest, CloseWithAndWithoutFooter) {
  // Argument 0 closes the main div and the page with no footer. Argument 1 adds the footer and the
  // technologies table of badges, where the registered search badge uses the URL set here.
  EXPECT_EQ(captureOut([] { pd_bodyClose(0); }), "</div></body>\n</html>");
  pd_badgeLinkSet("poweredByLucene", "https://search.example.org/");
  std::string out = captureOut([] { pd_bodyClose(1); });
  EXPECT_EQ(out.rfind("</div><div class=vlx_footer></div><div class=vlx_technologies><table "
                      "cellpadding=4><tr><td>\n&nbsp;  <a href='https://ubuntu.com/' "
                      "target=techs><img src='http://localhost/vlxcss/poweredByUbuntu.jpeg' "
                      "width=65 height=65 alt=poweredByUbuntu></a>\n",
                      0),
            0u)
      << out;
  EXPECT_TRUE(has(out,
                  "<a href='https://search.example.org/' target=techs><img "
                  "src='http://localhost/vlxcss/poweredByLucene.gif' width=85 height=30 "
                  "alt=poweredByLucene></a>\n</td></tr></table></div></body>\n</html>"));
}

// Request data in the head title and in link targets stays text and one
// attribute value; script schemes are refused.
TEST_F(PdTest, TitleAndLinkTargetsAreEscaped) {
  EXPECT_TRUE(has(captureOut([] { pd_head("</title><script>alert(1)</script>"); }),
                  "<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>\n"));
  // A target with a space, & and quotes stays one single-quoted href, with & and ' written as
  // entities.
  pd_bodySetLink("search.cgi?q=a b onmouseover=alert(3)&x='y'", "S");
  // Each script scheme, whatever its case or leading space or tab, is refused with a stderr
  // message and stored nowhere. The check that "bad" is absent from the output confirms this.
  for (const char *bad : {"javascript:alert(1)", " JavaScript:alert(1)", "java\tscript:x",
                          "data:text/html,x", "vbscript:x"}) {
    EXPECT_NE(captureErr([&] { pd_bodySetLink(bad, "bad"); }), "") << bad;
    EXPECT_NE(captureErr([&] { pd_badgeLinkSet("poweredByLucene", bad); }), "") << bad;
  }
  pd_badgeLinkSet("poweredByRdkit", "https://x/?a=1&b='2'");
  std::string out = captureOut([] {
    pd_body(nullptr, nullptr);
    pd_bodyClose(1);
  });
  EXPECT_TRUE(has(out,
                  "| <a href='search.cgi?q=a b onmouseover=alert(3)&amp;x=&#39;y&#39;' "
                  "class=vlx_header>S</a> &nbsp;"))
      << out;
  EXPECT_TRUE(has(out, "<a href='https://x/?a=1&amp;b=&#39;2&#39;' target=techs>")) << out;
  EXPECT_FALSE(has(out, "bad")) << out;
}

TEST_F(PdTest, SettingsRefuseUnusableValues) {
  // A host with markup and an unknown badge name are refused, and the head still uses the default
  // localhost.
  EXPECT_NE(captureErr([] { pd_siteHostSet("evil.org'><script>"); }), "");
  EXPECT_NE(captureErr([] { pd_badgeLinkSet("poweredBySomething", "x"); }), "");
  EXPECT_TRUE(has(captureOut([] { pd_head(""); }), "href='http://localhost/favicon.ico'"));
}

}  // namespace
