// SPDX-License-Identifier: MIT
// Where a picture has pixels to draw: a few rectangles that cover every texel that can
// show, found when the picture is decoded, so that sprites draw only those instead of
// the whole quad. Rectangles wholly inside the opaque part of a large picture are marked,
// and may be drawn without blending.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/alpha_blocks.h"
#include "engine/render/picture_outline.h"
#include "engine/render/radial_profile.h"

namespace reef {

struct PictureMesh {
  // A rectangle as fractions of the picture's width and height from its bottom-left
  // corner (as texture coordinates run inside the picture).
  struct Piece {
    float x0, y0, x1, y1;
    bool opaque;  // every texel its filtered samples can reach has alpha 1
    bool operator==(const Piece&) const = default;
  };
  std::vector<Piece> pieces;
  // False until built: such a mesh stands for the whole picture, blended.
  bool built = false;
  // The outline of a picture of at most 512 x 512 pixels, fitted with the pieces (what a
  // turned particle can draw instead of its square); not fitted for larger pictures.
  PictureOutline outline;
  // For a picture of the same size that is a soft round of one colour, its profile (what
  // the renderer draws it from instead of its texels); not built for any other.
  RadialProfile round;
  // The least and the most alpha of each small block of the picture (what bounds where
  // drawing it with a blend that depends on alpha can still change a pixel).
  AlphaBlocks alpha;

  // Builds the mesh of w x h premultiplied RGBA pixels, rows top first. The picture is cut
  // into cells of `cell` pixels; a cell is kept when a texel within one texel of it is not
  // fully transparent (linear filtering reaches that far), and counts as opaque when every
  // texel within one texel of it has alpha 1. Runs of kept cells merge into rectangles,
  // cut to the picture's visible bounds. Opaque rectangles are marked only when together
  // they cover at least `minOpaqueArea` pixels, a 256 x 256 block by default: fewer save
  // less than a second batch costs (a head towel's or a hair style's middle pays).
  static PictureMesh build(const uint8_t* rgba, int w, int h, int cell = 32,
                           int minOpaqueArea = 65536);

  // True when nothing of the picture shows.
  bool emptyPicture() const { return built && pieces.empty(); }
  bool hasOpaque() const;
  // True when the whole picture is one opaque piece.
  bool opaqueAllOver() const;
  // Area of the pieces as a fraction of the whole picture (1 for an unbuilt mesh).
  float coverage() const;
};

}  // namespace reef
