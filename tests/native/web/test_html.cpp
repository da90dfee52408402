/*
 * Tests HTML helpers. They cover CGI link building from a base URL and an option word, popup
 * links, turning tab-separated text into tables, applet markup and Java Web Start files. The base
 * URL and the CSS class persist between calls, so SetUp clears the module state with
 * kelvo::htmlResetState. Output to standard output is captured with captureOut, and output written
 * to a FILE is read back through a temporary file.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/capture.h"
#include "web/html_internal.h"

using kelvo_test::captureErr;
using kelvo_test::captureOut;

namespace {

class HtmlTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    kelvo::htmlResetState();
  }
};

// What a FILE writer produced.
std::string written(const std::function<void(FILE *)> &fn) {
  // Runs the writer on a temporary file, rewinds it and reads every byte back.
  FILE *f = std::tmpfile();
  fn(f);
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  std::fclose(f);
  return s;
}

TEST_F(HtmlTest, ClinkJoinsEncodedWords) {
  html_URLSet("h", 0, "cgi-bin/x");
  EXPECT_STREQ(html_clink4("a b", "c", nullptr, nullptr, nullptr, nullptr),
               "http://h/cgi-bin/x?a%20b+c");
  // The option word goes before the words, and a null word in the middle is skipped while "e"
  // after it is still added.
  html_URLOptSet("-v");
  EXPECT_STREQ(html_clink4("a", "b", "c", nullptr, "e", nullptr), "http://h/cgi-bin/x?-v+a+b+c+e");
  html_URLSet2("https://p.org/base", "run");  // clears the option word
  EXPECT_STREQ(html_clink4("a", "b", nullptr, nullptr, nullptr, nullptr),
               "https://p.org/base/run?a+b");
  // The third argument is link text and goes into the anchor unencoded; the "&" in the word after
  // it becomes %26.
  std::string out = captureOut([] { html_hlink4("a", "b", "<b>go</b>", "x&y", 0, 0, 0); });
  EXPECT_EQ(out, "<a href=\"https://p.org/base/run?a+b+x%26y\"><b>go</b></a>");
}

TEST_F(HtmlTest, MisuseFails) {
  // Setting the option word before a base URL fails, and so does a negative port.
  EXPECT_EQ(captureErr([] { html_URLOptSet("x"); }),
            "PROBLEM: html_URLOptSet: call html_URLSet() first\n");
  EXPECT_EQ(captureErr([] { html_URLSet("h", -1, "p"); }), "PROBLEM: html_URLSet\n");
  html_URLSet("h", 0, "p");
  char *url = nullptr;
  // A single word yields null with a message.
  captureErr([&] { url = html_clink4("a", nullptr, nullptr, nullptr, nullptr, nullptr); });
  EXPECT_EQ(url, nullptr);
  EXPECT_EQ(captureErr([] { html_appletParam("a\"b", "v"); }),
            "PROBLEM: html_appletParam: \" found.\n");
  // Parameter names holding a quote or a space are refused, as is a Web Start file without a
  // title.
  EXPECT_NE(captureErr([] { html_appletParam("a onload", "v"); }), "");
  EXPECT_EQ(captureErr([] { html_webstartOpen(stdout, "c", nullptr, 0, 0, 0, 0, 0, "M"); }),
            "PROBLEM: html_webstartOpen: a title is required\n");
}

TEST_F(HtmlTest, PopupSplitsPercentEscapesAndQuotesScriptText) {
  // The "%20" escape is written into the script string split as '%'+'20'.
  EXPECT_STREQ(html_getPopupLink("http://h/a%20b", "t", "w", 0),
               "<a href=\"javascript:var w=window.open('http://h/a%'+'20b','w','scrollbars=1,"
               "resizable=1,status=1,toolbar=1,location=1,menubar=1'); w.focus();\" >t</a>");
  // The stored class string is placed in the anchor tag after the script.
  html_setCSSclass("class=\"pop\"");
  // The 300 becomes width=300 with no height, and only resizable is on among the flags.
  EXPECT_STREQ(html_getPopupLinkAdv("u", "t", "w", 0, 300, 0, 0, 1, 0),
               "<a href=\"javascript:var w=window.open('u','w','width=300,scrollbars=0,"
               "resizable=1,status=0,toolbar=0,location=0,menubar=0'); w.focus();\" "
               "class=\"pop\">t</a>");
  // A quote in the URL can end neither the script string nor the attribute.
  std::string button = html_getPopupLink("x');alert(1);('\"", "b", "w", 1);
  // For the script the quote is escaped with a backslash, and for the attribute the double quote
  // becomes &quot;. The last argument 1 makes a button instead of an anchor.
  EXPECT_NE(button.find("window.open('x\\');alert(1);(\\'&quot;','w'"), std::string::npos)
      << button;
  EXPECT_EQ(button.rfind("<button name=\"w\" type=button onClick=\"", 0), 0u);
  // javascript: URLs, also with mixed case and embedded whitespace, and data: URLs all give null
  // with a message.
  for (const char *url : {"javascript:alert(1)", "\tJAVA\nSCRIPT:alert(1)", "data:text/html,x"})
    EXPECT_NE(captureErr([&] { EXPECT_EQ(html_getPopupLink(url, "t", "w", 0), nullptr); }), "")
        << url;
  EXPECT_EQ(html_uniqueIntGet(), html_uniqueIntGet());
}

TEST_F(HtmlTest, Tables) {
  // With the second argument 1 the first row becomes header cells, an empty line adds no row, and
  // an empty cell becomes &nbsp;.
  EXPECT_STREQ(html_tab2table("a\tb\n\n1\t\n", 1, 0, 0),
               "<TABLE BORDER=0>\n<TR><TH>a</TH><TH>b</TH></TR>\n"
               "<TR><TD>1</TD><TD>&nbsp;</TD></TR>\n</TABLE>\n");
  // A cell opening with "\attr\" puts attr into the TD tag; "\x" has no closing backslash and
  // stays text, and "\a\" with no content gives &nbsp;.
  EXPECT_STREQ(html_tab2table("\\align=right\\5\t\\x\t\\a\\", 0, 1, 1),
               "<TABLE BORDER=1>\n<TR><TD align=right>5</TD><TD>\\x</TD><TD a>&nbsp;</TD></TR>\n"
               "</TABLE>\n");
  // Lines without a tab become text ending in <br>, while tab lines on both sides of an empty line
  // form one table.
  EXPECT_STREQ(html_text2tables("Title\na\tb\n\nc\td\nEnd", 0, 1, 0),
               "Title<br>\n<TABLE BORDER=1>\n<TR><TD>a</TD><TD>b</TD></TR>\n"
               "<TR><TD>c</TD><TD>d</TD></TR>\n</TABLE>\nEnd<br>\n");
}

TEST_F(HtmlTest, AppletMarkup) {
  std::string s = written([](FILE *f) {
    // A null value is written as an empty string. Values have &, <, ' and > escaped, even inside
    // "&amp;", and each parameter appears in both the object and the embed markup.
    html_appletTagOpen(f, "a.jar", "Main", 10, 20);
    html_appletParam("p", nullptr);
    html_appletParam("q", "v");
    html_appletParam("r", "a&amp;b<'>");
    html_appletTagClose();
  });
  EXPECT_EQ(s,
            "<object classid=\"clsid:8AD9C840-044E-11D1-B3E9-00805F499D93\" width=10 height=20>\n"
            "<param name=code value=\"Main\">\n<param name=archive value=\"a.jar\">\n"
            "<param name=\"p\" value=\"\">\n<param name=\"q\" value=\"v\">\n"
            "<param name=\"r\" value=\"a&amp;amp;b&lt;&#39;&gt;\">\n"
            "<comment>\n<embed code=\"Main\" archive=\"a.jar\"\n"
            "type=\"application/x-java-applet;version=1.6\"\nwidth=10 height=20\n"
            "p=\"\"\nq=\"v\"\nr=\"a&amp;amp;b&lt;&#39;&gt;\"\n><noembed>No Java "
            "support</noembed>\n</embed>\n</comment></object>\n");
}

TEST_F(HtmlTest, WebstartFile) {
  // The vendor is set before the file is opened and is escaped like the description and the
  // argument.
  html_webstartVendorSet("Lab & Co");
  std::string s = written([](FILE *f) {
    html_webstartOpen(f, "http://h/app", "T", nullptr, "d<1>", "i.png", 1, "512m", "org.Main");
    html_webstartAddJar("a.jar");
    html_webstartAddArg("x<y");
    html_webstartClose();
  });
  EXPECT_EQ(s,
            "<jnlp spec='6.0+' codebase='http://h/app'>\n  <information>\n    <title>T</title>\n"
            "    <vendor>Lab &amp; Co</vendor>\n    <icon href='i.png'/>\n"
            "    <description>d&lt;1&gt;</description>\n  </information>\n"
            "  <security>\n    <all-permissions/>\n  </security>\n  <resources>\n"
            "    <j2se version='1.6.+' max-heap-size='512m'/>\n    <jar href='a.jar'/>\n"
            "  </resources>\n  <application-desc main-class='org.Main'>\n"
            "    <argument>x&lt;y</argument>\n  </application-desc>\n</jnlp>\n");
  // A second close, with no file open, reports a problem.
  EXPECT_NE(captureErr([] { html_webstartClose(); }), "");
}

}  // namespace
