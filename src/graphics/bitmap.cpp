// Palette bitmaps: packed pixel rows, a 256-entry colour table and the
// operations on pixels and colours.
#include "kelvoUtils/bitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

// Only these depths pack evenly into bytes the way getPixel and setPixel expect.
bool validDepth(int bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
}

// Rows pad to a multiple of 32 bits: width 10 at 4 bits is 40 bits, (40 + 31) / 32 = 2 words, so 8
// bytes; width 1 at 1 bit still takes 4 bytes.
int64_t rowBytesFor(int64_t width, int bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

// Fits in an int because bm_create rejects bitmaps whose whole data exceeds INT_MAX.
int rowBytes(const BitmapObject *bm) {
  return static_cast<int>(rowBytesFor(bm->width, bm->bitsPerPixel));
}

bool inside(const BitmapObject *bm, int row, int col) {
  return row >= 0 && col >= 0 && row < bm->height && col < bm->width;
}

// 1, 15 or 255 for the three depths.
int pixelMask(const BitmapObject *bm) { return (1 << bm->bitsPerPixel) - 1; }

// Unchecked pixel access; callers have verified the position.
int getPixel(const BitmapObject *bm, int row, int col) {
  // Byte offset from the padded row start; at 1 bit, column 9 lies in byte 1 at bit 6, with the
  // leftmost pixel in the highest bit.
  const unsigned char byte =
      bm->data[static_cast<int64_t>(row) * rowBytes(bm) + col * bm->bitsPerPixel / 8];
  switch (bm->bitsPerPixel) {
    case 1:
      return (byte >> (7 - col % 8)) & 1;
    case 4:
      // Even columns sit in the high nibble, odd ones in the low nibble.
      return col % 2 == 0 ? byte >> 4 : byte & 0x0f;
    default:
      return byte;
  }
}

void setPixel(BitmapObject *bm, int row, int col, int index) {
  unsigned char &byte =
      bm->data[static_cast<int64_t>(row) * rowBytes(bm) + col * bm->bitsPerPixel / 8];
  // Out-of-range indices wrap to the depth: at 4 bits, 0x13 is stored as 3.
  index &= pixelMask(bm);
  switch (bm->bitsPerPixel) {
    case 1: {
      const unsigned char bit = static_cast<unsigned char>(1u << (7 - col % 8));
      // Any nonzero index, after masking, sets the bit.
      byte = static_cast<unsigned char>(index ? byte | bit : byte & ~bit);
      break;
    }
    case 4:
      if (col % 2 == 0)
        byte = static_cast<unsigned char>((byte & 0x0f) | (index << 4));
      else
        byte = static_cast<unsigned char>((byte & 0xf0) | index);
      break;
    default:
      byte = static_cast<unsigned char>(index);
  }
}

bool sameColor(const BitmapColor &a, const BitmapColor &b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// First of the tableSize entries equal to c, or -1.
int findColor(const BitmapObject *bm, const BitmapColor &c) {
  for (int i = 0; i < bm->tableSize; i++)
    if (sameColor(bm->colors[i], c)) return i;
  return -1;
}

// Distance used to rank table entries against a reference colour; in
// double so that any int components stay defined.
double colorDistance(const BitmapColor &a, const BitmapColor &ref) {
  auto diff = [](int x, int y) { return std::fabs(static_cast<double>(x) - y) + 1; };
  // Each factor is the difference plus 1, so an identical colour scores 1 and a colour differing
  // only in red by 3 scores 4; the product is never zero.
  return diff(a.r, ref.r) * diff(a.g, ref.g) * diff(a.b, ref.b);
}

}  // namespace

extern "C" {

BitmapObject *bm_create(int width, int height, int bitsPerPixel) {
  if (!validDepth(bitsPerPixel)) {
    die("bm_create: Bits per pixel can only be 1, 4 or 8 (got %d)", bitsPerPixel);
    return nullptr;
  }
  // The limit follows from the uint16_t fields that hold the size.
  if (width < 1 || height < 1 || width > UINT16_MAX || height > UINT16_MAX) {
    die("bm_create: width %d and height %d must lie in 1..%d", width, height, UINT16_MAX);
    return nullptr;
  }
  // Computed in 64 bits, since 65535 rows of 32768 bytes overflow an int; the result must also fit
  // the int dataSize field.
  const int64_t dataSize = rowBytesFor(width, bitsPerPixel) * height;
  if (dataSize > INT_MAX) {
    die("bm_create: %d x %d pixels of %d bits are too large", width, height, bitsPerPixel);
    return nullptr;
  }
  BitmapObject *bm = static_cast<BitmapObject *>(hlr_calloc(1, sizeof(BitmapObject)));
  if (!bm) {
    hlr_allocCnt--;
    die("bm_create: could not create bitmapObject");
    return nullptr;
  }
  // calloc leaves every pixel at index 0.
  bm->data = static_cast<unsigned char *>(hlr_calloc(static_cast<uint64_t>(dataSize), 1));
  if (!bm->data) {
    hlr_allocCnt--;
    hlr_free(bm);
    die("bm_create: could not create space for actual bitmap");
    return nullptr;
  }
  bm->width = static_cast<uint16_t>(width);
  bm->height = static_cast<uint16_t>(height);
  bm->bitsPerPixel = bitsPerPixel;
  bm->dataSize = static_cast<int>(dataSize);
  // 2, 16 or 256 entries; colorCount starts at 0 and grows only through bm_setColor and the
  // functions below.
  bm->tableSize = 1 << bitsPerPixel;
  bm->colorCount = 0;
  return bm;
}

void bm_destroy_func(BitmapObject *bm) {
  if (!bm) {
    die("bm_destroy_func: no bitmap object");
    return;
  }
  hlr_free(bm->data);
  hlr_free(bm);
}

void bm_getSize(BitmapObject *bm, int *width, int *height, int *bitsPerPixel) {
  if (!bm) {
    die("bm_getSize: no bitmapObject");
    return;
  }
  if (width) *width = bm->width;
  if (height) *height = bm->height;
  if (bitsPerPixel) *bitsPerPixel = bm->bitsPerPixel;
}

void bm_setColor(BitmapObject *bm, int index, const BitmapColor *c) {
  if (!bm) {
    die("bm_setColor: no bitmapObject");
    return;
  }
  if (!c) {
    die("bm_setColor: no color");
    return;
  }
  // Indices outside 0..255 are ignored without a report.
  if (index < 0 || index >= 256) return;
  bm->colors[index] = *c;
  // colorCount ends as the highest index set so far, not the number of entries set: setting only
  // entry 5 gives 5.
  bm->colorCount = std::max(bm->colorCount, index);
}

int bm_getColors(BitmapObject *bm, BitmapColor **table) {
  if (!bm) {
    die("bm_getColors: no bitmapObject");
    return 0;
  }
  // The bitmap's own table is handed out, so writes through it change the bitmap.
  if (table) *table = bm->colors;
  return bm->colorCount;
}

int bm_getPix(BitmapObject *bm, int row, int col) {
  if (!bm) {
    die("bm_getPix: no bitmapObject");
    return 0;
  }
  if (!inside(bm, row, col)) {
    die("bm_getPix: row=%d, col=%d outside the %dx%d bitmap", row, col, bm->height, bm->width);
    return 0;
  }
  return getPixel(bm, row, col);
}

void bm_setPix(BitmapObject *bm, int row, int col, int index) {
  if (!bm) {
    die("bm_setPix: no bitmapObject");
    return;
  }
  if (!inside(bm, row, col)) {
    die("bm_setPix: row=%d, col=%d outside the %dx%d bitmap", row, col, bm->height, bm->width);
    return;
  }
  setPixel(bm, row, col, index);
}

BitmapObject *bm_changeBitPerPix(BitmapObject *bm, int bitsPerPixel) {
  if (!bm) {
    die("bm_changeBitPerPix: no bitmapObject");
    return nullptr;
  }
  if (!validDepth(bitsPerPixel)) {
    die("gif_changeBitPerPix: Bits per pixel can only be 1, 4 or 8");
    return nullptr;
  }
  // If creation fails, the input bitmap is left as it was and still belongs to the caller.
  BitmapObject *out = bm_create(bm->width, bm->height, bitsPerPixel);
  if (!out) return nullptr;
  std::memcpy(out->colors, bm->colors, sizeof(BitmapColor) * static_cast<size_t>(bm->tableSize));
  // Growing the depth pads the new entries with black.
  for (int i = bm->tableSize; i < out->tableSize; i++) out->colors[i] = BitmapColor{0, 0, 0};
  out->colorCount = out->tableSize;
  for (int row = 0; row < bm->height; row++)
    for (int col = 0; col < bm->width; col++) setPixel(out, row, col, getPixel(bm, row, col));
  // The input is consumed, so callers must replace their pointer with the result.
  bm_destroy_func(bm);
  return out;
}

int bm_floodFill(BitmapObject *bm, int row, int col, int index) {
  if (!bm) {
    die("bm_floodFill: no bitmap");
    return 0;
  }
  if (!inside(bm, row, col)) {
    die("bm_floodFill: row=%u, col=%u", static_cast<unsigned>(row), static_cast<unsigned>(col));
    return 0;
  }
  // Compare with the index as it will be stored, else a region could be
  // refilled for ever.
  index &= pixelMask(bm);
  const int old = getPixel(bm, row, col);
  if (old == index) return 0;
  struct Pos {
    int row, col;
  };
  // A 65535 x 65535 region has more pixels than an int counts.
  int64_t changed = 0;
  try {
    // An explicit stack on the heap stands in for recursion, so region size is limited by memory
    // rather than call depth.
    std::vector<Pos> pending;
    // Each pixel is recoloured before it is pushed, so it no longer equals old and is pushed at
    // most once.
    setPixel(bm, row, col, index);
    changed++;
    pending.push_back({row, col});
    while (!pending.empty()) {
      const Pos p = pending.back();
      pending.pop_back();
      // Four-connected: pixels touching only diagonally do not join a region.
      const Pos next[4] = {
          {p.row - 1, p.col}, {p.row + 1, p.col}, {p.row, p.col - 1}, {p.row, p.col + 1}};
      for (const Pos &n : next) {
        if (inside(bm, n.row, n.col) && getPixel(bm, n.row, n.col) == old) {
          setPixel(bm, n.row, n.col, index);
          changed++;
          pending.push_back(n);
        }
      }
    }
  } catch (const std::bad_alloc &) {
    die("bm_floodFill: out of memory after %lld pixels; the region is only partly filled",
        static_cast<long long>(changed));
  }
  // The count is capped at INT_MAX for the int result.
  return changed > INT_MAX ? INT_MAX : static_cast<int>(changed);
}

BitmapColor bm_getMostAbundantColor(BitmapObject *bm) {
  if (!bm) {
    die("bm_getMostAbundantColor: no bitmapObject");
    return BitmapColor{0, 0, 0};
  }
  int64_t counts[256] = {0};
  // Pixel values stay below tableSize, which is at most 256, so counts is never indexed out of
  // range.
  for (int row = 0; row < bm->height; row++)
    for (int col = 0; col < bm->width; col++) counts[getPixel(bm, row, col)]++;
  int best = 0;
  // The strict comparison sends ties to the lowest index, so a bitmap of all index 0 returns entry
  // 0.
  for (int i = 1; i < 256; i++)
    if (counts[i] > counts[best]) best = i;
  return bm->colors[best];
}

int bm_getColorIdx(BitmapObject *bm, const BitmapColor *c, int *found) {
  if (!bm) {
    die("bm_getColorIdx: no bitmapObject");
    return 0;
  }
  if (!c) {
    die("bm_getColorIdx: no color");
    if (found) *found = 0;
    // tableSize, one past the last entry, serves as the not-found result here and below.
    return bm->tableSize;
  }
  const int idx = findColor(bm, *c);
  if (idx >= 0) {
    if (found) *found = 1;
    return idx;
  }
  // Without a found pointer a missing colour is an error; with one it is an ordinary answer.
  if (found)
    *found = 0;
  else
    die("bm_getColIdx: cannot find color %d %d %d", c->r, c->g, c->b);
  return bm->tableSize;
}

void bm_recolorBox(BitmapObject *bm, int colFrom, int rowFrom, int colTo, int rowTo,
                   const BitmapColor *from, const BitmapColor *to) {
  if (!bm) {
    die("bm_recolorBox: no bitmapObject");
    return;
  }
  if (!from || !to) {
    die("bm_recolorBox: no color");
    return;
  }
  // Passing null for found makes a missing colour report through die before the return below.
  const int fromIdx = bm_getColorIdx(bm, from, nullptr);
  if (fromIdx >= bm->tableSize) return;
  const int toIdx = bm_getColorIdx(bm, to, nullptr);
  if (toIdx >= bm->tableSize) return;
  // The box is clamped to the bitmap, and an empty or inverted box changes nothing; note that
  // columns come before rows in the argument order.
  rowFrom = std::max(rowFrom, 0);
  colFrom = std::max(colFrom, 0);
  rowTo = std::min(rowTo, bm->height - 1);
  colTo = std::min(colTo, bm->width - 1);
  for (int row = rowFrom; row <= rowTo; row++)
    for (int col = colFrom; col <= colTo; col++)
      if (getPixel(bm, row, col) == fromIdx) setPixel(bm, row, col, toIdx);
}

Array bm_insertColors(BitmapObject *bm, Array newColors, const BitmapColor *reference) {
  if (!bm) {
    die("bm_getSize: no bitmapObject");
    return nullptr;
  }
  // Among this file's functions, only bm_changeBitPerPix sets colorCount to 256, since bm_setColor
  // and the assignment below record at most index 255.
  if (bm->bitsPerPixel != 8 || bm->colorCount != 256) {
    die("only 8 bit color table implemented");
    return nullptr;
  }
  if (!newColors || newColors->elementSize != static_cast<int>(sizeof(BitmapColor)) || !reference) {
    die("bm_insertColors: need an Array of BitmapColor and a reference color");
    return nullptr;
  }
  const int n = newColors->count;
  const BitmapColor *wanted = reinterpret_cast<const BitmapColor *>(newColors->data);
  std::vector<int> result(static_cast<size_t>(n), -1);
  std::vector<bool> kept(256, false);  // entries that are some colour's result
  int k = 0;
  // Each wanted colour takes the first equal entry and marks it kept; unmatched colours count
  // towards k, and duplicated missing colours count once each.
  for (int i = n - 1; i >= 0; i--) {
    int idx = -1;
    for (int j = 0; j < 256 && idx < 0; j++)
      if (sameColor(bm->colors[j], wanted[i])) idx = j;
    if (idx >= 0) {
      result[static_cast<size_t>(i)] = idx;
      kept[static_cast<size_t>(idx)] = true;
    } else {
      k++;
    }
  }
  if (k >= 254) {
    die("too many new colors for this color table");
    return nullptr;
  }
  if (k > 0) {
    std::vector<int> order(256);
    for (int i = 0; i < 256; i++) order[static_cast<size_t>(i)] = i;
    // Entries are ranked by distance to the reference; the stable sort keeps ties in index order,
    // and the closest entry absorbs every freed one.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return colorDistance(bm->colors[a], *reference) < colorDistance(bm->colors[b], *reference);
    });
    const int closest = order[0];
    // Slots to free, second-closest first; an entry that some new colour
    // already maps to must keep its colour.
    std::vector<int> freed;
    // Starting at 1 spares the closest entry; kept entries are skipped as well.
    for (size_t i = 1; i < order.size() && static_cast<int>(freed.size()) < k; i++)
      if (!kept[static_cast<size_t>(order[i])]) freed.push_back(order[i]);
    if (static_cast<int>(freed.size()) < k) {
      die("too many new colors for this color table");
      return nullptr;
    }
    std::vector<bool> merge(256, false);
    for (int idx : freed) merge[static_cast<size_t>(idx)] = true;
    // Pixels of the freed entries are repainted with the closest entry before those entries take
    // new colours, so the image changes only by that merge.
    for (int row = 0; row < bm->height; row++)
      for (int col = 0; col < bm->width; col++)
        if (merge[static_cast<size_t>(getPixel(bm, row, col))]) setPixel(bm, row, col, closest);
    size_t nextFree = 0;
    // Freed entries go to the unmatched colours from last to first: with three colours and the
    // second already at entry 40, the third gets the second-closest free entry, the first gets the
    // next, and the second keeps 40.
    for (int i = n - 1; i >= 0; i--) {
      if (result[static_cast<size_t>(i)] >= 0) continue;
      const int idx = freed[nextFree++];
      result[static_cast<size_t>(i)] = idx;
      bm->colors[idx] = wanted[i];
      bm->colorCount = std::max(bm->colorCount, idx);
    }
  }
  Array out = arrayCreate(n, int);
  if (!out) return nullptr;
  // result[i] is the table index of newColors element i, in input order.
  for (int i = 0; i < n; i++) arrayPush(out, result[static_cast<size_t>(i)], int);
  return out;
}

}  // extern "C"
