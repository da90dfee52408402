// Line streams over files, standard input, shell pipes and memory buffers.
#include "kelvoUtils/linestream.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/console.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

constexpr int kLineStart = 80;

char *nextLineFile(LineStream ls);
char *nextLinePipe(LineStream ls);
char *nextLineBuffer(LineStream ls);

bool isPipe(LineStream ls) { return ls->nextLine == nextLinePipe; }
bool isBuffer(LineStream ls) { return ls->nextLine == nextLineBuffer; }

// The command's exit status from a wait status, as a shell reports it.
int exitStatus(int raw) {
  if (raw == -1) return -1;
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// Closes the file or pipe (storing a pipe's status) and frees the line.
void closeSource(LineStream ls) {
  if (ls->fp) {
    if (isPipe(ls))
      ls->skipStatus = exitStatus(pclose(ls->fp));
    else
      std::fclose(ls->fp);
    ls->fp = nullptr;
  }
  hlr_free(ls->line);
  ls->lineSize = 0;
}

// Reads whatever is left, so that a writer on the other side of a pipe is not
// cut off.
void drain(FILE *fp) {
  char scratch[1000];
  while (std::fread(scratch, 1, sizeof scratch, fp) > 0) {
  }
}

// Next line of a file or pipe, without its "\n" or "\r\n"; null at the end,
// where the source is closed.
char *readSourceLine(LineStream ls, const char *who) {
  if (!ls->fp) return nullptr;
  if (!ls->line) {
    ls->line = static_cast<char *>(hlr_malloc(kLineStart));
    if (!ls->line) {
      closeSource(ls);
      return nullptr;
    }
    ls->lineSize = kLineStart;
  }
  size_t capacity = static_cast<size_t>(ls->lineSize);
  errno = 0;
  ssize_t length = getline(&ls->line, &capacity, ls->fp);
  ls->lineSize = capacity > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(capacity);
  if (length <= 0) {
    if (length < 0 && std::ferror(ls->fp)) die("%s: read error: %s", who, std::strerror(errno));
    closeSource(ls);
    return nullptr;
  }
  char *line = ls->line;
  size_t n = static_cast<size_t>(length);
  // A zero byte is kept (the line then reads as shorter) and reported.
  for (const char *p = line; (p = static_cast<const char *>(std::memchr(p, 0, n - (p - line))));
       p++)
    warn("getLine: read a NULL character");
  if (line[n - 1] == '\n') {
    if (n >= 2 && line[n - 2] == '\r')
      line[n - 2] = '\0';
    else
      line[n - 1] = '\0';
  }
  ls->lineCount++;
  return line;
}

char *nextLineFile(LineStream ls) {
  if (!ls) {
    die("nextLineFile: NULL LineStream");
    return nullptr;
  }
  return readSourceLine(ls, "nextLineFile");
}

char *nextLinePipe(LineStream ls) {
  if (!ls) {
    die("nextLinePipe: NULL LineStream");
    return nullptr;
  }
  return readSourceLine(ls, "nextLinePipe");
}

char *nextLineBuffer(LineStream ls) {
  if (!ls) {
    die("nextLineBuffer: NULL LineStream");
    return nullptr;
  }
  if (!ls->wordIter) return nullptr;
  int length = 0;
  char *line = wordNextG(ls->wordIter, &length);
  if (!line) {
    wordIterDestroy(ls->wordIter);
    return nullptr;
  }
  ls->lineCount++;
  if (length > 0 && line[length - 1] == '\r') line[length - 1] = '\0';
  return line;
}

LineStream newStream(char *(*reader)(LineStream)) {
  LineStream ls = static_cast<LineStream>(hlr_calloc(1, sizeof(*ls)));
  if (ls) ls->nextLine = reader;
  return ls;
}

void addOpenWarning(const char *who, const char *name, int error) {
  std::string text = std::string("'") + name + "': " + std::strerror(error);
  warnAdd(who, text.c_str());
}

bool validStream(LineStream ls, const char *who) {
  if (ls && ls->nextLine) return true;
  die("%s: invalid LineStream", who);
  return false;
}

}  // namespace

