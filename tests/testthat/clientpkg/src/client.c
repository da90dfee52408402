/* Calls kelvoUtils through the functions it publishes with R_RegisterCCallable. */
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>
#include <stdint.h>
#include <stdlib.h>

#include <kelvoUtils.h>

/* The typedefs below give each fetched pointer a concrete signature, so every call site depends on
   these matching what kelvoUtils registered under the corresponding name. */
typedef void (*UsageFn)(const char *, ...);
typedef void *(*CallocsFn)(uint64_t, uint64_t);
typedef int (*ArgInitFn)(int, char **, const char *, const char *, ArgUsageFunc);
typedef int (*ArgIsInitFn)(void);
typedef char *(*ArgGetPosFn)(const char *, int);
typedef int (*ArgPresentFn)(const char *);
typedef void (*StrReplaceFn)(char **, const char *);

static const char *const published[] = {"arg_init",   "arg_isInit", "arg_getPos", "arg_present",
                                        "strReplace", "usage",      "hlr_callocs"};

/* Fetches every published function; R_GetCCallable stops with an R error
 * for a missing one. */
static SEXP client_fetch_all(void) {
  /* The count comes from the array size, seven here, so a name added to published is checked
     without changing this loop. */
  int n = (int)(sizeof published / sizeof published[0]);
  SEXP found = PROTECT(Rf_allocVector(LGLSXP, n));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, n));
  for (int i = 0; i < n; i++) {
    LOGICAL(found)[i] = R_GetCCallable("kelvoUtils", published[i]) != NULL;
    SET_STRING_ELT(names, i, Rf_mkChar(published[i]));
  }
  Rf_setAttrib(found, R_NamesSymbol, names);
  UNPROTECT(2);
  return found;
}

static SEXP client_usage(SEXP text) {
  UsageFn usageFn = (UsageFn)R_GetCCallable("kelvoUtils", "usage");
  /* The text is passed as an argument to "%s" rather than as the format, so a percent sign in it
     is printed literally. */
  usageFn("%s", CHAR(STRING_ELT(text, 0)));
  return R_NilValue;
}

/* Allocates n ints and returns their sum, which must be 0. */
static SEXP client_callocs(SEXP n) {
  CallocsFn callocsFn = (CallocsFn)R_GetCCallable("kelvoUtils", "hlr_callocs");
  /* Only the first element is read, so n must be an integer vector of length one or more. */
  int count = INTEGER(n)[0];
  int *block = (int *)callocsFn((uint64_t)count, sizeof(int));
  int sum = 0;
  for (int i = 0; i < count; i++) sum += block[i];
  free(block);
  return Rf_ScalarInteger(sum);
}

/* Static state that lets the plain callback report back to client_args. */
static int usageReason;
static void recordUsage(int reason) { usageReason = reason; }

/* An empty vector such as character(0) becomes NULL; otherwise only the first string is used. */
static const char *optionalString(SEXP s) {
  return Rf_length(s) == 0 ? NULL : CHAR(STRING_ELT(s, 0));
}

/* Parses words as a command line; returns the result of arg_init, the usage
 * reason, arg_isInit, and arg_present and arg_getPos(name, k) of one name. */
static SEXP client_args(SEXP words, SEXP opt, SEXP req, SEXP name, SEXP k) {
  ArgInitFn argInit = (ArgInitFn)R_GetCCallable("kelvoUtils", "arg_init");
  ArgIsInitFn argIsInit = (ArgIsInitFn)R_GetCCallable("kelvoUtils", "arg_isInit");
  ArgGetPosFn argGetPos = (ArgGetPosFn)R_GetCCallable("kelvoUtils", "arg_getPos");
  ArgPresentFn argPresent = (ArgPresentFn)R_GetCCallable("kelvoUtils", "arg_present");

  int argc = Rf_length(words);
  /* arg_init copies the strings and never writes through argv. */
  char **argv = (char **)R_alloc((size_t)argc + 1, sizeof(char *));
  for (int i = 0; i < argc; i++) argv[i] = (char *)CHAR(STRING_ELT(words, i));
  /* The NULL terminator makes argv end the same way C's main argv does. */
  argv[argc] = NULL;

  SEXP out = PROTECT(Rf_allocVector(INTSXP, 4));
  /* The reason is reset before each parse so that one left by an earlier call is not reported. */
  usageReason = 0;
  /* Slots 0 to 3 of out hold, in order, arg_init's result, the usage reason, arg_isInit and
     arg_present. */
  INTEGER(out)[0] = argInit(argc, argv, optionalString(opt), optionalString(req), recordUsage);
  INTEGER(out)[1] = usageReason;
  INTEGER(out)[2] = argIsInit();
  const char *key = CHAR(STRING_ELT(name, 0));
  INTEGER(out)[3] = argPresent(key);
  const char *value = argGetPos(key, INTEGER(k)[0]);
  SEXP result = PROTECT(Rf_allocVector(VECSXP, 2));
  SET_VECTOR_ELT(result, 0, out);
  /* A NULL from arg_getPos becomes NA_character_ in R. */
  SET_VECTOR_ELT(result, 1, Rf_ScalarString(value ? Rf_mkChar(value) : NA_STRING));
  UNPROTECT(2);
  return result;
}

/* Sets a string variable twice through strReplace, keeps the value, clears it. */
static SEXP client_replace(SEXP first, SEXP second) {
  StrReplaceFn replace = (StrReplaceFn)R_GetCCallable("kelvoUtils", "strReplace");
  /* var starts as NULL, so the first strReplace has no earlier string to replace. */
  char *var = NULL;
  replace(&var, CHAR(STRING_ELT(first, 0)));
  replace(&var, CHAR(STRING_ELT(second, 0)));
  /* Rf_mkChar copies var into R memory, so the value survives the clearing call below. */
  SEXP value = PROTECT(Rf_mkChar(var));
  replace(&var, NULL);
  SEXP result = Rf_ScalarString(value);
  UNPROTECT(1);
  return result;
}

/* R checks each listed argument count on .Call, and the NULL row ends the table. */
static const R_CallMethodDef callMethods[] = {
    {"client_fetch_all", (DL_FUNC)&client_fetch_all, 0},
    {"client_usage", (DL_FUNC)&client_usage, 1},
    {"client_callocs", (DL_FUNC)&client_callocs, 1},
    {"client_args", (DL_FUNC)&client_args, 5},
    {"client_replace", (DL_FUNC)&client_replace, 2},
    {NULL, NULL, 0},
};

void R_init_kelvoClient(DllInfo *info) {
  R_registerRoutines(info, NULL, callMethods, NULL, NULL);
  /* Turning off dynamic lookup limits .Call to the routines registered above. */
  R_useDynamicSymbols(info, FALSE);
}
