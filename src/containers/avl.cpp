// Height-balanced binary search tree with a head node above the root.
#include "kelvoUtils/avl.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

// A missing child has height 0, so a leaf has height 1.
int heightOf(const AvlNode *n) { return n ? n->height : 0; }

// Assumes the children's heights are already current.
void updateHeight(AvlNode *n) {
  int l = heightOf(n->left), r = heightOf(n->right);
  n->height = 1 + (l > r ? l : r);
}

// height(right) - height(left), clipped to -2..2.
int balanceOf(const AvlNode *n) {
  // Positive means the right subtree is deeper. The clipping applies only when die returns.
  int d = heightOf(n->right) - heightOf(n->left);
  if (d >= 3 || d <= -3) die("Height difference is greater than 3");
  if (d > 2) return 2;
  if (d < -2) return -2;
  return d;
}

void setParent(AvlNode *child, AvlNode *parent) {
  if (child) child->parent = parent;
}

// Puts m where n hangs under parent; the head node has n on both sides.
bool replaceChild(AvlNode *parent, AvlNode *n, AvlNode *m) {
  // A null parent leaves nothing to relink. Only the parent's height is refreshed, not the heights
  // further up.
  if (!parent) return true;
  if (parent->left == n) {
    parent->left = m;
    if (parent->right == n) parent->right = m;
  } else if (parent->right == n) {
    parent->right = m;
  } else {
    die("Error in parents");
    return false;
  }
  updateHeight(parent);
  return true;
}

// Tri-node restructuring of z when its balance is +-2. heavy is the deeper
// side of z, light the other; the double rotation is taken when the child
// on the heavy side leans towards the light side.
AvlNode *rotate(AvlNode *z, AvlNode *AvlNode::*heavy, AvlNode *AvlNode::*light, int leansLight) {
  // Pointers to members let one body handle both mirror cases. Example: a left-heavy z (balance
  // -2) whose left child leans right (+1) makes that child's right child x the top, with y left
  // and z right. A left child with balance -1 or 0 takes the single rotation instead.
  AvlNode *y = z->*heavy;
  if (balanceOf(y) == leansLight) {
    // x's heavy-side subtree moves under y's light side, and its light-side subtree moves under
    // z's heavy side.
    AvlNode *x = y->*light;
    y->*light = x->*heavy;
    setParent(y->*light, y);
    z->*heavy = x->*light;
    setParent(z->*heavy, z);
    x->*heavy = y;
    x->*light = z;
    // x's own height is refreshed by restructure after the return.
    y->parent = z->parent = x;
    updateHeight(y);
    updateHeight(z);
    return x;
  }
  z->*heavy = y->*light;
  setParent(z->*heavy, z);
  y->*light = z;
  // The caller sets y's parent.
  z->parent = y;
  updateHeight(z);
  return y;
}

// Acts only at balance +-2. Clearing rebalancePending stops insertBelow from restructuring further
// up, since a rotation absorbs the height an insertion added.
void restructure(AvlTree *tree, AvlNode *z) {
  int b = balanceOf(z);
  if (b != 2 && b != -2) return;
  AvlNode *parent = z->parent;
  AvlNode *top = b == -2 ? rotate(z, &AvlNode::left, &AvlNode::right, 1)
                         : rotate(z, &AvlNode::right, &AvlNode::left, -1);
  top->parent = parent;
  updateHeight(top);
  replaceChild(parent, z, top);
  tree->rebalancePending = 0;
}

// The head node is made here with a null value.
AvlNode *newNode(void *value, AvlNode *parent) {
  AvlNode *n = static_cast<AvlNode *>(hlr_malloc(sizeof(AvlNode)));
  if (!n) return nullptr;
  n->value = value;
  n->height = 1;
  n->left = n->right = nullptr;
  n->parent = parent;
  return n;
}

// The root hangs on both sides of the head node.
AvlNode *rootOf(const AvlTree *tree) { return tree->head->left; }

AvlNode *leftmost(AvlNode *n) {
  while (n && n->left) n = n->left;
  return n;
}

