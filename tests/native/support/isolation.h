// Test helpers that keep tests apart: a folder of each test's own, and a
// fresh process for tests of module state that lives for the process.
#ifndef KELVO_TEST_SUPPORT_ISOLATION_H
#define KELVO_TEST_SUPPORT_ISOLATION_H

#include <string>

namespace kelvo_test {

// A new empty folder under $TMPDIR (or /tmp), made with mkdtemp; it is
// removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;

  const std::string &path() const { return path_; }
  // The full path of name inside the folder (nothing is created).
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }
  // Writes exactly bytes to name inside the folder; returns the full path.
  std::string write(const std::string &name, const std::string &bytes) const;

 private:
  std::string path_;
};

// For a test of module state that is set once per process and has no reset:
// runs the current test again, alone, in a new copy of the test program, so
// that it meets the module as a new process does whatever ran before here.
// Returns true inside that copy, where the test goes on with its checks, and
// false in the calling process, after checking that the copy passed:
//
//   TEST(Eval, FirstUse) {
//     if (!kelvo_test::inFreshProcess()) return;
//     ...
//   }
bool inFreshProcess();

}  // namespace kelvo_test

#endif
