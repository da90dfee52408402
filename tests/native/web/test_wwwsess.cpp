/*
 * Tests the wwwsess session-cookie functions through the CGI environment. wwwsess_fake and
 * wwwsess_start produce a cookie value, the test copies it into HTTP_COOKIE, and wwwsess_check
 * reads back the user, the password and the age in seconds. Each test starts from a reset CGI
 * state, with the identity cipher pair registered, no site key and the insecure pass-through
 * opt-in on, so cases that need a key or the refusal change that state themselves. cookieOf builds
 * the plain cookie by hand, and the mangling decryptors near the end feed malformed blocks to the
 * check.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "support/capture.h"
#include "web/cgi_internal.h"

using kelvo_test::captureErr;

namespace {

const unsigned char kKey[] = "0123456789abcdef-site-key";
const unsigned char kOtherKey[] = "fedcba9876543210-other-key";

// The cookie header for a session block as documented: time, user, tab,
// password, zero byte, altr-encoded (pass-through cipher).
std::string cookieOf(int32_t loginTime, const std::string &user, const std::string &password) {
  // The login time fills the first four bytes as the raw int32_t in host byte order, and the
  // trailing '\0' below is appended as a character, so it counts in the block length.
  std::string block(4, '\0');
  std::memcpy(&block[0], &loginTime, 4);
  block += user + '\t' + password + '\0';
  altr_init();
  // altr_init and altr_end bracket the conversion; cgiEncodeW's result is the text that follows
  // sess= in HTTP_COOKIE.
  std::string value = altr_bytes(block.data(), static_cast<int>(block.size()));
  altr_end();
  return "sess=" + std::string(cgiEncodeW(value.c_str()));
}

// Holds the result of one wwwsess_check call. age starts at -1 so a test can tell whether the
// check wrote it, and found is set only when a user came back.
struct Session {
  std::string user, password;
  int age = -1;
  bool found = false;
};

class WwwsessTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    // Cookie and host variables left by an earlier test would otherwise reach this test's checks
    // and headers.
    for (const char *name : {"HTTP_COOKIE", "HTTP_HOST", "HTTPS"}) unsetenv(name);
    kelvo::cgiResetState();
    warnReset();
    wwwsess_register_encrypt(wwwsession_identEncrypt);
    wwwsess_register_decrypt(wwwsession_identDecrypt);
    wwwsess_keySet(nullptr, 0);  // the default: no key
    // Most cases look at the plain cookie format, which needs the opt-in.
    wwwsess_allowInsecurePassThrough(1);
  }
  void TearDown() override {
    for (const char *name : {"HTTP_COOKIE", "HTTP_HOST", "HTTPS"}) unsetenv(name);
    kelvo::cgiResetState();
    warnReset();
    wwwsess_keySet(nullptr, 0);
    wwwsess_allowInsecurePassThrough(0);
    BalancedTest::TearDown();
  }

  // wwwsess_check needs both output pointers to start as NULL. The strings it returns are copied
  // into the Session and then released with hlr_free, and a user without a password is recorded as
  // "(null)".
  Session check(const char *cookieName = "sess") {
    Session s;
    char *user = nullptr, *password = nullptr;
    wwwsess_check(cookieName, &user, &password, &s.age);
    if (user) {
      s.found = true;
      s.user = user;
      s.password = password ? password : "(null)";
    }
    hlr_free(user);
    hlr_free(password);
    return s;
  }
};

// Each case makes a round trip through wwwsess_fake: spaces, UTF-8 bytes and the characters ;, =,
// %, + and " must survive encoding unchanged. The age check allows five seconds for a slow run.
TEST_F(WwwsessTest, FakedSessionIsFoundAgain) {
  struct Case {
    std::string user, password;
  } cases[] = {{"u", "p"}, {"ann smith", ""}, {"\xc3\xa9t\xc3\xa9", "pa ss;word=%+\"x\""}};
  for (const Case &c : cases) {
    ASSERT_EQ(wwwsess_fake("sess", c.user.c_str(), c.password.c_str()), 0);
    Session s = check();
    ASSERT_TRUE(s.found) << c.user;
    EXPECT_EQ(s.user, c.user);
    EXPECT_EQ(s.password, c.password);
    EXPECT_GE(s.age, 0);
    EXPECT_LE(s.age, 5);
  }
  EXPECT_FALSE(check("other").found);
}

TEST_F(WwwsessTest, NoSessionWithoutCookieOrAfterLogout) {
  Session none = check();
  EXPECT_FALSE(none.found);
  // The age is written as 0 even when no session exists, replacing the -1 default.
  EXPECT_EQ(none.age, 0);
  // The logout marker user name is not returned as a session.
  ASSERT_EQ(wwwsess_fake("sess", "*!logged out!*", ""), 0);
  EXPECT_FALSE(check().found);
  setenv("HTTP_COOKIE", "sess=abc", 1);  // too short to be a session
  EXPECT_FALSE(check().found);
}

// Without a key the value is the plain block: a cookie that another process
// (the previous request) wrote is a session, and so is one made by hand.
TEST_F(WwwsessTest, WithoutKeyTheValueIsThePlainBlock) {
  // wwwsess_fake leaves its cookie in HTTP_COOKIE. The clock may tick between reading now and
  // baking, so both now and now + 1 are accepted.
  int32_t now = static_cast<int32_t>(std::time(nullptr));
  ASSERT_EQ(wwwsess_fake("sess", "ann", "secret"), 0);
  const std::string baked = std::getenv("HTTP_COOKIE");
  EXPECT_TRUE(baked == cookieOf(now, "ann", "secret") ||
              baked == cookieOf(now + 1, "ann", "secret"))
      << baked;

  setenv("HTTP_COOKIE", cookieOf(now - 120, "bob", "pw").c_str(), 1);
  Session s = check();
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.user, "bob");
  EXPECT_EQ(s.password, "pw");
  EXPECT_GE(s.age, 120);
  EXPECT_LE(s.age, 125);
  EXPECT_EQ(warnCount("wwwsess_check", ""), 0);
}

TEST_F(WwwsessTest, WithKeyForgedOrForeignCookiesAreNoSession) {
  wwwsess_keySet(kKey, 16);
  ASSERT_EQ(wwwsess_fake("sess", "u", "p"), 0);
  const std::string genuine = std::getenv("HTTP_COOKIE");

  // Under a different key the cookie is refused and exactly one wwwsess_check warning is logged;
  // after switching back to the baking key, the same cookie is accepted again.
  wwwsess_keySet(kOtherKey, 16);  // baked by a site with another key
  EXPECT_FALSE(check().found);
  EXPECT_EQ(warnCount("wwwsess_check", ""), 1);
  wwwsess_keySet(kKey, 16);
  EXPECT_TRUE(check().found);

  // one character of the value changed
  std::string tampered = genuine;
  // Sets a character near the end to 'a', or to 'b' if it already is 'a', so the value always
  // differs from the genuine one.
  char &c = tampered[tampered.size() - 3];
  c = c == 'a' ? 'b' : 'a';
  setenv("HTTP_COOKIE", tampered.c_str(), 1);
  EXPECT_FALSE(check().found);

  // a plain block without the check value, by hand or from a site without a key
  setenv("HTTP_COOKIE", cookieOf(static_cast<int32_t>(std::time(nullptr)), "admin", "x").c_str(),
         1);
  // cookieOf adds no check value, so even a well-formed block is refused once a key is set.
  EXPECT_FALSE(check().found);
}

// Without a key and without the opt-in, the pass-through pair neither sends
// a readable password nor accepts a cookie made by hand.
TEST_F(WwwsessTest, PassThroughWithoutKeyIsRefused) {
  wwwsess_allowInsecurePassThrough(0);
  setenv("HTTP_HOST", "localhost", 1);
  // captureErr collects what wwwsess_start writes, here a problem report instead of a header;
  // neither a Set-Cookie line nor the password may appear in it.
  std::string out = captureErr([] { wwwsess_start("sess", "ann", "s3cretPW", 0); });
  EXPECT_EQ(out.find("Set-Cookie"), std::string::npos) << out;
  EXPECT_EQ(out.find("s3cretPW"), std::string::npos) << out;
  EXPECT_NE(out.find("PROBLEM: wwwsess_bakeCookieValue: the pass-through cipher without a site "
                     "key is refused"),
            std::string::npos)
      << out;
  EXPECT_NE(captureErr([] { EXPECT_EQ(wwwsess_fake("sess", "u", "p"), -1); }), "");

  setenv("HTTP_COOKIE", cookieOf(static_cast<int32_t>(std::time(nullptr)), "admin", "").c_str(), 1);
  // The hand-made cookie is refused with a report on stderr, not silently.
  EXPECT_NE(captureErr([this] { EXPECT_FALSE(check().found); }), "");

  // with a key the pair is usable again, and the hand-made cookie still is no session
  wwwsess_keySet(kKey, 16);
  // With a key set, the check refuses the keyless cookie without a report, and a freshly faked
  // cookie is accepted.
  EXPECT_EQ(captureErr([this] { EXPECT_FALSE(check().found); }), "");
  ASSERT_EQ(wwwsess_fake("sess", "u", "p"), 0);
  EXPECT_TRUE(check().found);
}

TEST_F(WwwsessTest, LoginTimeInTheFutureIsNoSession) {
  int32_t now = static_cast<int32_t>(std::time(nullptr));
  // A login two minutes ahead and one a year ahead are both refused with age 0, each logging one
  // warning.
  for (int32_t ahead : {120, 86400 * 365}) {
    setenv("HTTP_COOKIE", cookieOf(now + ahead, "ann", "pw").c_str(), 1);
    Session s = check();
    EXPECT_FALSE(s.found) << ahead;
    EXPECT_EQ(s.age, 0);
  }
  EXPECT_EQ(warnCount("wwwsess_check", ""), 2);
}

TEST_F(WwwsessTest, StartAndLogoutSendTheCookieInTheHeader) {
  setenv("HTTP_HOST", "localhost", 1);
  std::string header = captureErr([] { wwwsess_start("sess", "ann", "secret", 0); });
  // The header starts with the content type, followed by the cookie. With no expires attribute,
  // the cookie lasts only for the browser session.
  ASSERT_EQ(header.rfind("Content-Type: text/html\r\nSet-Cookie: sess=", 0), 0u) << header;
  EXPECT_NE(header.find("; path=/; HttpOnly; SameSite=Lax;\r\n"), std::string::npos) << header;
  EXPECT_EQ(header.find("expires="), std::string::npos);
  // the browser sends the cookie back
  size_t start = header.find("sess="), end = header.find(';', start);
  setenv("HTTP_COOKIE", header.substr(start, end - start).c_str(), 1);
  Session s = check();
  EXPECT_TRUE(s.found);
  EXPECT_EQ(s.user, "ann");
  EXPECT_EQ(s.password, "secret");

  // A second start after the header is printed only reports the misuse. cgiResetState lets logout
  // print a header of its own.
  EXPECT_EQ(captureErr([] { wwwsess_start("sess", "ann", "secret", 0); }),
            "PROBLEM: programmer's error in calling wwwsess_start():\ncannot be called after "
            "CGI header has been printed already.\n");
  kelvo::cgiResetState();
  header = captureErr([] { wwwsess_logout("sess"); });
  EXPECT_NE(header.find("; expires="), std::string::npos) << header;
  start = header.find("sess=");
  end = header.find(';', start);
  setenv("HTTP_COOKIE", header.substr(start, end - start).c_str(), 1);
  EXPECT_FALSE(check().found);
}

TEST_F(WwwsessTest, MisuseAndCorruptValuesFail) {
  // Each misuse prints one exact PROBLEM line: a tab in the user name, a missing or pre-filled
  // output location, a zero-length encrypt and a negative-length decrypt.
  EXPECT_EQ(captureErr([] { EXPECT_EQ(wwwsess_fake("sess", "a\tb", "p"), -1); }),
            "PROBLEM: wwwsess_bakeCookieValue: tab not allowed in username\n");
  EXPECT_EQ(captureErr([] { wwwsess_check("sess", nullptr, nullptr, nullptr); }),
            "PROBLEM: wwwsess_check() needs user output location\n");
  char set[] = "x";
  char *user = set, *password = nullptr;
  EXPECT_EQ(captureErr([&] { wwwsess_check("sess", &user, &password, nullptr); }),
            "PROBLEM: wwwsess_check(): *user must be NULL on input\n");
  user = nullptr;
  password = set;
  EXPECT_EQ(captureErr([&] { wwwsess_check("sess", &user, &password, nullptr); }),
            "PROBLEM: wwwsess_check(): *password must be NULL on input\n");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(wwwsession_identEncrypt("x", 0, nullptr), nullptr); }),
            "PROBLEM: cannot encrypt 0 bytes\n");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(wwwsession_identDecrypt("x", -1, nullptr), nullptr); }),
            "PROBLEM: identDecrypt: input was not generated by identEncrypt\n");

  // A valid cookie is baked first, so the missing decryptor is the only reason the check fails.
  ASSERT_EQ(wwwsess_fake("sess", "u", "p"), 0);
  wwwsess_register_decrypt(nullptr);
  EXPECT_EQ(captureErr([this] { EXPECT_FALSE(check().found); }),
            "PROBLEM: wwwsess_check: no decryptor defined\n");
  wwwsess_register_encrypt(nullptr);
  EXPECT_EQ(captureErr([] { EXPECT_EQ(wwwsess_fake("sess", "u", "p"), -1); }),
            "PROBLEM: wwwsess_bakeCookieValue: no encryptor defined\n");
  // A key length of 8 produces a report on stderr.
  EXPECT_NE(captureErr([] { wwwsess_keySet(kKey, 8); }), "");
}

// A decryptor that mangles what it gets, to reach the checks of the block.
std::string mangled;
char *truncating(const char *in, int len, int *outLen) {
  mangled.assign(in, static_cast<size_t>(len));
  // Six bytes are the 4-byte login time plus two, a length the check rejects and names in its
  // report.
  mangled.resize(6);
  *outLen = 6;
  return &mangled[0];
}
char *unterminated(const char *in, int len, int *outLen) {
  mangled.assign(in, static_cast<size_t>(len));
  // Overwrites the last byte, which in a block from wwwsess_fake is the terminating zero byte.
  mangled.back() = 'z';
  *outLen = len;
  return &mangled[0];
}
char *tabless(const char *in, int len, int *outLen) {
  mangled.assign(in, static_cast<size_t>(len));
  for (char &c : mangled)
    if (c == '\t') c = ' ';
  *outLen = len;
  return &mangled[0];
}

TEST_F(WwwsessTest, CorruptDecryptedBlocksFail) {
  struct Case {
    WwwsessCryptFunc decrypt;
    const char *message;
  } cases[] = {{truncating, "PROBLEM: wwwsess_check: outlen=6\n"},
               {unterminated, "PROBLEM: wwwsess_check: r[outlen]='z'\n"},
               {tabless, "PROBLEM: wwwsess_check: no \\t found\n"}};
  // One identity-encrypted cookie serves all cases; only the registered decryptor changes.
  ASSERT_EQ(wwwsess_fake("sess", "u", "p"), 0);
  for (const Case &c : cases) {
    wwwsess_register_decrypt(c.decrypt);
    EXPECT_EQ(captureErr([this] { EXPECT_FALSE(check().found); }), c.message);
  }
}

}  // namespace
