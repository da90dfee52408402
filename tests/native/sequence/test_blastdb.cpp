/*
 * Checks a reader of BLAST databases through bdb_open and bdb_read_next. Entries must come back as
 * written in the FASTA files the fixtures were built from, and as blastdbcmd reads databases that
 * a script builds at run time. Damaged copies must be refused with a message on stderr. bdb_open
 * chooses the database and restarts reading at its first entry. Each bdb_read_next call then
 * yields one entry and returns 1, or returns 0 at the end, after a failed open or after an error,
 * writing only through the output pointers that are not null.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/capture.h"
#include "support/isolation.h"

using kelvo_test::captureErr;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Fixture directory with a trailing slash, so file names and database bases are appended to it
// directly.
const std::string kDir = std::string(KELVO_TEST_DATA) + "/blastdb/";

// The FASTA file the database was made from: headers and joined sequences.
Entries readFasta(const std::string &name) {
  std::ifstream in(kDir + name);
  EXPECT_TRUE(in.good()) << name;
  Entries entries;
  std::string line;
  // A line starting with '>' opens an entry titled by the rest of the line; other lines are
  // appended to the latest entry's sequence, and lines before the first header are dropped.
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '>')
      entries.emplace_back(line.substr(1), "");
    else if (!entries.empty())
      entries.back().second += line;
  }
  return entries;
}

// Returns an empty list when bdb_open gives a negative result; otherwise copies each header and
// sequence into strings until bdb_read_next returns 0.
Entries readDatabase(const std::string &path, int isProtein) {
  Entries entries;
  if (bdb_open(path.c_str(), isProtein) < 0) return entries;
  char *header = nullptr, *seq = nullptr;
  while (bdb_read_next(&header, &seq)) entries.emplace_back(header, seq);
  return entries;
}

// Nucleotide sequences come back in lower case, so the expected ones are lowered before comparing;
// protein sequences are compared as written.
std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Reads the whole file in binary mode, so no bytes are translated.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The temporary stream is closed at the end of this statement, so the file is complete before the
// next call opens it.
void spit(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class BlastdbTest : public kelvo_test::BalancedTest {
 protected:
  // Warnings raised by the refused cases are reset before the base class ends the test.
  void TearDown() override {
    warnReset();
    BalancedTest::TearDown();
  }
  // A copy of a fixture database as <tmp>/db, for tests that damage it.
  std::string copy(const std::string &fixture, bool isProtein) {
    // Copies the index, header and sequence files of the fixture, with the extensions of the
    // chosen type, over any earlier <tmp>/db, so each call starts from an undamaged database.
    for (const char *ext : isProtein ? std::vector<const char *>{".pin", ".phr", ".psq"}
                                     : std::vector<const char *>{".nin", ".nhr", ".nsq"})
      spit(tmp_ + "/db" + ext, slurp(kDir + fixture + ext));
    return tmp_ + "/db";
  }
  // dir_ is declared before tmp_ so that it is constructed first; tmp_ reads its path during
  // construction.
  kelvo_test::ScratchDir dir_;
  const std::string tmp_ = dir_.path();
};

// One string per line, without the newline; used for the title and sequence lists the fixture
// script writes.
std::vector<std::string> fileLines(const std::string &path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(BlastdbTest, NucleotideEntriesComeBackAsWritten) {
  Entries expected = readFasta("nucl.fa");
  Entries got = readDatabase(kDir + "nucl", 0);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t k = 0; k < got.size(); k++) {
    EXPECT_EQ(got[k].first, expected[k].first);
    EXPECT_EQ(got[k].second, lower(expected[k].second)) << expected[k].first;
  }
  // Past the last entry, further reads return 0, here with only the header pointer given.
  char *header = nullptr;
  EXPECT_EQ(bdb_read_next(&header, nullptr), 0);
}

TEST_F(BlastdbTest, ProteinEntriesComeBackAsWritten) {
  Entries expected = readFasta("prot.fa");
  Entries got = readDatabase(kDir + "prot", 1);
  EXPECT_EQ(got, expected);
}

TEST_F(BlastdbTest, EitherOutputMayBeLeftOut) {
  ASSERT_GE(bdb_open((kDir + "prot").c_str(), 1), 0);
  char *seq = nullptr;
  ASSERT_EQ(bdb_read_next(nullptr, &seq), 1);
  EXPECT_STREQ(seq, "ABCDEFGHIKLMNPQRSTVWXYZU");
  // Opening again starts over.
  ASSERT_GE(bdb_open((kDir + "prot").c_str(), 1), 0);
  char *header = nullptr;
  ASSERT_EQ(bdb_read_next(&header, nullptr), 1);
  EXPECT_STREQ(header, "p1 every residue letter");
  // Draining a database with both outputs null shows that neither is needed to move on.
  ASSERT_GE(bdb_open((kDir + "nucl").c_str(), 0), 0);
  while (bdb_read_next(nullptr, nullptr)) {
  }
}

TEST_F(BlastdbTest, MissingOrDamagedFilesAreRefused) {
  std::string err = captureErr([&] { EXPECT_EQ(bdb_open((tmp_ + "/none").c_str(), 0), -1); });
  EXPECT_NE(err.find("bdb_open: could not open database " + tmp_ + "/none.nin"), std::string::npos);
  // After a failed open there is nothing left to read.
  EXPECT_EQ(bdb_read_next(nullptr, nullptr), 0);

  std::string db = copy("nucl", false);
  std::remove((db + ".nhr").c_str());
  err = captureErr([&] { EXPECT_EQ(bdb_open(db.c_str(), 0), -1); });
  EXPECT_NE(err.find("could not open database " + db + ".nhr"), std::string::npos);

  // An index cut inside its offset tables.
  db = copy("nucl", false);
  std::string index = slurp(db + ".nin");
  spit(db + ".nin", index.substr(0, index.size() - 6));
  err = captureErr([&] { EXPECT_EQ(bdb_open(db.c_str(), 0), -1); });
  EXPECT_NE(err.find("unit4_read failed - please report the bug"), std::string::npos);

  // A sequence file shorter than the offsets say.
  db = copy("prot", true);
  std::string seqs = slurp(db + ".psq");
  spit(db + ".psq", seqs.substr(0, seqs.size() - 10));
  err = captureErr([&] { EXPECT_EQ(bdb_open(db.c_str(), 1), -1); });
  EXPECT_NE(err.find("point outside the database files"), std::string::npos);
}

// Databases made by makeblastdb at run time (the script beside the fixtures)
// with entry titles from 0 to 70 000 bytes, in the layouts of versions 4
// and 5; the titles and sequences expected are those blastdbcmd reads.
TEST_F(BlastdbTest, TitlesOfAnyLengthComeBackAsBlastdbcmdReadsThem) {
  std::string command =
      "bash '" + kDir + "make_fixtures.sh' --titles '" + tmp_ + "' >'" + tmp_ + "/log' 2>&1";
  // On failure the script's combined output is shown.
  ASSERT_EQ(std::system(command.c_str()), 0) << slurp(tmp_ + "/log");
  for (const char *name : {"prot-v4", "prot-v5", "nucl-v4", "nucl-v5"}) {
    SCOPED_TRACE(name);
    // The fixture names start with p for protein databases.
    bool isProtein = name[0] == 'p';
    std::vector<std::string> titles = fileLines(tmp_ + "/" + name + ".titles");
    std::vector<std::string> seqs = fileLines(tmp_ + "/" + name + ".seqs");
    // The titles reach every size of the length field and its edges.
    std::vector<size_t> lengths;
    for (const std::string &t : titles) lengths.push_back(t.size());
    // Each edge length must occur among the titles, so the generated titles cannot silently drop a
    // case the test is meant to cover.
    for (size_t edge : {10, 127, 128, 255, 256, 512, 65535, 65536, 70000})
      EXPECT_NE(std::find(lengths.begin(), lengths.end(), edge), lengths.end()) << edge;

    std::string err;
    Entries got;
    err = captureErr([&] { got = readDatabase(tmp_ + "/" + name, isProtein); });
    // Reading valid databases must print nothing.
    EXPECT_EQ(err, "");
    ASSERT_EQ(got.size(), titles.size());
    ASSERT_EQ(seqs.size(), titles.size());
    for (size_t k = 0; k < got.size(); k++) {
      EXPECT_EQ(got[k].first, titles[k]) << "entry " << k << ", title of " << titles[k].size();
      EXPECT_EQ(got[k].second, isProtein ? seqs[k] : lower(seqs[k])) << "entry " << k;
    }
  }
}

// Header records damaged in place: every layout the reader cannot read
// stops it with a message, none gives a title.
TEST_F(BlastdbTest, MalformedHeaderRecordsAreRefused) {
  // Each case overwrites bytes at an offset in a fresh copy of the protein header file; the first
  // read then fails with exactly that message and the next read returns 0, so reading stays
  // stopped after an error.
  struct Case {
    size_t at;
    std::string bytes, message;
  } cases[] = {
      {0, "\x31", "the header of entry 0 does not start like a list of definition lines"},
      {6, "\x1b", "the header of entry 0 does not start like a list of definition lines"},
      {7, "\x80", "the title length in the header of entry 0 is malformed"},
      {7, "\x85", "the title length in the header of entry 0 is malformed"},
      {7, "\x82\xff\xff", "the title in the header of entry 0 runs past its record"},
      {7, "\x7f", "the title in the header of entry 0 runs past its record"},
      {12, std::string(1, '\0'), "the title in the header of entry 0 holds a zero byte"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    std::string db = copy("prot", true);
    std::string headers = slurp(db + ".phr");
    headers.replace(c.at, c.bytes.size(), c.bytes);
    spit(db + ".phr", headers);
    ASSERT_GE(bdb_open(db.c_str(), 1), 0);
    char *header = nullptr;
    std::string err = captureErr([&] { EXPECT_EQ(bdb_read_next(&header, nullptr), 0); });
    EXPECT_EQ(err, "PROBLEM: bdb_read_next: " + c.message + "\n");
    EXPECT_EQ(bdb_read_next(&header, nullptr), 0);
  }
  // A definition line without title field goes on with its identifiers.
  std::string db = copy("prot", true);
  std::string headers = slurp(db + ".phr");
  // Two bytes at offset 4 are replaced; the first entry then has an empty title while the second
  // is read as before.
  headers.replace(4, 2, "\xa1\x80");
  spit(db + ".phr", headers);
  Entries got = readDatabase(db, 1);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].first, "");
  EXPECT_EQ(got[1].first, "p2 random protein of length 1");

  // Index layouts other than those of versions 4 and 5.
  db = copy("prot", true);
  std::string index = slurp(db + ".pin");
  // Byte 3 of the index is set to 6, and the refusal names that as the format version.
  index[3] = 6;
  spit(db + ".pin", index);
  std::string err = captureErr([&] { EXPECT_EQ(bdb_open(db.c_str(), 1), -1); });
  EXPECT_EQ(err, "PROBLEM: bdb_open: " + db +
                     ".pin is a database of format version 6; versions 4 and 5 are read\n");
}

TEST_F(BlastdbTest, FileShrinkingWhileOpenStopsTheReading) {
  std::string db = copy("prot", true);
  ASSERT_GE(bdb_open(db.c_str(), 1), 0);
  // The sequence file is cut to two bytes after a successful open, so the reader meets the
  // shortening only while reading.
  ASSERT_EQ(truncate((db + ".psq").c_str(), 2), 0);
  char *seq = nullptr;
  std::string err = captureErr([&] { EXPECT_EQ(bdb_read_next(nullptr, &seq), 0); });
  EXPECT_NE(err.find("error in bdb_read_next - please report the bug"), std::string::npos);
  // Once the reading has stopped, later calls keep returning 0.
  EXPECT_EQ(bdb_read_next(nullptr, &seq), 0);
}

}  // namespace
