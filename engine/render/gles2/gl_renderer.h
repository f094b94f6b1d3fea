// SPDX-License-Identifier: MIT
// The OpenGL ES 2.0 renderer: a batch that collects consecutive triangles with the same
// texture and blend into one draw call (streamed into one vertex buffer kept for the
// renderer's life; a batch of quads only draws with a fixed index buffer, since every quad's
// indices follow the same pattern, and a batch of squares that stand upright on the target
// as point sprites, one vertex each and no diagonal for the rasterizer to cover twice;
// a batch whose every vertex is opaque white skips the vertex colour, and a batch of a
// picture that is a soft round of one colour is drawn from its profile), a stack of
// render targets (the frame, render textures, grid passes) each with its own orthographic
// projection and scissor stack. Every call into GL lives in this folder.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/render/gpu_object.h"
#include "engine/render/grid_warp.h"
#include "engine/render/radial_profile.h"
#include "engine/render/renderer.h"

namespace reef {

class RenderTarget;

class GLRenderer : public Renderer, public GpuObject {
 public:
  // Builds shaders and buffers for the current context. Null (logged) on failure.
  static GLRenderer* create();
  ~GLRenderer() override;

  void beginFrame() override;
  void endFrame() override;
  void restartFrameTarget() override;
  void drawTriangles(Texture* tex, const Vertex* v, int vertexCount, const uint16_t* indices,
                     int indexCount, BlendFunc blend) override;
  void drawQuads(Texture* tex, const Vertex* quads, int quadCount, BlendFunc blend) override;
  void drawSolidRect(const Rect& r, Color4F color, BlendFunc blend) override;
  void pushScissor(const Rect& r) override;
  void popScissor() override;
  void beginGrid(const WavesGrid* waves, const AffineTransform& world) override;
  void endGrid(const WavesGrid* waves, const AffineTransform& world) override;
  void beginWarpedGrid(const WavesGrid* waves, const AffineTransform& world) override;
  void endWarpedGrid(const WavesGrid* waves, const AffineTransform& world) override;
  void flush() override;
  void resetState() override;
  int drawCallsLastFrame() const override { return lastDrawCalls_; }

  uint32_t createTexture(int w, int h, const uint8_t* rgba) override;
  void updateTexture(uint32_t texture, int x, int y, int w, int h, const uint8_t* rgba) override;
  void deleteTexture(uint32_t texture) override;
  uint32_t copyTextureRows(uint32_t texture, int w, int h, int rows) override;
  GpuTarget createTarget(int w, int h) override;
  void deleteTarget(const GpuTarget& target) override;
  std::vector<uint8_t> readTarget(const GpuTarget& target, int x, int y, int w, int h) override;
  void pushTarget(const GpuTarget& target, const Rect& area) override;
  void popTarget() override;
  void clearTarget(Color4F color) override;

  // The renderer's own GPU objects (shaders, buffers): its grid passes are render
  // targets of their own in the list.
  void gpuRelease(bool contextUsable) override;
  void gpuRestore() override;
  // False while the context is lost or the renderer could not be rebuilt.
  bool usable() const { return !lost_; }

  // Draw calls issued since the current frame began, how many of them drew points, and how
  // many drew soft rounds from their profiles.
  int drawCallsThisFrame() const { return drawCalls_; }
  int pointCallsThisFrame() const { return pointCalls_; }
  int roundCallsThisFrame() const { return roundCalls_; }
  // Off-screen passes (grid effects) in the last finished frame.
  int gridPassesLastFrame() const { return lastGridPasses_; }
  // Textures and frame buffers made for pictures and targets and not yet deleted (the
  // renderer's own shaders and buffers not counted).
  int gpuNamesAlive() const { return namesAlive_; }
  // Point sprites for batches of upright squares, programs without the vertex colour for
  // untinted batches and soft rounds drawn from their profiles (on unless turned off): with
  // them off every batch draws as triangles with the vertex colour from its texels, the same
  // pictures the slower way.
  void setShortcuts(bool on);
  bool shortcuts() const { return shortcuts_; }

