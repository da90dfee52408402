/*
 * Tests the forest builder and its HTML option lists. forest_start opens a collection, forest_add
 * registers a node under a parent name, and forest_get returns the result. A node may be added
 * before its parent, and an empty or null parent makes it a root. forest_selector and
 * forest_selectorPrint walk the forest depth first with children in name order, prefix each label
 * with one dot per level and mark the selected labels; forest_destroy frees the forest and nulls
 * the variable.
 */
#include <string>

#include "support/capture.h"

using kelvo_test::captureErr;
using kelvo_test::captureOut;

namespace {

using ForestTest = kelvo_test::BalancedTest;

// Nodes arrive out of order: a2 and a1 are added before their parent A, and x<y> sits under a1.
Array sample() {
  forest_start();
  forest_add("B", "", nullptr);
  forest_add("a2", "A", hlr_strdup("data"));
  forest_add("a1", "A", nullptr);
  forest_add("A", nullptr, nullptr);
  forest_add("x<y>", "a1", nullptr);
  return forest_get();
}

TEST_F(ForestTest, PrintsTreeWithDepthDots) {
  Array forest = sample();
  Texta selected = textCreate(1);
  textAdd(selected, ". a1");
  int result = 0;
  // A selection is matched against the dotted label, here ". a1". The printed labels have < and >
  // escaped, and 1 means a selection matched.
  std::string out = captureOut([&] { result = forest_selectorPrint(forest, selected); });
  EXPECT_EQ(out,
            "<option>A\n<option selected>. a1\n<option>.. x&lt;y&gt;\n<option>. a2\n"
            "<option>B\n");
  EXPECT_EQ(result, 1);

  Texta labels = textCreate(4);
  Array flags = arrayCreate(4, int);
  textClear(selected);
  textAdd(selected, "none");
  // forest_selector writes unescaped labels and one flag per label instead of printing; "none"
  // matches nothing, so the result is 0 and every flag is 0.
  EXPECT_EQ(forest_selector(forest, selected, labels, flags), 0);
  ASSERT_EQ(labels->count, 5);
  EXPECT_STREQ(textItem(labels, 2), ".. x<y>");
  EXPECT_EQ(arru(flags, 2, int), 0);
  arrayDestroy(flags);
  textDestroy(labels);
  textDestroy(selected);
  forest_destroy(forest);
  EXPECT_EQ(forest, nullptr);
  // A null forest prints nothing and returns 0.
  EXPECT_EQ(forest_selectorPrint(nullptr, nullptr), 0);
}

TEST_F(ForestTest, Misuse) {
  forest_start();
  EXPECT_EQ(captureErr([] { forest_start(); }),
            "PROBLEM: forest: forest_start was already called!\n");
  // A chain deeper than 100 levels stops at the depth limit.
  for (int i = 0; i <= 101; i++)
    forest_add(std::to_string(i + 1).c_str(), i ? std::to_string(i).c_str() : "", nullptr);
  Array forest = forest_get();
  kelvo_test::ConsoleCapture capture;
  forest_selectorPrint(forest, nullptr);
  EXPECT_EQ(capture.err(), "PROBLEM: forest_descend: nested more than 100 deep\n");
  forest_destroy(forest);
}

// Two nodes per name over 40 levels: every node is reachable along 2^k
// paths, yet the walk shows each node once and ends at once.
TEST_F(ForestTest, DuplicateNamesAreShownOnce) {
  // Each name nK is added twice under the name n(K-1), giving 80 nodes.
  forest_start();
  for (int level = 0; level < 40; level++)
    for (int copy = 0; copy < 2; copy++)
      forest_add(("n" + std::to_string(level)).c_str(),
                 level ? ("n" + std::to_string(level - 1)).c_str() : "", nullptr);
  Array forest = forest_get();
  Texta selected = textCreate(1), labels = textCreate(80);
  Array flags = arrayCreate(80, int);
  textAdd(selected, "n39");
  // n39 is at the deepest level and is selected, so the result is 1 and there are exactly 80
  // labels, one per node.
  EXPECT_EQ(forest_selector(forest, selected, labels, flags), 1);
  EXPECT_EQ(labels->count, 80);
  EXPECT_STREQ(textItem(labels, 0), "n0");
  EXPECT_STREQ(textItem(labels, 1), ". n1");
  arrayDestroy(flags);
  textDestroy(labels);
  textDestroy(selected);
  forest_destroy(forest);
}

}  // namespace
