/*
 * Tests the xmlp event parser by recording each callback as one line in the global events text and
 * comparing that text with the expected events. runOn parses one document from a LineStream and
 * collects the events, the warnings reported through warnReport and the return value of xmlp_run;
 * parse wraps a string in a buffer stream for it. The cases cover reference files, small
 * documents, many repeated attributes, malformed input with line and column warnings, a callback
 * that stops the run, several documents on one stream, and line ends left in lines supplied by the
 * caller.
 */
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "xml/xmlparser_internal.h"

using kelvo_test::captureErr;

namespace {

// Events in the shape that tests/oracles/xml_events.py writes.
std::string events;
// At -1 the run never stops. At n ≥ 0 the first n start-element callbacks return 1 and the next
// returns 0; with 1, <a> passes and the second element stops the run.
int stopAtElement = -1;  // start-element callbacks before one returns 0

// Backslash, newline, CR and tab become two-character escapes, so each event stays on one line.
std::string escape(const char *text) {
  std::string out;
  for (const char *p = text; *p; ++p) {
    switch (*p) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += *p;
    }
  }
  return out;
}

int onStartDocument() {
  events += "[\n";
  return 1;
}
int onEndDocument() {
  events += "]\n";
  return 1;
}
// Each attribute name appears once in the list, and the pointer iterator of its index walks its
// values, one A line per value. A repeated attribute therefore yields several lines with the same
// name.
int onStartElement(const char *tag, StringList *attributes) {
  events += std::string("(") + tag + "\n";
  for (int i = 0; i < sl_count(attributes); ++i) {
    const char *name = sl_getStrI(attributes, i);
    sl_pIterInitI(attributes, i);
    for (void *value; (value = sl_pIterNext(attributes)) != nullptr;)
      events += std::string("A") + name + " " + escape(static_cast<const char *>(value)) + "\n";
  }
  // The element's line and attributes are recorded before the callback decides to stop.
  return stopAtElement < 0 || stopAtElement-- > 0;
}
int onEndElement(const char *tag) {
  events += std::string(")") + tag + "\n";
  return 1;
}
int onText(const char *text) {
  events += "-" + escape(text) + "\n";
  return 1;
}

struct Outcome {
  std::string events;
  std::string warnings;  // warnReport(): "xmlparser\t<message>\n" each
  int complete;
};

class XmlParserTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    xmlp_init();
    xmlp_register_startDocument(onStartDocument);
    xmlp_register_endDocument(onEndDocument);
    xmlp_register_startElement(onStartElement);
    xmlp_register_endElement(onEndElement);
    xmlp_register_text(onText);
    stopAtElement = -1;
    warnReset();
  }
  void TearDown() override {
    warnReset();
    BalancedTest::TearDown();
  }

  // Warnings are cleared before the run so only this run's warnings are reported, and cleared
  // again afterwards.
  static Outcome runOn(LineStream ls) {
    events.clear();
    warnReset();
    Outcome run;
    run.complete = xmlp_run(ls);
    run.events = events;
    run.warnings = warnReport();
    warnReset();
    return run;
  }

  // The stream reads from a mutable, NUL-terminated copy that must outlive it; ls_destroy_func
  // runs before the vector goes out of scope.
  static Outcome parse(const std::string &document) {
    std::vector<char> buffer(document.begin(), document.end());
    buffer.push_back('\0');
    LineStream ls = ls_createFromBuffer(buffer.data());
    Outcome run = runOn(ls);
    ls_destroy_func(ls);
    return run;
  }
};

std::string readFile(const std::string &path) {
  // Binary mode keeps line ends as written. A missing file gives an empty string and therefore a
  // mismatch.
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Documents of tests/data/xml against the events expat reports for them.
TEST_F(XmlParserTest, MatchesExpatOnRealAndHandWrittenDocuments) {
  std::string folder = std::string(KELVO_TEST_DATA) + "/xml";
  std::vector<std::string> names;
  DIR *dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr);
  for (dirent *entry; (entry = readdir(dir)) != nullptr;) {
    std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) names.push_back(name);
  }
  closedir(dir);
  // Sorting fixes the order in which files are reported. Requiring at least nine documents makes
  // an empty or misplaced data folder fail instead of pass.
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 9u);
  for (const std::string &name : names) {
    std::string path = folder + "/" + name;
    LineStream ls = ls_createFromFile(path.c_str());
    ASSERT_NE(ls, nullptr) << path;
    Outcome run = runOn(ls);
    ls_destroy_func(ls);
    // Each name.xml is compared with the name.events file beside it.
    std::string expected = readFile(path.substr(0, path.size() - 4) + ".events");
    EXPECT_EQ(run.events, expected) << name;
    EXPECT_EQ(run.warnings, "") << name;
    EXPECT_EQ(run.complete, 1) << name;
  }
}

