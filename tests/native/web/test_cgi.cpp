/*
 * Drives the CGI module through simulated requests: header lines, form pairs from query strings,
 * request bodies and pipes, URL and HTML encoding, cookies and URL building. The CgiTest fixture
 * saves and unsets the CGI variables, resets module state and makes a scratch Stringa before each
 * test. Afterwards it undoes each step, restoring standard input if a test replaced it, before
 * BalancedTest checks the counts. Messages are compared through captureErr, so each expected text
 * holds the exact PROBLEM prefix and newline.
 */
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/capture.h"
#include "web/cgi_internal.h"

using kelvo_test::captureErr;
using kelvo_test::ConsoleCapture;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Every test plays one request: the CGI variables and standard input are set
// per test and restored afterwards, and the module starts afresh.
class CgiTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    // Each variable is saved, including whether it was absent, and then unset so every test starts
    // from an empty request.
    for (const char *name : {"SERVER_SOFTWARE", "HTTP_HOST", "HTTP_USER_AGENT", "HTTP_ACCEPT",
                             "QUERY_STRING", "CONTENT_LENGTH", "HTTP_COOKIE", "HTTPS"}) {
      const char *value = std::getenv(name);
      if (value)
        savedEnv_[name] = value;
      else
        savedEnv_[name] = std::nullopt;
      unsetenv(name);
    }
    kelvo::cgiResetState();
    value_ = stringCreate(16);
  }
  void TearDown() override {
    // The scratch string is destroyed before BalancedTest::TearDown compares the allocation
    // counts.
    stringDestroy(value_);
    kelvo::cgiResetState();
    for (const auto &[name, value] : savedEnv_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // Standard input is put back only if stdinPipe replaced it, and the saved copy is then closed.
    if (savedStdin_ >= 0) {
      dup2(savedStdin_, 0);
      close(savedStdin_);
    }
    BalancedTest::TearDown();
  }

  void setEnv(const char *name, const char *value) { setenv(name, value, 1); }
  void asCgi() { setEnv("HTTP_HOST", "localhost"); }

  // Standard input becomes a pipe; what is not written now may follow later.
  int stdinPipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // Only the first call saves the real standard input, so a test that makes several pipes still
    // gets the original back.
    if (savedStdin_ < 0) savedStdin_ = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    return fds[1];
  }
  void setBody(const std::string &body, const char *contentLength) {
    int writer = stdinPipe();
    EXPECT_EQ(write(writer, body.data(), body.size()), static_cast<ssize_t>(body.size()));
    // Closing the writer gives the reader end-of-file once body is used up, which the short-body
    // case relies on.
    close(writer);
    setEnv("CONTENT_LENGTH", contentLength);
  }

  void setForm(const std::string &data) { kelvo::cgiFormSet(data.data(), data.size()); }

  Pairs allPairs() {
    Pairs pairs;
    // cgiGetInit restarts at the first field, and the loop collects each name with value_'s text
    // until cgiGetNext returns null.
    cgiGetInit();
    while (const char *name = cgiGetNext(value_)) pairs.emplace_back(name, stringText(value_));
    return pairs;
  }

  // Header text is read from the error console in these tests.
  std::string header(const std::function<void()> &fn) { return captureErr(fn); }

  Stringa value_ = nullptr;

 private:
  std::map<std::string, std::optional<std::string>> savedEnv_;
  int savedStdin_ = -1;
};

// Seconds between now and the GMT date text, read with the given format.
long secondsAhead(const std::string &date, const char *format) {
  // The tm starts zeroed so any field strptime does not set stays 0.
  struct tm parsed {};
  const char *end = strptime(date.c_str(), format, &parsed);
  EXPECT_TRUE(end && *end == '\0') << date;
  // timegm reads the fields as UTC to match the GMT in the text; a date one minute ahead gives
  // about 60.
  return static_cast<long>(timegm(&parsed) - std::time(nullptr));
}

std::string lineValue(const std::string &text, const std::string &start) {
  size_t at = text.find(start);
  if (at == std::string::npos) return "";
  at += start.size();
  // The value runs to the next ';' or '\r', or to the end when neither follows; in "a=1;
  // expires=X; p" with start "expires=" it gives "X".
  return text.substr(at, text.find_first_of(";\r", at) - at);
}

