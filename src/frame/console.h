// Internal: the two consoles of the library. Inside R they are R's console
// functions; in the standalone build (KELVO_STANDALONE) stderr and stdout.
// Modules print through these and never touch R headers or stdio streams
// for console text directly.
#ifndef KELVO_FRAME_CONSOLE_H
#define KELVO_FRAME_CONSOLE_H

#include <cstdarg>

#include "kelvoUtils/api.h"

namespace kelvo {

void errVprintf(const char *format, va_list args);
void errPrintf(const char *format, ...) KELVO_PRINTF(1, 2);
void errWrite(const char *text);

void outVprintf(const char *format, va_list args);
void outPrintf(const char *format, ...) KELVO_PRINTF(1, 2);
void outWrite(const char *text);

}  // namespace kelvo

#endif
