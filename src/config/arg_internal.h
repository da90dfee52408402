// Internal helpers of the argument parser for other modules of the library.
#ifndef KELVO_CONFIG_ARG_INTERNAL_H
#define KELVO_CONFIG_ARG_INTERNAL_H

namespace kelvo {

// True when the command line was parsed and name is one of its declared
// argument names (spelled as declared). Unlike arg_present it reports
// nothing, so a module can look for options that a program may not declare.
bool argIsDeclared(const char *name);

}  // namespace kelvo

#endif
