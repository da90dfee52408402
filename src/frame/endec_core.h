// Internal: the record decoder without the message, for callers (the R
// routine) that report the failure themselves.
#ifndef KELVO_FRAME_ENDEC_CORE_H
#define KELVO_FRAME_ENDEC_CORE_H

namespace kelvo {

constexpr int kEndecRecordSize = 16;
constexpr int kEndecTextMax = 16;  // text buffer holds this plus the terminator

// Decodes record into text (kEndecTextMax + 1 bytes). Returns null on
// success, else the failure message.
const char *endecDecode(const unsigned char *record, char *text);

}  // namespace kelvo

#endif
