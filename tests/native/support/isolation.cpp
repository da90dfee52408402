/*
 * Provides per-test scratch folders and a way to rerun one test alone in a new copy of the
 * program. ScratchDir makes its folder with mkdtemp when constructed and removes the tree when
 * destroyed, reporting problems as gtest failures. inFreshProcess forks, and the child execs the
 * program with a filter naming the current test and an environment variable holding that name.
 * Inside the rerun the variable matches the test, so the call returns true there.
 */
#include "support/isolation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kelvo_test {

namespace {
// Names the one test that a fresh copy of the program runs for the caller.
const char kFreshTestVariable[] = "KELVO_TEST_FRESH_PROCESS";
}  // namespace

ScratchDir::ScratchDir() {
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kelvo-test-XXXXXX";
  if (!mkdtemp(&pattern[0])) {
    ADD_FAILURE() << "mkdtemp " << pattern << " failed";
    return;
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // An empty path means mkdtemp failed, so there is no folder to remove.
  if (path_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(path_, error);
  if (error) ADD_FAILURE() << "cannot remove " << path_ << ": " << error.message();
}

std::string ScratchDir::write(const std::string &name, const std::string &bytes) const {
  std::string file = *this / name;
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  out.close();
  EXPECT_TRUE(out.good()) << "cannot write " << file;
  return file;
}

bool inFreshProcess() {
  const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  const char *running = std::getenv(kFreshTestVariable);
  if (running && name == running) return true;

  // Flushing before fork keeps buffered stdio text from being written once by each process.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return false;
  }
  if (child == 0) {
    setenv(kFreshTestVariable, name.c_str(), 1);
    unsetenv("GTEST_OUTPUT");  // the report file belongs to the calling process
    std::string filter = "--gtest_filter=" + name;
    execl("/proc/self/exe", "fresh-process", filter.c_str(), "--gtest_repeat=1",
          static_cast<char *>(nullptr));
    std::perror("exec /proc/self/exe");
    _exit(127);
  }
  int status = 0;
  pid_t waited;
  // waitpid is retried on EINTR so an interrupting signal does not leave the child's status
  // unread.
  do waited = waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << name << " failed in its own process (its output is above)";
  return false;
}

}  // namespace kelvo_test
