/*
 * Tests the bitmap object. It covers size checks, pixel packing from the most significant bit at
 * 1, 4 and 8 bits per pixel, depth changes, and a flood fill that must handle very large regions.
 * It also covers colour lookup, finding the most used colour, recolouring within a box, and
 * bm_insertColors, which frees table entries by merging those nearest a reference colour.
 * colorCount follows the highest index set.
 */
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

class BitmapTest : public kelvo_test::BalancedTest {};

// A full 8-bit table of greys, entry i = (i, i, i). The highest index set
// is 255; a depth change marks all 256 entries as in use.
BitmapObject *greyBitmap(int width, int height) {
  BitmapObject *bm = bm_create(width, height, 8);
  for (int i = 0; i < 256; i++) {
    BitmapColor c = {i, i, i};
    bm_setColor(bm, i, &c);
  }
  EXPECT_EQ(bm->colorCount, 255);
  // The result of the depth change is used in place of bm, as with every depth change in these
  // tests.
  return bm_changeBitPerPix(bm, 8);
}

// Rows are padded to a multiple of 4 bytes: 10 pixels at 1 bit take 4 bytes, and 5 at 8 bits take
// 8. Row 1, column 9 at 1 bit is byte 4 + 1 = 5, bit 0x40. At 4 bits, column 1 is the low nibble
// of byte 0 and column 2 the high nibble of byte 1. At 8 bits, row 2, column 4 is byte 16 + 4 =
// 20. Index 17 at 4 bits is stored as 1, giving 0x10.
TEST_F(BitmapTest, PixelsArePackedFromTheMostSignificantBit) {
  struct Case {
    int width, height, bits, row, col, index;
    int rowBytes, byteIndex, byteValue;
  } cases[] = {
      {10, 2, 1, 0, 0, 1, 4, 0, 0x80},  {10, 2, 1, 1, 9, 1, 4, 5, 0x40},
      {3, 1, 4, 0, 1, 0xA, 4, 0, 0x0A}, {3, 1, 4, 0, 2, 0xA, 4, 1, 0xA0},
      {5, 3, 8, 2, 4, 200, 8, 20, 200}, {3, 1, 4, 0, 0, 17, 4, 0, 0x10},  // index masked to 4 bits
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.bits);
    BitmapObject *bm = bm_create(c.width, c.height, c.bits);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->dataSize, c.rowBytes * c.height);
    EXPECT_EQ(bm->tableSize, 1 << c.bits);
    bm_setPix(bm, c.row, c.col, c.index);
    for (int i = 0; i < bm->dataSize; i++)
      EXPECT_EQ(bm->data[i], i == c.byteIndex ? c.byteValue : 0) << "byte " << i;
    EXPECT_EQ(bm_getPix(bm, c.row, c.col), c.index & ((1 << c.bits) - 1));
    bm_destroy(bm);
    EXPECT_EQ(bm, nullptr);
  }
}

// Zero or negative sizes, a width of 70000, 3 bits per pixel and a 65535 by 65535 bitmap are all
// refused with a bm_create message.
TEST_F(BitmapTest, BadSizesAndPositionsAreRefused) {
  struct Case {
    int width, height, bits;
  } cases[] = {{0, 5, 8}, {5, -1, 8}, {70000, 1, 8}, {4, 4, 3}, {65535, 65535, 8}};
  for (const Case &c : cases) {
    // A non-null starting value shows that bm_create really returns null rather than leaving bm
    // unchanged.
    BitmapObject *bm = reinterpret_cast<BitmapObject *>(1);
    std::string err = captureErr([&] { bm = bm_create(c.width, c.height, c.bits); });
    EXPECT_EQ(bm, nullptr) << c.width << "x" << c.height;
    EXPECT_NE(err.find("PROBLEM: bm_create:"), std::string::npos) << err;
  }
  BitmapObject *bm = bm_create(4, 4, 8);
  int value = -1;
  // A read outside the bitmap prints its position and returns 0.
  EXPECT_NE(captureErr([&] { value = bm_getPix(bm, 4, 0); }).find("bm_getPix: row=4, col=0"),
            std::string::npos);
  EXPECT_EQ(value, 0);
  EXPECT_NE(captureErr([&] { bm_setPix(bm, 0, -1, 1); }).find("bm_setPix: row=0, col=-1"),
            std::string::npos);
  EXPECT_NE(captureErr([&] { bm_getPix(nullptr, 0, 0); }).find("bm_getPix: no bitmapObject"),
            std::string::npos);
  bm_destroy(bm);
}

