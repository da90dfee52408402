// Standalone form of hostError; the R form lives with the R glue in src/r/.
#include "frame/host_error.h"

#ifdef KELVO_STANDALONE
#include "kelvoUtils/log.h"

namespace kelvo {

void hostError(const char *message) { die("%s", message); }

}  // namespace kelvo
#endif
