// The expression evaluator, property files and login files on arbitrary
// text. Input: one byte choosing the reader, then the text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/rdbu_internal.h"
#include "kelvoUtils.h"
#include "temp_name.h"

namespace {

// Writes the text to a new temporary file and returns its path, or an empty string when the file
// cannot be created; the caller removes the file.
std::string writeTemp(const std::string &text) {
  std::string path = tempNameTemplate("kelvo-fuzz-config");
  int fd = mkstemp(&path[0]);
  if (fd < 0) return "";
  if (write(fd, text.data(), text.size()) < 0) {
  }
  close(fd);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  // Set up once for all inputs: default messages are silenced and variable v is given the value 2
  // so expressions can refer to it.
  static bool started = false;
  if (!started) {
    log_suppressDefaultMessages(1);
    eval_setVariable("v", "2");
    started = true;
  }
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  // The first byte modulo 4 picks the reader, for example byte 6 gives 2, the property file.
  switch (data[0] % 4) {
    case 0: {
      // A writable copy, cut at the first zero, because the evaluator takes a char pointer.
      std::string expr = text.c_str();
      eval_evaluate(&expr[0]);
      break;
    }
    case 1:
      eval_assignEvaluate(text.c_str());
      break;
    case 2: {
      int before = hlr_allocCnt;
      std::string path = writeTemp(text);
      Properties props = pty_create();
      pty_load(props, path.c_str());
      // Every key that was loaded must be found again by its name.
      for (int i = 0; i < arrayMax(props->pairs); i++)
        if (!pty_getProperty(props, arru(props->pairs, i, Property).key)) __builtin_trap();
      pty_destroy(props);
      std::remove(path.c_str());
      warnReset();
      // Destroying the properties must free every counted allocation made since the case began.
      if (hlr_allocCnt != before) __builtin_trap();
      break;
    }
    default: {
      std::string path = writeTemp(text);
      Stringa user = stringCreate(8), password = stringCreate(8), database = stringCreate(8);
      kelvo::rdbuReadLoginFile(path.c_str(), user, password, database);
      stringDestroy(user);
      stringDestroy(password);
      stringDestroy(database);
      std::remove(path.c_str());
    }
  }
  return 0;
}