TEST_F(XmlParserTest, EventsOfSmallDocuments) {
  struct Case {
    const char *what;
    std::string document;
    std::string events;
  } cases[] = {
      {"empty root with attribute", "<r a=\"1\"/>\n", "[\n(r\nAa 1\n)r\n]\n"},
      {"references in text", "<a>a &lt; b &#65;&#x42;</a>\n", "[\n(a\n-a < b AB\n)a\n]\n"},
      {"whitespace-only text dropped, leading line break kept",
       "<a>\n <b>x</b>\n <c>\nline</c>\n</a>\n", "[\n(a\n(b\n-x\n)b\n(c\n-\\nline\n)c\n)a\n]\n"},
      {"attribute over two lines", "<a v=\"one\ntwo\"/>\n", "[\n(a\nAv one two\n)a\n]\n"},
      {"blank lines kept in text, CDATA and values",
       "<a v=\"x\n\ny\">p\n\nq<![CDATA[r\n\ns]]></a>\n",
       "[\n(a\nAv x  y\n-p\\n\\nq\n-r\\n\\ns\n)a\n]\n"},
      {"comment with > and CDATA with markup", "<a><!-- x > y --><![CDATA[<x>]]></a>\n",
       "[\n(a\n-<x>\n)a\n]\n"},
      {"repeated attribute keeps both values", "<a k=\"1\" j='0' k=\"2\"/>\n",
       "[\n(a\nAj 0\nAk 1\nAk 2\n)a\n]\n"},
      {"end tag with space", "<a><b>t</b ></a >\n", "[\n(a\n(b\n-t\n)b\n)a\n]\n"},
      {"processing instruction inside the root keeps the text after it", "<a>x<?pi y?>z</a>\n",
       "[\n(a\n-x\n-z\n)a\n]\n"},
      {"references above 255 as UTF-8, up to 255 as one byte", "<a>&#256;&#x20AC;&#233;</a>\n",
       "[\n(a\n-\xC4\x80\xE2\x82\xAC\xE9\n)a\n]\n"},
      {"CR and CR LF are line ends", "<a>x\ry\r\nz</a>\n", "[\n(a\n-x\\ny\\nz\n)a\n]\n"},
      {"text before and after the root is never delivered", "before<a>in</a>\n",
       "[\n(a\n-in\n)a\n]\n"},
      {"attribute names repeated, reordered, fewer, more and doubled",
       "<a><e x='1' y='2'/><e y='3' x='4'/><e x='5'/><e x='6' y='7' z='8'/><e x='9' z='10' "
       "x='11'/><e/></a>\n",
       "[\n(a\n(e\nAx 1\nAy 2\n)e\n(e\nAx 4\nAy 3\n)e\n(e\nAx 5\n)e\n(e\nAx 6\nAy "
       "7\nAz 8\n)e\n(e\nAx 9\nAx 11\nAz 10\n)e\n(e\n)e\n)a\n]\n"},
      {"nested empty elements", "<a><b/><c x='1'/></a>\n", "[\n(a\n(b\n)b\n(c\nAx 1\n)c\n)a\n]\n"},
  };
  // Attributes come out sorted by name, not in document order (j before k). A newline inside a
  // value becomes a space, so a blank line gives two. References up to 255 become one byte, and
  // higher ones become UTF-8.
  for (const Case &c : cases) {
    Outcome run = parse(c.document);
    EXPECT_EQ(run.events, c.events) << c.what;
    EXPECT_EQ(run.warnings, "") << c.what;
    EXPECT_EQ(run.complete, 1) << c.what;
  }
}

