// Internal: reading one login file, for the login-info module and its tests.
#ifndef KELVO_CONFIG_RDBU_INTERNAL_H
#define KELVO_CONFIG_RDBU_INTERNAL_H

#include "kelvoUtils/stringa.h"

namespace kelvo {

// Reads the line "user/password@database" of the login file at path into
// the three values, leaving a value alone when its field is "-"; a CR before
// the newline is no part of the line. Returns 1 when the line was taken, 0
// when the file could not be opened (silently) or its line was not
// understood (a warning), -1 when it had no line (the host error "fgets
// error."; inside R that call does not return).
int rdbuReadLoginFile(const char *path, Stringa user, Stringa password, Stringa database);

// Forgets the gathered login info, as at the start of the process (tests).
void rdbuReset();

}  // namespace kelvo

#endif
