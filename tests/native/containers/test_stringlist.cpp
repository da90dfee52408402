/*
 * Tests the sorted StringList container and the StringMap of name/value pairs through their C
 * functions, checking both their contents and the PROBLEM messages they print. The helpers
 * contents, listOf and snapshot read a list back into standard containers, so a test can compare a
 * whole state with one EXPECT_EQ. captureErr runs a lambda and returns what it wrote to stderr,
 * which lets a test check an error report and the call's return value together. Pointer iteration
 * keeps its position inside the list, so sl_pIterInit or sl_pIterInitI must run before
 * sl_pIterNext. Every list a test creates is destroyed before the test ends.
 */
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class StringListTest : public kelvo_test::BalancedTest {};

// Reads the strings by index, which is the list's sorted order, so expected vectors must be
// written already sorted.
std::vector<std::string> contents(StringList *list) {
  std::vector<std::string> out;
  for (int i = 0; i < sl_count(list); ++i) out.push_back(sl_getStrI(list, i));
  return out;
}

// Builds a by-value list with the default ordering; repeated strings in the initializer are kept
// only once.
StringList *listOf(std::initializer_list<const char *> strings) {
  StringList *list = sl_createG(1, 0, nullptr);
  for (const char *s : strings) sl_add(list, s);
  return list;
}

TEST_F(StringListTest, KeepsStringsSortedAndUnique) {
  StringList *list = sl_create(1);
  EXPECT_EQ(sl_add(list, "b"), 1);
  EXPECT_EQ(sl_add(list, "a"), 1);
  EXPECT_EQ(sl_add(list, "b"), 0);
  EXPECT_EQ(contents(list), (std::vector<std::string>{"a", "b"}));
  int index = -1;
  // On a hit sl_getP returns 1 and stores the position; on a miss it returns 0 and leaves index
  // alone, which is why index is first set to 99.
  EXPECT_EQ(sl_getP(list, "b", &index, nullptr), 1);
  EXPECT_EQ(index, 1);
  index = 99;
  EXPECT_EQ(sl_getP(list, "c", &index, nullptr), 0);
  EXPECT_EQ(index, 99);
  sl_destroy(list);
  // sl_destroy also sets the caller's variable to nullptr.
  EXPECT_EQ(list, nullptr);
}

TEST_F(StringListTest, PointerIterationWalksAttachedPointersOnce) {
  int p1 = 1, p2 = 2, p3 = 3;
  StringList *list = sl_create(2);
  // Adding "x" a second time adds no string but attaches p2 after p1, and the iteration below
  // returns them in that order.
  sl_addP(list, "x", &p1);
  sl_addP(list, "x", &p2);
  sl_addP(list, "y", &p3);
  sl_add(list, "w");
  EXPECT_EQ(list->hasPointers, 1);

  ASSERT_EQ(sl_pIterInit(list, "x"), 1);
  EXPECT_EQ(sl_pIterNext(list), &p1);
  EXPECT_EQ(sl_pIterNext(list), &p2);
  EXPECT_EQ(sl_pIterNext(list), nullptr);
  // Once the pointers run out the iteration state is dropped, so one more sl_pIterNext is reported
  // as a call without init.
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(sl_pIterNext(list), nullptr); }),
            "PROBLEM: sl_pIterNext() without sl_pIterInit()\n");

  // Index 0 is "w" because the list is sorted "w", "x", "y".
  sl_pIterInitI(list, 0);  // "w": no pointers
  EXPECT_EQ(sl_pIterNext(list), nullptr);
  EXPECT_EQ(sl_pIterInit(list, "z"), 0);
  EXPECT_EQ(sl_getFirstP(list, "y"), &p3);
  EXPECT_EQ(sl_getFirstP(list, "z"), nullptr);
  EXPECT_EQ(sl_getFirstP(list, "w"), nullptr);

  // Clearing also resets hasPointers and the iteration position (-1), not only the count.
  sl_clear(list);
  EXPECT_EQ(sl_count(list), 0);
  EXPECT_EQ(list->hasPointers, 0);
  EXPECT_EQ(list->iterString, -1);
  sl_destroy(list);
}

