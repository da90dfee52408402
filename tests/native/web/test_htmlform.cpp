/*
 * Checks the form-field helpers on small HTML strings. htmlform_fieldFind locates a named field's
 * tag inside a named form. htmlform_valueAdd, htmlform_valueSet and htmlform_valueClear rewrite a
 * field's value in place in a Stringa page. The fixture owns one page buffer, created before and
 * destroyed after each test, and the tests refill it with stringCpy before every edit. Results are
 * checked as return codes, as the exact page text afterwards and, for broken markup, as the stderr
 * message caught by captureErr.
 */
#include <string>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class HtmlformTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    page_ = stringCreate(64);
  }
  void TearDown() override {
    stringDestroy(page_);
    BalancedTest::TearDown();
  }
  // Copies the buffer's current text so it can be compared with std::string values and printed on
  // failure.
  std::string page() const { return stringText(page_); }
  Stringa page_ = nullptr;
};

TEST_F(HtmlformTest, FindsFieldsByFormAndFieldName) {
  // The page opens with a commented-out form q, which must be skipped. Form "other" comes before
  // the real q, and form q2 is never closed.
  const char *html =
      "<!-- <form name=q> --><form name=other><input name=x></form>"
      "<FORM NAME=q><Input Type=Text NAME=x value=1><textarea name=t></textarea></FORM>"
      "<form name=q2><select name=s></select>";
  // Form names are matched by case, so "Q" finds no form and gives 1, while field names ignore
  // case, so "X" finds NAME=x. Field s exists only in the later form q2, so asking form q for it
  // gives 2. A null form takes the first x anywhere in the page, the one inside form "other".
  struct Case {
    const char *form, *field;
    int result;
    const char *tagAt;  // the field's tag begins with this text
    const char *tagName, *type;
  } cases[] = {{"Q", "x", 1, "", "", ""},
               {"q", "X", 0, "<Input", "Input", "Text"},
               {"q", "t", 0, "<textarea", "textarea", ""},
               {"q", "s", 2, "", "", ""},
               {"q2", "s", 0, "<select", "select", ""},
               {nullptr, "x", 0, "<input", "input", ""}};
  for (const Case &c : cases) {
    // Both start at -1, so a call that leaves them untouched fails the index checks below.
    int start = -1, end = -1;
    Stringa tagName = stringCreate(8), type = stringCreate(8);
    EXPECT_EQ(htmlform_fieldFind(html, c.form, c.field, &start, &end, tagName, type), c.result)
        << c.form << "/" << c.field;
    if (c.result == 0) {
      // start is the offset of the tag's '<' and end lies one past its '>'. For "<Input" that is
      // just after "value=1>". tagName and type keep the page's spelling, as in "Input" and
      // "Text".
      EXPECT_EQ(start, static_cast<int>(std::string(html).find(c.tagAt))) << c.field;
      EXPECT_EQ(html[start], '<');
      EXPECT_EQ(html[end - 1], '>');
      EXPECT_STREQ(stringText(tagName), c.tagName);
      EXPECT_STREQ(stringText(type), c.type);
    }
    stringDestroy(tagName);
    stringDestroy(type);
  }
}

