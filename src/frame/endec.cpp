// Decoder of the 16-byte scrambled text records.
#include "kelvoUtils/endec.h"

#include <cstring>

#include "frame/endec_core.h"
#include "kelvoUtils/log.h"

namespace kelvo {

const char *endecDecode(const unsigned char *record, char *text) {
  text[0] = '\0';
  if (record[0] != 1) return "endec_decode1: version mismatch";
  // Bytes 0 and 1 are not part of the chain; a long text takes them as they are.
  unsigned char plain[kEndecRecordSize];
  plain[0] = record[0];
  plain[1] = record[1];
  unsigned char prev = record[1];
  for (int k = 2; k < kEndecRecordSize; k++) {
    plain[k] = static_cast<unsigned char>(record[k] - prev);
    prev = record[k];
  }
  int len = plain[15];
  // 16 would start one byte before the record.
  if (len < 1 || len > 15) return "endec_decode1: failed";
  int n = 0;
  for (int k = 15 - len; k < 15 && plain[k] != 0; k++) text[n++] = static_cast<char>(plain[k]);
  text[n] = '\0';
  return nullptr;
}

}  // namespace kelvo

namespace {
char decoded[kelvo::kEndecTextMax + 1];
}

extern "C" char *endec_decode1(const unsigned char *record) {
  if (!record) {
    die("endec_decode1: null record");
    return nullptr;
  }
  const char *problem = kelvo::endecDecode(record, decoded);
  if (problem) {
    die("%s", problem);
    return nullptr;
  }
  return decoded;
}
