// SPDX-License-Identifier: MIT
// The GL renderer's batcher: it collects consecutive triangles of one texture and blend
// into one draw call, streamed into one vertex buffer kept for the renderer's life. Faster
// ways to draw a batch, each giving the same picture, are taken where they apply:
// - a batch of quads only draws with a fixed index buffer, since every quad's indices
//   follow the same pattern;
// - point sprites: a batch of squares that stand upright on the target draws one vertex a
//   square, with no diagonal for the rasterizer to cover twice;
// - untinted programs: a batch whose every vertex is opaque white leaves the vertex colour
//   out of the fragment work;
// - soft rounds: a picture that is a soft round of one colour is drawn from its profile
//   instead of its texels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/gles2/gl_programs.h"
#include "engine/render/gles2/gl_targets.h"
#include "engine/render/gles2/gl_warm_up.h"
#include "engine/render/renderer.h"

namespace reef {

class Texture;

// The batcher's faster paths that can be switched off, each alone: with one off, the
// batches it would take draw the general way (triangles, with the vertex colour, from
// their texels), the same pictures the slower way.
struct FastPaths {
  bool pointSprites = true;
  bool untintedPrograms = true;
  bool softRounds = true;
  static constexpr FastPaths none() { return {false, false, false}; }
  constexpr bool operator==(const FastPaths&) const = default;
};

class GLBatcher {
 public:
  static constexpr size_t kMaxBatchVertices = 65535;
  static constexpr size_t kMaxBatchQuads = kMaxBatchVertices / 4;

  GLBatcher(GLPrograms& programs, GLTargets& targets) : programs_(programs), targets_(targets) {}

  // Makes the buffers and the white texture of untextured draws for the current context.
  void build();
  // Deletes them (with a usable context) or forgets them, and drops what is pending.
  void release(bool contextUsable);
  // The texture untextured draws sample.
  uint32_t white() const { return white_; }

  // Adds triangles (indices checked by the caller) or quads of texture `name` (the GPU
  // name of `tex`, or white() without a picture; of class `kind`, as DrawKind::texture) in
  // a blend GL takes, into the current target.
  void addTriangles(uint32_t name, uint8_t kind, Texture* tex, const Vertex* v, int vertexCount,
                    const uint16_t* indices, int indexCount, BlendFunc blend);
  void addQuads(uint32_t name, uint8_t kind, Texture* tex, const Vertex* quads, int quadCount,
                BlendFunc blend);
  // Draws one small square of this kind from `texture` into the current target, counted
  // nowhere (see gl_warm_up.h).
  void drawOnce(const DrawKind& kind, uint32_t texture);
  // From now on, a batch of a kind the warm-up did not draw is logged (once a kind).
  void warmedUp(bool done) { warmed_ = done; }
  // Draws what is pending into the current target.
  void flush();
  // The texture of the pending batch, 0 when none is pending.
  uint32_t pendingTexture() const { return verts_.empty() ? 0 : batchTex_; }
  // Forgets the blend GL was last given (after something else set it).
  void forgetState() { glBlend_.reset(); }

  void setFastPaths(FastPaths paths);
  FastPaths fastPaths() const { return paths_; }
  // Each batch's vertices (and indices) in a store of their own instead of written after
  // the last batch's into one kept store. WebGL over Vulkan (ANGLE) must end its render
  // pass to write into a buffer that a draw of it still reads, and a software Vulkan then
  // waits for every draw before it; a fresh store has no such draw. Native drivers write
  // into a kept store for less.
  void setFreshStores(bool fresh) { freshStores_ = fresh; }

  // Draw calls since the counters were last taken, how many drew points and how many
  // drew soft rounds from their profiles.
  int drawCalls() const { return drawCalls_; }
  int pointCalls() const { return pointCalls_; }
  int roundCalls() const { return roundCalls_; }
  void resetCounters() { drawCalls_ = pointCalls_ = roundCalls_ = 0; }

 private:
  // A quad drawn as a point sprite, when it is an upright square of a side the GPU draws
  // (a whole number of 1/128 pixels, so that its edges land where the quad's do).
  struct PointVertex {
    float x, y;          // centre, design units
    float u, v, du, dv;  // texture coordinate at the top-left corner, span to bottom-right
    float size;          // side in pixels
    uint8_t r, g, b, a;
  };
  // Makes the batch ready to take vertexCount more vertices of this texture and blend,
  // flushing what is pending when they do not join it.
  void join(uint32_t name, uint8_t kind, Texture* tex, const Vertex* v, int vertexCount,
            BlendFunc blend);
  // Logs the pending batch's kind when the warm-up did not draw it.
  void checkWarmed(bool points, bool tinted);
  bool asPoint(const Vertex* q, float pxPerUnitX, float pxPerUnitY, PointVertex& out) const;
  void drawPoints(const GLTargets::Target& t, int margin, bool tinted);
  // Writes `bytes` at the stream position of the bound buffer (`target`), starting a fresh
  // store when they do not fit after what was written before; returns where they went.
  size_t streamWrite(uint32_t target, size_t& offset, size_t& capacity, size_t bytes,
                     const void* data) const;

  GLPrograms& programs_;
  GLTargets& targets_;
  FastPaths paths_;
  bool freshStores_ = false;
  uint32_t vbo_ = 0, ibo_ = 0, quadIbo_ = 0, white_ = 0;
  size_t vboOffset_ = 0, vboCapacity_ = 0;  // where the next batch's vertices go
  size_t iboOffset_ = 0, iboCapacity_ = 0;
  float pointMin_ = 1, pointMax_ = 1;  // point sides the GPU draws
  int maxViewport_[2] = {0, 0};
  std::vector<Vertex> verts_;
  std::vector<uint16_t> indices_;    // empty while the batch is quads only
  bool quadsOnly_ = true;            // the batch holds quads only, four vertices each
  std::vector<PointVertex> points_;  // the batch's quads as points, while pointsOnly_
  bool pointsOnly_ = true;           // every quad of the batch can be drawn as a point
  bool untinted_ = true;             // every vertex of the batch is opaque white
  std::optional<GLPrograms::Round> batchRound_;
  uint32_t batchTex_ = 0;
  uint8_t batchKind_ = 0;
  BlendFunc batchBlend_;
  bool warmed_ = false;
  std::vector<DrawKind> reported_;    // kinds not warmed up, logged
  std::optional<BlendFunc> glBlend_;  // the blend GL was last given
  int drawCalls_ = 0, pointCalls_ = 0, roundCalls_ = 0;
};

}  // namespace reef
