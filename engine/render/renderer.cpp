// SPDX-License-Identifier: MIT
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

namespace reef {
namespace {
// Holds the current renderer, the view and the texture size limit as state shared by every
// renderer, read through static accessors. The default quad path turns quads into indexed
// triangles and hands them to the backend's drawTriangles.
Renderer* g_current = nullptr;
Size g_viewFrame, g_viewDesign;
Vec2 g_viewPixelOrigin, g_viewDesignOrigin;
constexpr int kEngineMaxSide = 4096;
int g_maxTextureSize = kEngineMaxSide;
}  // namespace

Renderer* Renderer::current() { return g_current; }
void Renderer::setCurrent(Renderer* r) { g_current = r; }

void Renderer::setView(Size framePixels, Size design, Vec2 pixelOrigin, Vec2 designOrigin) {
  g_viewFrame = framePixels;
  g_viewDesign = design;
  g_viewPixelOrigin = pixelOrigin;
  g_viewDesignOrigin = designOrigin;
}
Size Renderer::viewFrame() { return g_viewFrame; }
Size Renderer::viewDesign() { return g_viewDesign; }
Vec2 Renderer::viewPixelOrigin() { return g_viewPixelOrigin; }
Vec2 Renderer::viewDesignOrigin() { return g_viewDesignOrigin; }

int Renderer::maxTextureSize() { return g_maxTextureSize; }
void Renderer::setMaxTextureSize(int side) {
  // A side of 16384 gives 4096 and one of 0 gives 64.
  g_maxTextureSize = std::clamp(side, 64, kEngineMaxSide);
}

void appendQuadIndices(std::vector<uint16_t>& out, size_t firstVertex, size_t quadCount) {
  for (size_t k = 0; k < quadCount; ++k) {
    // Wraps past 65535, so callers keep firstVertex + 4 * quadCount within 65536.
    auto b = uint16_t(firstVertex + 4 * k);
    out.insert(out.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                           uint16_t(b + 3)});
  }
}

void Renderer::drawQuads(Texture* tex, const Vertex* quads, int quadCount, BlendFunc blend) {
  // bottom-left, bottom-right, top-left, top-right: two triangles sharing the diagonal.
  static const uint16_t kIdx[6] = {0, 1, 2, 2, 1, 3};
  if (!quads || quadCount <= 0) return;
  // One quad needs no index vector.
  if (quadCount == 1) {
    drawTriangles(tex, quads, 4, kIdx, 6, blend);
    return;
  }
  // 16383 quads use indices up to 65531; 20000 quads go as 16383, then 3617.
  constexpr int kMostPerCall = 65535 / 4;  // 16-bit indices
  std::vector<uint16_t> idx;
  for (int first = 0; first < quadCount; first += kMostPerCall) {
    int n = std::min(kMostPerCall, quadCount - first);
    idx.clear();
    // Indices restart at 0 for each run because the vertex pointer moves on instead.
    appendQuadIndices(idx, 0, size_t(n));
    drawTriangles(tex, quads + size_t(first) * 4, 4 * n, idx.data(), 6 * n, blend);
  }
}

// Reads only the frame's view, whatever target is pushed.
Rect Renderer::targetArea() {
  Size design = viewDesign();
  return Rect(viewDesignOrigin().x, viewDesignOrigin().y, design.width, design.height);
}

float DisplacementGrid::reach() const {
  float most = 0;
  // Takes each axis apart, not the length: (3, -4) gives 4.
  for (const Vec2& o : offsets) most = std::max({most, std::fabs(o.x), std::fabs(o.y)});
  return most;
}

}  // namespace reef
