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
  return ok ? 0 : 1;
}
