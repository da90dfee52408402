// Growable arrays, sorted-array operations and set operations.
#include "kelvoUtils/array.h"

#include <strings.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "containers/array_internal.h"
#include "kelvoUtils/log.h"

namespace {

// Count of arrays created and not yet destroyed: raised in createArray, lowered in uArrayDestroy,
// and reported by arrayNumber.
int liveArrays = 0;

// Capacity doubles while small and then grows linearly, so that very large
// arrays are not doubled.
constexpr int64_t kDoublingLimit = 0xFFFFF;
// For example, capacity 0xFFFFF doubles to 0x1FFFFE, while capacity 0x200000 grows to 0x300000.
constexpr int64_t kLinearStep = 0x100000;

// The one message for every failed allocation and every refused size.
const char kAllocFailed[] = "array: malloc/realloc/calloc failed.";

// Returned instead of null by the exported element accessors on failure, so
// that the typed macros (arr, arrp, arrayPop ...) never dereference null.
// (Null only when even that cannot be had.)
char *scratch = nullptr;
// Bytes held by scratch. It only grows.
size_t scratchSize = 0;

// Grows scratch to one element (at least one byte) and zeroes all of it on every call, so a failed
// access reads zeros. If realloc fails, the old block is kept and null is returned.
void *scratchElement(int elementSize) {
  size_t size = elementSize > 0 ? static_cast<size_t>(elementSize) : 1;
  if (scratchSize < size) {
    char *larger = static_cast<char *>(std::realloc(scratch, size));
    if (!larger) return nullptr;
    scratch = larger;
    scratchSize = size;
  }
  std::memset(scratch, 0, scratchSize);
  return scratch;
}

// Multiplies in size_t so that index times elementSize cannot overflow int. There is no bounds
// check here.
inline char *elementAt(Array a, int index) {
  return a->data + static_cast<size_t>(index) * static_cast<size_t>(a->elementSize);
}

inline size_t bytesOf(Array a, int elements) {
  return static_cast<size_t>(elements) * static_cast<size_t>(a->elementSize);
}

// A capacity of zero or less becomes 1, so capacity 0 with elementSize 8 gives one zeroed 8-byte
// slot. Byte totals above INT_MAX are refused before any allocation.
Array createArray(int capacity, int elementSize) {
  if (elementSize <= 0) {
    die("negative size %d in uArrayCreate", elementSize);
    return nullptr;
  }
  if (capacity <= 0) capacity = 1;
  if (static_cast<int64_t>(capacity) * elementSize > INT_MAX) {
    die("%s", kAllocFailed);
    return nullptr;
  }
  // The header is allocated first and the zeroed data only if that worked. When either fails, the
  // header is freed (free of null does nothing) and null is returned.
  Array a = static_cast<Array>(std::malloc(sizeof(ArrayStruct)));
  char *data =
      a ? static_cast<char *>(std::calloc(static_cast<size_t>(capacity), elementSize)) : nullptr;
  if (!data) {
    std::free(a);
    die("%s", kAllocFailed);
    return nullptr;
  }
  a->data = data;
  a->capacity = capacity;
  a->elementSize = elementSize;
  a->count = 0;
  liveArrays++;  // arrays keep their own count; hlr_allocCnt is not theirs
  return a;
}

// Grows the storage so that index fits. Only the elements in use are copied;
// the new slots are zero.
bool extend(Array a, int index) {
  // For example, capacity 4 becomes 8, and index 20 then raises it to 21. Capacity 2,000,000 is
  // above the limit, so it grows to 3,048,576.
  int64_t capacity = a->capacity <= kDoublingLimit ? 2 * static_cast<int64_t>(a->capacity)
                                                   : a->capacity + kLinearStep;
  if (index >= capacity) capacity = static_cast<int64_t>(index) + 1;
  // oldBytes covers only the elements in use, so the memset below also clears slots between count
  // and the old capacity that pops or removals left filled.
  int64_t oldBytes = static_cast<int64_t>(a->count) * a->elementSize;
  int64_t newBytes = capacity * a->elementSize;
  // For example, elementSize 8 at capacity 300,000,000 needs 2.4e9 bytes. That is refused, and the
  // array is left unchanged.
  if (newBytes > INT_MAX) {
    // The sizes as a 32-bit count sees them.
    die("arrayExtend: oldsize %d, newsize %d", static_cast<int>(oldBytes),
        static_cast<int>(static_cast<uint32_t>(newBytes)));
    return false;
  }
  // realloc can often grow in place or remap without copying; the slots
  // from count on are zeroed afterwards, so the outcome is the same.
  char *data = static_cast<char *>(std::realloc(a->data, static_cast<size_t>(newBytes)));
  if (!data) {
    die("%s", kAllocFailed);
    return false;
  }
  std::memset(data + oldBytes, 0, static_cast<size_t>(newBytes - oldBytes));
  a->data = data;
  // Fits in int because newBytes is at most INT_MAX and elementSize is at least 1.
  a->capacity = static_cast<int>(capacity);
  return true;
}

bool checkArray(Array a, const char *function) {
  if (a) return true;
  die("%s: null array", function);
  return false;
}

// Precondition: 0 <= index < count. Later elements shift down one place; the slot freed at the end
// keeps its old bytes.
void removeAt(Array a, int index) {
  std::memmove(elementAt(a, index), elementAt(a, index + 1), bytesOf(a, a->count - index - 1));
  a->count--;
}

// Appends a copy of element (which must not point into a).
bool append(Array a, const void *element) {
  // Asking for index count grows the storage when needed and raises count by one. False means the
  // growth failed and nothing was appended.
  char *slot = kelvo::arrayElement(a, a->count);
  if (!slot) return false;
  std::memcpy(slot, element, static_cast<size_t>(a->elementSize));
  return true;
}

bool sameSize(Array a, Array b) { return a->elementSize == b->elementSize; }

// Walks two sorted arrays for intersection (keepUnmatched false) or
// difference (true). Any negative comparison means a's element sorts first.
Array walkSorted(Array a, Array b, ArrayCompareFunc cmp, bool keepUnmatched, int capacity) {
  // The capacity is only a starting size. Example: a = {1,3,5}, b = {3,4}. Intersection keeps 3.
  // Difference keeps 1 and then 5, once b runs out.
  Array result = uArrayCreate(capacity, a->elementSize);
  if (!result) return nullptr;
  int i = 0, j = 0;
  while (i < a->count) {
    if (j >= b->count) {
      if (!keepUnmatched) break;
      // In difference mode, the rest of a is copied once b is exhausted.
      for (; i < a->count; i++) append(result, elementAt(a, i));
      break;
    }
    int r = cmp(elementAt(a, i), elementAt(b, j));
    if (r == 0) {
      if (!keepUnmatched) append(result, elementAt(a, i));
      i++;
      j++;
    } else if (r < 0) {
      if (keepUnmatched) append(result, elementAt(a, i));
      i++;
    } else {
      j++;
    }
  }
  return result;
}

// Binary search of a sorted array, compare(key, element): the first and the
// last element are tried before bisecting, so that appending in order costs
// two comparisons.
template <typename Compare>
int search(Array a, const void *key, int *pos, Compare compare) {
  // Returns whether key was found. position is the matching index, or the index of the last
  // element below key, or -1 when key sorts before all elements or the array is empty. Example:
  // {10,20,30}, key 25: 10 and 30 are tried, bisecting 0..2 tries 20, and the result is position
  // 1, not found.
  int position = -1, found = 0;
  if (a->count > 0) {
    int last = a->count - 1;
    int r = compare(key, elementAt(a, 0));
    if (r == 0) {
      position = 0;
      found = 1;
    } else if (r > 0) {
      r = compare(key, elementAt(a, last));
      if (r >= 0) {
        position = last;
        found = r == 0;
      } else {
        int lo = 0, hi = last;
        // Invariant: the element at lo sorts below key and the one at hi above it. The loop ends
        // when they are adjacent.
        while (hi - lo > 1) {
          int mid = lo + (hi - lo) / 2;
          r = compare(key, elementAt(a, mid));
          if (r == 0) {
            lo = mid;
            found = 1;
            break;
          }
          if (r > 0)
            lo = mid;
          else
            hi = mid;
        }
        position = lo;
      }
    }
  }
  if (pos) *pos = position;
  return found;
}

// Wraps a comparison function pointer so the search template can call it like the inline
// comparers.
struct CallCompare {
  ArrayCompareFunc cmp;
  int operator()(const void *key, const void *element) const { return cmp(key, element); }
};

// Inline forms of arrayIntcmp and arrayDoublecmp, which give the same results.
template <typename T>
struct ValueCompare {
  // memcpy reads the values without assuming the key is aligned for T.
  int operator()(const void *key, const void *element) const {
    T x, y;
    std::memcpy(&x, key, sizeof x);
    std::memcpy(&y, element, sizeof y);
    if (x == y) return 0;
    return x < y ? -1 : 1;
  }
};

// The inline compare is chosen only when cmp is exactly that function and the element size matches
// the type; otherwise every comparison goes through the pointer.
int findSorted(Array a, const void *key, int *pos, ArrayCompareFunc cmp) {
  if (cmp == arrayIntcmp && a->elementSize == sizeof(int))
    return search(a, key, pos, ValueCompare<int>());
  if (cmp == arrayDoublecmp && a->elementSize == sizeof(double))
    return search(a, key, pos, ValueCompare<double>());
  return search(a, key, pos, CallCompare{cmp});
}

}  // namespace

