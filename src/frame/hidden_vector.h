// Internal: std::vector whose instantiations stay out of the exported symbol
// table. Instantiations over standard types alone (std::vector<std::string>,
// std::vector<const char *>) get default visibility and would be exported by
// the shared library; an allocator type of our own makes them hidden.
#ifndef KELVO_FRAME_HIDDEN_VECTOR_H
#define KELVO_FRAME_HIDDEN_VECTOR_H

#include <memory>
#include <vector>

namespace kelvo {

template <class T>
struct HiddenAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = HiddenAllocator<U>;
  };
  HiddenAllocator() = default;
  template <class U>
  HiddenAllocator(const HiddenAllocator<U> &) {}
};

template <class T>
using Vector = std::vector<T, HiddenAllocator<T>>;

}  // namespace kelvo

#endif