// ---- header ----

TEST_F(CgiTest, NoHeaderOutsideCgi) {
  // With none of the three request variables set the module is not in CGI mode, so cgiHeader
  // writes nothing and is not marked as printed.
  EXPECT_EQ(cgiIsCGI(), 0);
  EXPECT_EQ(header([] { cgiHeader(nullptr); }), "");
  EXPECT_EQ(cgiHeaderIsPrinted(), 0);
  // Any one of the three, even with an empty value, turns CGI mode on.
  for (const char *name : {"HTTP_HOST", "HTTP_USER_AGENT", "HTTP_ACCEPT"}) {
    setEnv(name, "");
    EXPECT_EQ(cgiIsCGI(), 1) << name;
    unsetenv(name);
  }
}

TEST_F(CgiTest, HeaderLines) {
  struct Case {
    const char *what;
    std::function<void()> setup;
    std::function<void()> write;
    const char *expected;
  } cases[] = {
      {"default", [] {}, [] { cgiHeader(nullptr); }, "Content-Type: text/html\r\n\r\n"},
      {"charset", [] { cgiEncodingSet("utf-8"); }, [] { cgiHeader("text/plain"); },
       "Content-Type: text/plain; charset=utf-8\r\n\r\n"},
      {"charset removed",
       [] {
         cgiEncodingSet("utf-8");
         cgiEncodingSet("");
       },
       [] { cgiHeader(nullptr); }, "Content-Type: text/html\r\n\r\n"},
      // The charset stays on the Content-Type line, the cookie line follows.
      {"cookie", [] { cgiEncodingSet("utf-8"); }, [] { cgiHeaderCookie(nullptr, "a=1"); },
       "Content-Type: text/html; charset=utf-8\r\nSet-Cookie: a=1\r\n\r\n"},
      {"disposition", [] { cgiContentDispositionSet("x.txt"); }, [] { cgiHeader("text/plain"); },
       "Content-Type: text/plain\r\nContent-disposition: attachment; filename=x.txt\r\n\r\n"},
      {"redirect", [] { cgiRedirSet("http://h/x?a=1"); }, [] { cgiHeader(nullptr); },
       "Content-Type: text/html\r\nLocation: http://h/x?a=1\r\n\r\n"},
      {"own header", [] {}, [] { cgiHeader(""); }, ""},
  };
  // CGI mode is set once, and each case resets module state so settings from one case do not reach
  // the next; the own-header case writes nothing yet still counts as printed.
  asCgi();
  for (const Case &c : cases) {
    kelvo::cgiResetState();
    c.setup();
    EXPECT_EQ(header(c.write), c.expected) << c.what;
    EXPECT_EQ(cgiHeaderIsPrinted(), 1) << c.what;
    // A second cgiHeader call writes nothing, whatever the first call wrote.
    EXPECT_EQ(header([] { cgiHeader(nullptr); }), "") << c.what << ": header written twice";
  }
}

TEST_F(CgiTest, ExpiresLine) {
  asCgi();
  std::string text = header([] {
    cgiEncodingSet("utf-8");
    cgiExpiresSet(60);
    cgiHeader(nullptr);
  });
  // rfind with position 0 tests that the text starts with this prefix.
  ASSERT_EQ(text.rfind("Content-Type: text/html; charset=utf-8\r\nExpires: ", 0), 0u) << text;
  long ahead = secondsAhead(lineValue(text, "Expires: "), "%a, %d %b %Y %H:%M:%S GMT");
  // The 2 s tolerance covers the clock moving between writing and checking.
  EXPECT_NEAR(ahead, 60, 2);

  kelvo::cgiResetState();
  text = header([] {
    cgiExpiresSet(0);
    cgiHeader(nullptr);
  });
  // cgiExpiresSet(0) gives a date 36000 seconds in the past.
  EXPECT_NEAR(secondsAhead(lineValue(text, "Expires: "), "%a, %d %b %Y %H:%M:%S GMT"), -36000, 2);

  // The -2 call is refused on its value alone; the 10 call is a valid value refused only because
  // the header from the step before is already out.
  EXPECT_EQ(captureErr([] { cgiExpiresSet(-2); }), "PROBLEM: cgiExpiresSet: -2\n");
  EXPECT_EQ(captureErr([] { cgiExpiresSet(10); }),
            "PROBLEM: cgiExpiresSet: called after cgiHeader()\n");
}

