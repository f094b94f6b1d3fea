// SPDX-License-Identifier: MIT
// The GL renderer's displacement grids. A grid pass draws a subtree into an off-screen
// buffer (one per nesting depth, kept from frame to frame) and then draws that buffer onto
// the target through the grid. A warped grid draws its subtree straight into the target,
// each triangle cut along the grid's lines and moved (see engine/render/grid_warp.h), and
// falls back to a pass where that cannot be.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "engine/render/gles2/gl_targets.h"
#include "engine/render/grid_warp.h"
#include "engine/render/renderer.h"

namespace reef {

class RenderTarget;

class GLGridPasses {
 public:
  // Draws through `renderer` (flushes, clears, scissors, the copy's triangles) into the
  // targets of `targets`.
  GLGridPasses(Renderer& renderer, GLTargets& targets) : r_(renderer), targets_(targets) {}

  // The renderer's beginGrid and endGrid, with a usable context.
  void begin();
  void end(const DisplacementGrid& grid);
  // Its beginWarpedGrid and endWarpedGrid: `straight` unless the subtree must take a pass
  // (the context is lost); a pass is begun and ended through the renderer.
  void beginWarped(const DisplacementGrid& grid, bool straight);
  void endWarped(const DisplacementGrid& grid);

  // The warp that moves what is drawn into the current target now, if any.
  const GridWarp* activeWarp() const;
  // Receives the triangles a warp cuts, to be added to the batch as they are.
  using TriangleSink = std::function<void(const Vertex* v, int vertexCount, const uint16_t* indices,
                                          int indexCount)>;
  // Draws the pieces a warp hands on (given to `cut`) as triangles, through `out`.
  void drawWarped(const std::function<void(const GridWarp::PieceSink&)>& cut,
                  const TriangleSink& out);

  // The current target, a pass, is drawn into over these vertices, or cleared where its
  // scissor lets through.
  void noteDrawn(const GLTargets::Target& t, const Vertex* v, int vertexCount);
  void noteCleared(const GLTargets::Target& t);

  // Forgets open grids (a new frame, a lost context).
  void reset();
  // Lets go of the buffers; `contextGone` when the renderer cannot delete their names.
  void releaseBuffers(bool contextGone);

  // Passes drawn since the counter was last taken.
  int passes() const { return passes_; }
  void resetCounter() { passes_ = 0; }

 private:
  // An off-screen buffer of a grid pass and where the passes drew.
  struct Pass {
    RenderTarget* tex = nullptr;  // retained
    Rect drawn;                   // this pass, in the target's design units
    bool any = false;
    bool whole = false;  // cleared or drawn everywhere
    Rect dirty;          // what the last pass left in the buffer
    bool dirtyWhole = false;
  };
  // A grid begun by beginWarped: drawn straight (its warp, for draws into the target it
  // was begun in) or, when that cannot be, through a pass.
  struct Warp {
    std::optional<GridWarp> grid;
    size_t target = 0;  // depth of the target it draws into
  };
  Pass& buffer(int depth, int w, int h);

  Renderer& r_;
  GLTargets& targets_;
  std::vector<Pass> buffers_;
  int depth_ = 0;
  std::vector<Warp> warps_;
  std::vector<Vertex> warpedVerts_;
  std::vector<uint16_t> warpedIndices_;
  int passes_ = 0;
};

}  // namespace reef
