// Line streams over files, standard input, shell pipes and memory buffers.
#include "kelvoUtils/linestream.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/console.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

constexpr int kLineStart = 80;
constexpr size_t kBlockSize = 64 * 1024;

// A stream with the read position of its block buffer. Files and pipes that
// the stream opened itself are read in blocks straight into line, and lines
// are handed out in place; standard input, which the program may have read
// from through stdio already, goes through getline(3).
struct StreamState {
  LineStreamStruct stream;  // first member: a LineStream points at it
  bool blockReads;
  bool sourceEnded;  // read(2) returned 0
  size_t start;      // first byte of the next line in line
  size_t scanned;    // bytes from start on known to hold no newline
  size_t end;        // end of the bytes read; line[end] is a zero sentinel
};

StreamState *stateOf(LineStream ls) { return reinterpret_cast<StreamState *>(ls); }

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

void warnZeroByte() { warn("getLine: read a NULL character"); }

// Cuts the line end off a line of length bytes: "\n" or "\r\n"; a lone "\r"
// stays, also at the end of a last line without newline.
void cutLineEnd(char *line, size_t length) {
  if (length == 0 || line[length - 1] != '\n') return;
  line[length - 1] = '\0';
  if (length >= 2 && line[length - 2] == '\r') line[length - 2] = '\0';
}

char *deliver(LineStream ls, char *line) {
  ls->lineCount++;
  return line;
}

// Next line through getline(3); null at the end, where the source is closed.
char *readStdioLine(LineStream ls, const char *who) {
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
    warnZeroByte();
  cutLineEnd(line, n);
  return deliver(ls, line);
}

// Makes room for more bytes after end: moves the unfinished line to the front
// of the buffer, or grows the buffer when the line fills it.
bool makeRoom(LineStream ls, const char *who) {
  StreamState *st = stateOf(ls);
  if (st->start > 0) {
    std::memmove(ls->line, ls->line + st->start, st->end - st->start);
    st->end -= st->start;
    st->start = 0;
  }
  size_t capacity = static_cast<size_t>(ls->lineSize) - 1;  // one byte for the sentinel
  if (st->end < capacity) return true;
  if (ls->lineSize > INT_MAX / 2) {
    die("%s: line longer than %d bytes", who, ls->lineSize - 1);
    return false;
  }
  char *grown = static_cast<char *>(std::realloc(ls->line, static_cast<size_t>(ls->lineSize) * 2));
  if (!grown) {
    die("%s: no memory for a line of %zu bytes", who, st->end);
    return false;
  }
  ls->line = grown;
  ls->lineSize *= 2;
  return true;
}

// Next line from the block buffer; null at the end, where the source is
// closed.
char *readBlockLine(LineStream ls, const char *who) {
  StreamState *st = stateOf(ls);
  if (!ls->line) {
    ls->line = static_cast<char *>(hlr_malloc(kBlockSize + 1));
    if (!ls->line) {
      closeSource(ls);
      return nullptr;
    }
    ls->lineSize = static_cast<int>(kBlockSize + 1);
    st->start = st->scanned = st->end = 0;
    st->sourceEnded = false;
  }
  for (;;) {
    char *buffer = ls->line;
    char *line = buffer + st->start;
    buffer[st->end] = '\0';
    // One pass finds the newline and any zero byte before it.
    for (char *p = line + st->scanned; (p += std::strcspn(p, "\n")) != buffer + st->end; p++) {
      if (*p == '\0') {
        warnZeroByte();
        continue;
      }
      size_t length = static_cast<size_t>(p - line) + 1;
      st->start += length;
      st->scanned = 0;
      cutLineEnd(line, length);
      return deliver(ls, line);
    }
    st->scanned = st->end - st->start;
    if (st->sourceEnded) {
      if (st->start == st->end) {
        closeSource(ls);
        return nullptr;
      }
      st->start = st->end;  // a last line without newline
      st->scanned = 0;
      return deliver(ls, line);
    }
    if (!makeRoom(ls, who)) {
      closeSource(ls);
      return nullptr;
    }
    size_t room = static_cast<size_t>(ls->lineSize) - 1 - st->end;
    ssize_t got;
    do got = read(fileno(ls->fp), ls->line + st->end, room);
    while (got < 0 && errno == EINTR);
    if (got < 0) die("%s: read error: %s", who, std::strerror(errno));
    if (got <= 0)
      st->sourceEnded = true;
    else
      st->end += static_cast<size_t>(got);
  }
}

char *readSourceLine(LineStream ls, const char *who) {
  if (!ls->fp) return nullptr;
  return stateOf(ls)->blockReads ? readBlockLine(ls, who) : readStdioLine(ls, who);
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
  StreamState *st = static_cast<StreamState *>(hlr_calloc(1, sizeof(StreamState)));
  if (!st) return nullptr;
  st->stream.nextLine = reader;
  return &st->stream;
}

void addOpenWarning(const char *who, const char *name, int error) {
  const char *reason = std::strerror(error);
  size_t size = std::strlen(name) + std::strlen(reason) + 5;
  char *text = static_cast<char *>(std::malloc(size));
  if (!text) {
    warnAdd(who, reason);
    return;
  }
  std::snprintf(text, size, "'%s': %s", name, reason);
  warnAdd(who, text);
  std::free(text);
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
  stateOf(ls)->blockReads = fp != stdin;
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
  stateOf(ls)->blockReads = true;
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
  if (!ls->wordIter) {
    StreamState *st = stateOf(ls);
    hlr_free(st);
    ls = nullptr;
  }
  return ls;
}

char *ls_nextLine(LineStream ls) {
  if (!ls || !ls->nextLine) {
    // Show why the stream could not be made, when a warning says so.
    const char *reason = ls ? "" : warnReport();
    size_t length = reason ? std::strlen(reason) : 0;
    while (length > 0 && reason[length - 1] == '\n') length--;
    if (length == 0)
      die("ls_nextLine: invalid LineStream");
    else
      die("%.*s", static_cast<int>(length), reason);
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
  StreamState *st = stateOf(ls);
  hlr_free(st);
}

}  // extern "C"
