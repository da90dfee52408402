#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class StringListTest : public kelvo_test::BalancedTest {};

std::vector<std::string> contents(StringList *list) {
  std::vector<std::string> out;
  for (int i = 0; i < sl_count(list); ++i) out.push_back(sl_getStrI(list, i));
  return out;
}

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
  EXPECT_EQ(sl_getP(list, "b", &index, nullptr), 1);
  EXPECT_EQ(index, 1);
  index = 99;
  EXPECT_EQ(sl_getP(list, "c", &index, nullptr), 0);
  EXPECT_EQ(index, 99);
  sl_destroy(list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(StringListTest, PointerIterationWalksAttachedPointersOnce) {
  int p1 = 1, p2 = 2, p3 = 3;
  StringList *list = sl_create(2);
  sl_addP(list, "x", &p1);
  sl_addP(list, "x", &p2);
  sl_addP(list, "y", &p3);
  sl_add(list, "w");
  EXPECT_EQ(list->hasPointers, 1);

  ASSERT_EQ(sl_pIterInit(list, "x"), 1);
  EXPECT_EQ(sl_pIterNext(list), &p1);
  EXPECT_EQ(sl_pIterNext(list), &p2);
  EXPECT_EQ(sl_pIterNext(list), nullptr);
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(sl_pIterNext(list), nullptr); }),
            "PROBLEM: sl_pIterNext() without sl_pIterInit()\n");

  sl_pIterInitI(list, 0);  // "w": no pointers
  EXPECT_EQ(sl_pIterNext(list), nullptr);
  EXPECT_EQ(sl_pIterInit(list, "z"), 0);
  EXPECT_EQ(sl_getFirstP(list, "y"), &p3);
  EXPECT_EQ(sl_getFirstP(list, "z"), nullptr);
  EXPECT_EQ(sl_getFirstP(list, "w"), nullptr);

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

  sl_ref2val(byReference);
  EXPECT_EQ(byReference->byReference, 0);
  buffer[0] = 'q';
  EXPECT_STREQ(sl_getStrI(byReference, 0), "zbc");
  EXPECT_EQ(captureErr([&] { sl_ref2val(byReference); }),
            "PROBLEM: sl_ref2val() on 'byValue' StringList\n");
  sl_destroy(byValue);
  sl_destroy(byReference);
}

TEST_F(StringListTest, IndexOutOfRangeIsReported) {
  StringList *list = listOf({"a", "b"});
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
  EXPECT_EQ(captureErr([&] { result = sl_union(a, b); }),
            "PROBLEM: sl_union() cannot handle StringLists with different ordering functions\n");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(contents(result), (std::vector<std::string>{"a", "zz", "ccc"}));  // "bb" equals "zz"
  sl_destroy(result);
  sl_destroy(a);
  sl_destroy(b);
}

class StringMapTest : public kelvo_test::BalancedTest {};

TEST_F(StringMapTest, LatestPairWinsAndIterationKeepsInsertionOrder) {
  StringMap map = stringmapCreate(1);
  stringmapAdd(map, "k", "1");
  stringmapAdd(map, "k", "2");
  stringmapAdd(map, "none", nullptr);
  EXPECT_STREQ(stringmapGetValue(map, "k"), "2");
  EXPECT_EQ(stringmapGetValue(map, "none"), nullptr);
  EXPECT_NE(stringmapGet(map, "none"), nullptr);
  EXPECT_EQ(stringmapGet(map, "absent"), nullptr);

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
  stringmapDestroyFunc(nullptr);
}

TEST_F(StringMapTest, MissingArgumentsAreReported) {
  EXPECT_EQ(captureErr([] { EXPECT_EQ(stringpairCreate(nullptr, "v"), nullptr); }),
            "PROBLEM: stringpairCreate() needs name\n");
  EXPECT_EQ(captureErr([] { EXPECT_EQ(stringmapiterCreate(nullptr), nullptr); }),
            "PROBLEM: stringmapiterCreate() needs StringMap\n");
}

}  // namespace