TEST_F(CgiTest, LineBreaksInHeaderValuesAreRefused) {
  const char *evil = "x\r\nSet-Cookie: evil=1";
  struct Case {
    void (*set)(const char *);
    const char *message;
  } cases[] = {
      {cgiRedirSet, "cgiRedirSet: line break in URL refused"},
      {cgiContentDispositionSet, "cgiContentDispositionSet: line break in file name refused"},
      {cgiEncodingSet, "cgiEncodingSet: line break in charset refused"},
      {cgiDomainSet, "cgiDomainSet: line break in domain refused"},
      {[](const char *cookie) { cgiHeaderCookie(nullptr, cookie); },
       "cgiHeaderCookie: line break in cookie refused"},
  };
  asCgi();
  for (const Case &c : cases) {
    kelvo::cgiResetState();
    // Each setter must print one PROBLEM line and keep nothing, so the header that follows has no
    // injected line.
    EXPECT_EQ(captureErr([&] { c.set(evil); }), std::string("PROBLEM: ") + c.message + "\n");
    std::string text = header([] { cgiHeader(nullptr); });
    EXPECT_EQ(text, "Content-Type: text/html\r\n\r\n") << c.message;
    // No domain may have been stored, so the cookie built afterwards has no domain= part.
    EXPECT_EQ(lineValue(cgiConstructCookie("c", "v", 0), "domain="), "") << c.message;
  }
}

TEST_F(CgiTest, MessagesFollowAHeaderInCgiOnly) {
  cgiInit();
  cgiInit();  // a second call must not register the hook twice
  // Outside CGI mode a warning prints only its message.
  EXPECT_EQ(captureErr([] { warn("w"); }), "WARNING: w\n");
  asCgi();
  // In CGI mode a header comes before the first message; die returns here, as the romsg text after
  // it shows, and no second header is written.
  EXPECT_EQ(captureErr([] {
              die("boom %d", 1);
              romsg("again");
            }),
            "Content-Type: text/html\r\n\r\nPROBLEM: boom 1\nagain\n");
}

TEST_F(CgiTest, InitJoinsStandardErrorToOutputUnderAnyServer) {
  setEnv("SERVER_SOFTWARE", "lighttpd/1.4.69");
  // The capture starts before cgiInit, so the joining acts on the capture's files and ends when
  // the capture puts descriptors 1 and 2 back.
  ConsoleCapture capture;
  cgiInit();
  // The reset leaves the join in place: the header written afterwards arrives on standard output
  // and nothing reaches standard error.
  kelvo::cgiResetState();
  asCgi();
  cgiHeader(nullptr);
  std::fputs("page", stdout);
  EXPECT_EQ(capture.out(), "Content-Type: text/html\r\n\r\npage");
  EXPECT_EQ(capture.err(), "");
}

// ---- form data ----

TEST_F(CgiTest, FormPairs) {
  struct Case {
    const char *data;
    Pairs expected;
  } cases[] = {
      {"a=1&b=x+y%21&c=", {{"a", "1"}, {"b", "x y!"}, {"c", ""}}},
      {"flag&a=1", {}},
      {"a=1&flag", {{"a", "1"}}},
      {"a=1&", {{"a", "1"}}},
      {"a=1&&b=2", {{"a", "1"}}},
      {"a=b=c&d==", {{"a", "b=c"}, {"d", "="}}},
      {"x%2541=1", {{"x%41", "1"}}},  // names are decoded once
      {"a+b=c+d+", {{"a b", "c d "}}},
      {"a=1\r\n&b=2", {{"a", "1\n"}, {"b", "2"}}},
      {"a=%4g", {{"a", "G"}}},
      {"a=", {{"a", ""}}},
      {"=v", {{"", "v"}}},
  };
  // As the rows show, iteration stops at the first field with no '=' or an empty field, so
  // "flag&a=1" yields nothing; only the first '=' splits, '+' becomes a space, a '\r' is dropped,
  // and names are decoded just once.
  for (const Case &c : cases) {
    setForm(c.data);
    EXPECT_EQ(allPairs(), c.expected) << c.data;
  }
  // The value "%4" has a single character after '%', so decoding fails, iteration ends after a and
  // one PROBLEM line is printed.
  setForm("a=1&b=%4&c=3");
  std::string printed = captureErr([&] { EXPECT_EQ(allPairs(), (Pairs{{"a", "1"}})); });
  EXPECT_EQ(printed, "PROBLEM: cgiDecodeWord: % in post not followed by two characters.\n");
}

