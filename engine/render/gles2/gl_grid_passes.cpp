// SPDX-License-Identifier: MIT
#include "engine/render/gles2/gl_grid_passes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gles2/gl_batcher.h"
#include "engine/render/render_target.h"

namespace reef {
namespace {
constexpr int kMostCells = 64;
}  // namespace

GLGridPasses::Pass& GLGridPasses::buffer(int depth, int w, int h) {
  if (int(buffers_.size()) <= depth) buffers_.resize(size_t(depth) + 1);
  Pass& g = buffers_[size_t(depth)];
  if (g.tex && g.tex->width() == w && g.tex->height() == h) return g;
  if (g.tex) g.tex->release();
  g = Pass();
  g.tex = RenderTarget::create(w, h, false);
  g.tex->retain();
  return g;
}

void GLGridPasses::releaseBuffers(bool contextGone) {
  for (Pass& g : buffers_) {
    if (!g.tex) continue;
    if (contextGone) g.tex->gpuRelease(false);
    g.tex->release();
  }
  buffers_.clear();
}

void GLGridPasses::reset() {
  depth_ = 0;
  warps_.clear();
}

void GLGridPasses::noteDrawn(const GLTargets::Target& t, const Vertex* v, int vertexCount) {
  // A pass is later shown only around what was drawn into it.
  Pass& g = buffers_[size_t(t.grid)];
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (int i = 1; i < vertexCount; ++i) {
    x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
  }
  if (g.any) {
    x0 = std::min(x0, g.drawn.minX()), x1 = std::max(x1, g.drawn.maxX());
    y0 = std::min(y0, g.drawn.minY()), y1 = std::max(y1, g.drawn.maxY());
  }
  g.drawn = Rect(x0, y0, x1 - x0, y1 - y0);
  g.any = true;
}

void GLGridPasses::noteCleared(const GLTargets::Target& t) {
  buffers_[size_t(t.grid)].whole = true;
}

// A pass costs the fill of what it covers twice (the clear and the moved copy), so both
// stay near what the subtree drew: the clear wipes only what the last pass left, and the
// copy is scissored to what this pass drew, widened by the furthest a vertex moves. The
// picture is the same as over the whole target: outside that rectangle the copy would only
// sample transparent pixels.
void GLGridPasses::begin() {
  r_.flush();
  GLTargets::Target outer = targets_.top();
  int depth = depth_;
  Pass& g = buffer(depth, outer.vpW, outer.vpH);
  ++depth_;
  ++passes_;
  // The pass shows what its target shows, so the subtree lands where it would have.
  if (!g.tex->begin(outer.area)) return;
  targets_.top().grid = depth;
  if (g.dirtyWhole) {
    r_.clearTarget(Color4F{0, 0, 0, 0});
  } else if (g.dirty.size.width > 0 && g.dirty.size.height > 0) {
    r_.pushScissor(g.dirty);
    r_.clearTarget(Color4F{0, 0, 0, 0});
    r_.popScissor();
  }
  g.any = g.whole = false;
}

void GLGridPasses::end(const DisplacementGrid& grid) {
  if (depth_ <= 0) return;
  r_.flush();
  --depth_;
  Pass& pass = buffers_[size_t(depth_)];
  RenderTarget* gridTex = pass.tex;
  if (!gridTex->isOpen()) return;
  gridTex->end();
  const GLTargets::Target& t = targets_.top();
  const Rect& a = t.area;
  // What the buffer now holds, with a pixel around it for the edges of the rasterizer.
  float px = a.size.width / float(t.vpW), py = a.size.height / float(t.vpH);
  pass.dirtyWhole = pass.whole;
  pass.dirty = pass.any ? Rect(pass.drawn.origin.x - 2 * px, pass.drawn.origin.y - 2 * py,
                               pass.drawn.size.width + 4 * px, pass.drawn.size.height + 4 * py)
                        : Rect();
  if (!pass.any && !pass.whole) return;  // nothing to show
  // The grid spans the whole target, so children reaching outside the node's own content
  // (a layer's picture hanging below its bottom edge) move with it instead of vanishing.
  int gx = std::clamp(grid.columns, 1, kMostCells), gy = std::clamp(grid.rows, 1, kMostCells);
  std::vector<Vertex> verts;
  verts.reserve(size_t(gx + 1) * (gy + 1));
  for (int j = 0; j <= gy; ++j) {
    for (int i = 0; i <= gx; ++i) {
      float fx = float(i) / gx, fy = float(j) / gy;
      Vec2 shown = Vec2(a.origin.x + a.size.width * fx, a.origin.y + a.size.height * fy) +
                   grid.offset(i, j);
      verts.push_back({shown.x, shown.y, fx, fy, 255, 255, 255, 255});
    }
  }
  std::vector<uint16_t> idx;
  idx.reserve(size_t(gx) * gy * 6);
  for (int j = 0; j < gy; ++j) {
    for (int i = 0; i < gx; ++i) {
      auto a0 = uint16_t(j * (gx + 1) + i);
      auto b = uint16_t(a0 + 1), c = uint16_t(a0 + gx + 1), d = uint16_t(c + 1);
      idx.insert(idx.end(), {a0, b, c, c, b, d});
    }
  }
  bool bounded = !pass.whole;
  if (bounded) {
    float reach = grid.reach();
    r_.pushScissor(Rect(pass.dirty.origin.x - reach, pass.dirty.origin.y - reach,
                        pass.dirty.size.width + 2 * reach, pass.dirty.size.height + 2 * reach));
  }
  r_.drawTriangles(gridTex, verts.data(), int(verts.size()), idx.data(), int(idx.size()),
                   BlendFunc::premultiplied());
  if (bounded) r_.popScissor();
}

// A warped grid draws its subtree straight into the target it was begun in. Inside another
// warped grid of the same target it goes through a pass instead, whose copy the outer warp
// then moves, as it would any other draw.
void GLGridPasses::beginWarped(const DisplacementGrid& grid, bool straight) {
  if (!straight || activeWarp()) {
    warps_.push_back(Warp{});
    r_.beginGrid(grid);
    return;
  }
  const Rect area = targets_.top().area;
  warps_.push_back(Warp{GridWarp(area, grid), targets_.depth()});
}

void GLGridPasses::endWarped(const DisplacementGrid& grid) {
  if (warps_.empty()) return;  // the context went in between
  bool pass = !warps_.back().grid;
  warps_.pop_back();
  if (pass) r_.endGrid(grid);
}

const GridWarp* GLGridPasses::activeWarp() const {
  for (auto it = warps_.rbegin(); it != warps_.rend(); ++it)
    if (it->grid) return it->target == targets_.depth() ? &*it->grid : nullptr;
  return nullptr;
}

void GLGridPasses::drawWarped(const std::function<void(const GridWarp::PieceSink&)>& cut,
                              const TriangleSink& out) {
  warpedVerts_.clear();
  warpedIndices_.clear();
  auto send = [&] {
    if (!warpedVerts_.empty())
      out(warpedVerts_.data(), int(warpedVerts_.size()), warpedIndices_.data(),
          int(warpedIndices_.size()));
    warpedVerts_.clear();
    warpedIndices_.clear();
  };
  cut([&](const Vertex* poly, int n) {
    if (warpedVerts_.size() + size_t(n) > GLBatcher::kMaxBatchVertices) send();
    auto base = uint16_t(warpedVerts_.size());
    warpedVerts_.insert(warpedVerts_.end(), poly, poly + n);
    for (int k = 1; k + 1 < n; ++k)
      warpedIndices_.insert(warpedIndices_.end(),
                            {base, uint16_t(base + k), uint16_t(base + k + 1)});
  });
  send();
}

}  // namespace reef
