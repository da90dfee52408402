/* kelvoUtils/forest.h - a forest of named items built from (name, parent)
 * pairs, shown as an HTML option list with dots for the depth.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     forest_start();
 *     forest_add("A", "", NULL);
 *     forest_add("a1", "A", NULL);
 *     forest_add("B", NULL, NULL);
 *     Array forest = forest_get();
 *     Texta selected = textCreate(1);
 *     textAdd(selected, ". a1");
 *     forest_selectorPrint(forest, selected);  // <option>A / <option selected>. a1 / <option>B
 *     textDestroy(selected);
 *     forest_destroy(forest);
 *     return 0;
 *   }
 *
 * A node is selected when its name equals the last word (after the last
 * space) of a selected entry, which is what a browser sends back for an
 * option of the list. Names are escaped in the printed list.
 *
 * The walk shows every node at most once: a node whose parent name belongs
 * to several nodes appears under the first of them only, so that duplicate
 * names cannot make the list grow without bound.
 */
#ifndef KELVOUTILS_FOREST_H
#define KELVOUTILS_FOREST_H

#include "api.h"
#include "array.h"

KELVO_BEGIN_DECLS

typedef struct ForestNodeStruct {
  char *name;   /* owned */
  char *parent; /* owned; empty for a root */
  void *data;   /* owned by the forest: from hlr_malloc or null */
} * ForestNode;

/* Begins a new forest; one already under construction fails. */
KELVO_API void forest_start(void);
/* Adds a node with copies of name and parent (null or empty: a root) and
 * takes over data, which must come from hlr_malloc/hlr_calloc or be null. */
KELVO_API void forest_add(const char *name, const char *parent, void *data);
/* The forest (an Array of ForestNode, caller owns) sorted by parent, then
 * name, ignoring case; construction ends. Null when none was started. */
KELVO_API Array forest_get(void);
/* Prints the option list; 1 when a node was selected, else 0. */
KELVO_API int forest_selectorPrint(Array forest, Texta selected);
/* The same walk: appends each label to labels and 1 or 0 (int) to flags. */
KELVO_API int forest_selector(Array forest, Texta selected, Texta labels, Array flags);
/* Frees the nodes, their names, parents and data, and the array. */
KELVO_API void forest_destroy_func(Array forest);
#define forest_destroy(f) ((void)(forest_destroy_func(f), (f) = NULL))

KELVO_END_DECLS

#endif
