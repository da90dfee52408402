// Command-line parser: declared optional and required arguments, queried by
// name after one parse per process.
#include "kelvoUtils/arg.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "config/arg_internal.h"
#include "kelvoUtils/log.h"

namespace {

struct OptionDecl {
  std::string name;
  int count;  // number of parameters that follow the option
};

struct Parsed {
  std::string name;                  // as typed (without '-') or the declared required name
  std::vector<const char *> values;  // point into the argument copies
};

struct ArgState {
  // Our own copies of argv; everything handed out points into these.
  std::vector<std::unique_ptr<char[]>> copies;
  const char *progName = nullptr;       // copies[0], or null without argv[0]
  bool namesBuilt = false;              // known names exist (arg_init was called)
  bool parsed = false;                  // the command line itself was parsed
  std::vector<std::string> knownNames;  // sorted, compared exactly
  std::vector<Parsed> records;

  void reset() {
    copies.clear();
    progName = nullptr;
    namesBuilt = parsed = false;
    knownNames.clear();
    records.clear();
  }
};

ArgState state;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> splitWords(const char *text) {
  std::vector<std::string> words;
  if (!text) return words;
  const char *p = text;
  while (*p) {
    while (isBlank(*p)) p++;
    const char *start = p;
    while (*p && !isBlank(*p)) p++;
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

bool sameName(const std::string &a, const std::string &b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A word that starts with '-' and has more after it; "-" alone is a value.
bool looksNamed(const char *word) { return word[0] == '-' && word[1] != '\0'; }

// "name" or "name,N"; false for a count that is not a whole number >= 0.
bool parseOptionWord(const std::string &word, OptionDecl &decl) {
  size_t comma = word.find(',');
  decl.name = word.substr(0, comma);
  decl.count = 0;
  if (comma == std::string::npos) return true;
  const char *digits = word.c_str() + comma + 1;
  char *end = nullptr;
  errno = 0;
  long n = std::strtol(digits, &end, 10);
  if (end == digits || *end != '\0' || errno != 0 || n < 0 || n > INT_MAX) return false;
  decl.count = static_cast<int>(n);
  return true;
}

class Parser {
 public:
  Parser(int argc, const char *optArgs, const char *reqArgs, bool tryOnly)
      : argc_(argc), tryOnly_(tryOnly) {
    required_ = splitWords(reqArgs);
    optWords_ = splitWords(optArgs);
  }

  // Declarations into options and the sorted list of known names.
  bool declare() {
    for (const std::string &word : optWords_) {
      OptionDecl decl;
      if (!parseOptionWord(word, decl)) {
        die("arg_init: bad parameter count in optional argument '%s'", word.c_str());
        return false;
      }
      options_.push_back(decl);
      state.knownNames.push_back(decl.name);
    }
    for (const std::string &name : required_) state.knownNames.push_back(name);
    std::sort(state.knownNames.begin(), state.knownNames.end());
    positional_ = required_;
    return true;
  }

  // Returns the index of the first argument not consumed, or 0 on failure.
  int run() {
    int j = 1;
    while (j < argc_ && arg(j)[0] == '-') {
      int next = named(j);
      if (next <= 0) return next;  // failed
      if (next == j) break;        // not ours: the positional stage decides
      j = next;
    }
    return positionals(j);
  }

 private:
  const char *arg(int j) const { return state.copies[j].get(); }
  const char *prog() const { return state.progName; }

  Parsed &record(const std::string &name) {
    state.records.push_back(Parsed{name, {}});
    return state.records.back();
  }

  // Handles the named argument at j. Returns the next index, j itself when
  // the argument is left to the positional stage, or 0 after a failure.
  int named(int j) {
    const char *word = arg(j) + 1;
    const char *eq = std::strchr(word, '=');
    std::string name = eq ? std::string(word, eq) : std::string(word);
    const char *inlineValue = eq ? eq + 1 : nullptr;

    for (const OptionDecl &decl : options_) {
      if (!sameName(decl.name, name)) continue;
      if (inlineValue) {
        if (decl.count != 1) {
          die("%s: '=' only allowed if optional argument has exactly one parameter", arg(j));
          return 0;
        }
        record(name).values.push_back(inlineValue);
        return j + 1;
      }
      // Check all parameters before recording anything.
      for (int i = 1; i <= decl.count; i++) {
        if (j + i >= argc_ || looksNamed(arg(j + i))) {
          die("Not enough parameters for optional argument %s.\nType '%s -h' for help",
              name.c_str(), prog());
          return 0;
        }
      }
      Parsed &parsed = record(name);
      for (int i = 1; i <= decl.count; i++) parsed.values.push_back(arg(j + i));
      return j + decl.count + 1;
    }

    for (const std::string &declared : required_) {
      if (!sameName(declared, name)) continue;
      const char *value = inlineValue;
      int next = j + 1;
      if (!value) {
        if (j + 1 >= argc_ || looksNamed(arg(j + 1))) {
          die("Not enough parameters for named required argument %s.\nType '%s -h' for help",
              name.c_str(), prog());
          return 0;
        }
        value = arg(j + 1);
        next = j + 2;
      }
      positional_.erase(std::remove(positional_.begin(), positional_.end(), declared),
                        positional_.end());
      record(name).values.push_back(value);
      return next;
    }
    return j;
  }

  int positionals(int j) {
    for (const std::string &name : positional_) {
      if (j >= argc_) {
        if (!tryOnly_)
          die("At least one required argument missing.\nType '%s -h' for help", prog());
        return 0;
      }
      if (looksNamed(arg(j))) {
        if (!tryOnly_)
          die("Named argument '%s' must preceed non-named required arguments.\nType '%s -h' "
              "for help",
              arg(j), prog());
        return 0;
      }
      record(name).values.push_back(arg(j));
      j++;
    }
    return j;
  }

  int argc_;
  bool tryOnly_;
  std::vector<std::string> optWords_, required_, positional_;
  std::vector<OptionDecl> options_;
};

char *copyOf(const char *s) {
  size_t n = std::strlen(s) + 1;
  char *copy = new char[n];
  std::memcpy(copy, s, n);
  return copy;
}

int parseCommandLine(int argc, char **argv, const char *optArgs, const char *reqArgs,
                     ArgUsageFunc usagef, bool tryOnly) {
  state.reset();
  if (argc > 0 && !argv) {
    die("arg_init: argc is %d but argv is null", argc);
    return 0;
  }
  for (int i = 0; i < argc; i++) {
    if (!argv[i]) {
      die("arg_init: argv[%d] is null", i);
      state.reset();
      return 0;
    }
    std::unique_ptr<char[]> copy(copyOf(argv[i]));
    state.copies.push_back(std::move(copy));
  }
  if (argc > 0) state.progName = state.copies[0].get();

  // Known names come first so that a help request leaves a consistent state.
  Parser parser(argc, optArgs, reqArgs, tryOnly);
  state.namesBuilt = true;
  if (!parser.declare()) return 0;

  int reason = 0;
  if (argc <= 1)
    reason = 1;
  else if (strcasecmp(state.copies[1].get(), "-h") == 0)
    reason = 2;
  else if (strcasecmp(state.copies[1].get(), "-help") == 0)
    reason = 3;
  if (reason) {
    if (usagef) usagef(reason);
    return -1;
  }

  state.parsed = true;
  return parser.run();
}

int argInit(int argc, char **argv, const char *optArgs, const char *reqArgs, ArgUsageFunc usagef,
            bool tryOnly) {
  try {
    return parseCommandLine(argc, argv, optArgs, reqArgs, usagef, tryOnly);
  } catch (const std::bad_alloc &) {
    state.reset();
    die("%s: out of memory", tryOnly ? "arg_initTry" : "arg_init");
    return 0;
  }
}

// Shared by arg_present and arg_getPos: is name a declared one?
bool checkName(const char *name) {
  if (!state.namesBuilt) {
    die("arg_init()/arg_try() has not been called.");
    return false;
  }
  if (!name ||
      !std::binary_search(state.knownNames.begin(), state.knownNames.end(), std::string(name))) {
    die("arg: '%s' is neither a required nor an optional argument.", name ? name : "(null)");
    return false;
  }
  return true;
}

}  // namespace

namespace kelvo {

bool argIsDeclared(const char *name) {
  if (!state.parsed || !name) return false;
  try {
    return std::binary_search(state.knownNames.begin(), state.knownNames.end(), std::string(name));
  } catch (const std::bad_alloc &) {
    return false;
  }
}

}  // namespace kelvo

extern "C" {

int arg_init(int argc, char **argv, const char *optArgs, const char *reqArgs, ArgUsageFunc usagef) {
  return argInit(argc, argv, optArgs, reqArgs, usagef, false);
}

int arg_initTry(int argc, char **argv, const char *optArgs, const char *reqArgs,
                ArgUsageFunc usagef) {
  return argInit(argc, argv, optArgs, reqArgs, usagef, true);
}

int arg_isInit(void) { return state.parsed ? 1 : 0; }

int arg_present(const char *name) {
  if (!checkName(name)) return 0;
  for (const Parsed &parsed : state.records)
    if (strcasecmp(parsed.name.c_str(), name) == 0) return 1;
  return 0;
}

char *arg_getPos(const char *name, int k) {
  if (!checkName(name)) return nullptr;
  for (auto it = state.records.rbegin(); it != state.records.rend(); ++it) {
    if (strcasecmp(it->name.c_str(), name) != 0) continue;
    if (k < 1 || static_cast<size_t>(k) > it->values.size()) {
      die("Argument '%s' has less than %d parameters.", name, k);
      return nullptr;
    }
    return const_cast<char *>(it->values[k - 1]);
  }
  return nullptr;
}

char *arg_getProgName(void) {
  if (!state.progName) {
    die("arg_getProgName without arg_init");
    return nullptr;
  }
  const char *slash = std::strrchr(state.progName, '/');
  return const_cast<char *>(slash ? slash + 1 : state.progName);
}

}  // extern "C"