 private:
  GLRenderer();
  bool initGL();
  struct IRect {
    int x, y, w, h;
  };
  struct Target {
    uint32_t fbo = 0, colorTex = 0;
    int vpX = 0, vpY = 0;  // the window target's place on the surface
    int vpW = 0, vpH = 0;
    Rect area;  // the design rectangle the viewport shows
    std::vector<IRect> scissors;
    int grid = -1;  // the grid pass it is, if it is one
  };
  // An off-screen buffer of a grid pass, one per nesting depth, and where the passes drew.
  struct GridPass {
    RenderTarget* tex = nullptr;  // retained
    Rect drawn;                   // this pass, in the target's design units
    bool any = false;
    bool whole = false;  // cleared or drawn everywhere
    Rect dirty;          // what the last pass left in the buffer
    bool dirtyWhole = false;
  };
  Target& target();
  void applyTarget();
  void applyScissor();
  void rebindTarget();
  IRect toPixels(const Rect& r) const;
  static bool shutOut(const IRect& s, const Target& t);
  bool scissoredOut();  // the current target's scissor shuts all of it out
  GridPass& gridBuffer(int depth, int w, int h);
  // A grid begun by beginWarpedGrid: drawn straight (its warp, for draws into the target
  // it was begun in) or, when that cannot be, through a grid pass.
  struct Warp {
    std::optional<GridWarp> grid;
    size_t target = 0;  // depth of the target it draws into
  };
  // The warp that moves what is drawn into the current target now, if any.
  const GridWarp* activeWarp() const;
  // Draws the pieces a warp hands on (given to `cut`) as triangles.
  void drawWarped(Texture* tex, BlendFunc blend,
                  const std::function<void(const GridWarp::PieceSink&)>& cut);
  // drawTriangles once the call is known to be sound and no warp applies.
  void addTriangles(Texture* tex, const Vertex* v, int vertexCount, const uint16_t* indices,
                    int indexCount, BlendFunc blend);
  static bool validBlend(BlendFunc b);
  // Makes the batch ready to take vertexCount more vertices of this texture and blend
  // (flushing what is pending when they do not join it). False when nothing is to be drawn.
  bool joinBatch(Texture* tex, const Vertex* v, int vertexCount, BlendFunc blend);
  // Writes `bytes` at the stream position of the bound buffer (`target`), starting a fresh
  // store when they do not fit after what was written before; returns where they went.
  // A quad drawn as a point sprite, when it is an upright square of a side the GPU draws
  // (a whole number of 1/128 pixels, so that its edges land where the quad's do).
  struct PointVertex {
    float x, y;          // centre, design units
    float u, v, du, dv;  // texture coordinate at the top-left corner, span to bottom-right
    float size;          // side in pixels
    uint8_t r, g, b, a;
  };
  bool asPoint(const Vertex* q, float pxPerUnitX, float pxPerUnitY, PointVertex& out) const;
  void drawPoints(const Target& t, int margin, bool tinted);
  static size_t streamWrite(uint32_t target, size_t& offset, size_t& capacity, size_t bytes,
                            const void* data);

  static constexpr int kRoundProgram = 4, kPointProgram = 2, kTintedProgram = 1, kPrograms = 8;
  struct Program {
    uint32_t id = 0;
    int proj = -1;  // u_proj: design units to clip space
    // A round's: its middle and scale, colour and top alpha, and its lines.
    int round = -1, colour = -1, top = -1, first = -1, slope = -1;
  };
  // By kRoundProgram | kPointProgram | kTintedProgram (none for a round untinted).
  Program programs_[kPrograms];
  // A batch of a soft round picture: its middle as a texture coordinate, its texels per unit
  // of texture coordinate, and its profile.
  struct Round {
    float middle[2] = {0, 0}, texels[2] = {0, 0};
    RadialProfile profile;
    bool operator==(const Round&) const = default;
  };
  std::optional<Round> batchRound_;
  // Makes the program of the batch current (with the round's uniforms, for a round).
  const Program& useProgram(bool points, bool tinted);
  uint32_t vbo_ = 0, ibo_ = 0, quadIbo_ = 0, white_ = 0;
  size_t vboOffset_ = 0, vboCapacity_ = 0;  // where the next batch's vertices go
  size_t iboOffset_ = 0, iboCapacity_ = 0;
  float pointMin_ = 1, pointMax_ = 1;  // point sides the GPU draws
  int maxViewport_[2] = {0, 0};
  std::vector<Target> targets_;
  std::vector<GridPass> grids_;
  int gridDepth_ = 0;
  std::vector<Warp> warps_;
  std::vector<Vertex> warpedVerts_;
  std::vector<uint16_t> warpedIndices_;
  std::vector<Vertex> verts_;
  std::vector<uint16_t> indices_;    // empty while the batch is quads only
  bool quadsOnly_ = true;            // the batch holds quads only, four vertices each
  std::vector<PointVertex> points_;  // the batch's quads as points, while pointsOnly_
  bool pointsOnly_ = true;           // every quad of the batch can be drawn as a point
  bool untinted_ = true;             // every vertex of the batch is opaque white
  bool shortcuts_ = true;
  uint32_t batchTex_ = 0;
  BlendFunc batchBlend_;
  BlendFunc glBlend_{0xffff, 0xffff};
  int drawCalls_ = 0, lastDrawCalls_ = 0, pointCalls_ = 0, roundCalls_ = 0;
  int gridPasses_ = 0, lastGridPasses_ = 0;
  int namesAlive_ = 0;
  bool lost_ = true;
  bool windowAlpha_ = true;       // the window's frame buffer keeps an alpha channel
  bool cpuRaster_ = false;        // Mesa's software rasterizer draws (see beginFrame)
  bool inFrame_ = false;          // between beginFrame and endFrame
  bool passBeforeFrame_ = false;  // a target was drawn into outside a frame since the last
};

// The GL renderer of the current context, or null.
GLRenderer* currentGLRenderer();

}  // namespace reef
