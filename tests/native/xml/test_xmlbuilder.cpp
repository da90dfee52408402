/*
 * Tests the xmlb builder, which keeps a single document in global state. xmlb_init starts the
 * document, xmlb_es and xmlb_ee open and close elements, xmlb_a and xmlb_t add attributes and text
 * to the innermost open element, and xmlb_get returns the finished text. The fixture resets
 * indentation and embedding and calls xmlb_init around each test, so an element left open by a
 * failing test does not leak into the next.
 */
#include <string>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>";

class XmlBuilderTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    xmlb_doIndentSet(0);
    xmlb_init();
  }
  void TearDown() override {
    xmlb_doIndentSet(0);
    xmlb_init();
    xmlb_embedded(0);
    xmlb_init();
    BalancedTest::TearDown();
  }
};

// a(x=1) holding b with text and an empty c.
void buildSample() {
  // The sample has a root with an attribute, a child with text and an empty child, enough to show
  // where indentation adds line breaks.
  xmlb_es("a");
  xmlb_a("x", "1");
  xmlb_es("b");
  xmlb_t("hi");
  xmlb_ee();
  xmlb_es("c");
  xmlb_ee();
  xmlb_ee();
}

TEST_F(XmlBuilderTest, IndentationPutsNestedElementsOnTheirOwnLines) {
  struct Case {
    int indent;
    std::string expected;
  } cases[] = {
      {1, kDecl + "\n<a x=\"1\">\n <b>hi</b>\n <c></c>\n</a>"},
      {0, kDecl + "<a x=\"1\"><b>hi</b><c></c></a>"},
  };
  // Empty elements come out as a start and end tag pair, never as <c/>, and an element holding
  // only text stays on one line.
  for (const Case &c : cases) {
    xmlb_doIndentSet(c.indent);
    xmlb_init();
    buildSample();
    EXPECT_EQ(xmlb_get(), c.expected) << "indent " << c.indent;
  }
}

TEST_F(XmlBuilderTest, EscapesTextAndEscapedAttributesOnly) {
  xmlb_es("e");
  // xmlb_a escapes quotes, ampersands and angle brackets, while xmlb_aRaw copies its value as
  // given, so "&amp;" stays a single entity.
  xmlb_a("q", "\"x\" & <y>");
  xmlb_aRaw("r", "&amp;");
  xmlb_aInt("n", -42);
  // 0.125 printed with "%.2f" comes out as 0.12, and xmlb_tInt's 7 follows the preceding text
  // directly.
  xmlb_aDouble("d", 0.125, "%.2f");
  xmlb_t("a<b & 'c'");
  xmlb_tInt(7);
  xmlb_ee();
  EXPECT_EQ(xmlb_get(), kDecl +
                            "<e q=\"&quot;x&quot; &amp; &lt;y&gt;\" r=\"&amp;\" n=\"-42\" "
                            "d=\"0.12\">a&lt;b &amp; &apos;c&apos;7</e>");
}

TEST_F(XmlBuilderTest, DoctypeAndEmbeddedFragments) {
  xmlb_doIndentSet(1);
  xmlb_init();
  // A doctype adds standalone="no" to the declaration.
  xmlb_doctypeSystem("BlastOutput", "out.dtd");
  xmlb_es("BlastOutput");
  xmlb_ee();
  EXPECT_EQ(xmlb_get(), std::string("<?xml version=\"1.0\" encoding=\"iso-8859-1\" "
                                    "standalone=\"no\" ?>\n<!DOCTYPE BlastOutput SYSTEM "
                                    "\"out.dtd\">\n<BlastOutput></BlastOutput>"));

  xmlb_init();
  // Embedded output has no declaration and starts at two spaces of indentation, with the child one
  // space deeper.
  xmlb_embedded(2);
  xmlb_es("p");
  xmlb_es("q");
  xmlb_ee();
  xmlb_ee();
  EXPECT_EQ(xmlb_get(), std::string("\n  <p>\n   <q></q>\n  </p>"));
}

TEST_F(XmlBuilderTest, MisuseIsReportedAndIgnored) {
  struct Case {
    const char *what;
    void (*calls)();
    const char *message;
  } cases[] = {
      {"attribute with empty stack", [] { xmlb_a("x", "1"); }, "PROBLEM: stck empty\n"},
      {"attribute after text",
       [] {
         xmlb_es("el");
         xmlb_t("t");
         xmlb_a("x", "1");
       },
       "PROBLEM: trying to add attribute to closed element, tag=el\n"},
      {"null text",
       [] {
         xmlb_es("el");
         xmlb_t(nullptr);
       },
       "PROBLEM: xmlb_t: no data\n"},
      {"end with empty stack", [] { xmlb_ee(); }, "PROBLEM: stck underflow\n"},
      {"get with open element",
       [] {
         xmlb_es("outer");
         xmlb_es("inner");
         EXPECT_EQ(xmlb_get(), nullptr);
       },
       "PROBLEM: Element still open, tag=inner\n"},
      {"double format that reads other arguments",
       [] {
         xmlb_es("el");
         xmlb_aDouble("d", 1.0, "%s");
       },
       "PROBLEM: xmlb_aDouble: format '%s' does not print one double\n"},
  };
  // Each case starts with xmlb_init, dropping whatever the previous case left open; each misuse
  // prints exactly one PROBLEM line.
  for (const Case &c : cases) {
    xmlb_init();
    EXPECT_EQ(captureErr(c.calls), c.message) << c.what;
  }
}

TEST_F(XmlBuilderTest, InitForgetsAnAbandonedDocument) {
  xmlb_es("left");
  xmlb_a("open", "1");
  // xmlb_init discards the half-written start tag and the open-element stack, so once the new
  // document closes, the stack is empty again.
  xmlb_init();  // start tag of "left" still open
  xmlb_es("new");
  xmlb_ee();
  EXPECT_EQ(xmlb_get(), kDecl + "<new></new>");
  EXPECT_EQ(captureErr([] { xmlb_a("x", "1"); }), "PROBLEM: stck empty\n");
}

}  // namespace
