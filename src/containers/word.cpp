// Line reading of any length, the in-place word iterator, and the
// quote-aware tokenizer wordSet/wordGet.
#include "kelvoUtils/word.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "kelvoUtils/text.h"

namespace {

constexpr int kGetLineStart = 80;
constexpr int kGetLineStep = 1024;

// Holds a stream's lock for the unlocked character reads of one getLine call.
class StreamLock {
 public:
  // The lock is taken once per call instead of once per character, and the destructor releases it
  // on every way out of getLine, including the break after a failed realloc.
  explicit StreamLock(FILE *stream) : stream_(stream) { flockfile(stream_); }
  ~StreamLock() { funlockfile(stream_); }
  StreamLock(const StreamLock &) = delete;
  StreamLock &operator=(const StreamLock &) = delete;

 private:
  FILE *stream_;
};

// State of wordSet/wordGet: one line at a time.
struct Tokenizer {
  // wordGet refuses to run while this is null. It is cleared when a line is used up and on every
  // failure, so wordSet must come again before the next wordGet.
  const char *line = nullptr;  // null: no line (before wordSet, after the end)
  int length = 0;
  // Index in line of the next character wordGet will read; it only grows, and the line ends when
  // it reaches length.
  int consumed = 0;
  const char *separators = "";
  // Carried between wordGet calls: inWord tells whether the current run is a word or a separator
  // run, inQuotes whether an opening double quote is unmatched, and escape whether the last
  // character was an unpaired backslash.
  bool inWord = false, inQuotes = false, escape = false;
  // Two work buffers of bufferSize bytes, kept for the process: the token
  // being accumulated and the token last handed out.
  char *token = nullptr;
  char *result = nullptr;
  int tokenLength = 0;
  int bufferSize = 0;
};
// The one tokenizer of the process: a wordSet on another line discards the position reached in the
// current one.
Tokenizer tok;

// Size of the first work buffers. tokReserve adds kTokenStep until bufferSize exceeds the line, so
// a 300-character line takes them from 255 to 1279 bytes.
constexpr int kTokenStart = 255;
constexpr int kTokenStep = 1024;

inline void tokAppend(char c) { tok.token[tok.tokenLength++] = c; }

// Moves the accumulated token to the result buffer and empties the
// accumulator; true when the token is not empty.
bool tokHandOut() {
  // The result has its own buffer because the character that ends one token is appended to the
  // accumulator, as the start of the next, before the result is returned.
  std::memcpy(tok.result, tok.token, static_cast<size_t>(tok.tokenLength));
  tok.result[tok.tokenLength] = '\0';
  bool nonEmpty = tok.tokenLength > 0;
  tok.tokenLength = 0;
  return nonEmpty;
}

// Grows both work buffers until they are larger than the line.
bool tokReserve() {
  // Strictly larger, so a token as long as the whole line still has room for its terminator in
  // result.
  while (tok.bufferSize <= tok.length) {
    long long newSize = static_cast<long long>(tok.bufferSize) + kTokenStep;
    if (newSize > INT_MAX) {
      die("wordGet: cannot grow the token buffers beyond %d bytes", tok.bufferSize);
      return false;
    }
    char *token = static_cast<char *>(std::realloc(tok.token, static_cast<size_t>(newSize)));
    if (token) tok.token = token;
    char *result = token
                       ? static_cast<char *>(std::realloc(tok.result, static_cast<size_t>(newSize)))
                       : nullptr;
    if (result) tok.result = result;
    // If only the token buffer grew, bufferSize keeps its old value, which both buffers still
    // meet, and the grown block stays in tok.token.
    if (!token || !result) {
      die("wordGet: cannot grow the token buffers to %lld bytes", newSize);
      return false;
    }
    tok.bufferSize = static_cast<int>(newSize);
  }
  return true;
}

Texta collect(char *s, const char *separators, int collapse) {
  // The iterator writes terminators into s and textAdd copies each word, so words owns its strings
  // while s is left cut into pieces. A failed textCreate skips the loop and null is returned.
  WordIter it = wordIterCreate(s, separators, collapse);
  if (!it) return nullptr;
  Texta words = textCreate(8);
  char *word;
  while (words && (word = wordNextG(it, nullptr)) != nullptr) textAdd(words, word);
  wordIterDestroy(it);
  return words;
}

Texta collectCopy(const char *s, const char *separators, int collapse, const char *name) {
  if (!s) {
    die("%s: NULL string", name);
    return nullptr;
  }
  // Tokenizes a copy so that the caller's const string stays intact. The copy can be freed at once
  // because words holds copies of its own.
  char *copy = hlr_strdup(s);
  if (!copy) return nullptr;
  Texta words = collect(copy, separators, collapse);
  hlr_free(copy);
  return words;
}

}  // namespace