TEST_F(StringListTest, ByValueCopiesByReferenceDoesNot) {
  char buffer[] = "abc";
  StringList *byValue = sl_createG(1, 0, nullptr);
  StringList *byReference = sl_createG(1, 1, nullptr);
  sl_add(byValue, buffer);
  sl_add(byReference, buffer);
  buffer[0] = 'z';
  EXPECT_STREQ(sl_getStrI(byValue, 0), "abc");
  EXPECT_STREQ(sl_getStrI(byReference, 0), "zbc");

  // Turns the by-reference list into one holding its own copies, so later changes to buffer no
  // longer show; a second call on the now by-value list is reported.
  sl_ref2val(byReference);
  EXPECT_EQ(byReference->byReference, 0);
  buffer[0] = 'q';
  EXPECT_STREQ(sl_getStrI(byReference, 0), "zbc");
  EXPECT_EQ(captureErr([&] { sl_ref2val(byReference); }),
            "PROBLEM: sl_ref2val() on 'byValue' StringList\n");
  sl_destroy(byValue);
  sl_destroy(byReference);
}

// What a list holds: each string with the addresses attached to it.
std::vector<std::pair<std::string, std::vector<void *>>> snapshot(StringList *list) {
  std::vector<std::pair<std::string, std::vector<void *>>> out;
  for (int i = 0; i < sl_count(list); ++i) {
    out.emplace_back(sl_getStrI(list, i), std::vector<void *>());
    // The iterator is set up again for each index because sl_pIterNext ends with nullptr after the
    // last pointer of a string.
    sl_pIterInitI(list, i);
    for (void *p; (p = sl_pIterNext(list)) != nullptr;) out.back().second.push_back(p);
  }
  return out;
}

// Ordering function over StringListEntry; under it "n5" and "N5" compare equal, so the list keeps
// only one of them.
int caseBlind(const void *a, const void *b) {
  return strcasecmp(static_cast<const StringListEntry *>(a)->string,
                    static_cast<const StringListEntry *>(b)->string);
}

// Adding many at once gives the list that one addition after the other
// gives: same strings (the first of equal ones kept), same pointers in the
// same order, same count of new strings, with strings already in the list.
TEST_F(StringListTest, AddingManyAtOnceEqualsAddingOneByOne) {
  // Gives up to 400 distinct addresses to attach.
  std::vector<int> targets(400);
  struct Case {
    int byReference;
    StringListOrderFunc order;
    int alphabet;  // distinct names drawn from
  } cases[] = {{0, nullptr, 50}, {1, nullptr, 50}, {0, caseBlind, 30}, {0, nullptr, 100000}};
  unsigned seed = 12345;
  // Linear congruential generator with a fixed seed, so the same names and pointers come out on
  // each run; it returns 24 bits taken from bit 8 up.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffff; };
  for (const Case &c : cases) {
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i) {
      std::string name = "n" + std::to_string(next() % c.alphabet);
      // A capital N gives names that differ only in case: distinct under the default ordering,
      // equal under caseBlind.
      if (next() % 2) name[0] = 'N';
      names.push_back(name);
    }
    std::vector<const char *> strings;
    std::vector<void *> pointers;
    for (int i = 0; i < 400; ++i) {
      strings.push_back(names[i].c_str());
      // The entry gets nullptr whenever next() % 4 is 0, which tests adding a string with no
      // pointer.
      pointers.push_back(next() % 4 ? &targets[i] : nullptr);
    }
    StringList *one = sl_createG(1, c.byReference, c.order);
    StringList *many = sl_createG(1, c.byReference, c.order);
    int newOne = 0;
    // The first 100 go into empty lists; the remaining 300 are then added to lists that already
    // hold strings, which checks merging into existing content.
    for (int i = 0; i < 100; ++i) newOne += sl_addP(one, strings[i], pointers[i]);
    EXPECT_EQ(sl_addManyP(many, 100, strings.data(), pointers.data()), newOne);
    newOne = 0;
    for (int i = 100; i < 400; ++i) newOne += sl_addP(one, strings[i], pointers[i]);
    EXPECT_EQ(sl_addManyP(many, 300, strings.data() + 100, pointers.data() + 100), newOne);
    EXPECT_EQ(snapshot(many), snapshot(one)) << c.alphabet;
    EXPECT_EQ(many->hasPointers, one->hasPointers);
    // Both strings are already present, so no new string is counted, and the null pointer array
    // leaves the attached pointers unchanged.
    EXPECT_EQ(sl_addManyP(many, 2, strings.data(), nullptr), 0);  // no pointers: nothing attached
    EXPECT_EQ(snapshot(many), snapshot(one));
    if (c.byReference) {
      // Compares addresses: by reference, both lists keep pointers into names rather than copies.
      EXPECT_EQ(sl_getStrI(many, 0), sl_getStrI(one, 0));  // the caller's
    }
    sl_destroy(one);
    sl_destroy(many);
  }
}

