// Sequence utilities and the aligner on arbitrary bytes: the first byte picks
// the operation, the rest is the input (split at the first zero for pairs).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kelvoUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::string text = input.c_str();  // up to the first zero byte
  log_suppressDefaultMessages(1);
  switch (data[0] % 8) {
    case 0:
      su_translateSeq(text.c_str());
      break;
    case 1:
      su_revcomp(&text[0]);
      break;
    case 2:
      su_ecExtract(&text[0]);
      break;
    case 3:
      if (su_rangeAc_set(text.c_str()))
        for (int k = 0; k < 1000 && su_rangeAc_next(); k++) {
        }
      break;
    case 4: {
      char *letters = su_translateCodonAmbig(text.c_str());
      hlr_free(letters);
      break;
    }
    case 5:
      su_GCGcheckSum(text.c_str());
      su_seqBufferFasta(text.c_str(), text.c_str());
      su_getSeqType(text.c_str());
      su_fileName2userseqName(text.c_str());
      break;
    default: {
      if (input.size() > 600) return 0;
      size_t cut = text.size();
      std::string second = cut < input.size() ? input.substr(cut + 1) : std::string();
      second = second.c_str();
      algutil_setSeqs("a", text.c_str(), "b", second.c_str(), data[0] & 8);
      algutil_run(data[0] & 16 ? 1 : 2, 10.0f, 0.5f, data[0] & 32, 10.0f, 0.5f);
      break;
    }
  }
  warnReset();
  return 0;
}