TEST_F(CgiTest, QueryStringBecomesTheForm) {
  // A missing or empty QUERY_STRING gives null and sets no form.
  EXPECT_EQ(cgiGet2Post(), nullptr);
  setEnv("QUERY_STRING", "");
  EXPECT_EQ(cgiGet2Post(), nullptr);
  setEnv("QUERY_STRING", "q=a%26b");
  EXPECT_STREQ(cgiGet2Post(), "q=a%26b");
  EXPECT_EQ(allPairs(), (Pairs{{"q", "a&b"}}));
  // Once a form is taken, a later call that finds no query string returns null but keeps that
  // form.
  unsetenv("QUERY_STRING");
  EXPECT_EQ(cgiGet2Post(), nullptr);
  EXPECT_EQ(allPairs(), (Pairs{{"q", "a&b"}}));  // unchanged
}

TEST_F(CgiTest, BodyIsReadUpToContentLength) {
  // CONTENT_LENGTH 7 covers "a=1&b=2", so "&c=3" stays unread.
  setBody("a=1&b=2&c=3", "7");
  EXPECT_EQ(allPairs(), (Pairs{{"a", "1"}, {"b", "2"}}));
  // Resetting the form releases exactly one counted allocation, the body buffer.
  int held = hlr_allocCnt;
  cgiGet2PostReset();
  EXPECT_EQ(hlr_allocCnt, held - 1) << "the body buffer is released";
}

TEST_F(CgiTest, BodyArrivingInPiecesIsReadWhole) {
  int writer = stdinPipe();
  setEnv("CONTENT_LENGTH", "12");
  ASSERT_EQ(write(writer, "name=A", 6), 6);
  // The second half arrives 50 ms later, so the reader must keep reading until all 12 bytes are in
  // instead of stopping at the first 6.
  std::thread late([writer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(write(writer, "da&x=1", 6), 6);
    close(writer);
  });
  Pairs pairs = allPairs();
  late.join();
  EXPECT_EQ(pairs, (Pairs{{"name", "Ada"}, {"x", "1"}}));
}

TEST_F(CgiTest, BadBodiesAreRefused) {
  struct Case {
    const char *contentLength;
    const char *message;
  } cases[] = {
      {"-1", "CONTENT_LENGTH is not a byte count: '-1'"},
      {"12x", "CONTENT_LENGTH is not a byte count: '12x'"},
      {"", "CONTENT_LENGTH is not a byte count: ''"},
      {"2147483648", "CONTENT_LENGTH is not a byte count: '2147483648'"},
      {"<b>", "CONTENT_LENGTH is not a byte count: '&lt;b&gt;'"},
      {"20", "fread error - please report the bug"},  // the body is shorter
  };
  // Each case resets state so that a failure reported by the case before cannot silence this one.
  for (const Case &c : cases) {
    kelvo::cgiResetState();
    setBody("a=1", c.contentLength);
    std::string printed = captureErr([&] { EXPECT_EQ(allPairs(), Pairs{}); });
    // The short-body message follows the function name after a space and the others after ": ";
    // the message's first letter picks which form to expect.
    EXPECT_EQ(printed, std::string("PROBLEM: cgiGetNextPair") + (c.message[0] == 'f' ? " " : ": ") +
                           c.message + "\n");
    // A second pass over the same request prints nothing, because the failure is reported once.
    EXPECT_EQ(captureErr([&] { EXPECT_EQ(allPairs(), Pairs{}); }), "") << "reported once";
  }
  kelvo::cgiResetState();
  // With a limit of 2, a 3-byte body is refused before any of it is read.
  cgiBodyLimitSet(2);
  setBody("a=1", "3");
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(allPairs(), Pairs{}); }),
            "PROBLEM: cgiGetNextPair: request body of 3 bytes is larger than the limit of 2 bytes "
            "(cgiBodyLimitSet); nothing was read\n");
}

