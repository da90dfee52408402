/* Calls kelvoUtils through the functions it publishes with R_RegisterCCallable. */
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>
#include <stdint.h>
#include <stdlib.h>

#include <kelvoUtils.h>

typedef void (*UsageFn)(const char *, ...);
typedef void *(*CallocsFn)(uint64_t, uint64_t);

static SEXP client_usage(SEXP text) {
  UsageFn usageFn = (UsageFn)R_GetCCallable("kelvoUtils", "usage");
  usageFn("%s", CHAR(STRING_ELT(text, 0)));
  return R_NilValue;
}

/* Allocates n ints and returns their sum, which must be 0. */
static SEXP client_callocs(SEXP n) {
  CallocsFn callocsFn = (CallocsFn)R_GetCCallable("kelvoUtils", "hlr_callocs");
  int count = INTEGER(n)[0];
  int *block = (int *)callocsFn((uint64_t)count, sizeof(int));
  int sum = 0;
  for (int i = 0; i < count; i++) sum += block[i];
  free(block);
  return Rf_ScalarInteger(sum);
}

static const R_CallMethodDef callMethods[] = {
    {"client_usage", (DL_FUNC)&client_usage, 1},
    {"client_callocs", (DL_FUNC)&client_callocs, 1},
    {NULL, NULL, 0},
};

void R_init_kelvoClient(DllInfo *info) {
  R_registerRoutines(info, NULL, callMethods, NULL, NULL);
  R_useDynamicSymbols(info, FALSE);
}
