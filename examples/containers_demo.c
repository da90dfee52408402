/* Ordered and hashed containers: counts the words of a text in a hash table,
 * then keeps the positions of one word in a balanced tree and asks for the
 * neighbours of other positions. */
#include <kelvoUtils.h>
#include <stdio.h>
#include <string.h>

/* Counts the words of a fixed sentence in a hash table and keeps the word positions of "the" in a
   tree ordered by integer value. It then prints the words seen at least twice, the tree's size and
   height, and the stored positions just before and after four probe keys. Each container gets a
   free function and a callback for duplicate inserts, and both are destroyed before the remaining
   allocation count is printed. */
typedef struct {
  char *word;
  int count;
} WordCount;

/* The hash starts at 5381 and takes each byte as h = h * 33 + byte, with unsigned wraparound, then
   reduces it modulo numTables; for "a", 5381 * 33 + 97 = 177670, and 177670 % 31 = 9. */
static int bucketOfWord(const void *v, int numTables) {
  const unsigned char *s = (const unsigned char *)((const WordCount *)v)->word;
  unsigned h = 5381;
  while (*s) h = h * 33 + *s++;
  return (int)(h % (unsigned)numTables);
}
static int byWord(const void *a, const void *b) {
  return strcmp(((const WordCount *)a)->word, ((const WordCount *)b)->word);
}
static void freeWordCount(void *v) {
  WordCount *wc = v;
  hlr_free(wc->word);
  hlr_free(wc);
}
/* A word seen again: count it on the stored entry and drop the new one. */
static void countAgain(void *stored, void *fresh) {
  ((WordCount *)stored)->count++;
  freeWordCount(fresh);
}
static void printCount(void *v, void *minimum) {
  WordCount *wc = v;
  if (wc->count >= *(int *)minimum) printf("  %-6s %d\n", wc->word, wc->count);
}

static int byInt(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  /* Yields -1, 0 or 1 from comparisons, so no subtraction can overflow for extreme ints. */
  return (x > y) - (x < y);
}
static void freeInt(void *v) { hlr_free(v); }
static void keepFirst(void *stored, void *fresh) { hlr_free(fresh); }

int main(void) {
  char text[] = "the cat saw the dog and the dog saw the cat run to the tree";
  HashTable *counts = hash_tableCreate(31, bucketOfWord, byWord, freeWordCount);
  AvlTree *positions = avl_treeCreate(byInt, freeInt);
  WordIter it = wordIterCreate(text, " ", 1);
  char *word;
  int position = 0, minimum = 2, found, keys[] = {0, 5, 9, 20};
  size_t i;

  while ((word = wordNextG(it, NULL)) != NULL) {
    WordCount *wc = hlr_malloc(sizeof *wc);
    int *p;
    wc->word = hlr_strdup(word);
    wc->count = 1;
    /* On a repeated word the fresh entry goes to countAgain, which bumps the stored count and
       frees the copy. */
    hash_tableInsert(counts, wc, countAgain);
    if (strcmp(word, "the") == 0) {
      p = hlr_malloc(sizeof *p);
      *p = position;
      avl_treeInsert(positions, p, keepFirst);
    }
    position++;
  }
  wordIterDestroy(it);

  printf("%d different words; seen at least twice (by bucket):\n", hash_tableNumElem(counts));
  /* minimum is passed as the context pointer, so printCount shows only words counted two or more
     times. */
  hash_tableApplyFunc(counts, (AvlApplyFunc)printCount, 1, &minimum);

  printf("\"the\" at %d positions, tree height %d\n", avl_treeNumNodes(positions),
         avl_treeHeight(positions));
  for (i = 0; i < sizeof keys / sizeof keys[0]; i++) {
    int *next = avl_treeNextValue(positions, &keys[i], &found);
    /* Both calls write found, so the printed flag comes from this previous-value lookup. */
    int *prev = avl_treePrevValue(positions, &keys[i], &found);
    char before[16] = "-", after[16] = "-";
    if (prev) snprintf(before, sizeof before, "%d", *prev);
    if (next) snprintf(after, sizeof after, "%d", *next);
    printf("  around %2d: previous %-4s next %-4s%s\n", keys[i], before, after,
           found ? " (a position itself)" : "");
  }

  hash_tableDestroy(counts);
  avl_treeDestroy(positions);
  printf("allocations left: %d\n", hlr_allocCnt);
  return 0;
}
