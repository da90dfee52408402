/*
 * Captures what is written to descriptors 1 and 2 by pointing each at an unlinked temporary file,
 * then restoring the descriptor and reading the file back. The constructor starts both
 * redirections, stop() ends both and keeps the text, and err() and out() call stop() first, so
 * reading either one ends the whole capture.
 */
#include "support/capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kelvo_test {
namespace {

int redirectToTemp(int fd, int *saved) {
  const char *base = std::getenv("TMPDIR");
  std::string path = std::string(base && *base ? base : "/tmp") + "/kelvo-capture-XXXXXX";
  int file = mkstemp(&path[0]);
  if (file < 0) std::abort();
  // Unlinking at once leaves a file with no name that disappears when its last descriptor closes;
  // writes through fd still reach it.
  unlink(path.c_str());
  *saved = dup(fd);
  dup2(file, fd);
  return file;
}

std::string restoreAndRead(int fd, int saved, int file) {
  dup2(saved, fd);
  close(saved);
  std::string text;
  lseek(file, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = read(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(file);
  return text;
}

}  // namespace

ConsoleCapture::ConsoleCapture() {
  // Flushing stdio first keeps text buffered before the capture out of the captured files.
  std::fflush(nullptr);
  fileOut_ = redirectToTemp(1, &savedOut_);
  fileErr_ = redirectToTemp(2, &savedErr_);
}

ConsoleCapture::~ConsoleCapture() { stop(); }

void ConsoleCapture::stop() {
  // The flag makes stop() run once, so later calls to err(), out() and the destructor only return
  // the stored text.
  if (stopped_) return;
  stopped_ = true;
  std::fflush(nullptr);
  out_ = restoreAndRead(1, savedOut_, fileOut_);
  err_ = restoreAndRead(2, savedErr_, fileErr_);
}

const std::string &ConsoleCapture::err() {
  stop();
  return err_;
}

const std::string &ConsoleCapture::out() {
  stop();
  return out_;
}

std::string captureErr(const std::function<void()> &fn) {
  ConsoleCapture capture;
  fn();
  return capture.err();
}

std::string captureOut(const std::function<void()> &fn) {
  ConsoleCapture capture;
  fn();
  return capture.out();
}

}  // namespace kelvo_test