TEST_F(BitmapTest, ChangingDepthCutsIndicesAndCopiesTheTable) {
  BitmapObject *bm = bm_create(3, 2, 8);
  BitmapColor c5 = {1, 2, 3};
  // colorCount becomes 5, the highest index set. Index 300 is beyond the 256-entry table, so that
  // call changes nothing.
  bm_setColor(bm, 5, &c5);
  EXPECT_EQ(bm->colorCount, 5);
  bm_setColor(bm, 300, &c5);  // ignored
  EXPECT_EQ(bm->colorCount, 5);
  bm_setPix(bm, 1, 2, 17);
  // Going to 4 bits keeps only the low bits of each index, so 17 becomes 1. The table shrinks to
  // 16 entries, all counted as in use, and entry 5 is kept.
  bm = bm_changeBitPerPix(bm, 4);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->bitsPerPixel, 4);
  EXPECT_EQ(bm->tableSize, 16);
  EXPECT_EQ(bm->colorCount, 16);
  EXPECT_EQ(bm_getPix(bm, 1, 2), 1);
  EXPECT_EQ(bm->colors[5].b, 3);

  BitmapObject *same = bm;
  BitmapObject *result = nullptr;
  // A depth of 2 is refused with a message, and the original bitmap is left alive.
  std::string err = captureErr([&] { result = bm_changeBitPerPix(bm, 2); });
  EXPECT_EQ(result, nullptr);
  EXPECT_NE(err.find("gif_changeBitPerPix: Bits per pixel can only be 1, 4 or 8"),
            std::string::npos);
  EXPECT_EQ(bm, same);  // still alive
  bm_destroy(bm);
}

TEST_F(BitmapTest, FloodFillStaysInsideItsRegion) {
  // A closed ring of index 1 in a 7x7 bitmap; its inside is 3x3.
  BitmapObject *bm = bm_create(7, 7, 4);
  for (int i = 1; i <= 5; i++) {
    bm_setPix(bm, 1, i, 1);
    bm_setPix(bm, 5, i, 1);
    bm_setPix(bm, i, 1, 1);
    bm_setPix(bm, i, 5, 1);
  }
  // The ring covers the 16 pixels on the border of the 5 by 5 square, so the fill from its centre
  // reaches the 3 by 3 inside: 9 pixels.
  EXPECT_EQ(bm_floodFill(bm, 3, 3, 2), 9);
  EXPECT_EQ(bm_getPix(bm, 0, 0), 0);
  EXPECT_EQ(bm_getPix(bm, 2, 2), 2);
  // The region already has index 2, so the same fill changes 0 pixels.
  EXPECT_EQ(bm_floodFill(bm, 3, 3, 2), 0);
  // The outside is 49 pixels minus the 16 of the ring and the 9 inside, leaving 24.
  EXPECT_EQ(bm_floodFill(bm, 0, 0, 3), 49 - 16 - 9);
  // An index wider than the pixel is stored masked: 18 is 2 at 4 bits.
  EXPECT_EQ(bm_floodFill(bm, 3, 3, 18), 0);
  std::string err = captureErr([&] { EXPECT_EQ(bm_floodFill(bm, -1, 2, 1), 0); });
  // A row of -1 is reported as 4294967295, its unsigned value.
  EXPECT_NE(err.find("bm_floodFill: row=4294967295, col=2"), std::string::npos) << err;
  bm_destroy(bm);

  // A region far larger than any call stack would allow for recursion.
  bm = bm_create(2000, 2000, 1);
  // All 4 million pixels of the bitmap are filled from a corner.
  EXPECT_EQ(bm_floodFill(bm, 1999, 0, 1), 2000 * 2000);
  bm_destroy(bm);
}

TEST_F(BitmapTest, ColourLookupAndMostFrequentColour) {
  BitmapObject *bm = bm_create(4, 1, 4);
  BitmapColor red = {255, 0, 0}, blue = {0, 0, 255}, green = {0, 255, 0};
  bm_setColor(bm, 2, &red);
  bm_setColor(bm, 3, &blue);
  bm_setPix(bm, 0, 0, 3);
  bm_setPix(bm, 0, 1, 3);
  bm_setPix(bm, 0, 2, 2);
  bm_setPix(bm, 0, 3, 2);
  // Indices 2 and 3 each cover two pixels; index 2, red, is returned.
  BitmapColor most = bm_getMostAbundantColor(bm);  // 2 and 3 tie: lowest index
  EXPECT_EQ(most.r, 255);

  int found = -1;
  EXPECT_EQ(bm_getColorIdx(bm, &blue, &found), 3);
  EXPECT_EQ(found, 1);
  // When the colour is absent, the result is the table size, 16, and found is 0. With a null found
  // pointer, a message is printed instead.
  EXPECT_EQ(bm_getColorIdx(bm, &green, &found), 16);
  EXPECT_EQ(found, 0);
  std::string err = captureErr([&] { bm_getColorIdx(bm, &green, nullptr); });
  EXPECT_NE(err.find("bm_getColIdx: cannot find color 0 255 0"), std::string::npos);

  // Only blue pixels in columns 1..2 of row 0 become red, so column 1 changes to 2 and column 0
  // stays 3.
  bm_recolorBox(bm, 1, 0, 2, 0, &blue, &red);  // columns 1..2 only
  EXPECT_EQ(bm_getPix(bm, 0, 0), 3);
  EXPECT_EQ(bm_getPix(bm, 0, 1), 2);
  // Corners outside the bitmap are cut to its edges, so all four pixels are turned from red to
  // blue.
  bm_recolorBox(bm, -5, -5, 99, 99, &red, &blue);  // cut to the bitmap
  for (int col = 0; col < 4; col++) EXPECT_EQ(bm_getPix(bm, 0, col), 3);
  // A target colour missing from the table is reported, and no pixel changes.
  err = captureErr([&] { bm_recolorBox(bm, 0, 0, 3, 0, &blue, &green); });
  EXPECT_NE(err.find("cannot find color 0 255 0"), std::string::npos);
  EXPECT_EQ(bm_getPix(bm, 0, 0), 3);
  bm_destroy(bm);
}

