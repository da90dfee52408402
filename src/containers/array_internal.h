// Internal: array helpers shared by the container modules.
#ifndef KELVO_CONTAINERS_ARRAY_INTERNAL_H
#define KELVO_CONTAINERS_ARRAY_INTERNAL_H

#include "kelvoUtils/array.h"

namespace kelvo {

// uArrayCreate without the hlr_allocCnt count, for module-owned buffers that
// live for the process (they are no caller's leak).
Array arrayCreateUncounted(int capacity, int elementSize);

// Address of element index, growing the array as uArray does; null (after
// the message) on failure, with the array unchanged.
char *arrayElement(Array a, int index);

// Makes room for index (growing the storage as uArray does) without changing
// count. False (after the message) on failure.
bool arrayReserve(Array a, int index);

// True when p points into a's storage (all capacity slots).
bool arrayHolds(Array a, const void *p);

}  // namespace kelvo

#endif
