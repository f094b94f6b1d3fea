// SPDX-License-Identifier: MIT
// A picture's alpha, measured when it is decoded and kept after its pixels have gone to the
// GPU, for code that bounds what drawing the picture can add somewhere. The picture is cut
// into blocks of kSide x kSide texels; a block of one alpha all over keeps only that value,
// any other block keeps its texels' alpha too. Most blocks of a picture are of one alpha (the
// clear surround, the opaque middle), so what is kept is a small part of the pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace reef {

class AlphaBlocks {
 public:
  static constexpr int kSide = 8;

  // The alpha of w x h RGBA pixels, rows top first (premultiplied or not: alpha is the same).
  static AlphaBlocks measure(const uint8_t* rgba, int w, int h);

  // True when nothing was measured (a render target, a picture made without pixels).
  bool empty() const { return least_.empty(); }

  struct Range {
    int least = 255, most = 0;  // least > most: no texel
  };
  // The least and the most alpha of the texels in columns x0..x1 and rows y0..y1 (inclusive,
  // rows top first, clamped to the picture). Empty (least > most) when nothing was measured
  // or the texels lie outside the picture.
  Range range(int x0, int y0, int x1, int y1) const;

  // Bytes kept.
  size_t bytes() const;

 private:
  int width_ = 0, height_ = 0, cols_ = 0;
  std::vector<uint8_t> least_, most_;  // per block, rows of blocks top first
  // The blocks of more than one alpha, row of blocks by row: those of row j are
  // firstMixed_[j] .. firstMixed_[j + 1] - 1, in the order of their columns.
  std::vector<uint32_t> firstMixed_;
  std::vector<uint16_t> mixedColumn_;
  std::vector<uint8_t> mixedAlpha_;  // kSide x kSide per mixed block, rows top first
};

}  // namespace reef
