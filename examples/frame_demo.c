/* Messages, hooks and the warning buffer as a native program sees them. */
#include <kelvoUtils.h>
#include <stdio.h>

static int seen = 0;

/* A warn hook: here it only counts, a CGI program would print its header. */
static void countWarnings(const char *format, va_list args) {
  (void)format;
  (void)args;
  seen++;
}

int main(void) {
  log_registerWarn(countWarnings);
  romsg("reading %d records", 3);
  warn("record %d has no identifier", 2);
  die("record %d: length %d is negative (record skipped)", 3, -7);
  log_deregisterWarn(countWarnings);
  printf("warn hook saw %d warning(s)\n", seen);

  /* Data problems go into the warning buffer and the run goes on. */
  warnAdd("reader", "record 2: no identifier");
  warnAdd("reader", "record 3: negative length");
  warnAdd("writer", "output truncated at 80 columns");
  printf("buffered warnings: %d, from the reader: %d\n", warnCount(NULL, NULL),
         warnCount("reader", NULL));
  fputs(warnReport(), stdout);
  warnReset();

  fflush(stdout);
  logWriteT("%s\n", "done");
  printf("counted allocations left: %d\n", hlr_allocCnt);
  return 0;
}
