/*
 * Tests endec_decode1 on 16-byte records built here. Byte 0 is the version (1). Byte 1 starts a
 * difference chain in which each of bytes 2..15 is stored as its plain value plus the previous
 * stored byte. The plain byte 15 gives the text length, and the text is right-aligned to end at
 * byte 14. Decoding runs under captureErr, so both the returned text and any message are checked.
 */
#include <array>
#include <string>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

using Record = std::array<unsigned char, 16>;

// Encodes plain bytes 2..15 as a difference chain starting at start.
Record encode(const Record &plain, unsigned char start) {
  // Bytes 0 and 1 are not chained. Sums wrap modulo 256 through the cast: with start 200 and a
  // plain 37, the stored byte is 237, and 237 is added to the next plain byte.
  Record record = plain;
  record[1] = start;
  unsigned char prev = start;
  for (int k = 2; k < 16; k++) {
    record[k] = static_cast<unsigned char>(plain[k] + prev);
    prev = record[k];
  }
  return record;
}

// A record for text (at most 13 bytes) with filler bytes before it.
Record recordFor(const std::string &text, unsigned char start, int len = -1) {
  // Bytes 2..14 get filler '#'+k, and the text then overwrites the last text.size() of them, so
  // "abc" sits in bytes 12..14. len overrides the length byte to build bad or long records.
  Record plain{};
  plain[0] = 1;
  for (int k = 2; k < 15; k++) plain[k] = static_cast<unsigned char>('#' + k);
  for (size_t i = 0; i < text.size(); i++) plain[15 - text.size() + i] = text[i];
  plain[15] = static_cast<unsigned char>(len < 0 ? static_cast<int>(text.size()) : len);
  return encode(plain, start);
}

std::string decode(const Record &record, std::string *err = nullptr) {
  const char *text = nullptr;
  // A null result is returned as "<null>" so failures can be compared as strings.
  std::string printed = captureErr([&] { text = endec_decode1(record.data()); });
  if (err) *err = printed;
  return text ? text : "<null>";
}

TEST(Endec, DecodesRightAlignedText) {
  struct Case {
    std::string text;
    unsigned char start;
  } cases[] = {{"abc", 0}, {"abc", 200}, {"p", 255}, {"secret-13char", 17}};
  for (const Case &c : cases) {
    std::string err;
    EXPECT_EQ(decode(recordFor(c.text, c.start), &err), c.text) << c.text;
    EXPECT_EQ(err, "");
  }
}

// Only bytes 12..14 are taken for length 3, so the 'w' in byte 11 is left out.
TEST(Endec, LengthThreeTakesTheLastThreeTextBytes) {
  Record plain{};
  plain[0] = 1;
  plain[12] = 'x';
  plain[13] = 'y';
  plain[14] = 'z';
  plain[11] = 'w';
  plain[15] = 3;
  EXPECT_EQ(decode(encode(plain, 9)), "xyz");
}

// Length 14 reaches back to byte 1, which comes out as the start byte 'S' itself. Length 15
// reaches byte 0, the version 1, followed by 'S'.
TEST(Endec, LongLengthsTakeTheHeaderBytesAsTheyStand) {
  Record record = recordFor("", 'S', 14);  // filler, then the start byte 'S'
  std::string text = decode(record);
  ASSERT_EQ(text.size(), 14u);
  EXPECT_EQ(text[0], 'S');
  record = recordFor("", 'S', 15);
  text = decode(record);
  ASSERT_EQ(text.size(), 15u);
  EXPECT_EQ(text.substr(0, 2), "\x01S");
}

// The decoded zero in byte 13 ends the text, so the 'b' in byte 14 is not returned.
TEST(Endec, StopsAtADecodedZero) {
  Record plain{};
  plain[0] = 1;
  plain[12] = 'a';
  plain[13] = 0;
  plain[14] = 'b';
  plain[15] = 3;
  EXPECT_EQ(decode(encode(plain, 1)), "a");
}

// A version byte of 2 is refused, and so are lengths 0, 16 and 200. Each bad record gives null and
// its message.
TEST(Endec, BadRecordsFail) {
  struct Case {
    Record record;
    std::string message;
  } cases[] = {
      {[] {
         Record r = recordFor("abc", 5);
         r[0] = 2;
         return r;
       }(),
       "PROBLEM: endec_decode1: version mismatch\n"},
      {recordFor("", 5, 0), "PROBLEM: endec_decode1: failed\n"},
      {recordFor("", 5, 16), "PROBLEM: endec_decode1: failed\n"},
      {recordFor("", 5, 200), "PROBLEM: endec_decode1: failed\n"},
  };
  for (const Case &c : cases) {
    std::string err;
    EXPECT_EQ(decode(c.record, &err), "<null>");
    EXPECT_EQ(err, c.message);
  }
  std::string err = captureErr([] { EXPECT_EQ(endec_decode1(nullptr), nullptr); });
  EXPECT_EQ(err, "PROBLEM: endec_decode1: null record\n");
}

}  // namespace
