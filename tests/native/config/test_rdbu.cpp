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
      {"scott/s3cr3t@orcl\r\n", 1, "scott|s3cr3t|orcl"},  // CR LF line end
      {"-/-@other", 1, "u0|p0|other"},
      {"-/-@other\r\nsecond\r\n", 1, "u0|p0|other"},
      {"me/pw/with/slash@db\nsecond/line@x\n", 1, "me|pw/with/slash|db"},
      {"scott/s3cr3t\n", 0, "u0|p0|d0"},   // no at sign
      {"/s3cr3t@orcl\n", 0, "u0|p0|d0"},   // starts with '/'
      {"scott/s3cr3t@\n", 0, "u0|p0|d0"},  // nothing after the at sign
      {"scott/s3cr3t@\r\n", 0, "u0|p0|d0"},
      {"scott/@orcl\n", 0, "u0|p0|d0"},  // empty password field
      {"a@b/s3cr3t\n", 0, "u0|p0|d0"},   // at sign before the slash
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
                  kelvo::rdbuReadLoginFile((dir / "missing").c_str(), user, password, database), 0);
            }),
            "");
  dir.write("login_db", "");
  EXPECT_EQ(captureErr([&] {
              EXPECT_EQ(kelvo::rdbuReadLoginFile(path.c_str(), user, password, database), -1);
            }),
            "PROBLEM: fgets error.\n");
  kelvo::rdbuReset();  // reading the empty file marked the gathering as failed
}

// A login run in a sandbox of its own: HOME and the current directory hold
// the given login files, the command line is args; the gathered login info
// is forgotten before and after.
class LoginRun {
 public:
  LoginRun(const std::string &homeFile, const std::string &workFile) {
    home_ = dir_ / "home";
    work_ = dir_ / "work";
    mkdir(home_.c_str(), 0700);
    mkdir(work_.c_str(), 0700);
    if (!homeFile.empty()) dir_.write("home/.login_db", homeFile);
    if (!workFile.empty()) dir_.write("work/.login_db", workFile == "EMPTY" ? "" : workFile);
    const char *oldHome = getenv("HOME");
    hadHome_ = oldHome != nullptr;
    if (oldHome) savedHome_ = oldHome;
    setenv("HOME", home_.c_str(), 1);
    if (!getcwd(cwd_, sizeof cwd_) || chdir(work_.c_str()) != 0) ADD_FAILURE() << "chdir";
    kelvo::rdbuReset();
  }
  ~LoginRun() {
    kelvo::rdbuReset();
    if (chdir(cwd_) != 0) ADD_FAILURE() << "chdir back";
    if (hadHome_)
      setenv("HOME", savedHome_.c_str(), 1);
    else
      unsetenv("HOME");
  }
  std::string file(const std::string &name, const std::string &content) {
    return dir_.write(name, content);
  }
  void commandLine(std::vector<std::string> args, const char *declared) {
    args_ = std::move(args);
    std::vector<char *> argv;
    for (auto &a : args_) argv.push_back(&a[0]);
    ASSERT_GT(arg_init(static_cast<int>(argv.size()), argv.data(), declared, nullptr, nullptr), 0);
  }

 private:
  kelvo_test::ScratchDir dir_;
  std::string home_, work_, savedHome_;
  bool hadHome_ = false;
  char cwd_[4096] = "";
  std::vector<std::string> args_;
};

std::vector<std::string> loginArgs;
char *refuse(char *database, char *unused, char *user, char *password) {
  loginArgs = {database, unused ? "not null" : "null", user, password};
  return const_cast<char *>("login refused");
}

TEST(LoginInfo, GatheredFromFilesAndCommandLineOnce) {
  LoginRun run("homeuser/homepw@homedb\n", "-/-@workdb\n");
  std::string file = run.file("given", "fileuser/-@-\n");
  setenv("RDBU_DEBUG", "1", 1);
  loginArgs.clear();

  EXPECT_EQ(captureErr([] { EXPECT_EQ(rdbu_user(), nullptr); }),
            "PROBLEM: rdbu_initLoginInfo() missing\n");
  // dbpassword and dbname are not declared: they are simply not looked at.
  run.commandLine({"prog", "-dbfile", file, "-dbuser", "cliuser"}, "dbuser,1 dbfile,1");

  int counted = hlr_allocCnt;
  std::string err = captureErr([] { rdbu_loginFunc(refuse); });
  EXPECT_EQ(hlr_allocCnt, counted);  // the three values are arrays: not counted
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
  unsetenv("RDBU_DEBUG");
}

// As an R error would: the files after the empty one are not read, the
// options not applied and no login is tried, in this call or later.
TEST(LoginInfo, EmptyLoginFileEndsTheGathering) {
  LoginRun run("homeuser/homepw@homedb\n", "EMPTY");
  std::string file = run.file("given", "fileuser/filepw@filedb\n");
  run.commandLine({"prog", "-dbfile", file, "-dbuser", "cliuser"}, "dbuser,1 dbfile,1");
  loginArgs.clear();
  EXPECT_EQ(captureErr([] { rdbu_loginFunc(refuse); }), "PROBLEM: fgets error.\n");
  EXPECT_EQ(captureErr([] { rdbu_loginFunc(refuse); }), "");
  EXPECT_TRUE(loginArgs.empty());
  EXPECT_STREQ(rdbu_user(), "homeuser");
  EXPECT_STREQ(rdbu_database(), "homedb");
}

// A query string without "=" becomes the arguments of a CGI program: there
// the login options would let a web client choose credentials or database.
TEST(LoginInfo, LoginOptionsAreIgnoredUnderCgi) {
  LoginRun run("homeuser/homepw@homedb\n", "");
  std::string file = run.file("other", "otheruser/otherpw@otherdb\n");
  run.commandLine({"prog", "-dbfile", file, "-dbuser", "u", "-dbpassword", "p", "-dbname", "d"},
                  "dbuser,1 dbpassword,1 dbname,1 dbfile,1");
  setenv("GATEWAY_INTERFACE", "CGI/1.1", 1);
  loginArgs.clear();
  std::string err = captureErr([] { rdbu_loginFunc(refuse); });
  unsetenv("GATEWAY_INTERFACE");
  EXPECT_EQ(loginArgs, (std::vector<std::string>{"homedb", "null", "homeuser", "homepw"}));
  for (const char *option : {"dbfile", "dbuser", "dbpassword", "dbname"})
    EXPECT_NE(
        err.find(std::string("WARNING: rdbu: option -") + option + " ignored in a CGI program\n"),
        std::string::npos)
        << err;
}

}  // namespace