AvlNode *rightmost(AvlNode *n) {
  while (n && n->right) n = n->right;
  return n;
}

// In-order neighbours; the climb ends at the head node (null value).
AvlNode *successor(AvlNode *n) {
  // The climb stops at the head because its value is null; avl_treeInsert refuses null values,
  // which keeps that stop reliable.
  if (n->right) return leftmost(n->right);
  for (AvlNode *p = n->parent; p && p->value; n = p, p = p->parent)
    if (p->left == n) return p;
  return nullptr;
}

AvlNode *predecessor(AvlNode *n) {
  if (n->left) return rightmost(n->left);
  for (AvlNode *p = n->parent; p && p->value; n = p, p = p->parent)
    if (p->right == n) return p;
  return nullptr;
}

// 1 stored, 0 duplicate, -1 no memory.
int insertBelow(AvlTree *tree, AvlNode *node, void *value, AvlDuplicateFunc onDuplicate) {
  // On a duplicate, onDuplicate gets the stored value and the new one, and the new value is not
  // linked. Each ancestor refreshes its height on the way back, restructuring only while
  // rebalancePending is set.
  int c = tree->compare(value, node->value);
  if (c == 0) {
    onDuplicate(node->value, value);
    return 0;
  }
  // A reference to the child pointer, so a new leaf is linked straight into node.
  AvlNode *&side = c < 0 ? node->left : node->right;
  if (side) {
    int stored = insertBelow(tree, side, value, onDuplicate);
    if (stored != 1) return stored;
  } else {
    side = newNode(value, node);
    if (!side) return -1;
    tree->rebalancePending = 1;
  }
  updateHeight(node);
  if (tree->rebalancePending) restructure(tree, node);
  return 1;
}

// Takes the node equal to key out of the subtree (not freed): the node, or
// null when none compares equal.
AvlNode *unlinkBelow(AvlTree *tree, AvlNode *node, const void *key) {
  // Every ancestor on the path is rebalanced on the way back, since one deletion may need
  // rotations at several levels.
  if (!node) return nullptr;
  int c = tree->compare(key, node->value);
  AvlNode *removed;
  if (c != 0) {
    removed = unlinkBelow(tree, c < 0 ? node->left : node->right, key);
    if (!removed) return nullptr;
    updateHeight(node);
    restructure(tree, node);
    return removed;
  }
  // With at most one child, that child (or null) takes the node's place.
  if (!node->left || !node->right) {
    AvlNode *child = node->left ? node->left : node->right;
    if (!replaceChild(node->parent, node, child)) return nullptr;
    setParent(child, node->parent);
    return node;
  }
  // Two children: the in-order successor leaves its place first (so that its
  // path is rebalanced) and then takes the place of node.
  AvlNode *next = leftmost(node->right);
  // The successor is found again from the root by its value, and it has no left child, so its
  // removal takes the one-child branch.
  if (unlinkBelow(tree, rootOf(tree), next->value) != next) {
    die("Error in logic");
    return nullptr;
  }
  next->left = node->left;
  next->right = node->right;
  setParent(next->left, next);
  setParent(next->right, next);
  next->parent = node->parent;
  updateHeight(next);
  if (!replaceChild(node->parent, node, next)) return nullptr;
  return node;
}

// Post-order traversal: both subtrees go first, then destroy is called on the value and the node
// is freed.
void destroyBelow(AvlTree *tree, AvlNode *n) {
  if (!n) return;
  destroyBelow(tree, n->left);
  destroyBelow(tree, n->right);
  tree->destroy(n->value);
  hlr_free(n);
}

// Checks only the height balance of each node, not the key order or the stored heights.
bool consistentBelow(const AvlNode *n) {
  if (!n) return true;
  if (n->left || n->right) {
    int d = heightOf(n->right) - heightOf(n->left);
    if (d >= 3 || d <= -3) {
      die("Height difference is greater than 3");
      return false;
    }
    if (d == 2 || d == -2) return false;
  }
  return consistentBelow(n->left) && consistentBelow(n->right);
}

