// SPDX-License-Identifier: MIT
#include "engine/render/alpha_blocks.h"

#include <algorithm>

namespace reef {

// Reduces a picture's alpha to a least and a most value per block, keeps the separate texels only
// where the two differ, and answers rectangle queries from that. measure() works in two passes:
// the extremes of the blocks first, then the texels of the mixed blocks, which can only be told
// once the extremes are final. range() takes the extremes where they settle the answer and looks
// up the kept texels otherwise. Both number a block as row * cols_ + column.
AlphaBlocks AlphaBlocks::measure(const uint8_t* rgba, int w, int h) {
  AlphaBlocks b;
  if (!rgba || w <= 0 || h <= 0) return b;
  b.width_ = w, b.height_ = h;
  // Rounded up, so a picture 10 texels wide has 2 columns, the second only partly filled.
  b.cols_ = (w + kSide - 1) / kSide;
  const int rows = (h + kSide - 1) / kSide;
  // Starting at 255 and 0 lets the first texel of a block set both extremes.
  b.least_.assign(size_t(b.cols_) * size_t(rows), 255);
  b.most_.assign(b.least_.size(), 0);
  auto alpha = [&](int x, int y) { return rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; };
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = rgba + size_t(y) * size_t(w) * 4 + 3;
    uint8_t* least = &b.least_[size_t(y / kSide) * size_t(b.cols_)];
    uint8_t* most = &b.most_[size_t(y / kSide) * size_t(b.cols_)];
    for (int i = 0; i < b.cols_; ++i) {
      uint8_t lo = least[i], hi = most[i];
      for (int x = i * kSide, end = std::min(w, x + kSide); x < end; ++x) {
        const uint8_t a = row[size_t(x) * 4];
        lo = std::min(lo, a), hi = std::max(hi, a);
      }
      least[i] = lo, most[i] = hi;
    }
  }
  b.firstMixed_.reserve(size_t(rows) + 1);
  for (int j = 0; j < rows; ++j) {
    b.firstMixed_.push_back(uint32_t(b.mixedColumn_.size()));
    for (int i = 0; i < b.cols_; ++i) {
      size_t k = size_t(j) * size_t(b.cols_) + size_t(i);
      if (b.least_[k] == b.most_[k]) continue;
      b.mixedColumn_.push_back(uint16_t(i));
      // Places beyond the picture's edge are stored as 0, so that mixed block m starts at m * 64.
      // range() clamps to the picture and never reads them.
      for (int y = j * kSide; y < (j + 1) * kSide; ++y)
        for (int x = i * kSide; x < (i + 1) * kSide; ++x)
          b.mixedAlpha_.push_back(x < w && y < h ? alpha(x, y) : 0);
    }
  }
  // The closing entry gives the last row of blocks an end, as range() reads entry j + 1.
  b.firstMixed_.push_back(uint32_t(b.mixedColumn_.size()));
  return b;
}

AlphaBlocks::Range AlphaBlocks::range(int x0, int y0, int x1, int y1) const {
  Range r;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, width_ - 1), y1 = std::min(y1, height_ - 1);
  if (empty() || x0 > x1 || y0 > y1) return r;
  for (int j = y0 / kSide; j <= y1 / kSide; ++j) {
    const int by0 = j * kSide, by1 = by0 + kSide - 1;
    for (int i = x0 / kSide; i <= x1 / kSide; ++i) {
      const size_t k = size_t(j) * size_t(cols_) + size_t(i);
      const int bx0 = i * kSide, bx1 = bx0 + kSide - 1;
      // A block cut by the picture's edge never counts as whole: at width 10, block 1 spans 8..15
      // but x1 is at most 9.
      const bool whole = x0 <= bx0 && bx1 <= x1 && y0 <= by0 && by1 <= y1;
      if (least_[k] == most_[k] || whole) {
        r.least = std::min(r.least, int(least_[k]));
        r.most = std::max(r.most, int(most_[k]));
        continue;
      }
      // Part of a block of several alphas: its texels inside the rectangle.
      auto first = mixedColumn_.begin() + firstMixed_[size_t(j)],
           last = mixedColumn_.begin() + firstMixed_[size_t(j) + 1];
      // The search relies on ascending columns within a row; this block is mixed, so it is found.
      const size_t m = size_t(std::lower_bound(first, last, uint16_t(i)) - mixedColumn_.begin());
      const uint8_t* texels = &mixedAlpha_[m * kSide * kSide];
      for (int y = std::max(y0, by0); y <= std::min(y1, by1); ++y)
        for (int x = std::max(x0, bx0); x <= std::min(x1, bx1); ++x) {
          int a = texels[(y - by0) * kSide + (x - bx0)];
          r.least = std::min(r.least, a);
          r.most = std::max(r.most, a);
        }
    }
  }
  return r;
}

// Counts capacity rather than size: the memory held, including what the vectors reserved beyond
// their contents.
size_t AlphaBlocks::bytes() const {
  return least_.capacity() + most_.capacity() + firstMixed_.capacity() * sizeof(uint32_t) +
         mixedColumn_.capacity() * sizeof(uint16_t) + mixedAlpha_.capacity();
}

}  // namespace reef
