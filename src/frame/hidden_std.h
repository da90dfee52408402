// Internal: std::vector and std::string whose instantiations stay out of the
// exported symbol table. Instantiations over standard types alone
// (std::vector<const char *>, std::string's member templates in an
// unoptimised build) get default visibility and would be exported by the
// shared library; an allocator type of our own makes them hidden.
#ifndef KELVO_FRAME_HIDDEN_STD_H
#define KELVO_FRAME_HIDDEN_STD_H

#include <memory>
#include <string>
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
using String = std::basic_string<char, std::char_traits<char>, HiddenAllocator<char>>;

}  // namespace kelvo

#endif
