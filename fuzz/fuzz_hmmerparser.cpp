// Runs the HMMER report parser over arbitrary text held in memory. The first
// byte picks whether the alignment callback is registered and after how many
// events a callback asks to stop, so that all the paths of a run are reached.
#include <cstdint>

#include "kelvoUtils.h"
#include "report_fuzz.h"

namespace {

using report_fuzz::event;
using report_fuzz::see;

int onProgName(const char *name) { return see(name); }
int onQuery(const char *name) { return see(name); }
int onDb(const char *name) { return see(name); }
int onSummary(const char *target, const char *description, float, double, float, int) {
  see(target);
  return see(description);
}
int onDomain(const char *target, float, double, int, int, int, int, int, const char *aliEnds,
             const char *hmmEnds) {
  see(target);
  see(aliEnds);
  return see(hmmEnds);
}
int onDomainAli(const char *target, float, double, int, int, int) { return see(target); }
int onDomainSeq(const char *target, const char *model, const char *match, const char *model2) {
  see(target);
  see(model);
  see(model2);
  return see(match);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  unsigned choice = data[0];

  hmmp_init();
  hmmp_register_progName(onProgName);
  hmmp_register_query(onQuery);
  hmmp_register_db(onDb);
  hmmp_register_summary(onSummary);
  hmmp_register_domain(onDomain);
  hmmp_register_domainAli(onDomainAli);
  hmmp_register_domainSeq((choice & 1) ? onDomainSeq : nullptr);
  report_fuzz::eventsLeft =
      (choice >> 1) == 0 ? -1 : static_cast<int>(choice >> 1);  // -1: never stop

  // Further runs read the report's further queries.
  report_fuzz::runOverText(data, size, [](LineStream ls) {
    for (int run = 0; run < 4 && !ls_isEof(ls); run++) hmmp_run(ls);
  });
  return 0;
}