// The returned array gives the table index used for each added colour, in the order they were
// added. A colour already in the table is given its existing index, as 10 is here.
TEST_F(BitmapTest, InsertingColoursMergesTheEntriesNearestTheReference) {
  BitmapObject *bm = greyBitmap(4, 1);
  for (int col = 0; col < 4; col++) bm_setPix(bm, 0, col, 252 + col);  // 252 253 254 255
  const BitmapColor white = {255, 255, 255};
  Array add = arrayCreate(3, BitmapColor);
  arrayPush(add, (BitmapColor{1, 2, 3}), BitmapColor);
  arrayPush(add, (BitmapColor{10, 10, 10}), BitmapColor);  // already entry 10
  arrayPush(add, (BitmapColor{4, 5, 6}), BitmapColor);
  Array got = bm_insertColors(bm, add, &white);
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(arrayMax(got), 3);
  // 255 is nearest white; 254 and 253 are merged into it and their slots go
  // to the last new colour, then the one before it.
  EXPECT_EQ(arru(got, 0, int), 253);
  EXPECT_EQ(arru(got, 1, int), 10);
  EXPECT_EQ(arru(got, 2, int), 254);
  // Pixels that used 253 and 254 now use 255, while 252 is untouched.
  EXPECT_EQ(bm->colors[253].r, 1);
  EXPECT_EQ(bm->colors[254].b, 6);
  const int expectPix[4] = {252, 255, 255, 255};
  for (int col = 0; col < 4; col++) EXPECT_EQ(bm_getPix(bm, 0, col), expectPix[col]);
  arrayDestroy(got);

  // A colour found in the table keeps its entry even when that entry is
  // among the nearest to the reference.
  arrayClear(add);
  // Entries 253 and 254 now hold non-grey colours, so 252 is among those nearest white, yet the
  // grey 252 that was asked for keeps that entry.
  arrayPush(add, (BitmapColor{252, 252, 252}), BitmapColor);
  arrayPush(add, (BitmapColor{7, 8, 9}), BitmapColor);
  bm_setPix(bm, 0, 0, 252);
  got = bm_insertColors(bm, add, &white);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(arru(got, 0, int), 252);
  EXPECT_NE(arru(got, 1, int), 252);
  EXPECT_EQ(bm->colors[252].g, 252);
  EXPECT_EQ(bm_getPix(bm, 0, 0), 252);
  arrayDestroy(got);
  arrayDestroy(add);
  bm_destroy(bm);
}

// 254 new colours are more than one full table can take in.
TEST_F(BitmapTest, InsertingColoursRefusesPartialTablesAndTooManyColours) {
  const BitmapColor white = {255, 255, 255};
  Array add = arrayCreate(260, BitmapColor);
  for (int i = 0; i < 254; i++) arrayPush(add, (BitmapColor{i, 0, 1}), BitmapColor);

  // A fresh 8-bit bitmap has no colours set, so its table is not complete and it is refused before
  // any change.
  BitmapObject *partial = bm_create(2, 2, 8);
  Array got = nullptr;
  std::string err = captureErr([&] { got = bm_insertColors(partial, add, &white); });
  EXPECT_EQ(got, nullptr);
  EXPECT_NE(err.find("PROBLEM: only 8 bit color table implemented"), std::string::npos);
  bm_destroy(partial);

  BitmapObject *full = greyBitmap(2, 2);
  err = captureErr([&] { got = bm_insertColors(full, add, &white); });
  EXPECT_EQ(got, nullptr);
  EXPECT_NE(err.find("PROBLEM: too many new colors for this color table"), std::string::npos);
  // After the refusal, entry 1 still holds its grey (1, 1, 1).
  EXPECT_EQ(full->colors[1].r, 1);  // table untouched
  bm_destroy(full);
  arrayDestroy(add);
}

}  // namespace
