// Fuzz target: xmlp_run over a buffer line stream with every callback
// registered. Besides the sanitizers, the counted allocations must balance.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kelvoUtils.h"

namespace {

size_t touched;

int onDocument() { return 1; }
int onStartElement(const char *tag, StringList *attributes) {
  touched += std::strlen(tag);
  for (int i = 0; i < sl_count(attributes); ++i) {
    sl_pIterInitI(attributes, i);
    for (void *value; (value = sl_pIterNext(attributes)) != nullptr;)
      touched += std::strlen(static_cast<const char *>(value));
  }
  return 1;
}
int onEndElement(const char *tag) { return tag[0] != '\x01'; }  // lets inputs stop a run too
int onText(const char *text) {
  touched += std::strlen(text);
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool quiet = [] {
    log_suppressDefaultMessages(1);
    return true;
  }();
  (void)quiet;
  int before = hlr_allocCnt;
  std::vector<char> buffer(data, data + size);
  buffer.push_back('\0');
  xmlp_init();
  xmlp_register_startDocument(onDocument);
  xmlp_register_endDocument(onDocument);
  xmlp_register_startElement(onStartElement);
  xmlp_register_endElement(onEndElement);
  xmlp_register_text(onText);
  LineStream ls = ls_createFromBuffer(buffer.data());
  while (xmlp_run(ls)) {
  }
  ls_destroy_func(ls);
  warnReset();
  if (hlr_allocCnt != before) __builtin_trap();
  return 0;
}