namespace kelvo {

// Below count, it returns the element, or reports a negative index. Otherwise it grows when needed
// and sets count to index + 1. For example, index 10 of a 3-element array makes count 11, and
// slots 3..9 keep whatever the storage held.
char *arrayElement(Array a, int index) {
  if (index < a->count) {
    if (index < 0) {
      die("array: referencing element %d < 0", index);
      return nullptr;
    }
    return elementAt(a, index);
  }
  if (index >= a->capacity && !extend(a, index)) return nullptr;
  a->count = index + 1;
  return elementAt(a, index);
}

// Grows storage only and leaves count unchanged. Negative indexes are reported.
bool arrayGrowFor(Array a, int index) {
  if (index < 0) {
    die("array: referencing element %d < 0", index);
    return false;
  }
  return index < a->capacity || extend(a, index);
}

}  // namespace kelvo

extern "C" {

Array uArrayCreate(int capacity, int elementSize) { return createArray(capacity, elementSize); }

// Null is ignored. The data and the header are freed, and the live count drops.
void uArrayDestroy(Array a) {
  if (!a) return;
  std::free(a->data);
  std::free(a);
  liveArrays--;
}

// Zeroes every capacity slot and sets count to 0. The capacity is kept.
void arrayClear(Array a) {
  if (!checkArray(a, "arrayClear")) return;
  std::memset(a->data, 0, bytesOf(a, a->capacity));
  a->count = 0;
}

int arrayNumber(void) { return liveArrays; }

// Casting to unsigned turns a negative index into a huge one, so it falls through to arrayElement,
// which reports it. On failure the caller gets zeroed scratch instead of null.
void *uArray(Array a, int index) {
  if (!checkArray(a, "uArray")) return nullptr;
  // The common cases first: an element in use, or an append within capacity.
  if (static_cast<unsigned>(index) < static_cast<unsigned>(a->count)) return elementAt(a, index);
  char *element = kelvo::arrayElement(a, index);
  return element ? element : scratchElement(a->elementSize);
}

// Never grows the array. An index outside 0..count-1 is reported and gives scratch.
void *uArrCheck(Array a, int index) {
  if (!checkArray(a, "uArrCheck")) return nullptr;
  if (index < 0 || index >= a->count) {
    die("array index %d out of bounds [0,%d]", index, a->count - 1);
    return scratchElement(a->elementSize);
  }
  return elementAt(a, index);
}

// The returned slot still lies in the storage with its contents intact, until it is overwritten or
// the storage moves.
void *uArrPop(Array a) {
  if (!checkArray(a, "uArrPop")) return nullptr;
  if (a->count <= 0) {
    die("stackPop: empty stack");
    return scratchElement(a->elementSize);
  }
  a->count--;
  return elementAt(a, a->count);
}

// The copy's capacity equals the count (at least 1), and only the elements in use are copied.
Array arrayCopy(Array a) {
  if (!a || a->elementSize <= 0) return nullptr;
  Array copy = uArrayCreate(a->count, a->elementSize);
  if (!copy) return nullptr;
  std::memcpy(copy->data, a->data, bytesOf(a, a->count));
  copy->count = a->count;
  return copy;
}

// Removes elements start..end inclusive from `from`, appending them to `to` when it is given.
// Example: {a,b,c,d,e} with start 1, end 2 moves b,c and leaves {a,d,e}. When `to` is null, the
// range is simply deleted.
void arrayMove(Array from, int start, int end, Array to) {
  if (!from || start < 0 || start > end || end >= from->count) {
    die("arrayMove: max=%d start=%d end=%d", from ? from->count : -1, start, end);
    return;
  }
  int k = end - start + 1;
  if (to) {
    if (to->elementSize != from->elementSize) {
      die("arrayMove: size mismatch %d/%d", from->elementSize, to->elementSize);
      return;
    }
    if (to == from) {
      die("arrayMove: from and to are the same.");
      return;
    }
    int first = to->count;
    // Grows `to` to its final count in one step. If that fails, neither array changes.
    if (!kelvo::arrayElement(to, first + k - 1)) return;
    std::memcpy(elementAt(to, first), elementAt(from, start), bytesOf(from, k));
  }
  std::memmove(elementAt(from, start), elementAt(from, end + 1),
               bytesOf(from, from->count - end - 1));
  // Zeroes the k slots vacated at the end.
  std::memset(elementAt(from, from->count - k), 0, bytesOf(from, k));
  from->count -= k;
}

// Drops runs of byte-identical neighbours, keeping the first of each run. For example, {1,1,2,1}
// becomes {1,2,1}, so only sorted input loses every repeat.
void arrayByteUniq(Array a) {
  if (!a || a->elementSize <= 0 || a->count <= 1) return;
  size_t size = static_cast<size_t>(a->elementSize);
  int kept = 1;
  for (int i = 1; i < a->count; i++) {
    if (std::memcmp(elementAt(a, kept - 1), elementAt(a, i), size) != 0) {
      if (i != kept) std::memcpy(elementAt(a, kept), elementAt(a, i), size);
      kept++;
    }
  }
  a->count = kept;
}

// Each element is compared with the last one kept. Dropped elements are appended to dups in order
// when dups is given.
void arrayUniq(Array a, Array dups, ArrayCompareFunc cmp) {
  if (!a || a->elementSize <= 0 || !cmp ||
      (dups && (dups->elementSize != a->elementSize || dups == a))) {
    die("arrayUniq: bad input");
    return;
  }
  if (a->count <= 1) return;
  size_t size = static_cast<size_t>(a->elementSize);
  int kept = 1;
  for (int i = 1; i < a->count; i++) {
    if (cmp(elementAt(a, kept - 1), elementAt(a, i)) != 0) {
      if (i != kept) std::memcpy(elementAt(a, kept), elementAt(a, i), size);
      kept++;
    } else if (dups) {
      append(dups, elementAt(a, i));
    }
  }
  a->count = kept;
}

// qsort gives no guarantee about the order of equal elements.
void arraySort(Array a, ArrayCompareFunc cmp) {
  if (!checkArray(a, "arraySort")) return;
  if (!cmp) {
    die("arraySort: null comparison");
    return;
  }
  if (a->count > 1)
    std::qsort(a->data, static_cast<size_t>(a->count), static_cast<size_t>(a->elementSize), cmp);
}

// Precondition: the array is sorted by cmp. pos gets the position described in search.
int arrayFind(Array a, const void *key, int *pos, ArrayCompareFunc cmp) {
  if (!checkArray(a, "arrayFind")) return 0;
  if (!cmp) {
    die("arrayFind: null comparison");
    return 0;
  }
  return findSorted(a, key, pos, cmp);
}

// Keeps the array sorted. Returns 1 when elem was inserted, or 0 when it is already present (pos
// then holds its index) or on failure.
int arrayFindInsert(Array a, const void *elem, int *pos, ArrayCompareFunc cmp) {
  if (!checkArray(a, "arrayFindInsert")) return 0;
  if (!cmp) {
    die("arrayFindInsert: null comparison");
    return 0;
  }
  // An element taken from the array itself would move with the growth below.
  kelvo::HeapBlock own;
  // own frees the copy when the function returns.
  if (elem && kelvo::arrayHolds(a, elem)) {
    elem = own.copy(elem, static_cast<size_t>(a->elementSize));
    if (!elem) return 0;
  }
  int position;
  if (arrayFind(a, elem, &position, cmp)) {
    if (pos) *pos = position;
    return 0;
  }
  // Position -1 (key below every element) inserts at the front.
  int at = position + 1;
  int oldCount = a->count;
  // Raises count by one, then shifts the tail right. Example: inserting 25 into {10,20,30} gives
  // at = 2, so 30 moves to index 3 and 25 is written at index 2.
  if (!kelvo::arrayElement(a, oldCount)) return 0;
  std::memmove(elementAt(a, at + 1), elementAt(a, at), bytesOf(a, oldCount - at));
  std::memcpy(elementAt(a, at), elem, static_cast<size_t>(a->elementSize));
  if (pos) *pos = at;
  return 1;
}

// Null checks happen inside arrayFind. Only the one equal element that search reports is removed.
int arrayRemove(Array a, const void *key, ArrayCompareFunc cmp) {
  int position;
  if (!arrayFind(a, key, &position, cmp)) return 0;
  removeAt(a, position);
  return 1;
}

// An index at or past count gives 0 without a message.
int arrayRemoveD(Array a, int index) {
  if (!checkArray(a, "arrayRemoveD")) return 0;
  if (index < 0) {
    die("array: referencing element %d < 0", index);
    return 0;
  }
  if (index >= a->count) return 0;
  removeAt(a, index);
  return 1;
}

// Both arrays must be sorted by cmp. The result's capacity starts at the smaller count.
Array arrayIntersect(Array a, Array b, ArrayCompareFunc cmp) {
  if (!a || !b || !cmp) {
    die("arrayIntersect: null argument");
    return nullptr;
  }
  if (!sameSize(a, b)) {
    die("arrayIntersect: arguments of different types");
    return nullptr;
  }
  return walkSorted(a, b, cmp, false, a->count < b->count ? a->count : b->count);
}

// Input order does not matter: the concatenation is sorted. Duplicates are kept.
Array arrayMerge(Array a, Array b, ArrayCompareFunc cmp) {
  if (!a || !b || !cmp) {
    die("arrayMerge: null argument");
    return nullptr;
  }
  if (!sameSize(a, b)) {
    die("arrayMerge: arguments of different types");
    return nullptr;
  }
  int64_t total = static_cast<int64_t>(a->count) + b->count;
  if (total > INT_MAX) {
    die("%s", kAllocFailed);
    return nullptr;
  }
  Array result = uArrayCreate(static_cast<int>(total), a->elementSize);
  if (!result) return nullptr;
  std::memcpy(result->data, a->data, bytesOf(a, a->count));
  std::memcpy(result->data + bytesOf(a, a->count), b->data, bytesOf(b, b->count));
  result->count = static_cast<int>(total);
  arraySort(result, cmp);
  return result;
}

// Repeats within a single input are removed as well.
Array arrayUnion(Array a, Array b, ArrayCompareFunc cmp) {
  Array result = arrayMerge(a, b, cmp);
  if (result) arrayUniq(result, nullptr, cmp);
  return result;
}

// A null b gives a copy of a. Otherwise both must be sorted by cmp.
Array arrayMinus(Array a, Array b, ArrayCompareFunc cmp) {
  if (!a || !cmp) {
    die("arrayMinus: null argument");
    return nullptr;
  }
  if (!b) return arrayCopy(a);
  if (!sameSize(a, b)) {
    die("arrayMinus(size %d,%d): type mismatch", a->elementSize, b->elementSize);
    return nullptr;
  }
  return walkSorted(a, b, cmp, true, a->count);
}

// Null strings sort before all others.
int arrayStrcmp(const void *a, const void *b) {
  const char *s = *static_cast<char *const *>(a);
  const char *t = *static_cast<char *const *>(b);
  if (!s || !t) return (s != nullptr) - (t != nullptr);
  return std::strcmp(s, t);
}

// Orders case-insensitively, then breaks ties with strcmp, so "Abc" sorts before "abc" and the two
// never compare equal.
int arrayStrcmp2(const void *a, const void *b) {
  const char *s = *static_cast<char *const *>(a);
  const char *t = *static_cast<char *const *>(b);
  if (!s || !t) return (s != nullptr) - (t != nullptr);
  int r = strcasecmp(s, t);
  return r != 0 ? r : std::strcmp(s, t);
}

// The difference of the two comparisons avoids the overflow that x - y could hit.
int arrayIntcmp(const void *a, const void *b) {
  int x = *static_cast<const int *>(a);
  int y = *static_cast<const int *>(b);
  return (x > y) - (x < y);
}

int arrayFloatcmp(const void *a, const void *b) {
  float x = *static_cast<const float *>(a);
  float y = *static_cast<const float *>(b);
  if (x == y) return 0;
  return x < y ? -1 : 1;
}

int arrayDoublecmp(const void *a, const void *b) {
  double x = *static_cast<const double *>(a);
  double y = *static_cast<const double *>(b);
  if (x == y) return 0;
  return x < y ? -1 : 1;
}

}  // extern "C"
