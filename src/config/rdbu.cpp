// Database login information from login files and the command line.
//
// The password passes through here: it is never printed, logged or put into
// a message, and the line buffer that held it is wiped after use. The
// login-file reader runs with no C++ object alive, because inside R an
// empty file ends it by an R error (a long jump).
#include "kelvoUtils/rdbu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/arg_internal.h"
#include "config/rdbu_internal.h"
#include "frame/host_error.h"
#include "kelvoUtils/arg.h"
#include "kelvoUtils/cgi.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/stringa.h"

namespace {

// Null until rdbu_initLoginInfo; then kept for the process.
Stringa loginUser = nullptr;
Stringa loginPassword = nullptr;
Stringa loginDatabase = nullptr;
bool firstLogin = true;
// Set when gathering met a login file without a line. Inside R that ends
// the gathering by an R error; in both builds the files after it are not
// read and the login function is not called.
bool emptyLoginFile = false;

const int kLineSize = 200;  // at most 199 characters of the line are read

void wipe(char *buffer, size_t size) {
  volatile char *p = buffer;
  while (size--) *p++ = 0;
}

void setField(Stringa target, const char *field) {
  if (std::strcmp(field, "-") != 0) stringCpy(target, field);
}

// Whether a web server runs the program. GATEWAY_INTERFACE and
// REQUEST_METHOD are set by every server for a CGI program; the HTTP_
// variables come from headers that a client may leave out.
bool underCgi() {
  return std::getenv("GATEWAY_INTERFACE") || std::getenv("REQUEST_METHOD") ||
         std::getenv("SERVER_SOFTWARE") || cgiIsCGI();
}

// The first parameter of a login option, when the program declared the
// option and it was given; else null. Under CGI a query string without "="
// becomes the program's arguments, so there the options come from the web
// client: they are not obeyed.
const char *optionValue(const char *name) {
  if (!arg_isInit() || !kelvo::argIsDeclared(name) || !arg_present(name)) return nullptr;
  if (underCgi()) {
    warn("rdbu: option -%s ignored in a CGI program", name);
    return nullptr;
  }
  return arg_getPos(name, 1);
}

void overrideFromOption(Stringa target, const char *name) {
  const char *value = optionValue(name);
  if (value) stringCpy(target, value);
}

char *gathered(Stringa value) {
  if (!value) {
    die("rdbu_initLoginInfo() missing");
    return nullptr;
  }
  return stringText(value);
}

}  // namespace

namespace kelvo {

int rdbuReadLoginFile(const char *path, Stringa user, Stringa password, Stringa database) {
  FILE *f = std::fopen(path, "r");
  if (!f) return 0;
  char line[kLineSize];
  if (!std::fgets(line, kLineSize, f)) {
    std::fclose(f);
    emptyLoginFile = true;  // before the R error, which does not return
    hostError("fgets error.");
    return -1;
  }
  std::fclose(f);
  size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
  if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';  // CR LF line ends
  char *slash = std::strchr(line, '/');
  char *at = std::strchr(line, '@');
  if (!slash || slash == line || !at || at <= slash + 1 || at[1] == '\0') {
    wipe(line, sizeof line);
    warn("cannot understand contents of file %s. ignoring contents.", path);
    return 0;
  }
  *slash = '\0';
  *at = '\0';
  setField(user, line);
  setField(password, slash + 1);
  setField(database, at + 1);
  wipe(line, sizeof line);
  return 1;
}

void rdbuReset() {
  stringDestroy(loginUser);
  stringDestroy(loginPassword);
  stringDestroy(loginDatabase);
  firstLogin = true;
  emptyLoginFile = false;
}

}  // namespace kelvo

extern "C" {

void rdbu_initLoginInfo(const char *loginFile) {
  if (loginUser) {
    die("rdbu_getLoginInfo() twice");
    return;
  }
  loginUser = stringCreate(16);
  loginPassword = stringCreate(16);
  loginDatabase = stringCreate(16);
  const char *home = std::getenv("HOME");
  if (home) {
    char path[4096];  // on the stack: an R error leaves nothing allocated
    int n = std::snprintf(path, sizeof path, "%s/.login_db", home);
    if (n > 0 && n < static_cast<int>(sizeof path) &&
        kelvo::rdbuReadLoginFile(path, loginUser, loginPassword, loginDatabase) < 0)
      return;
  }
  if (kelvo::rdbuReadLoginFile(".login_db", loginUser, loginPassword, loginDatabase) < 0) return;
  if (loginFile && loginFile[0] &&
      kelvo::rdbuReadLoginFile(loginFile, loginUser, loginPassword, loginDatabase) < 0)
    return;
  overrideFromOption(loginUser, "dbuser");
  overrideFromOption(loginPassword, "dbpassword");
  overrideFromOption(loginDatabase, "dbname");
}

char *rdbu_user(void) { return gathered(loginUser); }

char *rdbu_password(void) { return gathered(loginPassword); }

char *rdbu_database(void) { return gathered(loginDatabase); }

void rdbu_loginFunc(RdbuLoginFunc login) {
  if (!login) {
    die("rdbu_loginFunc: null login function");
    return;
  }
  if (firstLogin) {
    firstLogin = false;  // also when the gathering ends in an R error
    rdbu_initLoginInfo(optionValue("dbfile"));
  }
  if (!loginUser || emptyLoginFile) return;
  char *message =
      login(stringText(loginDatabase), nullptr, stringText(loginUser), stringText(loginPassword));
  if (!message) return;
  warn("%s", message);
  if (std::getenv("RDBU_DEBUG"))
    romsg("rdbu_loginFunc: login failed for user '%s' on database '%s'", stringText(loginUser),
          stringText(loginDatabase));
}

}  // extern "C"
