/*
 * Tests the multipart form-data parser. A body is installed either directly with
 * kelvo::cgiMpSetBody or by cgiMpInit, which reads CONTENT_TYPE, CONTENT_LENGTH and standard
 * input. cgiMpNext then fills four Stringa buffers with one part per call until it returns 0,
 * cgiMpReset rewinds to the first part, and cgiMpDeinit ends the session. Because init refuses to
 * run a second time, every fixture clears the module with kelvo::cgiMpResetState both before and
 * after each test. Failures are checked by capturing the PROBLEM lines written to standard error.
 */
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/capture.h"
#include "web/cgimp_internal.h"

using kelvo_test::captureErr;

namespace {

// One decoded part as the tests compare it; filename and type stay empty for a plain field, and
// operator== lets EXPECT_EQ compare whole vectors of parts.
struct Part {
  std::string name, value, filename, type;
  bool operator==(const Part &o) const {
    return name == o.name && value == o.value && filename == o.filename && type == o.type;
  }
};
// Printing a Part lets gtest show both vectors when a comparison fails.
std::ostream &operator<<(std::ostream &os, const Part &p) {
  return os << "(" << p.name << ", " << p.value << ", " << p.filename << ", " << p.type << ")";
}

// cgiMpSetBody gets only the body, so the parser must take this boundary from the body's first
// line.
const std::string kBoundary = "----kelvo7MA4YWxk";

// A part as a browser sends it: headers, empty line, data, line end.
std::string part(const std::string &disposition, const std::string &data,
                 const std::string &type = "") {
  // Each part opens with the delimiter line and a Content-Disposition header; disposition carries
  // the name and the optional filename parameter.
  std::string text =
      "--" + kBoundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n";
  // A Content-Type header is written only when a type is given, which makes a part with a filename
  // but no type possible.
  if (!type.empty()) text += "Content-Type: " + type + "\r\n";
  // The final "\r\n" belongs to the next delimiter, so the parser drops it: data "1" comes back as
  // "1".
  return text + "\r\n" + data + "\r\n";
}
// The closing delimiter ends with "--"; once it is reached cgiMpNext reports no more parts.
std::string closing() { return "--" + kBoundary + "--\r\n"; }

// Creates the four output buffers before each test and frees them after it. The parser state is
// reset on both sides, so a test that stops half-way cannot leave the next one already
// initialized.
class CgiMpTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    kelvo::cgiMpResetState();
    for (Stringa *s : {&name_, &value_, &file_, &type_}) *s = stringCreate(8);
  }
  void TearDown() override {
    for (Stringa *s : {&name_, &value_, &file_, &type_}) stringDestroy(*s);
    kelvo::cgiMpResetState();
    BalancedTest::TearDown();
  }

  // Every part of the body, values taken byte for byte.
  // (an upload is taken as arrayMax bytes: a zero byte or element too many shows)
  std::vector<Part> parts() {
    std::vector<Part> all;
    // The same four buffers are overwritten by each call, so each value is copied out before the
    // next call.
    while (cgiMpNext(name_, value_, file_, type_)) {
      bool upload = stringLen(type_) > 0;
      // The upload "\x00\xff" starts with a zero byte, so a text length could report it as empty;
      // arrayMax keeps both bytes.
      size_t n = static_cast<size_t>(upload ? arrayMax(value_) : stringLen(value_));
      all.push_back(
          {stringText(name_), std::string(value_->data, n), stringText(file_), stringText(type_)});
    }
    return all;
  }

  Stringa name_ = nullptr, value_ = nullptr, file_ = nullptr, type_ = nullptr;
};