TEST_F(CgiTest, IterationAndLookupShareTheCursor) {
  // Before cgiGetInit, or after the last field, cgiGetNext reports the misuse and returns null.
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(cgiGetNext(value_), nullptr); }),
            "PROBLEM: cgiGetNext() without cgiGetInit()\n");
  setForm("a=1&b=2&c=3");
  cgiGetInit();
  EXPECT_STREQ(cgiGetNext(value_), "a");
  // cgiGetByName moves the same cursor, so after it finds b the next cgiGetNext gives c.
  EXPECT_STREQ(cgiGetByName("b"), "2");
  EXPECT_STREQ(cgiGetNext(value_), "c");
  EXPECT_STREQ(stringText(value_), "3");
  // Names are matched case by case, so "B" is not found.
  EXPECT_EQ(cgiGetByName("B"), nullptr);
  EXPECT_EQ(cgiGetNext(value_), nullptr);
  EXPECT_EQ(captureErr([&] { cgiGetNext(value_); }),
            "PROBLEM: cgiGetNext() without cgiGetInit()\n");
  // cgiGetByNameM still finds a after iteration has ended, and unlike cgiGetByName it reports a
  // name that is missing.
  EXPECT_STREQ(cgiGetByNameM("a"), "1");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(cgiGetByNameM("z"), nullptr); }),
            "PROBLEM: cgiGetByNameM: name z not found\n");
}

TEST_F(CgiTest, NextNamedChecksTheField) {
  struct Case {
    const char *name;
    const char *message;
  } cases[] = {
      {"a", nullptr},
      {"b", "cgiGetNextNamed(): expected form field 'b' but found 'a'"},
      {"", "cgiGetNextNamed: no or empty name supplied"},
      {nullptr, "cgiGetNextNamed: no or empty name supplied"},
  };
  setForm("a=1");
  // cgiGetInit runs per case so each check meets field a first; a match returns 1 and any other
  // name returns 0 with a PROBLEM line.
  for (const Case &c : cases) {
    cgiGetInit();
    std::string printed =
        captureErr([&] { EXPECT_EQ(cgiGetNextNamed(c.name, value_), c.message ? 0 : 1); });
    EXPECT_EQ(printed, c.message ? std::string("PROBLEM: ") + c.message + "\n" : "");
  }
  cgiGetInit();
  cgiGetNextNamed("a", value_);
  EXPECT_STREQ(stringText(value_), "1");
  EXPECT_EQ(captureErr([&] { cgiGetNextNamed("b", value_); }),
            "PROBLEM: cgiGetNextNamed(): no more form fields (expected form field 'b')\n");
  // The name found is HTML-escaped inside the message.
  setForm("%3Cscript%3E=1");
  cgiGetInit();
  EXPECT_EQ(captureErr([&] { cgiGetNextNamed("a", value_); }),
            "PROBLEM: cgiGetNextNamed(): expected form field 'a' but found '&lt;script&gt;'\n");
}

// ---- encodings ----

TEST_F(CgiTest, UrlEncoding) {
  struct Case {
    const char *in;
    const char *expected;
  } cases[] = {
      {"a b&c", "a%20b%26c"}, {"/", "%2F"},           {"-._:~", "-._:%7E"},
      {"Az09", "Az09"},       {"\xC3\xA9", "%C3%A9"}, {"", ""},
  };
  // Both forms must give the same text; per the rows, letters, digits, '-', '.', '_' and ':' pass
  // unchanged and every other byte, including '/' and '~', is percent-encoded.
  for (const Case &c : cases) {
    cgiEncodeWord(c.in, value_);
    EXPECT_STREQ(stringText(value_), c.expected);
    EXPECT_STREQ(cgiEncodeW(c.in), c.expected);
  }
  EXPECT_EQ(captureErr([] { cgiEncodeWord("a", nullptr); }), "PROBLEM: cgiEncodeWord\n");
}