void printLabel(AvlPrintFunc print, const AvlNode *n, FILE *f) {
  if (n)
    print(n->value, f);
  else
    std::fputs("NULL", f);
}

// Pre-order. Each node prints one line with its left link and its right link, and the stream is
// flushed after every line.
void printBelow(const AvlNode *n, AvlPrintFunc print, FILE *f) {
  if (!n) return;
  std::fputs("[[", f);
  print(n->value, f);
  std::fputs("]]---->[[", f);
  printLabel(print, n->left, f);
  std::fputs("]]\t[[", f);
  print(n->value, f);
  std::fputs("]]---->[[", f);
  printLabel(print, n->right, f);
  std::fputs("]]\n", f);
  std::fflush(f);
  printBelow(n->left, print, f);
  printBelow(n->right, print, f);
}

using Apply0 = void (*)(void *);
using Apply1 = void (*)(void *, void *);
using Apply2 = void (*)(void *, void *, void *);
using Apply3 = void (*)(void *, void *, void *, void *);
using Apply4 = void (*)(void *, void *, void *, void *, void *);
using Apply5 = void (*)(void *, void *, void *, void *, void *, void *);
using Apply6 = void (*)(void *, void *, void *, void *, void *, void *, void *);
using ApplyList = void (*)(void *, int, va_list);

// Up to six pointer arguments are read once, up front. Any other count hands f the list itself,
// along with the count.
struct ApplyCall {
  AvlApplyFunc f;
  int n;
  void *a[6];
  va_list *list;  // n outside 0..6
};

// f is cast to the exact arity it is called with.
void applyOne(const ApplyCall &call, void *v) {
  void *const *a = call.a;
  switch (call.n) {
    case 0:
      reinterpret_cast<Apply0>(call.f)(v);
      return;
    case 1:
      reinterpret_cast<Apply1>(call.f)(v, a[0]);
      return;
    case 2:
      reinterpret_cast<Apply2>(call.f)(v, a[0], a[1]);
      return;
    case 3:
      reinterpret_cast<Apply3>(call.f)(v, a[0], a[1], a[2]);
      return;
    case 4:
      reinterpret_cast<Apply4>(call.f)(v, a[0], a[1], a[2], a[3]);
      return;
    case 5:
      reinterpret_cast<Apply5>(call.f)(v, a[0], a[1], a[2], a[3], a[4]);
      return;
    case 6:
      reinterpret_cast<Apply6>(call.f)(v, a[0], a[1], a[2], a[3], a[4], a[5]);
      return;
    default: {
      // Every value gets the whole list, whatever the previous call read.
      va_list copy;
      va_copy(copy, *call.list);
      reinterpret_cast<ApplyList>(call.f)(v, call.n, copy);
      va_end(copy);
    }
  }
}

// In-order traversal, so values are visited in ascending compare order.
void applyBelow(const ApplyCall &call, AvlNode *n) {
  if (!n) return;
  applyBelow(call, n->left);
  applyOne(call, n->value);
  applyBelow(call, n->right);
}

bool usable(const AvlTree *tree, const char *function) {
  if (!tree || !tree->head) {
    die("%s: null or uninitialized AvlTree", function);
    return false;
  }
  return true;
}

// A null node gives an iterator that is already at its end.
AvlIterator *iteratorAt(AvlNode *n) {
  AvlIterator *it = static_cast<AvlIterator *>(hlr_malloc(sizeof(AvlIterator)));
  if (it) it->node = n;
  return it;
}

// On an empty tree the iterator starts at null.
AvlIterator *createIterator(AvlTree *tree, bool fromLargest) {
  if (!tree || !tree->head) {
    die("AvlTree has to be initialized before using it.");
    return nullptr;
  }
  return iteratorAt(fromLargest ? rightmost(rootOf(tree)) : leftmost(rootOf(tree)));
}

