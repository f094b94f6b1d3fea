// SPDX-License-Identifier: MIT
// A few-cornered convex polygon around everything of a picture that can show, found when the
// picture is decoded. A round soft picture drawn as a turned square (a particle) blends its
// transparent corners for nothing; drawn as this polygon, which turns with it, it gives the
// same pixels for less fill.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/geometry.h"

namespace reef {

struct PictureOutline {
  // Corners as fractions of the picture's width and height from its bottom-left corner (as
  // texture coordinates run inside the picture), counter-clockwise, all inside the picture.
  // Every point of the picture where a linearly filtered sample reads a texel that is not
  // fully transparent lies inside.
  std::vector<Vec2> corners;
  // The polygon as triangles, three indices into `corners` each, cut along the shortest
  // diagonals (a rasterizer works the blocks along an inner edge once for each side).
  std::vector<uint16_t> triangles;
  // False until fitted: such an outline stands for the whole picture.
  bool built = false;

  // Fits the outline of w x h premultiplied RGBA pixels, rows top first, with at most
  // `maxCorners` corners (4 at least). Empty corners for a picture where nothing shows.
  static PictureOutline fit(const uint8_t* rgba, int w, int h, int maxCorners = 8);

  // True when nothing of the picture shows.
  bool emptyPicture() const { return built && corners.empty(); }
  // Area as a fraction of the whole picture (1 when not fitted).
  float area() const;
};

}  // namespace reef
