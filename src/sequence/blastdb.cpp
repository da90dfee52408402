// Reader of version-4 sequence database files (index, headers, sequences).
#include "kelvoUtils/blastdb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kelvoUtils/log.h"
#include "sequence/guard.h"

namespace {

const char kProteinLetters[] = "@ABCDEFGHIKLMNPQRSTVWXYZU*OJ";
const char kBaseLetters[] = "acgt";
const char kAmbiguityLetters[] = "xxxmxrsvxwyhkdbn";

// Reads exactly size bytes at offset; false on a short read or an error.
bool readAt(int fd, uint64_t offset, void *to, size_t size) {
  char *p = static_cast<char *>(to);
  while (size > 0) {
    ssize_t got = pread(fd, p, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    offset += static_cast<uint64_t>(got);
    size -= static_cast<size_t>(got);
  }
  return true;
}

uint32_t bigEndian32(const unsigned char *b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

void closeFd(int &fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

struct Database {
  int headerFd = -1, sequenceFd = -1;
  bool isProtein = false;
  uint32_t count = 0, next = 0;
  uint64_t headerSize = 0, sequenceSize = 0;
  std::vector<uint32_t> headerOffsets, sequenceOffsets, ambiguityOffsets;
  std::string header, sequence;

  void close() {
    closeFd(headerFd);
    closeFd(sequenceFd);
    count = next = 0;
  }
};

Database db;

// The index file in memory with a read cursor.
struct IndexReader {
  std::string bytes;
  size_t pos = 0;

  bool u32(uint32_t &value) {
    if (bytes.size() - pos < 4) {
      die("unit4_read failed - please report the bug");
      return false;
    }
    value = bigEndian32(reinterpret_cast<const unsigned char *>(&bytes[pos]));
    pos += 4;
    return true;
  }
  bool skip(uint64_t size) {
    if (bytes.size() - pos < size) {
      die("unit4_read failed - please report the bug");
      return false;
    }
    pos += static_cast<size_t>(size);
    return true;
  }
  bool table(uint32_t entries, std::vector<uint32_t> &to) {
    // Checked against what the file holds before anything is allocated.
    if ((bytes.size() - pos) / 4 < uint64_t{entries} + 1) {
      die("unit4_read failed - please report the bug");
      return false;
    }
    to.resize(uint64_t{entries} + 1);
    for (uint32_t &v : to) u32(v);
    return true;
  }
};

bool readWholeFile(const std::string &name, std::string &to) {
  int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && st.st_size >= 0;
  if (ok) {
    to.resize(static_cast<size_t>(st.st_size));
    ok = to.empty() || readAt(fd, 0, &to[0], to.size());
  }
  close(fd);
  return ok;
}

int openSized(const std::string &name, uint64_t &size) {
  int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) {
    die("bdb_open: could not open database %s", name.c_str());
    return -1;
  }
  struct stat st;
  size = fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  return fd;
}

// Every entry's records must lie inside their files, in order.
bool offsetsValid() {
  for (uint32_t k = 0; k < db.count; k++) {
    if (db.headerOffsets[k] > db.headerOffsets[k + 1] || db.headerOffsets[k + 1] > db.headerSize ||
        db.sequenceOffsets[k] > db.sequenceOffsets[k + 1] ||
        db.sequenceOffsets[k + 1] > db.sequenceSize)
      return false;
    if (!db.isProtein && (db.ambiguityOffsets[k] < db.sequenceOffsets[k] ||
                          db.ambiguityOffsets[k] > db.sequenceOffsets[k + 1]))
      return false;
  }
  return true;
}

int openDatabase(const char *path, int isProtein) {
  db.close();
  db.isProtein = isProtein != 0;
  std::string base = path;
  std::string indexName = base + (db.isProtein ? ".pin" : ".nin");
  IndexReader index;
  if (!readWholeFile(indexName, index.bytes)) {
    die("bdb_open: could not open database %s", indexName.c_str());
    return -1;
  }
  uint32_t version, type, volume, titleLength, lmdbNameLength, dateLength, count, maxLength;
  if (!index.u32(version) || !index.u32(type)) return -1;
  // Version 5 adds the volume number and the name of the accession index
  // (an LMDB file); the header and sequence files are those of version 4.
  if (version != 4 && version != 5) {
    die("bdb_open: %s is a database of format version %u; versions 4 and 5 are read",
        indexName.c_str(), version);
    return -1;
  }
  if (version == 5 && !index.u32(volume)) return -1;
  if (!index.u32(titleLength) || !index.skip(titleLength)) return -1;
  if (version == 5 && (!index.u32(lmdbNameLength) || !index.skip(lmdbNameLength))) return -1;
  if (!index.u32(dateLength) || !index.skip(dateLength) || !index.u32(count) || !index.skip(8) ||
      !index.u32(maxLength) || !index.table(count, db.headerOffsets) ||
      !index.table(count, db.sequenceOffsets))
    return -1;
  if (!db.isProtein && !index.table(count, db.ambiguityOffsets)) return -1;
  if (db.isProtein) db.ambiguityOffsets.clear();

  db.headerFd = openSized(base + (db.isProtein ? ".phr" : ".nhr"), db.headerSize);
  if (db.headerFd < 0) return -1;
  db.sequenceFd = openSized(base + (db.isProtein ? ".psq" : ".nsq"), db.sequenceSize);
  if (db.sequenceFd < 0) {
    db.close();
    return -1;
  }
  db.count = count;
  if (!offsetsValid()) {
    die("bdb_open: offsets in %s point outside the database files", indexName.c_str());
    db.close();
    return -1;
  }
  return db.sequenceFd;
}

// The title of an entry's header record. The record is a binary-encoded
// list of definition lines: "30 80" opens the list, "30 80" its first line,
// "a0 80" the line's title field and "1a" its text, whose length follows in
// byte 7: one byte below 0x80, or 0x80 + k and then k bytes, most
// significant first. A line without title goes on with its identifiers
// ("a1 80") and has an empty title. False, with a message, for a record of
// another layout or a title that does not fit in it.
bool titleOf(const std::string &record, uint32_t k, std::string &title) {
  const auto *r = reinterpret_cast<const unsigned char *>(record.data());
  size_t size = record.size();
  title.clear();
  if (size >= 6 && std::memcmp(r, "\x30\x80\x30\x80\xa1\x80", 6) == 0) return true;
  if (size < 8 || std::memcmp(r, "\x30\x80\x30\x80\xa0\x80\x1a", 7) != 0) {
    die("bdb_read_next: the header of entry %u does not start like a list of definition lines", k);
    return false;
  }
  uint64_t length = r[7], start = 8;
  if (length >= 0x80) {
    unsigned lengthBytes = r[7] & 0x7fu;
    if (lengthBytes == 0 || lengthBytes > 4 || size < 8 + lengthBytes) {
      die("bdb_read_next: the title length in the header of entry %u is malformed", k);
      return false;
    }
    length = 0;
    for (unsigned i = 0; i < lengthBytes; i++) length = (length << 8) | r[8 + i];
    start += lengthBytes;
  }
  if (length > size - start) {
    die("bdb_read_next: the title in the header of entry %u runs past its record", k);
    return false;
  }
  if (std::memchr(r + start, 0, length) != nullptr) {
    die("bdb_read_next: the title in the header of entry %u holds a zero byte", k);
    return false;
  }
  title.assign(record, start, length);
  return true;
}

bool readHeader(uint32_t k) {
  uint32_t start = db.headerOffsets[k], end = db.headerOffsets[k + 1];
  std::string record(end - start, '\0');
  if (!record.empty() && !readAt(db.headerFd, start, &record[0], record.size())) {
    die("error in bdb_read_next - please report the bug");
    return false;
  }
  return titleOf(record, k, db.header);
}

bool readProtein(uint32_t k) {
  uint32_t start = db.sequenceOffsets[k], end = db.sequenceOffsets[k + 1];
  std::string &s = db.sequence;
  s.assign(end > start ? end - start - 1 : 0, '\0');  // the last byte separates
  if (!s.empty() && !readAt(db.sequenceFd, start, &s[0], s.size())) {
    die("error in bdb_read_next - please report the bug");
    return false;
  }
  const unsigned codes = sizeof kProteinLetters - 1;
  for (char &c : s) {
    unsigned code = static_cast<unsigned char>(c);
    c = code < codes ? kProteinLetters[code] : 'X';
  }
  return true;
}

bool readNucleotide(uint32_t k) {
  uint32_t start = db.sequenceOffsets[k], packedEnd = db.ambiguityOffsets[k],
           end = db.sequenceOffsets[k + 1];
  std::string packed(packedEnd - start, '\0');
  if (!packed.empty() && !readAt(db.sequenceFd, start, &packed[0], packed.size())) {
    die("error in bdb_read_next - please report the bug");
    return false;
  }
  std::string &s = db.sequence;
  s.clear();
  if (!packed.empty()) {
    size_t full = packed.size() - 1;
    unsigned inLast = static_cast<unsigned char>(packed.back()) & 3;
    s.reserve(full * 4 + inLast);
    for (size_t i = 0; i <= full; i++) {
      unsigned byte = static_cast<unsigned char>(packed[i]);
      unsigned bases = i < full ? 4 : inLast;
      for (unsigned b = 0; b < bases; b++) s += kBaseLetters[(byte >> (6 - 2 * b)) & 3];
    }
  }
  if (packedEnd >= end) return true;

  // Ambiguity table: a count, then one 4-byte entry per run.
  unsigned char word[4];
  if (end - packedEnd < 4 || !readAt(db.sequenceFd, packedEnd, word, 4)) {
    die("error in pdb_read_next (numAmbig) - please report the bug");
    return false;
  }
  // Two layouts: 4-byte entries (4 bits code, 4 bits run length - 1, 24 bits
  // position), or, when the count's top bit is set, a count of 32-bit words
  // holding 8-byte entries (4 bits code, 12 bits run length - 1, 16 unused
  // bits, 32 bits position) for long runs and far positions.
  uint32_t words = bigEndian32(word);
  bool wide = (words & 0x80000000u) != 0;
  words &= 0x7fffffffu;
  if ((end - packedEnd - 4) / 4 < words || (wide && words % 2 != 0)) {
    die("error in pdb_read_next (numAmbig) - please report the bug");
    return false;
  }
  std::vector<unsigned char> table(static_cast<size_t>(words) * 4);
  if (words > 0 && !readAt(db.sequenceFd, packedEnd + 4, table.data(), table.size())) {
    die("error in pdb_read_next (numAmbig) - please report the bug");
    return false;
  }
  for (size_t at = 0; at < table.size(); at += wide ? 8 : 4) {
    const unsigned char *e = &table[at];
    char letter = kAmbiguityLetters[e[0] >> 4];
    size_t length, position;
    if (wide) {
      length = (((e[0] & 15u) << 8) | e[1]) + 1;
      position = bigEndian32(e + 4);
    } else {
      length = (e[0] & 15u) + 1;
      position = (size_t{e[1]} << 16) | (size_t{e[2]} << 8) | e[3];
    }
    for (size_t p = position; p < position + length && p < s.size(); p++) s[p] = letter;
  }
  return true;
}

int readNext(char **header, char **sequence) {
  if (db.next >= db.count) {
    db.close();
    return 0;
  }
  uint32_t k = db.next;
  if (!readHeader(k) || !(db.isProtein ? readProtein(k) : readNucleotide(k))) {
    db.close();
    return 0;
  }
  if (header) *header = &db.header[0];
  if (sequence) *sequence = &db.sequence[0];
  db.next++;
  return 1;
}

}  // namespace

extern "C" {

int bdb_open(const char *path, int isProtein) {
  return kelvo::guarded("bdb_open", -1, [&]() -> int {
    if (!path) {
      db.close();
      die("bdb_open: null argument");
      return -1;
    }
    int fd = openDatabase(path, isProtein);
    if (fd < 0) db.close();
    return fd;
  });
}

int bdb_read_next(char **header, char **sequence) {
  return kelvo::guarded("bdb_read_next", 0, [&]() -> int {
    int more = readNext(header, sequence);
    if (!more) {
      // Nothing of the last entry stays behind once the reading has ended.
      std::string().swap(db.header);
      std::string().swap(db.sequence);
    }
    return more;
  });
}

}  // extern "C"