TEST_F(CgiMpTest, FieldsAndUploads) {
  std::string body = part("name=\"a\"", "1") +
                     part("name=\"f\"; filename=\"x.txt\"", std::string("\x00\xff", 2),
                          "application/octet-stream") +
                     part("name=\"note\"", "two\r\nlines") +
                     part("name=\"t\"; filename=\"t.txt\"", "p\r\nq", "text/plain") +
                     part("name=\"empty\"; filename=\"e.bin\"", "", "image/png") + closing();
  ASSERT_TRUE(kelvo::cgiMpSetBody(body.data(), body.size()));
  // Text fields and text/plain uploads come back with "\r\n" turned into "\n", and text/plain also
  // comes back with an empty type. Other upload types keep their bytes and their type, and an
  // upload with no data still yields a part.
  std::vector<Part> expected = {
      {"a", "1", "", ""},
      {"f", std::string("\x00\xff", 2), "x.txt", "application/octet-stream"},
      {"note", "two\nlines", "", ""},
      {"t", "p\nq", "t.txt", ""},
      {"empty", "", "e.bin", "image/png"}};
  EXPECT_EQ(parts(), expected);
  // cgiMpReset rewinds to the first part without new input; passing nullptr for file and type
  // shows that those two outputs are optional.
  cgiMpReset();
  ASSERT_EQ(cgiMpNext(name_, value_, nullptr, nullptr), 1);
  EXPECT_STREQ(stringText(name_), "a");
  ASSERT_EQ(cgiMpNext(name_, value_, nullptr, nullptr), 1);
  // The second part is the binary upload, and it still has both of its bytes after the rewind.
  EXPECT_EQ(arrayMax(value_), 2);
  cgiMpDeinit();
}

// Each handed-out file name is the last path component after either "/" or "\". A name that is
// only "." or ".." becomes empty, control characters such as the tab and \x01 are dropped, and
// spaces are kept.
TEST_F(CgiMpTest, FileNamesNeverLeaveTheUploadFolder) {
  struct Case {
    std::string sent, handedOut;
  } cases[] = {{"../../etc/passwd", "passwd"},
               {"C:\\Users\\ann\\report.pdf", "report.pdf"},
               {"..", ""},
               {"dir/..", ""},
               {"a\tb\x01.txt", "ab.txt"},
               {"plain name.txt", "plain name.txt"}};
  for (const Case &c : cases) {
    std::string body = part("name=\"f\"; filename=\"" + c.sent + "\"", "x", "text/csv") + closing();
    ASSERT_TRUE(kelvo::cgiMpSetBody(body.data(), body.size()));
    ASSERT_EQ(cgiMpNext(name_, value_, file_, type_), 1) << c.sent;
    EXPECT_EQ(std::string(stringText(file_)), c.handedOut) << c.sent;
    // Each case ends its session before the next body is installed.
    cgiMpDeinit();
  }
  // "name=" inside "filename=" is not the field name
  std::string body = part("filename=\"x.txt\"; name=\"f\"", "x", "text/csv") + closing();
  ASSERT_TRUE(kelvo::cgiMpSetBody(body.data(), body.size()));
  ASSERT_EQ(cgiMpNext(name_, value_, file_, type_), 1);
  EXPECT_STREQ(stringText(name_), "f");
  EXPECT_STREQ(stringText(file_), "x.txt");
  cgiMpDeinit();
}

