// SPDX-License-Identifier: MIT
#include "engine/scene/waves_grid.h"

#include <algorithm>
#include <cmath>

namespace reef {
namespace {
constexpr float kTwoPi = 6.28318530718f;
// Phase change per design unit across the picture: one wave about every 628 units.
constexpr float kSpatialPhase = 0.01f;
constexpr int kMostCells = 64;
}  // namespace

// The waves effect moves every grid vertex by a sine wave that travels through the
// picture: `waves` full periods over one run of the action (time 0..1), so a repeated
// run joins up seamlessly. Horizontal waves push vertices sideways by an amount that
// depends on their height (the picture ripples left and right); vertical waves push
// them up and down by an amount that depends on x.
//   phase = 2 pi waves time
//   horizontal: dx = amplitude sin(phase + 0.01 y)
//   vertical:   dy = amplitude sin(phase + 0.01 x)
Vec2 WavesGrid::displace(Vec2 p) const {
  float phase = kTwoPi * float(waves) * time;
  Vec2 d;
  if (horizontal) d.x = amplitude * std::sin(phase + p.y * kSpatialPhase);
  if (vertical) d.y = amplitude * std::sin(phase + p.x * kSpatialPhase);
  return d;
}

DisplacementGrid WavesGrid::over(const AffineTransform& world, const Rect& area) const {
  DisplacementGrid g;
  g.columns = std::clamp(gridX, 1, kMostCells);
  g.rows = std::clamp(gridY, 1, kMostCells);
  int gx = g.columns, gy = g.rows;
  g.offsets.assign(size_t(gx + 1) * size_t(gy + 1), Vec2());
  AffineTransform inv = world.inverse();
  bool flat = inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0;
  for (int j = 0; j <= gy && !flat; ++j)
    for (int i = 0; i <= gx; ++i) {
      Vec2 p(area.origin.x + area.size.width * (float(i) / gx),
             area.origin.y + area.size.height * (float(j) / gy));
      g.offsets[size_t(j) * size_t(gx + 1) + size_t(i)] = world.applyVector(displace(inv.apply(p)));
    }
  return g;
}

}  // namespace reef