TEST_F(HtmlformTest, TextInputsAndTextareas) {
  struct Case {
    const char *field;
    // Each op returns "" on success and "fail" otherwise, so a nonzero return shows up in the
    // string comparison next to the case's before text.
    const char *(*op)(Stringa);
    const char *before, *after;
  } cases[] = {
      {"x", [](Stringa p) { return htmlform_valueAdd(p, "q", "x", "c") ? "fail" : ""; },
       "<input name=x value=\"ab\">", "<input name=x value=\"abc\">"},
      {"x", [](Stringa p) { return htmlform_valueSet(p, "q", "x", "c") ? "fail" : ""; },
       "<input name=x value=\"ab\">", "<input name=x value=\"c\">"},
      {"x", [](Stringa p) { return htmlform_valueClear(p, "q", "x") ? "fail" : ""; },
       "<input name=x value=\"ab\">", "<input name=x value=\"\">"},
      {"x", [](Stringa p) { return htmlform_valueAdd(p, "q", "x", "c") ? "fail" : ""; },
       "<input type=hidden name=x VALUE=ab>", "<input type=hidden name=x VALUE=\"abc\">"},
      {"x", [](Stringa p) { return htmlform_valueClear(p, "q", "x") ? "fail" : ""; },
       "<input type=password name=x value=ab>", "<input type=password name=x value=\"\">"},
      {"x", [](Stringa p) { return htmlform_valueSet(p, "q", "x", "a\"><script>") ? "fail" : ""; },
       "<input type=text name=x>", "<input type=text name=x value=\"a&quot;&gt;&lt;script&gt;\">"},
      {"x", [](Stringa p) { return htmlform_valueSet(p, "q", "x", "1") ? "fail" : ""; },
       "<input title=\"a>b\" name=x>", "<input title=\"a>b\" name=x value=\"1\">"},
      {"x", [](Stringa p) { return htmlform_valueSet(p, "q", "x", "v") ? "fail" : ""; },
       "<input type=submit name=x value=\"Go\">", "<input type=submit name=x value=\"Go\">"},
      // single-quoted values are values, and written values are safe in both quote kinds
      {"x", [](Stringa p) { return htmlform_valueAdd(p, "q", "x", "c") ? "fail" : ""; },
       "<input name='x' value='ab'>", "<input name='x' value='abc'>"},
      {"x", [](Stringa p) { return htmlform_valueSet(p, "q", "x", "it's") ? "fail" : ""; },
       "<input name=x value='a>b'>", "<input name=x value='it&#39;s'>"},
      {"x",
       [](Stringa p) {
         // The title holds the text value=here, which must not be taken for the field's value
         // attribute. The added text therefore goes into a new double-quoted value after the name.
         return htmlform_valueAdd(p, "q", "x", " onfocus=alert(1)//") ? "fail" : "";
       },
       "<input title='type a value=here' name=x>",
       "<input title='type a value=here' name=x value=\" onfocus=alert(1)//\">"},
      {"x", [](Stringa p) { return htmlform_valueAdd(p, "q", "x", "'\"") ? "fail" : ""; },
       "<input name=x value=a\"b>", "<input name=x value=\"a&quot;b&#39;&quot;\">"},
      {"t", [](Stringa p) { return htmlform_valueAdd(p, "q", "t", "b & c") ? "fail" : ""; },
       "<textarea name=t>a</TEXTAREA>", "<textarea name=t>ab &amp; c</TEXTAREA>"},
      {"t", [](Stringa p) { return htmlform_valueSet(p, "q", "t", "</textarea>") ? "fail" : ""; },
       "<textarea name=t>old</textarea>", "<textarea name=t>&lt;/textarea&gt;</textarea>"},
  };
  // Across the table, valueAdd appends, valueSet replaces and valueClear empties. A rewritten
  // value goes in double quotes unless the old one was single-quoted, with ", ', < and > as
  // entities and VALUE keeping its spelling. A submit input keeps its value, a '>' inside a quoted
  // attribute does not end the tag, and textarea content is escaped between its tags.
  for (const Case &c : cases) {
    // Each fragment is wrapped in form q, because all ops address field x or t of form q.
    std::string html = std::string("<form name=q>") + c.before + "</form>";
    stringCpy(page_, html.c_str());
    EXPECT_STREQ(c.op(page_), "") << c.before;
    EXPECT_EQ(page(), std::string("<form name=q>") + c.after + "</form>") << c.before;
  }
}

