/* kelvoUtils/hlr.h - counting heap helpers and checked string copies.
 *
 * hlr_allocCnt is the running balance of blocks obtained through the counting
 * forms below and not yet released; a program can print it at exit to find
 * leaks. The wrappers report failure through die() and return what the heap
 * gave (null).
 *
 *   #include <kelvoUtils.h>
 *
 *   char *copy = hlr_strdup("abc");     // hlr_allocCnt + 1
 *   char name[16];
 *   hlr_strmcpyI(name, copy, sizeof name);
 *   hlr_free(copy);                     // hlr_allocCnt - 1, copy == NULL
 *   if (hlr_allocCnt != 0) fprintf(stderr, "leak\n");
 */
#ifndef KELVOUTILS_HLR_H
#define KELVOUTILS_HLR_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "api.h"

KELVO_BEGIN_DECLS

KELVO_API extern int hlr_allocCnt;

/* malloc/calloc/strdup that report failure ("hlr_mallocs(%llu)" ...). They do
 * not count; use the counting forms below for blocks the caller will free. */
KELVO_API void *hlr_mallocs(uint64_t size);
KELVO_API void *hlr_callocs(uint64_t count, uint64_t size);
KELVO_API char *hlr_strdups(const char *s);

/* strcpy when strlen(from) <= toLengthMax, else fails and copies nothing.
 * Returns to. Use it through hlr_strcpys(array, from). */
KELVO_API char *hlr_strcpysFunc(char *to, const char *from, int toLengthMax);
#define hlr_strcpys(to, from) hlr_strcpysFunc((to), (from), (int)sizeof(to) - 1)

/* Copies at most size-1 characters and always terminates; size <= 0 writes
 * nothing. Returns to. */
KELVO_API char *hlr_strmcpyI(char *to, const char *from, int size);

/* Runs command through system(). Returns the command's exit status, or -1
 * when it could not be run. A status of -1, or non-zero while
 * nonZeroIsOk is 0, is reported through die(). */
KELVO_API int hlr_system(const char *command, int nonZeroIsOk);

/* The string itself, or "(null)". */
KELVO_API const char *s0f(const char *s);

/* Counting forms: the counter is raised before the call, even if it fails. */
#define hlr_malloc(size) (hlr_allocCnt++, hlr_mallocs(size))
#define hlr_calloc(count, size) (hlr_allocCnt++, hlr_callocs((count), (size)))
#define hlr_strdup(s) (hlr_allocCnt++, hlr_strdups(s))
/* Counting release of a pointer variable: frees, counts down, sets it to null. */
#define hlr_free(var)  \
  do {                 \
    if (var) {         \
      free((void *)(var)); \
      hlr_allocCnt--;  \
      (var) = NULL;    \
    }                  \
  } while (0)

KELVO_END_DECLS

#endif
