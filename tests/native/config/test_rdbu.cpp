#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/rdbu_internal.h"
#include "support/capture.h"
#include "support/isolation.h"

using kelvo_test::captureErr;

namespace {

class LoginFileTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    user = stringCreate(8);
    password = stringCreate(8);
    database = stringCreate(8);
  }
  void TearDown() override {
    stringDestroy(user);
    stringDestroy(password);
    stringDestroy(database);
    BalancedTest::TearDown();
  }
  std::string values() {
    return std::string(stringText(user)) + "|" + stringText(password) + "|" + stringText(database);
  }
  kelvo_test::ScratchDir dir;
  std::string path = dir / "login_db";
  Stringa user = nullptr, password = nullptr, database = nullptr;
};

TEST_F(LoginFileTest, LineForms) {
  struct {
    const char *content;
    int taken;
    const char *values;  // after starting from "u0|p0|d0"
  } cases[] = {
      {"scott/s3cr3t@orcl\n", 1, "scott|s3cr3t|orcl"},
      {"-/-@other", 1, "u0|p0|other"},
      {"me/pw/with/slash@db\nsecond/line@x\n", 1, "me|pw/with/slash|db"},
      {"scott/s3cr3t\n", 0, "u0|p0|d0"},   // no at sign
      {"/s3cr3t@orcl\n", 0, "u0|p0|d0"},   // starts with '/'
      {"scott/s3cr3t@\n", 0, "u0|p0|d0"},  // nothing after the at sign
      {"scott/@orcl\n", 0, "u0|p0|d0"},    // empty password field
      {"a@b/s3cr3t\n", 0, "u0|p0|d0"},     // at sign before the slash
  };
  for (const auto &c : cases) {
    stringCpy(user, "u0");
    stringCpy(password, "p0");
    stringCpy(database, "d0");
    dir.write("login_db", c.content);
    std::string err = captureErr([&] {
      EXPECT_EQ(kelvo::rdbuReadLoginFile(path.c_str(), user, password, database), c.taken);
    });
    EXPECT_EQ(values(), c.values) << c.content;
    if (c.taken)
      EXPECT_EQ(err, "") << c.content;
    else
      EXPECT_EQ(err,
                "WARNING: cannot understand contents of file " + path + ". ignoring contents.\n");
    EXPECT_EQ(err.find("s3cr3t"), std::string::npos);
  }
}

TEST_F(LoginFileTest, MissingFileIsSkippedEmptyFileIsAnError) {
  EXPECT_EQ(captureErr([&] {
              EXPECT_EQ(
                  kelvo::rdbuReadLoginFile("/nonexistent/.login_db", user, password, database), 0);
            }),
            "");
  dir.write("login_db", "");
  EXPECT_EQ(captureErr([&] {
              EXPECT_EQ(kelvo::rdbuReadLoginFile(path.c_str(), user, password, database), 0);
            }),
            "PROBLEM: fgets error.\n");
}

std::vector<std::string> loginArgs;
char *refuse(char *database, char *unused, char *user, char *password) {
  loginArgs = {database, unused ? "not null" : "null", user, password};
  return const_cast<char *>("login refused");
}

// The login info is gathered once per process and has no reset: the whole
// sequence is one test, run in a process of its own.
TEST(LoginInfo, GatheredFromFilesAndCommandLineOnce) {
  if (!kelvo_test::inFreshProcess()) return;
  kelvo_test::ScratchDir dir;
  std::string home = dir / "home", work = dir / "work";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  dir.write("home/.login_db", "homeuser/homepw@homedb\n");
  dir.write("work/.login_db", "-/-@workdb\n");
  std::string file = dir.write("given", "fileuser/-@-\n");
  // HOME and the working folder stay changed: this process ends with the test.
  setenv("HOME", home.c_str(), 1);
  setenv("RDBU_DEBUG", "1", 1);
  ASSERT_EQ(chdir(work.c_str()), 0);

  EXPECT_EQ(captureErr([] { EXPECT_EQ(rdbu_user(), nullptr); }),
            "PROBLEM: rdbu_initLoginInfo() missing\n");
  // dbpassword and dbname are not declared: they are simply not looked at.
  std::vector<std::string> args = {"prog", "-dbfile", file, "-dbuser", "cliuser"};
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(&a[0]);
  ASSERT_GT(arg_init((int)argv.size(), argv.data(), "dbuser,1 dbfile,1", nullptr, nullptr), 0);

  std::string err = captureErr([] { rdbu_loginFunc(refuse); });
  EXPECT_EQ(loginArgs, (std::vector<std::string>{"workdb", "null", "cliuser", "homepw"}));
  EXPECT_EQ(err.find("PROBLEM"), std::string::npos) << err;
  EXPECT_NE(err.find("WARNING: login refused\n"), std::string::npos) << err;
  EXPECT_NE(err.find("cliuser"), std::string::npos) << err;
  EXPECT_NE(err.find("workdb"), std::string::npos) << err;
  EXPECT_EQ(err.find("homepw"), std::string::npos) << err;
  EXPECT_STREQ(rdbu_user(), "cliuser");
  EXPECT_STREQ(rdbu_password(), "homepw");
  EXPECT_STREQ(rdbu_database(), "workdb");

  // A second login does not gather again; a second gathering fails.
  err = captureErr([] { rdbu_loginFunc(refuse); });
  EXPECT_EQ(err.find("PROBLEM"), std::string::npos) << err;
  EXPECT_EQ(captureErr([] { rdbu_initLoginInfo(nullptr); }),
            "PROBLEM: rdbu_getLoginInfo() twice\n");
}

}  // namespace