TEST_F(CgiTest, UrlDecoding) {
  struct Case {
    const char *in;
    const char *expected;
    bool fails;
  } cases[] = {
      {"a+b%21", "a b!", false}, {"%4g%7e", "G~", false},
      {"%41%00b", "A", false},  // the text ends at a decoded zero byte
      {"abc%4", "abc%4", true},  {"%", "%", true},
  };
  // Decoding happens in place; the length check shows stringLen follows the decoded text,
  // including the cut at a decoded zero byte, and a failed decode keeps the input and prints a
  // message.
  for (const Case &c : cases) {
    stringCpy(value_, c.in);
    std::string printed = captureErr([&] { cgiDecodeWord(value_); });
    EXPECT_STREQ(stringText(value_), c.expected) << c.in;
    EXPECT_EQ(stringLen(value_), static_cast<int>(std::strlen(c.expected))) << c.in;
    EXPECT_EQ(printed.empty(), !c.fails) << c.in;
  }
}

TEST_F(CgiTest, HtmlEscaping) {
  struct Case {
    const char *in;
    bool keepTags;
    const char *expected;
  } cases[] = {
      {"<b>x</b> & <i>", true, "<b>x</b> &amp; &lt;i&gt;"},
      {"<b>x</b> & \"q\"", false, "&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot;"},
      {"<EM>e</EM><br>", true, "<EM>e</EM>&lt;br&gt;"},
      {"<html><script>", true, "<html><script>"},
      {"<html><script>", false, "&lt;html&gt;&lt;script&gt;"},
      {"<a href=\"x.cgi?a=1&b=2\">l</a>", true, "<a href=\"x.cgi?a=1&b=2\">l</a>"},
      {"<A HREF='https://e.org/p'>", true, "<A HREF='https://e.org/p'>"},
      {"<a href=mailto:x@y.org>", true, "<a href=mailto:x@y.org>"},
      {"<a  href = \"#top\" >", true, "<a  href = \"#top\" >"},
      {"<a href=\"//h/p\">", true, "<a href=\"//h/p\">"},
      // Anchors that could run script or carry more than an href are escaped.
      {"<a href=\"javascript:alert(1)\">x</a>", true,
       "&lt;a href=&quot;javascript:alert(1)&quot;&gt;x</a>"},
      {"<a href=\"x\" onclick=\"f()\">", true,
       "&lt;a href=&quot;x&quot; onclick=&quot;f()&quot;&gt;"},
      {"<a href=\"java&#115;cript:x\">", true, "&lt;a href=&quot;java&amp;#115;cript:x&quot;&gt;"},
      {"<a href=\" javascript:x\">", true, "&lt;a href=&quot; javascript:x&quot;&gt;"},
      {"<a href=\"data:text/html,x\">", true, "&lt;a href=&quot;data:text/html,x&quot;&gt;"},
      {"<a hrefx=\"y\">", true, "&lt;a hrefx=&quot;y&quot;&gt;"},
      {"<a href=\"x\"", true, "&lt;a href=&quot;x&quot;"},
  };
  // With keepTags some tags pass unchanged, as the rows list; an anchor passes only with a lone
  // href, while rows with javascript:, data:, a leading space, an entity in the scheme, a second
  // attribute or no closing '>' are escaped whole.
  for (const Case &c : cases) {
    html_encode(c.in, value_, c.keepTags);
    EXPECT_STREQ(stringText(value_), c.expected) << c.in;
  }
  EXPECT_STREQ(html_encodeS("<b>"), "&lt;b&gt;");
  EXPECT_EQ(captureErr([&] { html_encode(nullptr, value_, 0); }),
            "PROBLEM: html_encode: null input\n");
}

// ---- cookies ----

