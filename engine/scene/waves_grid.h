// SPDX-License-Identifier: MIT
// The waves effect: a node's picture (with its subtree) rippling as a sine wave travels
// through it, advanced by the Waves action. A node draws it itself where it can (a lone
// sprite tessellates its own quad); otherwise the node hands the renderer the
// displacement grid the waves make over its target.
#pragma once
#include "engine/base/geometry.h"
#include "engine/render/renderer.h"

namespace reef {

struct WavesGrid {
  bool active = false;
  int gridX = 5, gridY = 5;
  int waves = 3;
  float amplitude = 3;
  bool horizontal = true;
  bool vertical = false;
  float time = 0;  // progress through one action run, 0..1
  // Displacement of a grid vertex at local point p (node content space).
  Vec2 displace(Vec2 p) const;
  // The grid of gridX x gridY cells (1 to 64 each way) over `area`, for a node whose
  // node-to-target transform is `world`: a vertex at grid point p (in the target) moves by
  // world applied to the displacement of inverse(world) p. A node squashed flat moves
  // nothing.
  DisplacementGrid over(const AffineTransform& world, const Rect& area) const;
};

}  // namespace reef