// Many attributes, names repeated out of order: the list holds each name
// once in strcmp order, with its values in document order. The second
// element has other names, the third the same as the second.
TEST_F(XmlParserTest, ManyAttributesWithRepeatedNames) {
  std::string document = "<r>";
  std::string expected = "[\n(r\n";
  for (int element = 0; element < 3; ++element) {
    std::map<std::string, std::vector<std::string>> byName;
    document += "<e";
    for (int i = 0; i < 3000; ++i) {
      // 7919 shares no factor with 1000, so i*7919 % 1000 visits each of a0..a999 once every 1000
      // steps. Each name therefore appears three times, with values i, i+1000 and i+2000 (i=1
      // gives a919). The later elements use 13 over 1500 names from a2000, each appearing twice,
      // and the third element repeats the second's sequence.
      int k = element == 0 ? (i * 7919) % 1000 : 2000 + (i * 13) % 1500;
      std::string name = "a" + std::to_string(k), value = std::to_string(i);
      document += " " + name + "='" + value + "'";
      byName[name].push_back(value);
    }
    document += "/>";
    expected += "(e\n";
    // std::map orders these ASCII names as strcmp does, so a10 comes before a2.
    for (const auto &entry : byName)
      for (const std::string &value : entry.second)
        expected += "A" + entry.first + " " + value + "\n";
    expected += ")e\n";
  }
  document += "</r>\n";
  expected += ")r\n]\n";
  Outcome run = parse(document);
  EXPECT_EQ(run.events, expected);
  EXPECT_EQ(run.complete, 1);
}

TEST_F(XmlParserTest, MalformedInputWarnsWithLineAndColumn) {
  struct Case {
    const char *what;
    std::string document;
    std::string events;
    std::string warnings;
  } cases[] = {
      {"unquoted attribute value", "<a x=1 y=\"2\">t</a>\n", "[\n(a\nAx 2\n-t\n)a\n]\n",
       "xmlparser\tError in attribute processing near line 1 col 6\n"
       "xmlparser\tError in attribute processing near line 1 col 8\n"
       "xmlparser\tError in attribute processing near line 1 col 9\n"},
      {"unknown entity", "<a>x&nbsp;y</a>\n", "[\n(a\n-xy\n)a\n]\n",
       "xmlparser\tUnknown entity: &nbsp; near line 1 col 10\n"},
      {"character reference zero and beyond Unicode", "<a>x&#0;&#x110000;&#xZ;y</a>\n",
       "[\n(a\n-xy\n)a\n]\n",
       "xmlparser\tInvalid character reference: &#0; near line 1 col 8\n"
       "xmlparser\tInvalid character reference: &#x110000; near line 1 col 18\n"
       "xmlparser\tUnknown entity: &#xZ; near line 1 col 23\n"},
      {"missing > after /", "<a><b/ c>t</a>\n", "[\n(a\n(b\n)b\n-c>t\n)a\n]\n",
       "xmlparser\tExpected > for tag: <b/> near line 1 col 7\n"},
      {"no root element", "just text\n", "[\n", "xmlparser\tmissing end tag near line 2 col 0\n"},
      {"unclosed root", "<a>\n<b>x</b>\n", "[\n(a\n(b\n-x\n)b\n",
       "xmlparser\tmissing end tag near line 3 col 0\n"},
      {"end tag without open element", "</x>\n<a/>\n", "[\n(a\n)a\n]\n",
       "xmlparser\tUnexpected end tag </x> near line 1 col 4\n"},
  };
  // Columns are 1-based and point at the last character read: in "<a>x&nbsp;y</a>" the ';' is
  // column 10. A missing end tag is reported on the line after the last one, at column 0.
  for (const Case &c : cases) {
    Outcome run = parse(c.document);
    EXPECT_EQ(run.events, c.events) << c.what;
    EXPECT_EQ(run.warnings, c.warnings) << c.what;
  }
}

TEST_F(XmlParserTest, LongNamesAndEntitiesHaveNoLimit) {
  // Names of 100000 characters and a 20000-character entity must pass through whole.
  std::string tag(100000, 't'), entity(20000, 'e');
  std::string start = "<" + tag + " " + tag + "='v'>";
  Outcome run = parse(start + "&" + entity + ";</" + tag + ">\n");
  // compared as booleans: the texts are too long to print
  EXPECT_TRUE(run.events == "[\n(" + tag + "\nA" + tag + " v\n)" + tag + "\n]\n");
  // The column of the ';' counts the start tag, the '&' and the entity name, by the same rule as
  // the malformed cases.
  size_t semicolonColumn = start.size() + 1 + entity.size() + 1;
  EXPECT_TRUE(run.warnings == "xmlparser\tUnknown entity: &" + entity + "; near line 1 col " +
                                  std::to_string(semicolonColumn) + "\n");
}