// The first five bodies break the first line: no line end, an empty line, no leading dashes, an
// empty boundary, or a control character. Init refuses them. The other bodies pass init and fail
// on the first cgiMpNext.
TEST_F(CgiMpTest, MalformedBodiesAndPartsFail) {
  struct Case {
    const char *what;
    std::string body;
    const char *message;  // beginning of the expected message; null: init fails
  } cases[] = {
      {"no line end", "--abc", nullptr},
      {"empty first line", "\r\n--abc\r\n", nullptr},
      {"no leading dashes", "abc\r\n", nullptr},
      {"a lone dash pair", "--\r\n", nullptr},
      {"control character",
       "--a\x01"
       "b\r\n",
       nullptr},
      {"other disposition",
       "--" + kBoundary + "\r\nContent-Disposition: inline\r\n\r\nx\r\n" + closing(),
       "PROBLEM: cgiMpNext(): invalid part format\n"},
      {"no name", part("filename=\"a\"", "x") + closing(),
       "PROBLEM: cgiMpNext(): invalid part format: "},
      {"unknown header",
       "--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"a\"\r\nX-Other: 1\r\n\r\nx\r\n" + closing(),
       "PROBLEM: cgiMpNext(): invalid part format: "},
      {"no line end before the boundary",
       "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"a\"" + closing(),
       "PROBLEM: cgiMpNext(): no line delimiter found until next boundary: "},
      {"control character in the content type",
       "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"a\"\r\nContent-Type: " +
           std::string("\0x", 2) + "\r\n\r\nx\r\n" + closing(),
       "PROBLEM: cgiMpNext(): invalid part format: "},
      {"data not followed by a line end",
       "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx" + closing(),
       "PROBLEM: cgiMpNext(): invalid part format: "},
  };
  for (const Case &c : cases) {
    // captureErr collects what both calls write, so one message check covers an init failure and a
    // part failure alike.
    std::string err = captureErr([&] {
      bool ok = kelvo::cgiMpSetBody(c.body.data(), c.body.size());
      EXPECT_EQ(ok, c.message != nullptr) << c.what;
      if (ok) {
        EXPECT_EQ(cgiMpNext(name_, value_, file_, type_), 0) << c.what;
      }
    });
    // A null message means init itself had to fail, which always reports the content-format
    // message.
    const char *expected = c.message ? c.message : "PROBLEM: cgiMpInit(): invalid content format: ";
    // rfind(expected, 0) == 0 checks only that err begins with expected; messages ending in ": "
    // go on with details that are not compared.
    EXPECT_EQ(err.rfind(expected, 0), 0u) << c.what << ": " << err;
    // Failed cases never call cgiMpDeinit, so the state is cleared by hand before the next case.
    kelvo::cgiMpResetState();
  }
}

// After the closing boundary every further call keeps returning 0 instead of reading past the end.
TEST_F(CgiMpTest, NoMorePartsAfterTheClosingBoundary) {
  std::string body = part("name=\"a\"", "1") + closing();
  ASSERT_TRUE(kelvo::cgiMpSetBody(body.data(), body.size()));
  EXPECT_EQ(cgiMpNext(name_, value_, file_, type_), 1);
  EXPECT_EQ(cgiMpNext(name_, value_, file_, type_), 0);
  EXPECT_EQ(cgiMpNext(name_, value_, file_, type_), 0);
  cgiMpDeinit();
}

// The real entry: CONTENT_TYPE, CONTENT_LENGTH and standard input.
class CgiMpRequestTest : public CgiMpTest {
 protected:
  void SetUp() override {
    CgiMpTest::SetUp();
    // fd 0 is saved so request() can replace standard input with a pipe and TearDown can put it
    // back.
    savedStdin_ = dup(0);
  }
  void TearDown() override {
    dup2(savedStdin_, 0);
    close(savedStdin_);
    unsetenv("CONTENT_TYPE");
    unsetenv("CONTENT_LENGTH");
    cgiBodyLimitSet(64 << 20);  // the default, whatever a test set
    CgiMpTest::TearDown();
  }
  // The length string is passed as given, so tests can announce a wrong, negative or oversized
  // CONTENT_LENGTH. A null type leaves CONTENT_TYPE unset.
  void request(const char *type, const std::string &body, const std::string &length) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The whole body is written before anything reads it, so this only suits bodies that fit in
    // the pipe buffer; the large-body test writes from a thread instead.
    ASSERT_EQ(write(fds[1], body.data(), body.size()), static_cast<ssize_t>(body.size()));
    // Closing the write end lets a reader see end of file once the body is used up.
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
    if (type) setenv("CONTENT_TYPE", type, 1);
    setenv("CONTENT_LENGTH", length.c_str(), 1);
  }
  int savedStdin_ = -1;
};

