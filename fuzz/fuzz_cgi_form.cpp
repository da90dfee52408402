// The form-data reader, the URL decoder and the HTML escaper on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kelvoUtils.h"
#include "web/cgi_internal.h"

namespace {

// A Stringa's count must always agree with its text.
void checkStringa(Stringa s) {
  if (s->count != static_cast<int>(std::strlen(s->data)) + 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *bytes = reinterpret_cast<const char *>(data);
  Stringa value = stringCreate(16);

  kelvo::cgiFormSet(bytes, size);
  std::string firstName;
  bool first = true;
  cgiGetInit();
  while (const char *name = cgiGetNext(value)) {
    checkStringa(value);
    if (first) firstName = name;
    first = false;
  }
  if (!first && !cgiGetByName(firstName.c_str())) __builtin_trap();

  const std::string text(bytes, size);  // the decoder sees the text up to a zero byte
  stringCpy(value, text.c_str());
  cgiDecodeWord(value);
  checkStringa(value);
  html_encode(text.c_str(), value, 1);
  checkStringa(value);

  stringDestroy(value);
  kelvo::cgiResetState();
  return 0;
}
