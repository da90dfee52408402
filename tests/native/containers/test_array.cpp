/*
 * Tests the growable array. An Array has raw bytes in data, plus count, capacity and elementSize.
 * arr() grows the array when it writes past the end, arrc() checks bounds, and arrayPush/arrayPop
 * use the array as a stack. Sorted arrays act as sets through arrayFind, arrayFindInsert and
 * arrayRemove, and arrayIntersect, arrayMinus, arrayMerge and arrayUnion combine them. A
 * comparator is passed to each of these calls. Misuse prints one PROBLEM line and leaves the array
 * as it was.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class ArrayTest : public kelvo_test::BalancedTest {};

Array intArray(std::initializer_list<int> values) {
  // The capacity is exactly the number of values, so the next write past the end must grow the
  // array.
  Array a = arrayCreate(static_cast<int>(values.size()), int);
  for (int v : values) arrayPush(a, v, int);
  return a;
}

std::vector<int> ints(Array a) {
  // Copies the first count ints straight from the raw bytes.
  return std::vector<int>(reinterpret_cast<int *>(a->data),
                          reinterpret_cast<int *>(a->data) + a->count);
}

bool allZero(Array a, int from, int to) {
  // Checks every byte of elements from up to, but not including, to.
  for (int i = from * a->elementSize; i < to * a->elementSize; i++)
    if (a->data[i] != 0) return false;
  return true;
}

// Orders ints but answers with other values than -1 and 1.
int wideIntcmp(const void *a, const void *b) { return 5 * arrayIntcmp(a, b); }

// A requested capacity of 0 becomes 1. arrayNumber counts live arrays, and array storage does not
// show in hlr_allocCnt.
TEST_F(ArrayTest, CreateAndDestroyKeepTheCounts) {
  int live = arrayNumber();
  int before = hlr_allocCnt;
  Array a = uArrayCreate(0, 4);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->capacity, 1);
  EXPECT_EQ(a->elementSize, 4);
  EXPECT_EQ(a->count, 0);
  EXPECT_EQ(arrayNumber(), live + 1);
  EXPECT_EQ(hlr_allocCnt, before);  // arrays keep their own count
  // Writing index 0 of an empty array raises count to 1 without growing.
  arr(a, 0, int) = 7;  // fits without growing
  EXPECT_EQ(a->capacity, 1);
  EXPECT_EQ(a->count, 1);
  arrayDestroy(a);
  // arrayDestroy sets the variable passed to it to null, so a second destroy is harmless.
  EXPECT_EQ(a, nullptr);
  arrayDestroy(a);  // null is fine
  EXPECT_EQ(arrayNumber(), live);

  Array bad = nullptr;
  // An element size of 0 is rejected, no array is made and the live count stays the same.
  EXPECT_EQ(captureErr([&] { bad = uArrayCreate(3, 0); }),
            "PROBLEM: negative size 0 in uArrayCreate\n");
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(arrayNumber(), live);
}

TEST_F(ArrayTest, GrowthDoublesThenStepsAndZeroFills) {
  Array a = intArray({1, 2, 3, 4});
  // Writing one past a full capacity of 4 doubles it to 8.
  arr(a, 4, int) = 5;
  EXPECT_EQ(a->capacity, 8);
  EXPECT_EQ(ints(a), (std::vector<int>{1, 2, 3, 4, 5}));
  arrayDestroy(a);

  a = intArray({1, 2, 3, 4});
  // Doubling to 8 is too little for index 100, so capacity becomes exactly 101. The gap 4..99
  // reads as zeros.
  arr(a, 100, int) = 9;
  EXPECT_EQ(a->capacity, 101);
  EXPECT_EQ(a->count, 101);
  EXPECT_TRUE(allZero(a, 4, 100));
  arrayDestroy(a);

  struct Case {
    int capacity, grown;
  } cases[] = {{1048575, 2097150}, {1048576, 2097152}, {2000000, 3048576}};
  for (const Case &c : cases) {
    Array bytes = uArrayCreate(c.capacity, 1);
    uArray(bytes, c.capacity - 1);
    // Index capacity-1 fills the array; index capacity forces one growth.
    uArray(bytes, c.capacity);
    EXPECT_EQ(bytes->capacity, c.grown) << c.capacity;
    EXPECT_EQ(bytes->count, c.capacity + 1);
    arrayDestroy(bytes);
  }
}

TEST_F(ArrayTest, FreedSlotsAreClearedOnlyWhereDocumented) {
  Array a = intArray({1, 2, 3});
  // Pop lowers count but leaves the old value in place, as the arr read below shows.
  EXPECT_EQ(arrayPop(a, int), 3);
  EXPECT_EQ(arr(a, 2, int), 3);  // regrown within capacity: not cleared
  arrayClear(a);
  EXPECT_EQ(a->count, 0);
  // arrayClear zeroes the whole capacity, not only the used part.
  EXPECT_TRUE(allZero(a, 0, a->capacity));
  arrayDestroy(a);
}

// Each misuse must print its message and leave the elements {10, 20} and the capacity of 2
// untouched.
TEST_F(ArrayTest, MisuseIsReportedAndChangesNothing) {
  Array a = intArray({10, 20});
  struct Case {
    const char *name;
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {"negative index", [&] { arr(a, -1, int) = 5; }, "array: referencing element -1 < 0"},
      {"checked at count", [&] { arrc(a, 2, int) = 5; }, "array index 2 out of bounds [0,1]"},
      {"checked below 0", [&] { arrc(a, -3, int) = 5; }, "array index -3 out of bounds [0,1]"},
      {"remove negative", [&] { EXPECT_EQ(arrayRemoveD(a, -2), 0); },
       "array: referencing element -2 < 0"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(captureErr(c.call), std::string("PROBLEM: ") + c.message + "\n") << c.name;
    EXPECT_EQ(ints(a), (std::vector<int>{10, 20})) << c.name;
    EXPECT_EQ(a->capacity, 2) << c.name;
  }
  // Removing at index count finds nothing, and returns 0 without a message.
  EXPECT_EQ(arrayRemoveD(a, 2), 0);  // at count: nothing to remove, no message

  Array empty = arrayCreate(1, int);
  // Popping an empty array prints a message and returns 0.
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(arrayPop(empty, int), 0); }),
            "PROBLEM: stackPop: empty stack\n");
  EXPECT_EQ(empty->count, 0);
  arrayDestroy(empty);
  arrayDestroy(a);
}

// The byte size is computed in 64 bits: growth past INT_MAX bytes fails, also
// where a 32-bit product would wrap to a value above the old size.
TEST_F(ArrayTest, GrowthPastTheSizeLimitFails) {
  // Each element is 1048576 bytes. Index 4099 needs 4100 elements, 4299161600 bytes, above
  // INT_MAX. Truncated to 32 bits that product is 4194304, the newsize in the message, which is
  // larger than the old 1048576 bytes, yet the growth is still refused. Capacity and count stay at
  // 1.
  Array a = uArrayCreate(1, 1 << 20);
  uArray(a, 0);
  std::string printed = captureErr([&] { EXPECT_NE(uArray(a, 4099), nullptr); });
  EXPECT_EQ(printed, "PROBLEM: arrayExtend: oldsize 1048576, newsize 4194304\n");
  EXPECT_EQ(a->capacity, 1);
  EXPECT_EQ(a->count, 1);
  printed = captureErr([&] { uArray(a, INT_MAX); });
  EXPECT_EQ(printed.rfind("PROBLEM: arrayExtend: oldsize 1048576, newsize ", 0), 0u) << printed;
  EXPECT_EQ(a->capacity, 1);
  arrayDestroy(a);
}

// On a hit, pos is the index of the key. On a miss, pos is the index of the last element below the
// key, or -1 when the key is below all of them: 25 gives 1, 15 gives 0, 5 gives -1, 35 gives 2.
TEST_F(ArrayTest, FindReportsThePlaceOfTheKey) {
  Array a = intArray({10, 20, 30});
  Array d = arrayCreate(3, double);
  for (double v : {10.0, 20.0, 30.0}) arrayPush(d, v, double);
  struct Case {
    int key, found, pos;
  } cases[] = {{25, 0, 1}, {5, 0, -1}, {35, 0, 2}, {20, 1, 1}, {10, 1, 0}, {30, 1, 2}, {15, 0, 0}};
  for (const Case &c : cases) {
    // wideIntcmp answers with values other than -1 and 1, and must give the same results as
    // arrayIntcmp.
    for (ArrayCompareFunc cmp : {arrayIntcmp, wideIntcmp}) {
      int pos = 99;
      EXPECT_EQ(arrayFind(a, &c.key, &pos, cmp), c.found) << c.key;
      EXPECT_EQ(pos, c.pos) << c.key;
    }
    double key = c.key;
    int pos = 99;
    EXPECT_EQ(arrayFind(d, &key, &pos, arrayDoublecmp), c.found) << key;
    EXPECT_EQ(pos, c.pos) << key;
  }
  // pos may be null when only the found flag is wanted.
  EXPECT_EQ(arrayFind(a, &cases[3].key, nullptr, arrayIntcmp), 1);
  arrayClear(a);
  int pos = 99, key = 1;
  // In an empty array every key is a miss with pos -1.
  EXPECT_EQ(arrayFind(a, &key, &pos, arrayIntcmp), 0);
  EXPECT_EQ(pos, -1);
  arrayDestroy(d);
  arrayDestroy(a);
}

TEST_F(ArrayTest, FindInsertAndRemoveKeepASortedSet) {
  Array a = intArray({10, 20, 30});
  int pos = -5, key = 25;
  // A new key is inserted in order; the call returns 1 and pos is where the key went.
  EXPECT_EQ(arrayFindInsert(a, &key, &pos, arrayIntcmp), 1);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(ints(a), (std::vector<int>{10, 20, 25, 30}));
  key = 20;
  // A key already present returns 0, with pos at the existing copy and the count unchanged.
  EXPECT_EQ(arrayFindInsert(a, &key, &pos, arrayIntcmp), 0);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(a->count, 4);
  arrayDestroy(a);

  // against std::set on random keys, with growth from capacity 1
  std::mt19937 random(42);
  std::uniform_int_distribution<int> value(-500, 500);
  std::set<int> reference;
  a = arrayCreate(1, int);
  // Every third step removes a random key and the others insert one, checked against std::set. The
  // array starts at capacity 1 and grows on the way, and must end equal to the set's sorted
  // contents.
  for (int i = 0; i < 3000; i++) {
    int v = value(random);
    if (i % 3 == 2) {
      EXPECT_EQ(arrayRemove(a, &v, arrayIntcmp), static_cast<int>(reference.erase(v))) << v;
    } else {
      EXPECT_EQ(arrayFindInsert(a, &v, nullptr, arrayIntcmp), reference.insert(v).second ? 1 : 0)
          << v;
    }
  }
  EXPECT_EQ(ints(a), std::vector<int>(reference.begin(), reference.end()));
  // arrayRemoveD removes by index; removing index 0 drops the smallest key.
  EXPECT_EQ(arrayRemoveD(a, 0), 1);
  EXPECT_EQ(ints(a), std::vector<int>(std::next(reference.begin()), reference.end()));
  arrayDestroy(a);
}

TEST_F(ArrayTest, UniqRemovesRunsIntoTheDuplicates) {
  // arrayUniq keeps the first element of each run of equal elements and appends the extra copies
  // to dups: {1,1,2,2,2,3} leaves {1,2,3}, and dups gets {1,2,2}.
  Array a = intArray({1, 1, 2, 2, 2, 3});
  Array dups = arrayCreate(1, int);
  arrayUniq(a, dups, arrayIntcmp);
  EXPECT_EQ(ints(a), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ints(dups), (std::vector<int>{1, 2, 2}));

  Array bytes = intArray({4, 4, 5, 4});
  // arrayByteUniq drops only neighbours with the same bytes, so the later 4 after 5 stays.
  arrayByteUniq(bytes);
  EXPECT_EQ(ints(bytes), (std::vector<int>{4, 5, 4}));

  Array doubles = arrayCreate(1, double);
  // dups must have the same element size as the input, and both arrays must be given.
  EXPECT_EQ(captureErr([&] { arrayUniq(a, doubles, arrayIntcmp); }),
            "PROBLEM: arrayUniq: bad input\n");
  EXPECT_EQ(captureErr([&] { arrayUniq(nullptr, nullptr, arrayIntcmp); }),
            "PROBLEM: arrayUniq: bad input\n");
  arrayDestroy(doubles);
  arrayDestroy(bytes);
  arrayDestroy(dups);
  arrayDestroy(a);
}

TEST_F(ArrayTest, SetOperationsOnSortedArrays) {
  Array a = intArray({1, 2, 3, 4});
  Array b = intArray({2, 4, 6});
  for (ArrayCompareFunc cmp : {arrayIntcmp, wideIntcmp}) {
    // Gives the same result with either comparator, so only the sign of a comparison matters. The
    // result's capacity is 3 here, the count of the smaller input b.
    Array both = arrayIntersect(a, b, cmp);
    EXPECT_EQ(ints(both), (std::vector<int>{2, 4}));
    EXPECT_EQ(both->capacity, 3);
    arrayDestroy(both);
  }
  arrayDestroy(a);
  arrayDestroy(b);

  a = intArray({1, 1, 2, 3});
  b = intArray({1, 3});
  for (ArrayCompareFunc cmp : {arrayIntcmp, wideIntcmp}) {
    // Each element of b cancels one equal element of a: {1,1,2,3} minus {1,3} leaves {1,2}.
    Array rest = arrayMinus(a, b, cmp);
    EXPECT_EQ(ints(rest), (std::vector<int>{1, 2}));
    arrayDestroy(rest);
  }
  // With no second array, arrayMinus returns a copy.
  Array copy = arrayMinus(a, nullptr, arrayIntcmp);
  EXPECT_EQ(ints(copy), ints(a));
  arrayDestroy(copy);
  arrayDestroy(a);
  arrayDestroy(b);

  a = intArray({3, 1, 2});
  b = intArray({2, 5});
  // a was not given sorted, yet the merge comes out sorted. Merge keeps both 2s, while union keeps
  // one.
  Array merged = arrayMerge(a, b, arrayIntcmp);
  Array joined = arrayUnion(a, b, arrayIntcmp);
  EXPECT_EQ(ints(merged), (std::vector<int>{1, 2, 2, 3, 5}));
  EXPECT_EQ(ints(joined), (std::vector<int>{1, 2, 3, 5}));
  arrayDestroy(merged);
  arrayDestroy(joined);

  Array doubles = arrayCreate(1, double);
  // result starts non-null, so each case proves its call returned null.
  Array result = a;
  struct Case {
    std::function<Array()> call;
    const char *message;
  } cases[] = {
      {[&] { return arrayIntersect(a, nullptr, arrayIntcmp); }, "arrayIntersect: null argument"},
      {[&] { return arrayIntersect(a, doubles, arrayIntcmp); },
       "arrayIntersect: arguments of different types"},
      {[&] { return arrayMerge(nullptr, b, arrayIntcmp); }, "arrayMerge: null argument"},
      {[&] { return arrayMerge(a, doubles, arrayIntcmp); },
       "arrayMerge: arguments of different types"},
      {[&] { return arrayUnion(a, doubles, arrayIntcmp); },
       "arrayMerge: arguments of different types"},
      {[&] { return arrayMinus(nullptr, b, arrayIntcmp); }, "arrayMinus: null argument"},
      {[&] { return arrayMinus(a, doubles, arrayIntcmp); }, "arrayMinus(size 4,8): type mismatch"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(captureErr([&] { result = c.call(); }), std::string("PROBLEM: ") + c.message + "\n");
    EXPECT_EQ(result, nullptr) << c.message;
  }
  arrayDestroy(doubles);
  arrayDestroy(a);
  arrayDestroy(b);
}

TEST_F(ArrayTest, MoveTakesARangeOut) {
  Array a = arrayCreate(4, char);
  Array b = arrayCreate(1, char);
  for (char c : std::string("ABCD")) arrayPush(a, c, char);
  arrayPush(b, 'X', char);
  // Elements 1 through 2 (end included) move from a to the end of b; a closes the gap and its
  // freed tail is zeroed.
  arrayMove(a, 1, 2, b);
  EXPECT_EQ(std::string(a->data, a->count), "AD");
  EXPECT_EQ(std::string(b->data, b->count), "XBC");
  EXPECT_TRUE(allZero(a, 2, 4));
  // With no target, the moved range is dropped.
  arrayMove(b, 0, 0, nullptr);
  EXPECT_EQ(std::string(b->data, b->count), "BC");

  Array ints = arrayCreate(1, int);
  struct Case {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { arrayMove(a, 2, 1, nullptr); }, "arrayMove: max=2 start=2 end=1"},
      {[&] { arrayMove(a, 1, 2, nullptr); }, "arrayMove: max=2 start=1 end=2"},
      {[&] { arrayMove(a, -1, 0, nullptr); }, "arrayMove: max=2 start=-1 end=0"},
      {[&] { arrayMove(nullptr, 0, 0, b); }, "arrayMove: max=-1 start=0 end=0"},
      {[&] { arrayMove(a, 0, 0, ints); }, "arrayMove: size mismatch 1/4"},
      {[&] { arrayMove(a, 0, 0, a); }, "arrayMove: from and to are the same."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(captureErr(c.call), std::string("PROBLEM: ") + c.message + "\n");
    EXPECT_EQ(std::string(a->data, a->count), "AD") << c.message;
  }
  arrayDestroy(ints);
  arrayDestroy(a);
  arrayDestroy(b);
}

TEST_F(ArrayTest, CopyHasTheElementsAndTightCapacity) {
  Array a = intArray({5, 6, 7});
  // Writing index 9 raises count to 10, and the copy's capacity equals that count.
  arr(a, 9, int) = 1;
  Array copy = arrayCopy(a);
  EXPECT_EQ(ints(copy), ints(a));
  EXPECT_EQ(copy->capacity, 10);
  arrayDestroy(copy);
  arrayClear(a);
  copy = arrayCopy(a);
  EXPECT_EQ(copy->count, 0);
  // A copy of an empty array still gets capacity 1.
  EXPECT_EQ(copy->capacity, 1);
  arrayDestroy(copy);
  EXPECT_EQ(arrayCopy(nullptr), nullptr);
  arrayDestroy(a);
}

// arrayStrcmp2 compares without case first, and falls back to strcmp only for ties, so "abc" sorts
// after "ABC" ('a' > 'A'). arrayStrcmp is plain strcmp, so "abc" sorts after "ABD", and a null
// string sorts first.
TEST_F(ArrayTest, ComparisonsOrderTheirTypes) {
  const char *abc = "abc", *ABD = "ABD", *ABC = "ABC", *none = nullptr;
  EXPECT_LT(arrayStrcmp2(&abc, &ABD), 0);
  EXPECT_GT(arrayStrcmp2(&abc, &ABC), 0);  // equal but for case: strcmp decides
  EXPECT_GT(arrayStrcmp(&abc, &ABD), 0);
  EXPECT_EQ(arrayStrcmp(&abc, &abc), 0);
  EXPECT_LT(arrayStrcmp(&none, &abc), 0);

  int one = 1, two = 2;
  EXPECT_EQ(arrayIntcmp(&one, &two), -1);
  EXPECT_EQ(arrayIntcmp(&two, &one), 1);
  EXPECT_EQ(arrayIntcmp(&one, &one), 0);
  int low = INT_MIN, high = INT_MAX;
  // Results are exactly -1, 0 or 1, even for INT_MIN against INT_MAX, where a difference would
  // overflow.
  EXPECT_EQ(arrayIntcmp(&low, &high), -1);

  float f1 = 1.5f, fnan = NAN;
  double d1 = 1.5, d2 = 2.5, dnan = NAN;
  EXPECT_EQ(arrayFloatcmp(&f1, &f1), 0);
  // A NaN on either side compares as 1, so these comparators do not order NaN values.
  EXPECT_EQ(arrayFloatcmp(&f1, &fnan), 1);
  EXPECT_EQ(arrayFloatcmp(&fnan, &f1), 1);
  EXPECT_EQ(arrayDoublecmp(&d1, &d2), -1);
  EXPECT_EQ(arrayDoublecmp(&d2, &d1), 1);
  EXPECT_EQ(arrayDoublecmp(&dnan, &dnan), 1);

  // sorting strings through their pointers
  Array words = arrayCreate(3, const char *);
  for (const char *w : {"pear", "Apple", "apple", "fig"}) arrayPush(words, w, const char *);
  // The array holds pointers, so the comparators get pointers to pointers. The case-insensitive
  // order with strcmp tie-break puts "Apple" just before "apple".
  arraySort(words, arrayStrcmp2);
  std::vector<std::string> sorted;
  for (int i = 0; i < words->count; i++) sorted.push_back(arru(words, i, const char *));
  EXPECT_EQ(sorted, (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));
  arrayDestroy(words);
}

}  // namespace
