// Messages, hooks, logging and the warning buffer.
#include "kelvoUtils/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "frame/console.h"
#include "kelvoUtils/hlr.h"

int log_debugLevel = 9;

namespace {

// Each of the four hook tables holds at most this many hooks; a sixth registration reports through
// die and adds nothing.
constexpr int kMaxHooks = 5;
// Warnings kept verbatim; warnTotal keeps counting past this, and the last slot then carries an
// overflow note instead of a warning.
constexpr int kWarnSlots = 30;
constexpr size_t kFatalBufSize = 4096;

struct HookTable {
  LogHook hooks[kMaxHooks];
  int count;
};

// One table per message kind; static zero-initialisation starts each with a count of 0.
HookTable dieHooks, warnHooks, usageHooks, romsgHooks;
LogExitHook exitHook = nullptr;
int suppressDefault = 0;
// Set while a table's hooks run; a die, usage, warn or romsg issued from inside a hook sees it and
// takes the re-entry path instead of running hooks again.
int inHooks = 0;

// name and text are strdup copies owned by the slot and released by freeSlot.
struct WarnSlot {
  char *name;
  char *text;
};
WarnSlot warnSlots[kWarnSlots];
int warnTotal = 0;
// -2 means no iteration has started; warnIterInit sets -1, and both warnAdd and warnReset put it
// back to -2, so iteration must restart after the list changes.
int warnIterPos = -2;
// Owned here: each warnReport frees the previous report, so a caller's pointer stays valid only
// until the next call.
char *reportBuf = nullptr;

void logRegisterHook(HookTable &table, LogHook hook) {
  if (table.count >= kMaxHooks) {
    die("logRegisterHook(): too many hooks (max: %d)", kMaxHooks);
    return;
  }
  // Hooks run in the order they were registered.
  table.hooks[table.count++] = hook;
}

void logDeregisterHook(HookTable &table, LogHook hook) {
  for (int i = 0; i < table.count; i++) {
    if (table.hooks[i] == hook) {
      // Later hooks shift down one place, so the rest keep their order; if a hook was registered
      // twice, each call removes only its first copy.
      for (int j = i + 1; j < table.count; j++) table.hooks[j - 1] = table.hooks[j];
      table.count--;
      return;
    }
  }
  die("logDeregisterHook(): cannot deregister unknown hook");
}

// Runs the hooks of a table, each with its own copy of the arguments.
// Returns false (after the re-entry report) when called from inside a hook.
bool runHooks(const HookTable &table, const char *format, va_list args) {
  // The report goes straight to stderr and is followed by the exit hook, if one is set; the
  // table's hooks are not run.
  if (inHooks) {
    std::fflush(nullptr);
    va_list copy;
    va_copy(copy, args);
    kelvo::errWrite("PROBLEM: fatal reentry of log module: ");
    kelvo::errVprintf(format, copy);
    kelvo::errWrite("\n");
    va_end(copy);
    if (exitHook) exitHook();
    return false;
  }
  inHooks = 1;
  for (int i = 0; i < table.count; i++) {
    va_list copy;
    va_copy(copy, args);
    // A va_list read by one vprintf-style call cannot be read again, hence a fresh copy for each
    // hook.
    table.hooks[i](format, copy);
    va_end(copy);
  }
  inHooks = 0;
  return true;
}

void warnOrRomsg(const HookTable &table, bool withPrefix, const char *format, va_list args) {
  if (!runHooks(table, format, args)) return;
  // The flag silences only the default stderr line; the hooks have already run.
  if (suppressDefault) return;
  std::fflush(nullptr);
  if (withPrefix) kelvo::errWrite("WARNING: ");
  kelvo::errVprintf(format, args);
  kelvo::errWrite("\n");
}

// die and usage run their hooks too (a CGI program prints its header there),
// and always print, whatever the suppress flag says.
void fatalMessage(const HookTable &table, const char *prefix, const char *format, va_list args) {
  va_list copy;
  // args itself stays unread, so print_msg can still format it.
  va_copy(copy, args);
  bool hooksRan = runHooks(table, format, copy);
  va_end(copy);
  // On re-entry nothing more is printed here, since runHooks has already written the message.
  if (hooksRan) print_msg(format, prefix, args);
}

void freeSlot(WarnSlot &slot) {
  std::free(slot.name);
  std::free(slot.text);
  // Nulling lets warnReset free every slot, used or not, and lets the report read an empty slot as
  // an empty string.
  slot.name = slot.text = nullptr;
}

char *copyOrEmpty(const char *s) { return strdup(s ? s : ""); }

const char *orEmpty(const char *s) { return s ? s : ""; }

bool startsWith(const char *s, const char *prefix) {
  // An empty prefix matches every string, a null string included, because null is read as empty.
  return std::strncmp(orEmpty(s), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

extern "C" {

void print_msg(const char *format, const char *prefix, va_list args) {
  char buffer[kFatalBufSize];
  std::fflush(nullptr);
  kelvo::errWrite(prefix ? prefix : "");
  // vsnprintf cuts the message to 4095 characters; a null prefix or format prints as empty.
  std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  kelvo::errWrite(buffer);
  kelvo::errWrite("\n");
}

void die(const char *format, ...) {
  va_list args;
  va_start(args, format);
  fatalMessage(dieHooks, "PROBLEM: ", format, args);
  va_end(args);
}

void usage(const char *format, ...) {
  va_list args;
  va_start(args, format);
  fatalMessage(usageHooks, "Usage: ", format, args);
  va_end(args);
}

void warn(const char *format, ...) {
  va_list args;
  va_start(args, format);
  warnOrRomsg(warnHooks, true, format, args);
  va_end(args);
}

void romsg(const char *format, ...) {
  va_list args;
  va_start(args, format);
  warnOrRomsg(romsgHooks, false, format, args);
  va_end(args);
}

void log_registerDie(LogHook hook) { logRegisterHook(dieHooks, hook); }
void log_registerWarn(LogHook hook) { logRegisterHook(warnHooks, hook); }
void log_registerUsage(LogHook hook) { logRegisterHook(usageHooks, hook); }
void log_registerRomsg(LogHook hook) { logRegisterHook(romsgHooks, hook); }
void log_deregisterDie(LogHook hook) { logDeregisterHook(dieHooks, hook); }
void log_deregisterWarn(LogHook hook) { logDeregisterHook(warnHooks, hook); }
void log_deregisterUsage(LogHook hook) { logDeregisterHook(usageHooks, hook); }
void log_deregisterRomsg(LogHook hook) { logDeregisterHook(romsgHooks, hook); }
void log_registerExit(LogExitHook hook) { exitHook = hook; }
void log_suppressDefaultMessages(int flag) { suppressDefault = flag; }

void logOpen(const char *path) {
  // An explicit path wins; otherwise LOGFILE is used, and if neither is set or both are empty,
  // stderr is left unchanged.
  if (!path) path = std::getenv("LOGFILE");
  if (!path || !*path) return;
  // Open first, then move onto descriptor 2: a failed open leaves stderr alone.
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0664);
  if (fd < 0) {
    // errno is saved before outPrintf can overwrite it.
    int err = errno;
    kelvo::outPrintf("PROBLEM: could not open log file %s\n", path);
    kelvo::errPrintf("PROBLEM: log: open: %s\n", std::strerror(err));
  } else if (fd == 2) {
    return;
  } else {
    std::fflush(nullptr);
    int moved = dup2(fd, 2);
    // The original descriptor is closed whichever way dup2 went; on success, descriptor 2 is the
    // only one left on the file.
    close(fd);
    if (moved == 2) return;
    // The message then shows -1 for a failed dup2, just as for a failed open.
    fd = -1;
  }
  kelvo::outPrintf("PROBLEM: could not redirect stderr (fd %d)\n", fd);
}

int logOpened(void) { return 0; }

void logClose(void) {}

void logWrite(const char *format, ...) {
  va_list args;
  va_start(args, format);
  kelvo::errVprintf(format, args);
  va_end(args);
}

void logPrintTime(FILE *stream) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // The stamp is date and time joined by an underscore plus a trailing space, 20 characters, well
  // inside the 32-byte buffer.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H:%M:%S ", &local);
  // A null stream means stderr through errWrite, which is what logWriteT uses.
  if (stream)
    std::fputs(stamp, stream);
  else
    kelvo::errWrite(stamp);
}

void logWriteT(const char *format, ...) {
  logPrintTime(nullptr);
  va_list args;
  va_start(args, format);
  kelvo::errVprintf(format, args);
  va_end(args);
}

void warnAdd(const char *name, const char *text) {
  warnIterPos = -2;
  // Example: the 31st warning gives k = 31 and overwrites slot 29 with "Last 1 warning(s)
  // discarded."; each later warning rewrites that note with the new count.
  int k = ++warnTotal;
  if (k > kWarnSlots) {
    char note[80];
    std::snprintf(note, sizeof note, "Warning buffer overflow. Last %d warning(s) discarded.",
                  k - kWarnSlots);
    WarnSlot &last = warnSlots[kWarnSlots - 1];
    freeSlot(last);
    last.name = strdup("warnAdd");
    last.text = strdup(note);
    return;
  }
  // A failed addition still fills its slot (with empty strings where the
  // argument was null), so report, count and iteration stay in step.
  if (!name || !text) die("warnAdd() with NULL arg");
  warnSlots[k - 1].name = copyOrEmpty(name);
  warnSlots[k - 1].text = copyOrEmpty(text);
}

char *warnReport(void) {
  // Only the first kWarnSlots entries exist, even when warnTotal is larger.
  int n = warnTotal < kWarnSlots ? warnTotal : kWarnSlots;
  size_t sum = 0;
  for (int i = 0; i < n; i++)
    sum += std::strlen(orEmpty(warnSlots[i].name)) + std::strlen(orEmpty(warnSlots[i].text));
  std::free(reportBuf);
  // Each line adds a tab and a newline to its name and text, and one terminating zero follows: two
  // warnings with 12 characters in all need 12 + 4 + 1 = 17 bytes.
  reportBuf = static_cast<char *>(std::malloc(sum + 2 * static_cast<size_t>(n) + 1));
  if (!reportBuf) {
    die("warnReport: out of memory");
    return nullptr;
  }
  char *p = reportBuf;
  for (int i = 0; i < n; i++) {
    // sprintf returns the number of characters written, so p lands where the next line starts.
    p += std::sprintf(p, "%s\t%s\n", orEmpty(warnSlots[i].name), orEmpty(warnSlots[i].text));
  }
  *p = '\0';
  return reportBuf;
}

void warnReset(void) {
  for (WarnSlot &slot : warnSlots) freeSlot(slot);
  warnTotal = 0;
  warnIterPos = -2;
}

int warnCount(const char *namePrefix, const char *textPrefix) {
  namePrefix = orEmpty(namePrefix);
  textPrefix = orEmpty(textPrefix);
  // With both prefixes empty, the full count comes back, including warnings lost to overflow; with
  // any prefix, only the stored slots can match.
  if (!*namePrefix && !*textPrefix) return warnTotal;
  int n = warnTotal < kWarnSlots ? warnTotal : kWarnSlots;
  int matches = 0;
  for (int i = 0; i < n; i++) {
    if (startsWith(warnSlots[i].name, namePrefix) && startsWith(warnSlots[i].text, textPrefix))
      matches++;
  }
  return matches;
}

void warnIterInit(void) { warnIterPos = -1; }

int warnIterNext(char **name, char **text) {
  // die returns in this module, so iteration then carries on from the first warning.
  if (warnIterPos == -2) {
    die("warnIterNext without warnIterInit");
    warnIterPos = -1;
  }
  warnIterPos++;
  // Stops at warnTotal or at the last slot, whichever comes first.
  if (warnIterPos >= warnTotal || warnIterPos > kWarnSlots - 1) return 0;
  if (name) *name = warnSlots[warnIterPos].name;
  if (text) *text = warnSlots[warnIterPos].text;
  return 1;
}

}  // extern "C"
