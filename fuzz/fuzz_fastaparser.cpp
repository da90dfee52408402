// Runs the FASTA-package report parser over arbitrary text held in memory.
// The first byte picks whether the begin and alignment callbacks are
// registered and after how many events a callback asks to stop, so that all
// the paths of a run are reached.
#include <cstdint>

#include "kelvoUtils.h"
#include "report_fuzz.h"

namespace {

using report_fuzz::event;
using report_fuzz::see;

int onBegin() { return event(); }
int onProgName(const char *name) { return see(name); }
int onQuery(const char *name, int, int) { return see(name); }
int onDatabase(const char *name, int, int) { return see(name); }
int onSummary(const char *id, const char *description, int, int, int, float, double) {
  see(id);
  return see(description);
}
int onSubjectStart(const char *name, int, int) { return see(name); }
int onAlignment(const char *query, const char *subject, const char *match, float, int, int, int,
                int, int) {
  see(query);
  see(subject);
  return see(match);
}
int onSubjectEnd() { return event(); }
int onEnd() { return event(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  unsigned choice = data[0];

  pfp_init();
  pfp_register_begin((choice & 1) ? onBegin : nullptr);
  pfp_register_progName(onProgName);
  pfp_register_query(onQuery);
  pfp_register_database(onDatabase);
  pfp_register_summary(onSummary);
  pfp_register_subjectStart(onSubjectStart);
  pfp_register_alignment((choice & 2) ? onAlignment : nullptr);
  pfp_register_subjectEnd(onSubjectEnd);
  pfp_register_end(onEnd);
  report_fuzz::eventsLeft =
      (choice >> 2) == 0 ? -1 : static_cast<int>(choice >> 2);  // -1: never stop

  report_fuzz::runOverText(data, size, pfp_run);
  return 0;
}
