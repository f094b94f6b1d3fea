// SPDX-License-Identifier: MIT
// A picture that is a soft round of one colour, found when the picture is decoded: its alpha
// depends on the distance from its middle alone, holding at the middle's alpha and then
// falling to nothing along one or two straight lines, the second less steep than the first
// (as a puff or a glow fades). Drawn from this profile the rasterizer works out each pixel's
// alpha from the distance instead of filtering four texels, which is most of what a textured
// pixel costs a software rasterizer: steam and smoke, whose large soft particles overlap over
// much of the window, come out the same to a few steps for a fraction of the fill.
#pragma once
#include <cstdint>

namespace reef {

struct RadialProfile {
  static constexpr int kMostLines = 2;

  // False when the picture is not such a round (it is drawn from its texels).
  bool built = false;
  // The premultiplied colour of a texel per unit of its alpha.
  float colour[3] = {0, 0, 0};
  // Alpha at a distance of d texels from the picture's middle:
  //   clamp(the largest of first[i] + slope[i] * d, 0, top),
  // the falling pieces as lines. A round of one line has it twice.
  float top = 0;
  float first[kMostLines] = {}, slope[kMostLines] = {};

  bool operator==(const RadialProfile&) const = default;

  // Fits the profile of w x h premultiplied RGBA pixels (rows top first, the middle at
  // (w / 2, h / 2) in texels from a corner). Built only when every texel lies within 1.5
  // steps of 1/255 of it, it falls by at most 16 steps a texel (so that a filtered sample
  // between texels comes out the same to a step or two), the texels along the picture's
  // edges are fully transparent (so nothing changes where a filtered sample reaches past
  // the picture) and the picture is at least 8 x 8.
  static RadialProfile fit(const uint8_t* rgba, int w, int h);

  // Alpha (0 to 1) at `d` texels from the middle.
  float alphaAt(float d) const;
};

}  // namespace reef
