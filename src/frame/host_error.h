// Internal: an error raised in the host program. Inside R it is an R error
// (Rf_error, which does not return: the caller must hold no object with a
// destructor and no open resource when it calls this). In the standalone
// library it is reported through die() and the call returns.
#ifndef KELVO_FRAME_HOST_ERROR_H
#define KELVO_FRAME_HOST_ERROR_H

namespace kelvo {

void hostError(const char *message);

}  // namespace kelvo

#endif
