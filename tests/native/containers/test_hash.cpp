/*
 * Tests the hash table, whose caller-given selector picks a bucket and whose order function sorts
 * each bucket: insertion with a duplicate callback, find, delete, iteration, apply, statistics and
 * refused arguments. The fixture's table has 10 buckets, and the selector divides a value by 100,
 * so 105 lands in bucket 1 and 305 in bucket 3. Counters for compares, frees and duplicates are
 * reset before every test.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

// Values are ints; the bucket is the value divided by 100.
int bucketByHundreds(const void *v, int numTables) { return *(const int *)v / 100; }

// compareCalls lets a test show that an empty bucket is never searched.
int compareCalls = 0;
int byInt(const void *a, const void *b) {
  ++compareCalls;
  int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  return (x > y) - (x < y);
}

int cleaned = 0;
void freeInt(void *v) {
  ++cleaned;
  hlr_free(v);
}

int duplicateCalls = 0;
void dropNew(void *stored, void *fresh) {
  ++duplicateCalls;
  hlr_free(fresh);
}

int *intValue(int v) {
  int *p = static_cast<int *>(hlr_malloc(sizeof(int)));
  *p = v;
  return p;
}

class HashTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    compareCalls = cleaned = duplicateCalls = 0;
    table = hash_tableCreate(10, bucketByHundreds, byInt, freeInt);
  }
  void TearDown() override {
    hash_tableDestroy(table);
    BalancedTest::TearDown();
  }
  std::vector<int> iterate() {
    std::vector<int> out;
    HashIterator *it = hash_itCreate(table);
    void *v;
    while ((v = hash_itNextValue(it))) out.push_back(*(int *)v);
    EXPECT_EQ(hash_itNextValue(it), nullptr);
    hash_itDestroy(it);
    return out;
  }
  HashTable *table = nullptr;
};

TEST_F(HashTest, BucketCount) {
  // A count of 0 or below gives 4096 buckets; a positive count is used as given.
  for (auto c : std::vector<std::pair<int, int>>{{0, 4096}, {-5, 4096}, {7, 7}}) {
    HashTable *t = hash_tableCreate(c.first, bucketByHundreds, byInt, freeInt);
    EXPECT_EQ(t->numTables, c.second);
    hash_tableDestroy(t);
  }
}

TEST_F(HashTest, InsertFindDelete) {
  EXPECT_EQ(hash_tableInsert(table, intValue(105), dropNew), 1);
  // The second 105 is a duplicate: insert returns 0, and dropNew frees it.
  EXPECT_EQ(hash_tableInsert(table, intValue(105), dropNew), 0);
  EXPECT_EQ(duplicateCalls, 1);
  EXPECT_EQ(hash_tableNumElem(table), 1);
  int key = 105;
  void *out = nullptr;
  EXPECT_EQ(hash_tableFind(table, &key, &out), 1);
  EXPECT_EQ(*(int *)out, 105);
  key = 106;
  EXPECT_EQ(hash_tableFind(table, &key, &out), 0);
  EXPECT_EQ(hash_tableDelete(table, &key), 0);

  compareCalls = 0;
  // Bucket 3 is empty, so neither find nor delete calls the order function, and nothing is freed.
  key = 305;  // empty bucket
  EXPECT_EQ(hash_tableFind(table, &key, &out), 0);
  EXPECT_EQ(hash_tableDelete(table, &key), 0);
  EXPECT_EQ(compareCalls, 0);
  EXPECT_EQ(cleaned, 0);

  key = 105;
  EXPECT_EQ(hash_tableDelete(table, &key), 1);
  EXPECT_EQ(cleaned, 1);
  EXPECT_EQ(hash_tableNumElem(table), 0);
}

TEST_F(HashTest, IterationGoesBucketByBucketAndAscending) {
  EXPECT_EQ(iterate(), std::vector<int>{});
  for (int v : {310, 120, 301, 150, 101}) hash_tableInsert(table, intValue(v), dropNew);
  // Buckets come in index order, values ascending within each: bucket 1 gives 101, 120, 150 and
  // bucket 3 gives 301, 310, whatever the insertion order.
  EXPECT_EQ(iterate(), (std::vector<int>{101, 120, 150, 301, 310}));
}

std::string applied;
void applyOne(void *v, void *a1) { applied += std::to_string(*(int *)v) + (char *)a1 + " "; }
void applyList(void *v, int n, va_list args) {
  applied += std::to_string(*(int *)v) + ":";
  for (int i = 0; i < n; ++i) applied += (char *)va_arg(args, void *);
  applied += " ";
}

TEST_F(HashTest, ApplyGivesEveryBucketTheSameArguments) {
  for (int v : {310, 120, 301}) hash_tableInsert(table, intValue(v), dropNew);
  applied.clear();
  // Each value receives the same extra argument, across buckets 1 and 3.
  hash_tableApplyFunc(table, (AvlApplyFunc)applyOne, 1, (void *)"x");
  EXPECT_EQ(applied, "120x 301x 310x ");
  applied.clear();
  // With seven arguments the callback gets the count and a va_list; each value reads all seven, so
  // the list restarts for each bucket and each value.
  hash_tableApplyFunc(table, (AvlApplyFunc)applyList, 7, "a", "b", "c", "d", "e", "f", "g");
  EXPECT_EQ(applied, "120:abcdefg 301:abcdefg 310:abcdefg ");
}

TEST_F(HashTest, StatisticsAndDestroy) {
  hash_tableInsert(table, intValue(501), dropNew);
  char *buffer = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&buffer, &size);
  hash_tablePrintStats(table, f);
  std::fclose(f);
  // Only bucket 5, which holds 501, is listed; a one-value bucket reports height 2, the figure the
  // AVL tests give a one-value tree.
  EXPECT_EQ(std::string(buffer, size), "Table:5\tNum_Elem:1\theight:2\n");
  std::free(buffer);
  hash_tableInsert(table, intValue(502), dropNew);
  hash_tableInsert(table, intValue(7), dropNew);
  // Destroying the table frees all three values through freeInt.
  hash_tableDestroy(table);
  EXPECT_EQ(cleaned, 3);
}

TEST_F(HashTest, Misuse) {
  EXPECT_EQ(captureErr([] { EXPECT_EQ(hash_tableCreate(1, nullptr, nullptr, nullptr), nullptr); }),
            "PROBLEM: Mandatory to supply TableSelectorFunction in hash_create() arguments\n");
  EXPECT_EQ(captureErr([] {
              EXPECT_EQ(hash_tableCreate(1, bucketByHundreds, nullptr, nullptr), nullptr);
            }),
            "PROBLEM: Mandatory to supply IntraTableOrderFunction in hash_create() arguments\n");
  EXPECT_EQ(
      captureErr([] { EXPECT_EQ(hash_tableCreate(1, bucketByHundreds, byInt, nullptr), nullptr); }),
      "PROBLEM: Mandatory to supply cleanFunction in hash_create() arguments\n");
  // A selector result outside the table is refused, not used as an index.
  int *big = intValue(1234);
  // 1234 selects bucket 12 of a 10-bucket table: insert refuses it with a message and returns 0,
  // so the value stays the test's to free.
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(hash_tableInsert(table, big, dropNew), 0); }),
            "PROBLEM: hash_tableInsert: bucket 12 outside 0..9\n");
  hlr_free(big);
}

}  // namespace
