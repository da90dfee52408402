/*
 * Exercises the AVL tree through its public calls on heap-allocated ints: insertion with a
 * duplicate callback, lookup, neighbour queries, deletion, iterators, apply, printing and the
 * consistency check. Each test gets a fresh tree from the fixture. The tree's free function counts
 * releases in destroyed, and its duplicate callback records pairs in duplicates; SetUp resets both
 * globals because every test shares them. Several tests read the node structure directly: the root
 * hangs off the head node's left link, its parent is the head, and the head's height counts as one
 * extra level.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

// Orders ints by (x > y) - (x < y), giving -1, 0 or 1 without the overflow that x - y has for,
// say, INT_MIN and 1.
int byInt(const void *a, const void *b) {
  int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  return (x > y) - (x < y);
}

int destroyed = 0;
// Handed to avl_treeCreate as the tree's free function; destroyed tells the tests how many stored
// values the tree released.
void freeInt(void *v) {
  ++destroyed;
  hlr_free(v);
}

std::vector<std::pair<int, int>> duplicates;
// Duplicate callback: receives the value already stored and the rejected one, keeps the pair for
// checking and frees only the rejected one, which the tree does not keep.
void dropNew(void *stored, void *fresh) {
  duplicates.emplace_back(*static_cast<int *>(stored), *static_cast<int *>(fresh));
  hlr_free(fresh);
}

// Values come from hlr_malloc so that freeInt and dropNew can release them with hlr_free.
int *intValue(int v) {
  int *p = static_cast<int *>(hlr_malloc(sizeof(int)));
  *p = v;
  return p;
}

class AvlTest : public kelvo_test::BalancedTest {
 protected:
  void SetUp() override {
    BalancedTest::SetUp();
    destroyed = 0;
    duplicates.clear();
    tree = avl_treeCreate(byInt, freeInt);
  }
  void TearDown() override {
    avl_treeDestroy(tree);
    BalancedTest::TearDown();
  }
  void insertAll(std::initializer_list<int> values) {
    for (int v : values) avl_treeInsert(tree, intValue(v), dropNew);
  }
  // The head node's left link holds the root, as the rotation test checks.
  int rootValue() { return *static_cast<int *>(tree->head->left->value); }
  // Pulls values until the iterator returns null, forwards with avl_itNextValue or backwards with
  // avl_itPrevValue.
  std::vector<int> walk(AvlIterator *it, bool backwards) {
    std::vector<int> out;
    void *v;
    while ((v = backwards ? avl_itPrevValue(it) : avl_itNextValue(it))) out.push_back(*(int *)v);
    return out;
  }
  std::vector<int> ascending() {
    AvlIterator *it = avl_itCreate(tree);
    std::vector<int> out = walk(it, false);
    avl_itDestroy(it);
    return out;
  }
  AvlTree *tree = nullptr;
};

TEST_F(AvlTest, EmptyTree) {
  // found starts at 7 so that the check below shows avl_treeNextValue wrote 0 rather than leaving
  // it untouched.
  int found = 7, key = 1;
  void *out = nullptr;
  EXPECT_EQ(avl_treeIsEmpty(tree), 1);
  EXPECT_EQ(avl_treeNumNodes(tree), 0);
  // An empty tree reports height 0 even though its head node keeps height 1, as the last check
  // shows.
  EXPECT_EQ(avl_treeHeight(tree), 0);
  EXPECT_EQ(avl_treeFindMin(tree, &out), 0);
  EXPECT_EQ(avl_treeNextValue(tree, &key, &found), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(avl_treeDelete(tree, &key), 0);
  EXPECT_EQ(ascending(), std::vector<int>{});
  EXPECT_EQ(tree->head->height, 1);
}

TEST_F(AvlTest, RotationsMakeTheMiddleValueTheRoot) {
  // single rotation (1 2 3, 3 2 1) and double rotation (3 1 2, 1 3 2)
  for (auto order : std::vector<std::vector<int>>{{1, 2, 3}, {3, 2, 1}, {3, 1, 2}, {1, 3, 2}}) {
    // A separate tree per order, since each order must start from empty to force its own rotation.
    AvlTree *t = avl_treeCreate(byInt, freeInt);
    for (int v : order) EXPECT_EQ(avl_treeInsert(t, intValue(v), dropNew), 1);
    AvlNode *root = t->head->left;
    EXPECT_EQ(t->head->right, root);
    EXPECT_EQ(root->parent, t->head);
    EXPECT_EQ(*(int *)root->value, 2) << order[0] << order[1] << order[2];
    EXPECT_EQ(*(int *)root->left->value, 1);
    EXPECT_EQ(*(int *)root->right->value, 3);
    EXPECT_EQ(root->left->parent, root);
    EXPECT_EQ(root->right->parent, root);
    // Height 3 counts the head node above the two real levels.
    EXPECT_EQ(avl_treeHeight(t), 3);
    EXPECT_EQ(avl_treeIsConsistent(t), 1);
    avl_treeDestroy(t);
  }
}

TEST_F(AvlTest, DuplicateGoesToTheCallbackAndStaysWithTheCaller) {
  insertAll({5, 9});
  // Insert returns 0 for a duplicate; the callback gets (stored, fresh) = (5, 5), the count stays
  // 2 and destroyed stays 0, so the free function touches neither value.
  EXPECT_EQ(avl_treeInsert(tree, intValue(5), dropNew), 0);
  ASSERT_EQ(duplicates.size(), 1u);
  EXPECT_EQ(duplicates[0], std::make_pair(5, 5));
  EXPECT_EQ(avl_treeNumNodes(tree), 2);
  EXPECT_EQ(destroyed, 0);
}

TEST_F(AvlTest, NeighbourQueries) {
  insertAll({10, 20, 30});
  // Each case gives the direction, the key, the expected neighbour (0 for null, which no stored
  // value equals) and found, whether the key itself is stored. Neighbours are strict: next of 20
  // is 30, and next of 30 is null though 30 is stored.
  struct Case {
    bool next;
    int key;
    int expected;  // 0: null
    int found;
  } cases[] = {{true, 20, 30, 1}, {true, 25, 30, 0},  {true, 30, 0, 1},   {true, 5, 10, 0},
               {false, 10, 0, 1}, {false, 15, 10, 0}, {false, 35, 30, 0}, {false, 30, 20, 1}};
  for (const Case &c : cases) {
    int found = -1;
    void *v =
        c.next ? avl_treeNextValue(tree, &c.key, &found) : avl_treePrevValue(tree, &c.key, &found);
    EXPECT_EQ(v ? *(int *)v : 0, c.expected) << (c.next ? "next " : "prev ") << c.key;
    EXPECT_EQ(found, c.found) << c.key;
  }
  void *min, *max;
  ASSERT_EQ(avl_treeFindMin(tree, &min), 1);
  ASSERT_EQ(avl_treeFindMax(tree, &max), 1);
  EXPECT_EQ(*(int *)min, 10);
  EXPECT_EQ(*(int *)max, 30);
}

TEST_F(AvlTest, RemovalKeepsOrderAndBalance) {
  // With no rotation needed, 50 is the root, 30 and 70 sit below it, 20 and 40 under 30, 60 and 80
  // under 70, and 35 under 40, so 30 has two children.
  insertAll({50, 30, 70, 20, 40, 60, 80, 35});
  int key = 30;  // two children
  EXPECT_EQ(avl_treeDelete(tree, &key), 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ascending(), (std::vector<int>{20, 35, 40, 50, 60, 70, 80}));
  EXPECT_EQ(avl_treeIsConsistent(tree), 1);
  void *out = nullptr;
  EXPECT_EQ(avl_treeFind(tree, &key, &out), 0);
  key = 50;  // the root
  // The root itself goes; the new root must again be linked both ways with the head.
  EXPECT_EQ(avl_treeDelete(tree, &key), 1);
  EXPECT_EQ(ascending(), (std::vector<int>{20, 35, 40, 60, 70, 80}));
  EXPECT_EQ(tree->head->left->parent, tree->head);
  EXPECT_EQ(tree->head->left, tree->head->right);
  key = 99;
  // A missing key returns 0 and frees nothing: destroyed stays at 2 from the two removals.
  EXPECT_EQ(avl_treeDelete(tree, &key), 0);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(avl_treeNumNodes(tree), 6);
}

TEST_F(AvlTest, RemovingTheOnlyValueEmptiesTheTree) {
  insertAll({4});
  // One value gives height 2: the value plus the head node.
  EXPECT_EQ(avl_treeHeight(tree), 2);
  int key = 4;
  EXPECT_EQ(avl_treeDelete(tree, &key), 1);
  EXPECT_EQ(avl_treeIsEmpty(tree), 1);
  EXPECT_EQ(avl_treeHeight(tree), 0);
}

// Checks the stored heights, parent links and order of every node.
int checkNode(const AvlNode *n, const AvlNode *parent, const int *low, const int *high) {
  // A null child counts as height 0, so a leaf must store height 1.
  if (!n) return 0;
  EXPECT_EQ(n->parent, parent);
  int v = *(int *)n->value;
  // low and high are exclusive bounds handed down from ancestors: a left child is bounded above by
  // its parent's value, a right child below; null means unbounded.
  if (low) {
    EXPECT_GT(v, *low);
  }
  if (high) {
    EXPECT_LT(v, *high);
  }
  int l = checkNode(n->left, n, low, &v), r = checkNode(n->right, n, &v, high);
  // The stored height must be one more than the taller child's, and the children may differ by at
  // most one level.
  EXPECT_EQ(n->height, 1 + std::max(l, r));
  EXPECT_LE(std::abs(l - r), 1);
  // Returns the stored height, so the parent's check builds on what the tree recorded.
  return n->height;
}

TEST_F(AvlTest, ManyInsertionsAndRemovalsStayBalanced) {
  // Ascending inserts would make a plain search tree a list 1000 deep; here the root must end at
  // height 10, the least height that holds 1000 nodes, and 11 with the head.
  for (int i = 0; i < 1000; ++i) avl_treeInsert(tree, intValue(i), dropNew);
  EXPECT_EQ(avl_treeIsConsistent(tree), 1);
  EXPECT_EQ(tree->head->left->height, 10);
  EXPECT_EQ(avl_treeHeight(tree), 11);
  checkNode(tree->head->left, tree->head, nullptr, nullptr);
  // Removes 0, 3, ..., 999, which is 334 values, leaving 666; every removal frees its value.
  for (int i = 0; i < 1000; i += 3) EXPECT_EQ(avl_treeDelete(tree, &i), 1);
  checkNode(tree->head->left, tree->head, nullptr, nullptr);
  EXPECT_EQ(avl_treeNumNodes(tree), 666);
  std::vector<int> values = ascending();
  ASSERT_EQ(values.size(), 666u);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LT(values[i - 1], values[i]);
  EXPECT_EQ(destroyed, 334);
}

TEST_F(AvlTest, IteratorsInBothDirectionsAndCopies) {
  insertAll({3, 1, 4, 5, 9, 2, 6});
  AvlIterator *rev = avl_itCreateRev(tree);
  EXPECT_EQ(*(int *)avl_itPrevValue(rev), 9);
  EXPECT_EQ(*(int *)avl_itPrevValue(rev), 6);
  // The copy stands where rev stands: rev has returned 9 and 6, and the copy's forward walk below
  // begins at 5. An iterator holds the node its next call returns, whichever direction that call
  // goes.
  AvlIterator *copy = avl_itCopy(rev);
  EXPECT_EQ(walk(rev, true), (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(avl_itPrevValue(rev), nullptr);
  EXPECT_EQ(walk(copy, false), (std::vector<int>{5, 6, 9}));
  avl_itDestroy(rev);
  avl_itDestroy(copy);
  // Destroying the iterators leaves the tree untouched.
  EXPECT_EQ(ascending(), (std::vector<int>{1, 2, 3, 4, 5, 6, 9}));
}

std::string applied;
// Apply callback for two extra arguments, which it gets as separate parameters after the value.
void applyTwo(void *v, void *a1, void *a2) {
  applied += std::to_string(*(int *)v) + (char *)a1 + (char *)a2 + " ";
}
// Apply callback for seven extra arguments, which it gets as the count and a va_list; every value
// sees all seven, so the list is started afresh for each value.
void applyList(void *v, int n, va_list args) {
  applied += std::to_string(*(int *)v) + ":" + std::to_string(n);
  for (int i = 0; i < n; ++i) applied += (char *)va_arg(args, void *);
  applied += " ";
}

TEST_F(AvlTest, ApplyCallsInAscendingOrder) {
  insertAll({2, 3, 1});
  applied.clear();
  // The 2 is the number of extra arguments that follow.
  avl_treeApplyFunc(tree, (AvlApplyFunc)applyTwo, 2, (void *)"a", (void *)"b");
  EXPECT_EQ(applied, "1ab 2ab 3ab ");
  applied.clear();
  const char *s[] = {"a", "b", "c", "d", "e", "f", "g"};
  avl_treeApplyFunc(tree, (AvlApplyFunc)applyList, 7, s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
  EXPECT_EQ(applied, "1:7abcdefg 2:7abcdefg 3:7abcdefg ");
}

void printInt(void *v, FILE *f) { std::fprintf(f, "%d", *(int *)v); }

// open_memstream gives a FILE that writes into a malloc'd buffer; buffer and size are final only
// after fclose, hence the order, and std::free releases the buffer.
std::string printed(AvlTree *t) {
  char *buffer = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&buffer, &size);
  avl_treePrint(t, printInt, f);
  std::fclose(f);
  std::string out(buffer, size);
  std::free(buffer);
  return out;
}

TEST_F(AvlTest, Print) {
  EXPECT_EQ(printed(tree), "");
  insertAll({7});
  // Each node prints as one line, value to left link then value to right link, with NULL for a
  // missing child; nodes follow in preorder: 7, 3, 9, 8.
  EXPECT_EQ(printed(tree), "Root Node\n[[7]]---->[[NULL]]\t[[7]]---->[[NULL]]\n");
  insertAll({3, 9, 8});
  EXPECT_EQ(printed(tree),
            "Root Node\n"
            "[[7]]---->[[3]]\t[[7]]---->[[9]]\n"
            "[[3]]---->[[NULL]]\t[[3]]---->[[NULL]]\n"
            "[[9]]---->[[8]]\t[[9]]---->[[NULL]]\n"
            "[[8]]---->[[NULL]]\t[[8]]---->[[NULL]]\n");
}

TEST_F(AvlTest, Misuse) {
  // A zero-initialised tree that was never created is refused like a null one.
  AvlTree bare{};
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(avl_itCreate(&bare), nullptr); }),
            "PROBLEM: AvlTree has to be initialized before using it.\n");
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(avl_itCreateRev(nullptr), nullptr); }),
            "PROBLEM: AvlTree has to be initialized before using it.\n");
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(avl_itNextValue(nullptr), nullptr); }),
            "PROBLEM: AvlIterator should be initialized before using it.\n");
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(avl_itPrevValue(nullptr), nullptr); }),
            "PROBLEM: AvlIterator should be initialized before using it.\n");
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(avl_itCopy(nullptr), nullptr); }),
            "PROBLEM: Avl iterator has to be initialized before using it.\n");
  // A null value is refused with a message, and insert returns 0.
  EXPECT_NE(captureErr([&] { EXPECT_EQ(avl_treeInsert(tree, nullptr, dropNew), 0); }), "");
  EXPECT_NE(captureErr([&] { EXPECT_EQ(avl_treeCreate(byInt, nullptr), nullptr); }), "");
}

TEST_F(AvlTest, ConsistencyCheckReadsStoredHeights) {
  insertAll({2, 1, 3});
  // Children 1 and 3 both have height 1; raising 3's to 3 makes a gap of 2, which fails the check
  // without a message.
  tree->head->left->right->height = 3;  // a difference of 2
  EXPECT_EQ(avl_treeIsConsistent(tree), 0);
  // A gap of 3 also prints a message.
  tree->head->left->right->height = 4;  // 3 or more
  EXPECT_EQ(captureErr([&] { EXPECT_EQ(avl_treeIsConsistent(tree), 0); }),
            "PROBLEM: Height difference is greater than 3\n");
  // Restores the real height.
  tree->head->left->right->height = 1;
}

}  // namespace
