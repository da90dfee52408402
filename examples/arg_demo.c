/* A command-line tool skeleton on the argument parser:
 *   arg_demo [-v] [-n count] [-range from to] in out [more files...] */
#include <kelvoUtils.h>
#include <stdio.h>
#include <stdlib.h>

static void help(int reason) {
  usage("%s [-v] [-n count] [-range from to] in out [files...]  (reason %d)", arg_getProgName(),
        reason);
}

int main(int argc, char **argv) {
  int next = arg_init(argc, argv, "v n,1 range,2", "in out", help);
  if (next <= 0) return next < 0 ? 0 : 1;
  printf("in=%s out=%s", arg_getPos("in", 1), arg_getPos("out", 1));
  if (arg_present("v")) printf(" verbose");
  if (arg_present("n")) printf(" n=%d", atoi(arg_getPos("n", 1)));
  if (arg_present("range")) printf(" range=%s..%s", arg_getPos("range", 1), arg_getPos("range", 2));
  for (int i = next; i < argc; i++) printf(" extra=%s", argv[i]);
  printf("\n");
  return 0;
}
