// Counting heap helpers and checked string copies.
#include "kelvoUtils/hlr.h"

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "kelvoUtils/log.h"

int hlr_allocCnt = 0;

extern "C" {

void *hlr_mallocs(uint64_t size) {
  // A size beyond SIZE_MAX, possible where size_t is narrower than 64 bits, is refused before the
  // cast could cut it. malloc(0) may also give null, which is reported the same way.
  void *block = size <= SIZE_MAX ? std::malloc(static_cast<size_t>(size)) : nullptr;
  if (!block) die("hlr_mallocs(%llu)", static_cast<unsigned long long>(size));
  return block;
}

void *hlr_callocs(uint64_t count, uint64_t size) {
  void *block = nullptr;
  if (count <= SIZE_MAX && size <= SIZE_MAX)
    block = std::calloc(static_cast<size_t>(count), static_cast<size_t>(size));
  if (!block)
    die("hlr_callocs(%llu,%llu)", static_cast<unsigned long long>(count),
        static_cast<unsigned long long>(size));
  return block;
}

char *hlr_strdups(const char *s) {
  if (!s) {
    die("hlr_strdups: null argument");
    return nullptr;
  }
  char *copy = strdup(s);
  if (!copy) die("hlr_strdups([%zu bytes]) failed.", std::strlen(s) + 1);
  return copy;
}

char *hlr_strcpysFunc(char *to, const char *from, int toLengthMax) {
  if (!to || !from) {
    die("hlr_strcpys: null argument");
    return to;
  }
  size_t length = std::strlen(from);
  // toLengthMax counts characters without the terminator, so to must hold toLengthMax + 1 bytes.
  // On overflow nothing is copied and to is returned unchanged.
  if (toLengthMax < 0 || length > static_cast<size_t>(toLengthMax)) {
    die("hlr_strcpys: overflow: toLengthMax=%d, strlen(from)=%zu, from='%.50s...'", toLengthMax,
        length, from);
    return to;
  }
  std::memcpy(to, from, length + 1);
  return to;
}

char *hlr_strmcpyI(char *to, const char *from, int size) {
  if (size <= 0 || !to) return to;
  // The last byte is set first because strncpy copies at most size - 1 bytes and writes no
  // terminator when from is that long or longer. Shorter strings are padded with zeros.
  to[size - 1] = '\0';
  if (!from) {
    to[0] = '\0';
    return to;
  }
  std::strncpy(to, from, static_cast<size_t>(size) - 1);
  return to;
}

int hlr_system(const char *command, int nonZeroIsOk) {
  if (!command) {
    die("hlr_system: null command");
    return -1;
  }
  int raw = std::system(command);
  int status;
  // raw is a wait status. A normal exit yields its exit code, a death by signal yields 128 plus
  // the signal (9 gives 137), and anything else yields -1.
  if (raw == -1)
    status = -1;
  else if (WIFEXITED(raw))
    status = WEXITSTATUS(raw);
  else if (WIFSIGNALED(raw))
    status = 128 + WTERMSIG(raw);  // as a shell reports a killed command
  else
    status = -1;
  // nonZeroIsOk accepts any exit code but never -1.
  if (status == -1 || (status != 0 && !nonZeroIsOk))
    die("system(%s) exit status %d.", command, status);
  return status;
}

// Lets a possibly null string be passed to %s.
const char *s0f(const char *s) { return s ? s : "(null)"; }

}  // extern "C"
