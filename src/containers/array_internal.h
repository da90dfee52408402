// Internal: array helpers shared by the container modules.
#ifndef KELVO_CONTAINERS_ARRAY_INTERNAL_H
#define KELVO_CONTAINERS_ARRAY_INTERNAL_H

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kelvoUtils/array.h"
#include "kelvoUtils/log.h"

namespace kelvo {

// Address of element index, growing the array as uArray does; null (after
// the message) on failure, with the array unchanged.
char *arrayElement(Array a, int index);

bool arrayGrowFor(Array a, int index);

// Makes room for index (growing the storage as uArray does) without changing
// count. False (after the message) on failure.
inline bool arrayReserve(Array a, int index) {
  return (index >= 0 && index < a->capacity) || arrayGrowFor(a, index);
}

// True when p points into a's storage (all capacity slots).
inline bool arrayHolds(Array a, const void *p) {
  // compared as integers: the pointer may belong to another object
  uintptr_t q = reinterpret_cast<uintptr_t>(p);
  uintptr_t start = reinterpret_cast<uintptr_t>(a->data);
  return q >= start &&
         q - start < static_cast<size_t>(a->capacity) * static_cast<size_t>(a->elementSize);
}

// A heap block that frees itself, for temporary copies inside exported
// functions (which must not throw): a failed allocation is reported and
// gives null.
class HeapBlock {
 public:
  HeapBlock() = default;
  HeapBlock(const HeapBlock &) = delete;
  HeapBlock &operator=(const HeapBlock &) = delete;
  ~HeapBlock() {
    if (bytes_) std::free(bytes_);
  }

  char *allocate(size_t size) {
    std::free(bytes_);
    bytes_ = static_cast<char *>(std::malloc(size ? size : 1));
    if (!bytes_) die("array: malloc/realloc/calloc failed.");
    return bytes_;
  }
  // length bytes of from and a terminating zero
  char *copy(const void *from, size_t length) {
    if (!allocate(length + 1)) return nullptr;
    std::memcpy(bytes_, from, length);
    bytes_[length] = '\0';
    return bytes_;
  }

 private:
  char *bytes_ = nullptr;
};

}  // namespace kelvo

#endif