// Returns the current value before moving, so the first call yields the starting value. For a tree
// {1,2,3}, next gives 1, 2, 3 and then null.
void *step(AvlIterator *it, AvlNode *(*move)(AvlNode *)) {
  if (!it) {
    die("AvlIterator should be initialized before using it.");
    return nullptr;
  }
  if (!it->node) return nullptr;
  void *value = it->node->value;
  it->node = move(it->node);
  return value;
}

// Search for key: the last node visited, and how the search ended there
// (0 found, +1 key below a node without left child, -1 above one without
// right child).
AvlNode *searchEnd(AvlTree *tree, const void *key, int *how) {
  // Precondition: the tree has a root.
  AvlNode *n = rootOf(tree);
  for (;;) {
    int c = tree->compare(key, n->value);
    if (c == 0) {
      *how = 0;
      return n;
    }
    AvlNode *next = c < 0 ? n->left : n->right;
    if (!next) {
      *how = c < 0 ? 1 : -1;
      return n;
    }
    n = next;
  }
}

// Gives the smallest value strictly above key, or the largest strictly below it. Example: in
// {10,20,30}, key 25 gives 30 above and 20 below. found tells only whether key itself is stored.
void *neighbour(AvlTree *tree, const void *key, int *found, bool above, const char *function) {
  int dummy;
  if (!found) found = &dummy;
  *found = 0;
  if (!usable(tree, function) || !rootOf(tree)) return nullptr;
  int how;
  AvlNode *n = searchEnd(tree, key, &how);
  *found = how == 0;
  if (above) {
    if (how != 1) n = successor(n);
  } else {
    if (how != -1) n = predecessor(n);
  }
  return n ? n->value : nullptr;
}

}  // namespace

