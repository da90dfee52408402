// Option forests: named items built from (name, parent) pairs, walked from
// the roots and shown as an option list with dots for the depth.
#include "kelvoUtils/forest.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/console.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/text.h"
#include "web/html_internal.h"

namespace {

// Depth limit for visit: a root is depth 0, so nodes down to depth 100 are shown and a node at
// depth 101 stops the whole walk with a message.
const int maxDepth = 100;
// Holds the array being built between forest_start and forest_get. When it is non-null a build is
// open; forest_get hands the array over and clears this, so only one forest is built at a time.
Array building = nullptr;

struct Walk {
  Array forest;
  std::vector<std::string> selectedNames;
  Texta labels;  // null: print mode
  // Receives one int per label pushed: 1 when that node is selected, else 0. The labels and flags
  // therefore stay index-aligned.
  Array flags;
  int anySelected = 0;
  // Children by parent name, in forest order, and the nodes shown already:
  // with duplicate names a node is reachable along many paths, and shown
  // along each of them the list would grow exponentially with the depth.
  std::unordered_map<std::string, std::vector<int>> children;
  std::vector<bool> shown;
};

// Shows one node, then each of its children (taken from the children map in forest order) at depth
// + 1. It returns false only after the depth-limit message, and that false unwinds every caller. A
// node shown already returns true without output.
bool visit(Walk &w, int index, int depth) {
  if (w.shown[index]) return true;
  if (depth > maxDepth) {
    die("forest_descend: nested more than 100 deep");
    return false;
  }
  // The node is marked before its children are visited. A node reached again through a repeated
  // name therefore ends the recursion at the check above instead of looping.
  w.shown[index] = true;
  ForestNode node = arru(w.forest, index, ForestNode);
  bool selected = std::find(w.selectedNames.begin(), w.selectedNames.end(), node->name) !=
                  w.selectedNames.end();
  if (selected) w.anySelected = 1;
  // Example: depth 2 gives "..", then a space, so the label reads ".. name". A root (depth 0) gets
  // no prefix and no space.
  std::string label(depth, '.');
  if (depth > 0) label += ' ';
  if (w.labels) {
    textAdd(w.labels, (label + node->name).c_str());
    arrayPush(w.flags, selected ? 1 : 0, int);
  } else {
    kelvo::outPrintf("<option%s>%s%s\n", selected ? " selected" : "", label.c_str(),
                     kelvo::htmlEscape(node->name, false).c_str());
  }
  auto found = w.children.find(node->name);
  if (found == w.children.end()) return true;
  for (int child : found->second)
    if (!visit(w, child, depth + 1)) return false;
  return true;
}

int walk(Array forest, Texta selected, Texta labels, Array flags) {
  if (!forest) return 0;
  try {
    Walk w;
    w.forest = forest;
    w.labels = labels;
    w.flags = flags;
    // A selected entry may be a label: only the text after its last space counts as the name. So
    // ".. beta" and "beta" both select the node named beta.
    for (int i = 0; selected && i < selected->count; i++) {
      const char *entry = textItem(selected, i);
      if (!entry) continue;
      const char *space = std::strrchr(entry, ' ');
      w.selectedNames.emplace_back(space ? space + 1 : entry);
    }
    w.shown.assign(static_cast<size_t>(forest->count), false);
    for (int i = 0; i < forest->count; i++) {
      ForestNode node = arru(forest, i, ForestNode);
      // Only nodes with a non-empty parent become children. An empty parent marks a root, and the
      // next loop starts from the roots. A node whose parent names no node is never reached.
      if (node->parent[0] != '\0') w.children[node->parent].push_back(i);
    }
    for (int i = 0; i < forest->count; i++) {
      ForestNode node = arru(forest, i, ForestNode);
      if (node->parent[0] == '\0' && !visit(w, i, 0)) break;
    }
    return w.anySelected;
  } catch (...) {
    die("forest: out of memory");
    return 0;
  }
}

}  // namespace

extern "C" {

void forest_start(void) {
  if (building) {
    die("forest: forest_start was already called!");
    return;
  }
  building = arrayCreate(16, ForestNode);
}

void forest_add(const char *name, const char *parent, void *data) {
  if (!building) {
    die("forest_add: call forest_start() first");
    return;
  }
  if (!name) {
    die("forest_add: null name");
    return;
  }
  ForestNode node = static_cast<ForestNode>(hlr_malloc(sizeof(*node)));
  if (!node) {
    hlr_allocCnt--;
    return;
  }
  node->name = hlr_strdup(name);
  // A null parent is stored as an empty string, which makes the node a root.
  node->parent = hlr_strdup(parent ? parent : "");
  node->data = data;
  arrayPush(building, node, ForestNode);
}

Array forest_get(void) {
  if (!building) {
    die("forest_get: call forest_start() first");
    return nullptr;
  }
  Array forest = building;
  building = nullptr;
  // The sort is stable and case-insensitive, by parent and then by name, so equal keys keep their
  // insertion order. Roots come first because an empty parent sorts lowest. The walk's root order
  // and each child list follow this order.
  ForestNode *nodes = arrpu(forest, 0, ForestNode);
  std::stable_sort(nodes, nodes + forest->count, [](ForestNode a, ForestNode b) {
    int c = strcasecmp(a->parent, b->parent);
    if (c != 0) return c < 0;
    return strcasecmp(a->name, b->name) < 0;
  });
  return forest;
}

int forest_selectorPrint(Array forest, Texta selected) {
  return walk(forest, selected, nullptr, nullptr);
}

int forest_selector(Array forest, Texta selected, Texta labels, Array flags) {
  // Only the print variant may pass null labels, since walk takes null labels to mean printing. A
  // null forest skips this check, and walk returns 0 for it.
  if (forest && (!labels || !flags)) {
    die("forest_selector: labels and flags are required");
    return 0;
  }
  return walk(forest, selected, labels, flags);
}

// The data pointer given to forest_add is freed here with hlr_free, together with the node's two
// strings and the node itself.
void forest_destroy_func(Array forest) {
  if (!forest) return;
  for (int i = 0; i < forest->count; i++) {
    ForestNode node = arru(forest, i, ForestNode);
    hlr_free(node->name);
    hlr_free(node->parent);
    hlr_free(node->data);
    hlr_free(node);
  }
  arrayDestroy(forest);
}

}  // extern "C"