extern "C" {

int getLine(FILE *stream, char **buffer, int *size) {
  if (!buffer || !size) {
    die("getLine() without buffer");
    return 0;
  }
  if (!stream) {
    die("getLine: NULL stream");
    return 0;
  }
  if (*buffer && *size <= 0) {
    die("getLine: bad buffer size %d", *size);
    return 0;
  }
  if (!*buffer) {
    *buffer = static_cast<char *>(hlr_malloc(kGetLineStart));
    if (!*buffer) return 0;
    *size = kGetLineStart;
  }
  StreamLock lock(stream);
  int stored = 0;
  int c;
  while ((c = getc_unlocked(stream)) != EOF) {
    // Grows while two or fewer bytes are free, keeping room for this character and the terminator
    // written after the loop.
    if (*size - stored <= 2) {
      // On a failed growth the line read so far is kept, terminated and returned, and the rest of
      // it stays in the stream.
      if (*size > INT_MAX - kGetLineStep) {
        die("getLine: realloc");
        break;
      }
      char *grown =
          static_cast<char *>(std::realloc(*buffer, static_cast<size_t>(*size) + kGetLineStep));
      if (!grown) {
        die("getLine: realloc");
        break;
      }
      *buffer = grown;
      *size += kGetLineStep;
    }
    (*buffer)[stored++] = static_cast<char>(c);
    // The NUL is still stored and counted, so the returned count can exceed strlen of the buffer.
    if (c == '\0') warn("getLine: read a NULL character");
    if (c == '\n') break;
  }
  (*buffer)[stored] = '\0';
  // The count includes the newline, if any. 0 means end of file came before any character.
  return stored;
}

int stripNlGetLength(char *s) {
  if (!s) {
    die("stripNlGetLength: NULL");
    return 0;
  }
  size_t length = std::strlen(s);
  // Only one newline comes off: for a line ending in carriage return and newline, the carriage
  // return stays.
  if (length > 0 && s[length - 1] == '\n') s[--length] = '\0';
  return length < static_cast<size_t>(INT_MAX) ? static_cast<int>(length) : INT_MAX;
}

WordIter wordIterCreate(char *s, const char *separators, int collapse) {
  if (!s || !separators || !*separators) {
    die("wordIterCreate: some null/empty input");
    return nullptr;
  }
  // The iterator owns nothing: it points into s, which must outlive it and is changed in place.
  WordIter it = static_cast<WordIter>(hlr_malloc(sizeof(*it)));
  if (!it) return nullptr;
  it->separators = separators;
  it->position = s;
  it->collapseSeparators = collapse;
  it->done = 0;
  return it;
}

char *wordNextG(WordIter it, int *length) {
  if (!it) {
    die("wordNext: null");
    return nullptr;
  }
  if (length) *length = 0;
  if (it->done) return nullptr;
  char *p = it->position;
  // In collapsing mode runs of separators are skipped, so no empty word is returned, and trailing
  // separators end the iteration with null.
  if (it->collapseSeparators) {
    p += std::strspn(p, it->separators);
    if (!*p) {
      it->done = 1;
      it->position = p;
      return nullptr;
    }
  } else if (!*p) {
    it->done = 1;
    return p;  // the empty last field
  } else if (std::strchr(it->separators, *p)) {
    *p = '\0';
    it->position = p + 1;
    return p;  // an empty field
  }
  char *word = p;
  size_t wordLength = std::strcspn(word, it->separators);
  if (length)
    *length = wordLength < static_cast<size_t>(INT_MAX) ? static_cast<int>(wordLength) : INT_MAX;
  // The separator after the word is overwritten by the terminator and skipped. With none, the word
  // ends the string and the next call returns null.
  if (word[wordLength]) {
    word[wordLength] = '\0';
    it->position = word + wordLength + 1;
  } else {
    it->position = word + wordLength;
    it->done = 1;
  }
  return word;
}

void wordIterDestroy_func(WordIter it) {
  if (!it) {
    die("wordIterDestroy: null");
    return;
  }
  hlr_free(it);
}

// s is cut up in place; textStrtokP works on a copy instead.
Texta textStrtok(char *s, const char *separators) { return collect(s, separators, 1); }

Texta textStrtokP(const char *s, const char *separators) {
  return collectCopy(s, separators, 1, "textStrtokP");
}

Texta textFieldtok(char *s, const char *separators) { return collect(s, separators, 0); }

Texta textFieldtokP(const char *s, const char *separators) {
  return collectCopy(s, separators, 0, "textFieldtokP");
}

// line is not copied, since tok keeps the pointer, so the text must stay in place and unchanged
// until wordGet has returned null.
void wordSet(const char *line, const char *separators) {
  if (!line || !separators) {
    die("wordSet: NULL line or separators");
    tok.line = nullptr;
    return;
  }
  size_t length = std::strlen(line);
  // The cap keeps length plus one growth step of the token buffers within int.
  if (length >= static_cast<size_t>(INT_MAX - kTokenStep)) {
    die("wordSet: line too long (%zu bytes)", length);
    tok.line = nullptr;
    return;
  }
  if (!tok.token) {
    tok.token = static_cast<char *>(hlr_malloc(kTokenStart));
    tok.result = static_cast<char *>(hlr_malloc(kTokenStart));
    if (!tok.token || !tok.result) {
      hlr_free(tok.token);
      hlr_free(tok.result);
      tok.line = nullptr;
      return;
    }
    tok.bufferSize = kTokenStart;
  }
  tok.line = line;
  tok.length = static_cast<int>(length);
  tok.separators = separators;
  tok.consumed = 0;
  // Resets all scan state, so a line left before its end leaves nothing behind.
  tok.inWord = tok.inQuotes = tok.escape = false;
  tok.tokenLength = 0;
}

// Tokens alternate between words and runs of separators, and both are handed out. Double quotes
// and the characters between them, separators included, stay in the word. A returned pointer is
// valid only until the next call, which reuses result.
char *wordGet(void) {
  if (!tok.line) {
    die("wordGet: no line to get from; use wordSet() first");
    return nullptr;
  }
  if (!tokReserve()) {
    tok.line = nullptr;
    return nullptr;
  }
  // A token never holds more characters than were consumed for it, so
  // buffers larger than the line cannot overflow.
  for (;;) {
    // At the end of the line the pending token goes out. Once it is empty the line is dropped, so
    // one more wordGet after a null result goes to die.
    if (tok.consumed >= tok.length) {
      if (tok.escape) {
        tokAppend('\\');
        tok.escape = false;
      }
      if (tokHandOut()) return tok.result;
      tok.line = nullptr;
      return nullptr;
    }
    char c = tok.line[tok.consumed++];
    // Two backslashes are kept as two. A single one waits to see whether a quote follows.
    if (c == '\\') {
      if (tok.escape) {
        tokAppend('\\');
        tokAppend('\\');
      }
      tok.escape = !tok.escape;
      continue;
    }
    if (c == '"') {
      // An escaped quote is kept with its backslash and leaves the quoting state unchanged.
      if (tok.escape) {
        tokAppend('\\');
        tokAppend('"');
        tok.escape = false;
      } else if (tok.inQuotes) {
        tokAppend('"');
        tok.inQuotes = false;
      } else if (tok.inWord) {
        tokAppend('"');
        tok.inQuotes = true;
      } else {
        // A quote outside a word ends the separator run and opens a quoted word that begins with
        // the quote itself.
        bool ready = tokHandOut();
        tokAppend('"');
        tok.inWord = tok.inQuotes = true;
        if (ready) return tok.result;
      }
      continue;
    }
    bool separator = std::strchr(tok.separators, c) != nullptr;
    // The character joins the current token when it continues the run: a separator inside quotes
    // or within a separator run, or any other character within a word.
    if (separator ? (tok.inQuotes || !tok.inWord) : tok.inWord) {
      tokAppend(c);
      continue;
    }
    // A separator ends a word, any other character ends a separator run.
    bool ready = tokHandOut();
    tokAppend(c);
    tok.inWord = !separator;
    if (ready) return tok.result;
  }
}

// Skips tokens made only of white space, which with white-space separators are the separator runs,
// and returns the next word, or null once the line is used up.
char *wordGetF(void) {
  char *token;
  while ((token = wordGet()) != nullptr) {
    if (!*token) {
      die("wordGetF got empty string");
      return nullptr;
    }
    for (const char *p = token; *p; p++)
      if (!std::isspace(static_cast<unsigned char>(*p))) return token;
  }
  return nullptr;
}

}  // extern "C"
