// Reads one multipart/form-data request (CONTENT_TYPE, CONTENT_LENGTH and the
// body on standard input) as a CGI program does, with the body limit raised
// to argv[1] bytes, and prints what it read. run.d/70-multipart-memory.sh
// measures its peak resident memory against the body size.
#include <cstdio>
#include <cstdlib>

#include "kelvoUtils.h"

int main(int argc, char **argv) {
  if (argc > 1) cgiBodyLimitSet(std::atoi(argv[1]));
  if (!cgiMpInit()) return 1;
  Stringa name = stringCreate(16), value = stringCreate(16), file = stringCreate(16),
          type = stringCreate(16);
  long long parts = 0, bytes = 0;
  while (cgiMpNext(name, value, file, type)) {
    parts++;
    bytes += arrayMax(value);
  }
  cgiMpDeinit();
  std::printf("%lld parts, %lld value bytes\n", parts, bytes);
  stringDestroy(name);
  stringDestroy(value);
  stringDestroy(file);
  stringDestroy(type);
  return parts > 0 ? 0 : 1;
}