TEST_F(CgiTest, ConstructedCookies) {
  // The value is percent-encoded, and path=/, HttpOnly and SameSite=Lax are added by default.
  EXPECT_STREQ(cgiConstructCookie("id", "a b;c", 0),
               "id=a%20b%3Bc; path=/; HttpOnly; SameSite=Lax;");
  cgiDomainSet("example.org");
  // HTTPS set to "on" adds Secure; "off" leaves it out.
  setEnv("HTTPS", "on");
  EXPECT_STREQ(cgiConstructCookie("id", "1", 0),
               "id=1; path=/; domain=example.org; HttpOnly; SameSite=Lax; Secure;");
  cgiDomainSet(nullptr);
  setEnv("HTTPS", "off");
  std::string cookie = cgiConstructCookie("id", "1", 5400);
  // find(';', 5) skips the ';' at index 4 after "id=1", so the check says only the expires part
  // comes before path and no domain or Secure is added.
  EXPECT_EQ(cookie.find("; path=/; HttpOnly; SameSite=Lax;"), cookie.find(';', 5)) << cookie;
  EXPECT_NEAR(secondsAhead(lineValue(cookie, "expires="), "%a, %d-%b-%y %H:%M:%S GMT"), 5400, 2);

  // Empty names and names holding ';', '=' or a line break are refused with a message and a null
  // result.
  for (const char *name : {"", "a;b", "a=b", "a\r\nb"}) {
    EXPECT_NE(captureErr([&] { EXPECT_EQ(cgiConstructCookie(name, "v", 0), nullptr); }), "")
        << name;
  }
}

TEST_F(CgiTest, ReadCookies) {
  struct Case {
    const char *header;
    const char *name;
    const char *expected;
  } cases[] = {
      {"userid=7; id=3", "id", "3"},
      {"userid=7", "id", nullptr},  // whole names only
      {"a=1; a=2", "a", "2"},       // the last one counts
      {"q=\"x y;z\"; r=1", "q", "x y;z"},
      {"q=\"x y;z\"; r=1", "r", "1"},
      {"v=a+b%21", "v", "a b!"},
      {"flag; id=5", "id", "5"},
      {"id=", "id", ""},
  };
  // Without HTTP_COOKIE every lookup gives null.
  EXPECT_EQ(cgiReadCookie("id"), nullptr);
  for (const Case &c : cases) {
    setEnv("HTTP_COOKIE", c.header);
    char *value = cgiReadCookie(c.name);
    if (c.expected)
      EXPECT_STREQ(value, c.expected) << c.header;
    else
      EXPECT_EQ(value, nullptr) << c.header;
  }
  // An opening quote with no closing one is refused, and the message shows the escaped text
  // between "]]" and "[[".
  setEnv("HTTP_COOKIE", "q=\"<b>");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(cgiReadCookie("q"), nullptr); }),
            "PROBLEM: Cannot parse cookie ]]q=&quot;&lt;b&gt;[[. Trailing \" missing.\n");
}

// ---- URL building ----

TEST_F(CgiTest, UrlBuilding) {
  // Port 81 appears in the URL, and name-value pairs are encoded and joined with '&'.
  cgiURLCreate("h", 81, "cgi/x");
  cgiURLAddNV("a b", "1");
  cgiURLAddNVInt("n", 2);
  EXPECT_STREQ(cgiURLGet(), "http://h:81/cgi/x?a%20b=1&n=2");

  // Port 0 leaves the port out, the leading '/' of the path is not doubled, and bare words are
  // joined with '+'.
  cgiURLCreate("h", 0, "/p");
  cgiURLAdd("x y");
  cgiURLAddInt(3);
  EXPECT_STREQ(cgiURLGet(), "http://h/p?x%20y+3");

  cgiURLCreate2("http://s/cgi", nullptr);
  // A null value adds the name alone, like a bare word.
  cgiURLAddNV("k", nullptr);
  cgiURLAdd("w");
  EXPECT_STREQ(cgiURLGet(), "http://s/cgi?k+w");

  // When a path is given, cgiURLCreate2 puts a '/' between base and path.
  cgiURLCreate2("http://s", "a");
  EXPECT_STREQ(cgiURLGet(), "http://s/a");
  EXPECT_EQ(captureErr([] { cgiURLCreate(nullptr, 0, "p"); }),
            "PROBLEM: cgiURLCreate: NULL host\n");

  // After a reset no URL is open, so each add call reports that cgiURLCreate was not called.
  kelvo::cgiResetState();
  EXPECT_EQ(captureErr([] {
              cgiURLAdd("w");
              cgiURLAddNV("n", "v");
            }),
            "PROBLEM: cgiURLAdd without cgiURLCreate\n"
            "PROBLEM: cgiURLAddNV without cgiURLCreate\n");
}

}  // namespace
