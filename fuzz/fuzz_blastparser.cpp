// Runs the BLAST report parser over arbitrary text held in memory. The first
// byte picks which callbacks are registered and after how many events a
// callback asks to stop, so that all the paths of a run are reached.
#include <cstdint>

#include "kelvoUtils.h"
#include "report_fuzz.h"

namespace {

using report_fuzz::event;
using report_fuzz::see;

int onBegin() { return event(); }
int onProgName(const char *name) { return see(name); }
int onDatabase(const char *name, int, int) { return see(name); }
int onQuery(const char *name, int) { return see(name); }
int onSummary(const char *id, const char *description, float, double) {
  see(id);
  return see(description);
}
int onSubjectStart(const char *id, int, const char *description) {
  see(id);
  return see(description);
}
int onHSPStart(float, double, int) { return event(); }
int onIdFrame(int, int, int, int, int, int) { return event(); }
int onHSPEnd(int, int, int, int) { return event(); }
int onHSPSeq(const char *query, const char *subject, const char *match) {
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

  bp_init();
  bp_register_begin((choice & 1) ? onBegin : nullptr);
  bp_register_progName(onProgName);
  bp_register_database(onDatabase);
  bp_register_query(onQuery);
  bp_register_summary(onSummary);
  bp_register_subjectStart(onSubjectStart);
  bp_register_HSPStart(onHSPStart);
  if (choice & 2) bp_register_idFrame(onIdFrame);
  bp_register_HSPEnd(onHSPEnd);
  if (choice & 4) bp_register_HSPSeq(onHSPSeq);
  bp_register_subjectEnd(onSubjectEnd);
  bp_register_end(onEnd);
  report_fuzz::eventsLeft =
      (choice >> 3) == 0 ? -1 : static_cast<int>(choice >> 3);  // -1: never stop

  report_fuzz::runOverText(data, size, bp_run);
  return 0;
}