extern "C" {

LineStream ls_createFromFile(const char *fileName) {
  if (!fileName) {
    die("ls_createFromFile: no file name given");
    return nullptr;
  }
  FILE *fp = std::strcmp(fileName, "-") == 0 ? stdin : std::fopen(fileName, "r");
  if (!fp) {
    addOpenWarning("ls_createFromFile", fileName, errno);
    return nullptr;
  }
  LineStream ls = newStream(nextLineFile);
  if (!ls) {
    if (fp != stdin) std::fclose(fp);
    return nullptr;
  }
  ls->fp = fp;
  return ls;
}

LineStream ls_createFromPipe(const char *command) {
  if (!command) {
    die("ls_createFromPipe: no command given");
    return nullptr;
  }
  FILE *fp = popen(command, "r");
  if (!fp) {
    addOpenWarning("ls_createFromPipe", command, errno);
    return nullptr;
  }
  LineStream ls = newStream(nextLinePipe);
  if (!ls) {
    pclose(fp);
    return nullptr;
  }
  ls->fp = fp;
  ls->skipStatus = -2;
  return ls;
}

LineStream ls_createFromBuffer(char *buf) {
  if (!buf) {
    die("ls_createFromBuffer: NULL buffer");
    return nullptr;
  }
  // An empty buffer holds no line; "\n" holds one empty line, as a file would.
  size_t length = std::strlen(buf);
  int collapse = length == 0 ? 1 : 0;
  if (length > 0 && buf[length - 1] == '\n') buf[length - 1] = '\0';
  LineStream ls = newStream(nextLineBuffer);
  if (!ls) return nullptr;
  ls->wordIter = wordIterCreate(buf, "\n", collapse);
  if (!ls->wordIter) hlr_free(ls);
  return ls;
}

char *ls_nextLine(LineStream ls) {
  if (!ls || !ls->nextLine) {
    // Show why the stream could not be made, when a warning says so.
    std::string reason = ls ? "" : warnReport();
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    die("%s", reason.empty() ? "ls_nextLine: invalid LineStream" : reason.c_str());
    return nullptr;
  }
  if (!ls->backBuffer) return ls->nextLine(ls);
  if (ls->backPending) {
    ls->backPending = 0;
    return ls->backLine;
  }
  if (!ls->backLine) return nullptr;
  char *line = ls->nextLine(ls);
  ls->backLine = line ? stringCpy(ls->backBuffer, line) : nullptr;
  return line;
}

void ls_bufferSet(LineStream ls, int n) {
  if (!validStream(ls, "ls_bufferSet")) return;
  if (ls->backBuffer || ls->lineCount > 0) {
    die("ls_bufferSet() more than once or too late");
    return;
  }
  if (n != 1) {
    die("ls_bufferSet() sorry, not yet implemented");
    return;
  }
  ls->backBuffer = stringCreate(80);
  if (!ls->backBuffer) return;
  ls->backPending = 0;
  ls->backLine = ls->backBuffer->data;
}

void ls_back(LineStream ls, int n) {
  if (!validStream(ls, "ls_back")) return;
  if (!ls->backBuffer) {
    die("ls_back() without preceeding ls_bufferSet()");
    return;
  }
  if (ls->backPending) {
    die("ls_back() twice in a row");
    return;
  }
  if (n != 1) {
    die("ls_back: sorry, not yet implemented");
    return;
  }
  ls->backPending = 1;
}

int ls_lineCountGet(LineStream ls) {
  if (!validStream(ls, "ls_lineCountGet")) return 0;
  return ls->lineCount;
}

int ls_skipStatusGet(LineStream ls) {
  if (!validStream(ls, "ls_skipStatusGet")) return -1;
  if (isBuffer(ls)) {
    if (ls->wordIter) wordIterDestroy(ls->wordIter);
  } else if (isPipe(ls)) {
    while (ls->fp) ls->nextLine(ls);  // counts the lines dropped; closes the pipe
  } else {
    closeSource(ls);
  }
  return ls->skipStatus;
}

int ls_isEof(LineStream ls) {
  if (!validStream(ls, "ls_isEof")) return 1;
  return isBuffer(ls) ? ls->wordIter == nullptr : ls->fp == nullptr;
}

void ls_cat(LineStream ls, const char *fileName) {
  if (!validStream(ls, "ls_cat")) return;
  char *line;
  if (!fileName) {
    while (ls_nextLine(ls)) {
    }
    return;
  }
  if (std::strcmp(fileName, "-") == 0) {
    while ((line = ls_nextLine(ls)) != nullptr) {
      kelvo::outWrite(line);
      kelvo::outWrite("\n");
    }
    return;
  }
  FILE *out = std::fopen(fileName, "w");
  if (!out) {
    die("%s: in ls_cat(%s)", std::strerror(errno), fileName);
    return;
  }
  while ((line = ls_nextLine(ls)) != nullptr) {
    std::fputs(line, out);
    std::fputc('\n', out);
  }
  if (std::fclose(out) != 0) die("%s: in ls_cat(%s)", std::strerror(errno), fileName);
}

void ls_destroy_func(LineStream ls) {
  if (!ls) return;
  if (ls->fp) {
    if (isPipe(ls)) {
      drain(ls->fp);
    } else {
      // Closing a regular file needs no reading; other input (a pipe into
      // standard input) is read to its end unless it is a terminal.
      struct stat info;
      int fd = fileno(ls->fp);
      bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
      if (!regular && !isatty(fd)) drain(ls->fp);
    }
  }
  closeSource(ls);
  if (ls->wordIter) wordIterDestroy(ls->wordIter);
  if (ls->backBuffer) stringDestroy(ls->backBuffer);
  hlr_free(ls);
}

}  // extern "C"
