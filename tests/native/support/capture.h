// Test helpers: capture the two consoles and check the allocation balance.
#ifndef KELVO_TEST_SUPPORT_CAPTURE_H
#define KELVO_TEST_SUPPORT_CAPTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kelvoUtils.h"

namespace kelvo_test {

// Redirects descriptors 1 and 2 into temporary files for its lifetime, so
// that both console forms (stdio here) and anything a child process writes
// are seen. err()/out() end the capture and return what was written.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture &) = delete;
  ConsoleCapture &operator=(const ConsoleCapture &) = delete;

  const std::string &err();
  const std::string &out();
  void stop();

 private:
  int savedOut_ = -1, savedErr_ = -1;
  int fileOut_ = -1, fileErr_ = -1;
  bool stopped_ = false;
  std::string out_, err_;
};

// What fn writes on the error console.
std::string captureErr(const std::function<void()> &fn);
// What fn writes on the output console.
std::string captureOut(const std::function<void()> &fn);

// Fixture whose tests must leave hlr_allocCnt and the number of live arrays
// (arrays keep a count of their own) where they found them.
class BalancedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    allocAtStart_ = hlr_allocCnt;
    arraysAtStart_ = arrayNumber();
  }
  void TearDown() override {
    EXPECT_EQ(hlr_allocCnt, allocAtStart_) << "counted allocations out of balance";
    EXPECT_EQ(arrayNumber(), arraysAtStart_) << "arrays left alive";
  }

 private:
  int allocAtStart_ = 0;
  int arraysAtStart_ = 0;
};

}  // namespace kelvo_test

#endif