extern "C" {

// The tree's values are later released through destroy, on deletion and when the tree is
// destroyed.
AvlTree *avl_treeCreate(AvlCompareFunc compare, AvlDestroyFunc destroy) {
  if (!compare || !destroy) {
    die("avl_treeCreate: compare and destroy functions are required");
    return nullptr;
  }
  AvlTree *tree = static_cast<AvlTree *>(hlr_malloc(sizeof(AvlTree)));
  if (!tree) return nullptr;
  tree->head = newNode(nullptr, nullptr);
  if (!tree->head) {
    hlr_free(tree);
    return nullptr;
  }
  tree->compare = compare;
  tree->destroy = destroy;
  tree->rebalancePending = 0;
  tree->count = 0;
  return tree;
}

void avl_treeDestroyFunc(AvlTree *tree) {
  if (!tree) return;
  if (tree->head) {
    destroyBelow(tree, rootOf(tree));
    hlr_free(tree->head);
  }
  hlr_free(tree);
}

int avl_treeIsEmpty(AvlTree *tree) {
  if (!usable(tree, "avl_treeIsEmpty")) return 1;
  return !tree->head->left && !tree->head->right;
}

int avl_treeIsConsistent(AvlTree *tree) {
  if (!usable(tree, "avl_treeIsConsistent")) return 0;
  return consistentBelow(rootOf(tree)) ? 1 : 0;
}

// Returns 0 on a duplicate as well, leaving count unchanged. rebalancePending is cleared before
// and after, so no flag carries over between insertions.
int avl_treeInsert(AvlTree *tree, void *value, AvlDuplicateFunc onDuplicate) {
  if (!usable(tree, "avl_treeInsert")) return 0;
  if (!value || !onDuplicate) {
    die("avl_treeInsert: null value or duplicate function");
    return 0;
  }
  AvlNode *head = tree->head;
  if (!head->left) {
    AvlNode *n = newNode(value, head);
    if (!n) return 0;
    head->left = head->right = n;
    // The root's height of 1 plus one, matching what updateHeight gives the head later.
    head->height = 2;
  } else {
    tree->rebalancePending = 0;
    int stored = insertBelow(tree, head->left, value, onDuplicate);
    tree->rebalancePending = 0;
    if (stored != 1) return 0;
    updateHeight(head);
  }
  tree->count++;
  return 1;
}

// destroy receives the stored value, not key.
int avl_treeDelete(AvlTree *tree, const void *key) {
  if (!usable(tree, "avl_treeDelete")) return 0;
  AvlNode *removed = unlinkBelow(tree, rootOf(tree), key);
  if (!removed) return 0;
  updateHeight(tree->head);
  tree->destroy(removed->value);
  hlr_free(removed);
  tree->count--;
  return 1;
}

int avl_treeFind(AvlTree *tree, const void *key, void **out) {
  if (!usable(tree, "avl_treeFind")) return 0;
  AvlNode *n = rootOf(tree);
  while (n) {
    int c = tree->compare(key, n->value);
    if (c == 0) {
      if (out) *out = n->value;
      return 1;
    }
    n = c < 0 ? n->left : n->right;
  }
  return 0;
}

int avl_treeFindMin(AvlTree *tree, void **out) {
  if (!usable(tree, "avl_treeFindMin") || !rootOf(tree)) return 0;
  if (out) *out = leftmost(rootOf(tree))->value;
  return 1;
}

int avl_treeFindMax(AvlTree *tree, void **out) {
  if (!usable(tree, "avl_treeFindMax") || !rootOf(tree)) return 0;
  if (out) *out = rightmost(rootOf(tree))->value;
  return 1;
}

void *avl_treeNextValue(AvlTree *tree, const void *key, int *found) {
  return neighbour(tree, key, found, true, "avl_treeNextValue");
}

void *avl_treePrevValue(AvlTree *tree, const void *key, int *found) {
  return neighbour(tree, key, found, false, "avl_treePrevValue");
}

int avl_treeNumNodes(AvlTree *tree) {
  if (!usable(tree, "avl_treeNumNodes")) return 0;
  return tree->count;
}

int avl_treeHeight(AvlTree *tree) {
  if (!usable(tree, "avl_treeHeight") || !rootOf(tree)) return 0;
  // The head node is counted, so a tree holding one value reports 2.
  return rootOf(tree)->height + 1;
}

// Works on a copy, so the caller's args are not consumed.
void avl_treeApplyFuncFixedArgs(AvlTree *tree, AvlApplyFunc f, int n, va_list args) {
  if (!usable(tree, "avl_treeApplyFunc")) return;
  if (!f) {
    die("avl_treeApplyFunc: null function");
    return;
  }
  ApplyCall call{};
  call.f = f;
  call.n = n;
  va_list copy;
  va_copy(copy, args);
  if (n >= 0 && n <= 6) {
    for (int i = 0; i < n; ++i) call.a[i] = va_arg(copy, void *);
  } else {
    call.list = &copy;
  }
  applyBelow(call, rootOf(tree));
  va_end(copy);
}

void avl_treeApplyFunc(AvlTree *tree, AvlApplyFunc f, int n, ...) {
  va_list args;
  va_start(args, n);
  avl_treeApplyFuncFixedArgs(tree, f, n, args);
  va_end(args);
}

void avl_treePrint(AvlTree *tree, AvlPrintFunc print, FILE *f) {
  if (!usable(tree, "avl_treePrint")) return;
  if (!print || !f) {
    die("avl_treePrint: null print function or stream");
    return;
  }
  if (!rootOf(tree)) return;
  std::fputs("Root Node\n", f);
  printBelow(rootOf(tree), print, f);
}

AvlIterator *avl_itCreate(AvlTree *tree) { return createIterator(tree, false); }

AvlIterator *avl_itCreateRev(AvlTree *tree) { return createIterator(tree, true); }

void avl_itDestroyFunc(AvlIterator *it) { hlr_free(it); }

void *avl_itNextValue(AvlIterator *it) { return step(it, successor); }

void *avl_itPrevValue(AvlIterator *it) { return step(it, predecessor); }

// The copy is independent and starts at the same position.
AvlIterator *avl_itCopy(AvlIterator *it) {
  if (!it) {
    die("Avl iterator has to be initialized before using it.");
    return nullptr;
  }
  return iteratorAt(it->node);
}

}  // extern "C"
