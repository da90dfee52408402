// Internal access to the drawing engine's state for the label module.
#ifndef KELVO_GRAPHICS_GRAPH_INTERNAL_H
#define KELVO_GRAPHICS_GRAPH_INTERNAL_H

namespace kelvo {

// True while a bitmap or SVG target is initialised; otherwise reports
// through die() under the given function name and returns false.
bool graphRequireTarget(const char *function);

}  // namespace kelvo

#endif
