/* Compiled as C (gnu11) against the umbrella header only, linked with the
 * shared library: every public header must compile as C and its names must
 * be exported. */
#include <kelvoUtils.h>
#include <string.h>

int main(void) {
  char buffer[8];
  char *copy = hlr_strdup("consumer");
  hlr_strmcpyI(buffer, copy, (int)sizeof buffer);
  hlr_free(copy);
  warnAdd("c_consumer", "from C");
  int ok = strcmp(buffer, "consume") == 0 && warnCount("c_", NULL) == 1 && hlr_allocCnt == 0 &&
           log_debugLevel == 9 && strcmp(s0f(NULL), "(null)") == 0;
  warnReset();

  Array a = arrayCreate(2, int);
  int key = 25, pos = -1;
  arrayPush(a, 10, int);
  arrayPush(a, 30, int);
  ok = ok && arrayFindInsert(a, &key, &pos, arrayIntcmp) == 1 && pos == 1 &&
       arru(a, 1, int) == 25 && arrayMax(a) == 3;
  arrayDestroy(a);
  Stringa s = stringCreate(0);
  stringAppendf(s, "%s-%d", "ab", 42);
  ok = ok && a == NULL && strcmp(stringText(s), "ab-42") == 0 && stringLen(s) == 5;
  stringDestroy(s);
  ok = ok && hlr_allocCnt == 0 && arrayNumber() == 0;
  return ok ? 0 : 1;
}