TEST_F(HtmlformTest, SelectsCheckBoxesAndRadioButtons) {
  const std::string single =
      "<form name=q><select name=s><option value=1 SELECTED>one<option value=2>two</select>";
  stringCpy(page_, single.c_str());
  // In a single select the mark moves: SELECTED is dropped from option 1 and a lowercase "
  // selected" is appended to option 2.
  EXPECT_EQ(htmlform_valueSet(page_, "q", "s", "2"), 0);
  EXPECT_EQ(page(),
            "<form name=q><select name=s><option value=1>one<option value=2 selected>two</select>");

  stringCpy(page_,
            "<form name=q><select name=m multiple><option value=1><option value=2>"
            "<option value=3 selected></select><select name=o><option value=1 selected>"
            "</select>");
  // In the multiple select, after setting 1 and then 2, both carry the mark and option 3 has lost
  // it. Select o, which has an option with the same value, is left alone.
  EXPECT_EQ(htmlform_valueSet(page_, "q", "m", "1"), 0);
  EXPECT_EQ(htmlform_valueSet(page_, "q", "m", "2"), 0);
  EXPECT_EQ(
      page(),
      "<form name=q><select name=m multiple><option value=1 selected><option value=2 selected>"
      "<option value=3></select><select name=o><option value=1 selected></select>");

  stringCpy(page_,
            "<form name=q><input type=checkbox name=c value=a>"
            "<input type=checkbox name=c value=b checked><input type=checkbox name=d value=a>");
  // Adding "ON" checks box a of field c while box b keeps its mark. Field d is untouched even
  // though it has the same value a.
  EXPECT_EQ(htmlform_valueAdd(page_, "q", "c", "ON"), 0);
  EXPECT_EQ(page(),
            "<form name=q><input type=checkbox name=c value=a checked>"
            "<input type=checkbox name=c value=b checked><input type=checkbox name=d value=a>");
  // Clearing removes checked from every box of field c.
  EXPECT_EQ(htmlform_valueClear(page_, "q", "c"), 0);
  EXPECT_EQ(page(),
            "<form name=q><input type=checkbox name=c value=a>"
            "<input type=checkbox name=c value=b><input type=checkbox name=d value=a>");

  stringCpy(page_,
            "<form name=q><input type=radio name=r value=1 CHECKED>"
            "<input type=radio name=r value=2></form><input type=radio name=r value=2>");
  // The mark moves from radio 1 to radio 2 inside form q. The radio after </form> has the same
  // name and value but lies outside the form, so it stays unchecked.
  EXPECT_EQ(htmlform_valueAdd(page_, "q", "r", "2"), 0);
  EXPECT_EQ(page(),
            "<form name=q><input type=radio name=r value=1>"
            "<input type=radio name=r value=2 checked></form><input type=radio name=r value=2>");
}

TEST_F(HtmlformTest, MissingFieldsAndBrokenMarkup) {
  const char *html = "<form name=q><input name=x></form>";
  stringCpy(page_, html);
  // The return codes match those of htmlform_fieldFind: 1 for an unknown form and 2 for an unknown
  // field. The page is left as it was.
  EXPECT_EQ(htmlform_valueSet(page_, "z", "x", "1"), 1);
  EXPECT_EQ(htmlform_valueSet(page_, "q", "y", "1"), 2);
  EXPECT_EQ(page(), html);

  // An unclosed value quote, or a textarea without </TEXTAREA>, makes valueAdd print a PROBLEM
  // message that quotes the tag or text with its HTML escaped. The page then stays byte for byte
  // the same.
  struct Case {
    const char *html, *message;
  } cases[] = {
      {"<form name=q><input name=x value=\"ab></form>",
       "PROBLEM: htmlform_valueAdd(): cannot find closing quotes for VALUE attribute's value in "
       "'<input name=x value=&quot;ab>'. abort.\n"},
      {"<form name=q><textarea name=x>ab</form>",
       "PROBLEM: htmlform_valueAdd(): cannot find tag </TEXTAREA> in '&lt;textarea "
       "name=x&gt;ab&lt;/form&gt;'. abort.\n"},
  };
  for (const Case &c : cases) {
    stringCpy(page_, c.html);
    EXPECT_EQ(captureErr([this] { htmlform_valueAdd(page_, "q", "x", "1"); }), c.message);
    EXPECT_EQ(page(), c.html);
  }
}

}  // namespace