// Each bad call returns -1 and prints its message without touching the list; n of 0 with a null
// array is accepted and returns 0.
TEST_F(StringListTest, AddingManyRefusesBadArgumentsAndLeavesTheListAlone) {
  StringList *list = listOf({"a"});
  const char *withNull[] = {"b", nullptr};
  struct Case {
    StringList *list;
    int n;
    const char *const *strings;
    const char *message;
  } cases[] = {
      {nullptr, 1, withNull, "PROBLEM: sl_addManyP: null StringList\n"},
      {list, -1, withNull, "PROBLEM: sl_addManyP: -1 strings from an array\n"},
      {list, 1, nullptr, "PROBLEM: sl_addManyP: 1 strings from a null array\n"},
      {list, 2, withNull, "PROBLEM: sl_addManyP: null string at 1\n"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(captureErr([&] { EXPECT_EQ(sl_addManyP(c.list, c.n, c.strings, nullptr), -1); }),
              c.message);
  EXPECT_EQ(sl_addManyP(list, 0, nullptr, nullptr), 0);
  EXPECT_EQ(contents(list), (std::vector<std::string>{"a"}));
  sl_destroy(list);
}

TEST_F(StringListTest, IndexOutOfRangeIsReported) {
  StringList *list = listOf({"a", "b"});
  // -1 and 2 lie just outside the valid indices 0..1; both calls report, and the iteration
  // position stays -1.
  for (int index : {-1, 2}) {
    std::string expected = "PROBLEM: sl_getStrI(" + std::to_string(index) + "), sl_count()=2\n";
    EXPECT_EQ(captureErr([&] { EXPECT_EQ(sl_getStrI(list, index), nullptr); }), expected);
    expected = "PROBLEM: sl_pIterInitI(" + std::to_string(index) + "), sl_count()=2\n";
    EXPECT_EQ(captureErr([&] { sl_pIterInitI(list, index); }), expected);
    EXPECT_EQ(list->iterString, -1);
  }
  sl_destroy(list);
}

TEST_F(StringListTest, SetOperations) {
  struct Case {
    const char *name;
    StringList *(*operation)(StringList *, StringList *);
    bool swap;
    std::vector<std::string> expected;
  } cases[] = {
      {"union", sl_union, false, {"a", "b", "c", "d"}},
      {"union swapped", sl_union, true, {"a", "b", "c", "d"}},
      {"intersect", sl_intersect, false, {"c"}},
      {"diff a b", sl_diff, false, {"a"}},
      {"diff b a", sl_diff, true, {"b", "d"}},
  };
  for (const Case &c : cases) {
    StringList *a = listOf({"a", "c"});
    StringList *b = listOf({"b", "c", "d"});
    // swap runs operation(b, a): union and intersection give the same result both ways, while diff
    // keeps the first list's strings that are missing from the second.
    StringList *result = c.swap ? c.operation(b, a) : c.operation(a, b);
    ASSERT_NE(result, nullptr) << c.name;
    EXPECT_EQ(contents(result), c.expected) << c.name;
    EXPECT_EQ(result->byReference, 0) << c.name;
    // the result owns its strings: the inputs may go first
    sl_destroy(a);
    sl_destroy(b);
    EXPECT_EQ(contents(result), c.expected) << c.name;
    sl_destroy(result);
  }
}

// Only b carries a pointer, yet each operation refuses and returns nullptr.
TEST_F(StringListTest, SetOperationsRefuseListsWithPointers) {
  int p = 0;
  StringList *a = listOf({"a"});
  StringList *b = listOf({"b"});
  sl_addP(b, "b", &p);
  struct Case {
    const char *name;
    StringList *(*operation)(StringList *, StringList *);
  } cases[] = {{"sl_union", sl_union}, {"sl_intersect", sl_intersect}, {"sl_diff", sl_diff}};
  for (const Case &c : cases) {
    std::string expected =
        std::string("PROBLEM: ") + c.name + "() cannot handle StringLists with pointers\n";
    EXPECT_EQ(captureErr([&] { EXPECT_EQ(c.operation(a, b), nullptr); }), expected);
  }
  sl_destroy(a);
  sl_destroy(b);
}

// Orders by length alone, so strings of equal length compare equal.
int byLength(const void *x, const void *y) {
  size_t a = std::strlen(static_cast<const StringListEntry *>(x)->string);
  size_t b = std::strlen(static_cast<const StringListEntry *>(y)->string);
  return a < b ? -1 : a > b;
}

TEST_F(StringListTest, DifferentOrderingsAreReportedAndTheResultSortedByTheFirst) {
  StringList *a = sl_createG(1, 0, byLength);
  sl_add(a, "ccc");
  sl_add(a, "a");
  StringList *b = listOf({"bb", "zz"});
  StringList *result = nullptr;
  // Different orderings are reported, but a result is still built and sorted by a's byLength; only
  // one of the two length-2 strings, here "zz", survives.
  EXPECT_EQ(captureErr([&] { result = sl_union(a, b); }),
            "PROBLEM: sl_union() cannot handle StringLists with different ordering functions\n");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(contents(result), (std::vector<std::string>{"a", "zz", "ccc"}));  // "bb" equals "zz"
  sl_destroy(result);
  sl_destroy(a);
  sl_destroy(b);
}

class StringMapTest : public kelvo_test::BalancedTest {};

// The same name added twice keeps both pairs, and stringmapGetValue returns the latest; a null
// value is still stored as a pair, so stringmapGet finds it while stringmapGetValue yields
// nullptr.
TEST_F(StringMapTest, LatestPairWinsAndIterationKeepsInsertionOrder) {
  StringMap map = stringmapCreate(1);
  stringmapAdd(map, "k", "1");
  stringmapAdd(map, "k", "2");
  stringmapAdd(map, "none", nullptr);
  EXPECT_STREQ(stringmapGetValue(map, "k"), "2");
  EXPECT_EQ(stringmapGetValue(map, "none"), nullptr);
  EXPECT_NE(stringmapGet(map, "none"), nullptr);
  EXPECT_EQ(stringmapGet(map, "absent"), nullptr);

  // Iteration yields every pair in insertion order, including the overridden "k=1", and keeps
  // returning nullptr once it reaches the end.
  StringMapIter *iter = stringmapiterCreate(map);
  std::vector<std::string> seen;
  for (StringPair *pair; (pair = stringmapiterNext(iter)) != nullptr;)
    seen.push_back(std::string(pair->name) + "=" + (pair->value ? pair->value : "(null)"));
  EXPECT_EQ(seen, (std::vector<std::string>{"k=1", "k=2", "none=(null)"}));
  EXPECT_EQ(stringmapiterNext(iter), nullptr);
  stringmapiterDestroy(iter);

  stringmapClear(map);
  EXPECT_EQ(map->count, 0);
  stringmapDestroy(map);
  // Called with nullptr, and no PROBLEM message is expected.
  stringmapDestroyFunc(nullptr);
}

TEST_F(StringMapTest, MissingArgumentsAreReported) {
  // Each missing argument is reported and the call returns nullptr.
  EXPECT_EQ(captureErr([] { EXPECT_EQ(stringpairCreate(nullptr, "v"), nullptr); }),
            "PROBLEM: stringpairCreate() needs name\n");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(stringmapiterCreate(nullptr), nullptr); }),
            "PROBLEM: stringmapiterCreate() needs StringMap\n");
}

}  // namespace