TEST_F(CgiMpRequestTest, ReadsTheBodyOnce) {
  std::string body = part("name=\"a\"", "1") + closing();
  // CONTENT_LENGTH names only the body, so the 14 bytes of "trailing bytes" follow it in the pipe.
  request(("multipart/form-data; boundary=" + kBoundary).c_str(), body + "trailing bytes",
          std::to_string(body.size()));
  ASSERT_EQ(cgiMpInit(), 1);
  EXPECT_EQ(parts(), (std::vector<Part>{{"a", "1", "", ""}}));
  // Init is refused while a session is open and again after cgiMpDeinit, so a request body is read
  // at most once.
  EXPECT_EQ(captureErr([] { EXPECT_EQ(cgiMpInit(), 0); }),
            "PROBLEM: cgiMpInit(): illegal use - already initialized\n");
  cgiMpDeinit();
  EXPECT_EQ(captureErr([] { EXPECT_EQ(cgiMpInit(), 0); }),
            "PROBLEM: cgiMpInit(): illegal use - has been used before\n");
  // what follows the announced length stays unread
  char rest[32] = {};
  // Exactly the 14 trailing bytes are left, which shows that init read no more than
  // CONTENT_LENGTH.
  EXPECT_EQ(read(0, rest, sizeof rest - 1), 14);
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file in binary; a missing file gives an empty string, which the test rejects
  // before using it.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A body as curl sends it (tests/data/multipart/make.sh states what it sent).
TEST_F(CgiMpRequestTest, BodyFromARealClient) {
  const std::string dir = KELVO_TEST_DATA "/multipart/";
  std::string body = readFile(dir + "curl_form.body");
  std::string type = readFile(dir + "curl_form.type");
  ASSERT_FALSE(body.empty());
  // The type file ends with one newline, which must not become part of CONTENT_TYPE.
  type.pop_back();  // the line end
  request(type.c_str(), body, std::to_string(body.size()));
  ASSERT_EQ(cgiMpInit(), 1);
  // The length 41 is given explicitly because the literal holds zero bytes. Its lines "--" and
  // "--not-the-boundary" look like delimiters but must not split the upload.
  const std::string upload("line 1\r\n--\r\n\0\0\xff\xfe\r\n--not-the-boundary\r\nend", 41);
  std::vector<Part> expected = {{"user", "ann", "", ""},
                                {"note", "two\nlines", "", ""},
                                {"upload", upload, "bytes.bin", "application/octet-stream"},
                                {"nothing", "", "empty.txt", ""},
                                {"table", "id,name\n1,aspirin\n", "data.csv", "text/csv"}};
  EXPECT_EQ(parts(), expected);
  cgiMpDeinit();
}

TEST_F(CgiMpRequestTest, OtherRequestsAndShortBodies) {
  // For a content type other than multipart, init returns 0 and does not touch the body, as the
  // following read shows.
  request("application/x-www-form-urlencoded", "a=1", "3");
  EXPECT_EQ(cgiMpInit(), 0);
  char c;
  EXPECT_EQ(read(0, &c, 1), 1);  // the body was left alone
  unsetenv("CONTENT_TYPE");
  EXPECT_EQ(cgiMpInit(), 0);

  // Each body is "--b\r\n", 5 bytes. An announced 100 bytes does not match it, while "-5" and
  // "99999999999" are refused as byte counts.
  struct Case {
    std::string length, message;
  } cases[] = {
      {"100", "PROBLEM: cgiMpInit(): input length does not match content length 100\n"},
      {"-5", "PROBLEM: cgiMpInit(): CONTENT_LENGTH is not a byte count: '-5'\n"},
      {"99999999999", "PROBLEM: cgiMpInit(): CONTENT_LENGTH is not a byte count: '99999999999'\n"}};
  for (const Case &k : cases) {
    // Each case starts from a cleared state, so its message comes from its own input and not from
    // an earlier use.
    kelvo::cgiMpResetState();
    request("multipart/form-data", "--b\r\n", k.length);
    EXPECT_EQ(captureErr([] { EXPECT_EQ(cgiMpInit(), 0); }), k.message);
  }
}

// The body limit is checked before anything is read; a body above the size
// that is kept on the heap goes through a temporary file and reads the same.
TEST_F(CgiMpRequestTest, LargeBodiesAreLimitedOrSpooled) {
  // The default limit is 64 << 20, that is 67108864 bytes.
  EXPECT_EQ(cgiBodyLimitGet(), 64 << 20);
  // A 2000-byte body over a 1000-byte limit is refused from CONTENT_LENGTH alone, so one byte can
  // still be read afterwards.
  cgiBodyLimitSet(1000);
  request("multipart/form-data", std::string(2000, 'x'), "2000");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(cgiMpInit(), 0); }),
            "PROBLEM: cgiMpInit(): request body of 2000 bytes is larger than the limit of 1000 "
            "bytes (cgiBodyLimitSet); nothing was read\n");
  char c;
  EXPECT_EQ(read(0, &c, 1), 1);  // standard input was left alone
  // A negative limit is refused with a message.
  EXPECT_NE(captureErr([] { cgiBodyLimitSet(-1); }), "");

  cgiBodyLimitSet(32 << 20);
  std::string text;
  // At least 9 MiB of CRLF-terminated text lines plus a 1 MiB upload give a body above 10 MiB,
  // which is under the 32 MiB limit.
  for (int i = 0; text.size() < (9u << 20); i++) text += "line " + std::to_string(i) + "\r\n";
  std::string bytes(1 << 20, '\0');
  // i * 7 truncated to char cycles through all 256 byte values, zero included.
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<char>(i * 7);
  std::string body = part("name=\"big\"", text) +
                     part("name=\"f\"; filename=\"b.bin\"", bytes, "application/octet-stream") +
                     closing();
  // This body is too large for the pipe buffer, so it is fed from a thread while cgiMpInit reads
  // on this thread.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  dup2(fds[0], 0);
  close(fds[0]);
  // If the reader stops early, the writer's write then fails with an error instead of raising
  // SIGPIPE and ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  setenv("CONTENT_TYPE", "multipart/form-data", 1);
  setenv("CONTENT_LENGTH", std::to_string(body.size()).c_str(), 1);
  std::thread writer([&] {
    for (size_t at = 0; at < body.size();) {
      ssize_t n = write(fds[1], body.data() + at, body.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    close(fds[1]);
  });
  int initialised = cgiMpInit();
  dup2(savedStdin_, 0);  // a reader that stopped early must not leave the writer blocked
  writer.join();
  ASSERT_EQ(initialised, 1);
  // The expected text field is text with every '\r' removed, because its line ends come back as
  // "\n".
  std::string plain;
  for (char ch : text)
    if (ch != '\r') plain += ch;
  const std::vector<Part> expected = {{"big", plain, "", ""},
                                      {"f", bytes, "b.bin", "application/octet-stream"}};
  // EXPECT_TRUE is used instead of EXPECT_EQ so that a failure does not print megabytes of values.
  EXPECT_TRUE(parts() == expected);
  // After a rewind the parts must read back identically from the spooled copy.
  cgiMpReset();
  EXPECT_TRUE(parts() == expected) << "read again after the pages were dropped";
  cgiMpDeinit();
}

// Without init, cgiMpNext returns 0, and each call reports illegal use instead of touching any
// state.
TEST_F(CgiMpTest, MisuseWithoutInit) {
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(cgiMpNext(name_, value_, file_, type_), 0); }),
            "PROBLEM: cgiMpNext(): illegal use - not initialized\n");
  EXPECT_EQ(captureErr([] { cgiMpReset(); }),
            "PROBLEM: cgiMpReset(): illegal use - not initialized\n");
  EXPECT_EQ(captureErr([] { cgiMpDeinit(); }),
            "PROBLEM: cgiMpDeinit(): illegal use - not initialized\n");
}

}  // namespace
