// Link recognition in free text: scan in both modes and render; a rendered
// text may hold no anchor whose target runs script.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kelvoUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  int html = data[0] & 1;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  text = text.c_str();
  int before = hlr_allocCnt;
  Array links = lnk_textParse(text.c_str(), html);
  if (!links) __builtin_trap();
  int last = -1;
  for (int i = 0; i < links->count; i++) {
    TextLink l = arru(links, i, TextLink);
    if (l->position < last || text.compare(l->position, std::strlen(l->text), l->text) != 0)
      __builtin_trap();
    last = l->position + static_cast<int>(std::strlen(l->text));
  }
  Stringa out = lnk_addURLs2text(links, text.c_str());
  if (out && !strCaseStr(text.c_str(), "href=\"javascript") &&
      strCaseStr(stringText(out), "href=\"javascript"))
    __builtin_trap();
  stringDestroy(out);
  lnk_textLinksDestroy(links);
  if (hlr_allocCnt != before) __builtin_trap();
  return 0;
}
