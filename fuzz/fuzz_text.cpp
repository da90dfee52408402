// Word wrapping, the tokenizers and buffer line streams on arbitrary text.
// Input: one byte of settings, then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kelvoUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  int settings = data[0];
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  text = text.c_str();  // up to the first zero byte, as every caller passes it
  int before = hlr_allocCnt;

  static const char *const breakSets[] = {nullptr, "-", " -,", " ", ";:"};
  Texta lines =
      textFillG(settings % 17 - 2, settings % 5 - 2, text.c_str(), breakSets[settings % 5]);
  for (int i = 0; lines && i < lines->count; i++)
    if (std::strlen(textItem(lines, i)) > text.size()) __builtin_trap();
  textDestroy(lines);

  Texta words = textFieldtokP(text.c_str(), " \t,");
  textUniqKeepOrder(words);
  textDestroy(words);
  words = textStrtokP(text.c_str(), "\n\r");
  textDestroy(words);

  wordSet(text.c_str(), " \t");
  size_t tokenBytes = 0;
  for (char *token = wordGet(); token; token = wordGet()) tokenBytes += std::strlen(token);
  if (tokenBytes > text.size() + 1) __builtin_trap();

  std::string buffer = text;
  LineStream ls = ls_createFromBuffer(&buffer[0]);
  if (settings & 1) ls_bufferSet(ls, 1);
  int delivered = 0;
  for (char *line = ls_nextLine(ls); line; line = ls_nextLine(ls)) {
    if ((settings & 1) && delivered++ % 3 == 0) ls_back(ls, 1);
  }
  ls_destroy(ls);

  std::string copy = text;
  strTrim(&copy[0], " x", " y");
  strTranslate(&copy[0], "abc", "A");

  // The wordGet buffers are the only allocations that outlive a run.
  if (hlr_allocCnt - before > 2) __builtin_trap();
  return 0;
}