TEST_F(XmlParserTest, CallbackReturningZeroStopsTheRun) {
  // <a> passes and <b> returns 0. Its event is recorded, but no text or end events follow, and the
  // run returns 0.
  stopAtElement = 1;  // the second start element stops
  Outcome run = parse("<a><b>x</b><c/></a>\n");
  EXPECT_EQ(run.events, "[\n(a\n(b\n");
  EXPECT_EQ(run.warnings, "");
  EXPECT_EQ(run.complete, 0);
}

TEST_F(XmlParserTest, UnregisteredEventsAreSkippedAndDocumentsFollowEachOther) {
  // Re-initialising drops the callbacks that SetUp registered, so with only onText left, only text
  // events appear.
  xmlp_init();
  xmlp_register_text(onText);
  char buffer[] = "<a>one</a>\n<b>two</b>\n";
  LineStream ls = ls_createFromBuffer(buffer);
  // Each xmlp_run takes one document from the shared stream; the third run finds no more input and
  // returns 0.
  Outcome first = runOn(ls);
  Outcome second = runOn(ls);
  Outcome third = runOn(ls);
  ls_destroy_func(ls);
  EXPECT_EQ(first.events, "-one\n");
  EXPECT_EQ(second.events, "-two\n");
  EXPECT_EQ(first.complete + second.complete, 2);
  EXPECT_EQ(third.complete, 0);
  EXPECT_EQ(captureErr([] { EXPECT_EQ(xmlp_run(nullptr), 0); }),
            "PROBLEM: xmlp_run: no LineStream\n");
}

// Sources other than line streams may leave line ends in the lines.
TEST_F(XmlParserTest, LineEndsLeftInTheLinesCountOnce) {
  std::vector<std::string> lines = {"<a>x\r\n", "y\r", "z\n", "", "w</a>"};
  struct Source {
    std::vector<std::string> *lines;
    size_t next;
  } source = {&lines, 0};
  // Returns each line as a mutable pointer into its string, the empty line included, and NULL
  // after the last line.
  auto nextLine = [](void *data) -> char * {
    Source *s = static_cast<Source *>(data);
    return s->next < s->lines->size() ? &(*s->lines)[s->next++][0] : nullptr;
  };
  events.clear();
  EXPECT_EQ(kelvo::xmlpRunLines(nextLine, &source), 1);
  // A line that already ends in \r\n, \r or \n gets no further line end, and the empty line counts
  // as one, which gives x\ny\nz\n\nw.
  EXPECT_EQ(events, "[\n(a\n-x\\ny\\nz\\n\\nw\n)a\n]\n");
}

// What the builder writes, the parser reads back unchanged.
TEST_F(XmlParserTest, ReadsBackWhatTheBuilderWrote) {
  // The text holds every character the builder escapes, including > and both kinds of quote.
  const char *text = "a<b & 'c' \"d\" >e";
  for (int indent : {0, 1}) {
    xmlb_doIndentSet(indent);
    xmlb_init();
    xmlb_es("root");
    xmlb_a("title", text);
    xmlb_aInt("n", -3);
    xmlb_es("item");
    xmlb_a("empty", "");
    xmlb_t(text);
    xmlb_ee();
    xmlb_es("item");
    xmlb_es("sub");
    xmlb_tInt(42);
    xmlb_ee();
    xmlb_ee();
    xmlb_es("leaf");
    xmlb_ee();
    xmlb_ee();
    // The builder's indentation is whitespace-only text, which the parser drops, so both indent
    // settings give the same events. Attributes come back sorted, n before title, and the empty
    // value appears as "Aempty ".
    Outcome run = parse(std::string(xmlb_get()) + "\n");
    std::string t = escape(text);
    EXPECT_EQ(run.events, "[\n(root\nAn -3\nAtitle " + t + "\n(item\nAempty \n-" + t +
                              "\n)item\n(item\n(sub\n-42\n)sub\n)item\n(leaf\n)leaf\n)root\n]\n")
        << "indent " << indent;
    EXPECT_EQ(run.warnings, "");
  }
  // Leaves the builder with indentation off and a fresh document for the tests that follow.
  xmlb_doIndentSet(0);
  xmlb_init();
}

}  // namespace
