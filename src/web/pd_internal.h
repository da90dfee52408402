// Internal: the page frame's state, for the tests.
#ifndef KELVO_WEB_PD_INTERNAL_H
#define KELVO_WEB_PD_INTERNAL_H

namespace kelvo {

// Back to a fresh process: no head lines, title or links; default settings.
void pdResetState();

}  // namespace kelvo

#endif
