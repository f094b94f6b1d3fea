// SPDX-License-Identifier: MIT
// The OpenGL ES 2.0 renderer. Its parts, each in a file of its own: the shader programs
// (gl_programs), the batcher and its fast paths (gl_batcher), the stack of targets and
// their scissors (gl_targets) and the displacement grids' passes and warps
// (gl_grid_passes). This file makes the GPU objects pictures and targets ask for, runs
// frames and holds the parts together. Every call into GL lives in this folder.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/gles2/gl_batcher.h"
#include "engine/render/gles2/gl_grid_passes.h"
#include "engine/render/gles2/gl_programs.h"
#include "engine/render/gles2/gl_targets.h"
#include "engine/render/gles2/gl_warm_up.h"
#include "engine/render/gpu_object.h"
#include "engine/render/renderer.h"

namespace reef {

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
  Rect targetArea() override;
  void beginGrid(const DisplacementGrid& grid) override;
  void endGrid(const DisplacementGrid& grid) override;
  void beginWarpedGrid(const DisplacementGrid& grid) override;
  void endWarpedGrid(const DisplacementGrid& grid) override;
  bool warmUp(double budgetMs) override;
  void warmUpPictureDraw(int w, int h, bool opaque) override;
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
  int drawCallsThisFrame() const { return batcher_.drawCalls(); }
  int pointCallsThisFrame() const { return batcher_.pointCalls(); }
  int roundCallsThisFrame() const { return batcher_.roundCalls(); }
  // Off-screen passes (grid effects) in the last finished frame.
  int gridPassesLastFrame() const { return lastGridPasses_; }
  // Textures and frame buffers made for pictures and targets and not yet deleted (the
  // renderer's own shaders and buffers not counted).
  int gpuNamesAlive() const { return namesAlive_; }
  // Every piece of warmUp done.
  bool warmedUp() const { return warmStep_ == kWarmDone; }
  // The batcher's fast paths in use (all of them unless switched off).
  void setFastPaths(FastPaths paths) { batcher_.setFastPaths(paths); }
  // The programs built from now on as a browser builds them (for tests; see GLPrograms).
  void compileProgramsInBackground(bool ask) { programs_.compileInBackground(ask); }
  FastPaths fastPaths() const { return batcher_.fastPaths(); }

 private:
  GLRenderer();
  bool initGL();
  GLTargets::Target frameTarget();
  GLTargets::Target& target() { return targets_.top(); }
  // The checks every draw passes before it joins a batch: false when it changes no pixel
  // (an empty picture, a texture drawn into itself, a scissor that shuts out everything, a
  // blend that adds nothing); `name` is the texture's GPU name.
  bool admit(Texture* tex, const Vertex* v, int vertexCount, BlendFunc& blend, uint32_t& name);
  // The class of size of a texture (DrawKind::texture).
  uint8_t kindOf(uint32_t name) const;
  // drawTriangles once the call is known to be sound and no warp applies.
  void addTriangles(Texture* tex, const Vertex* v, int vertexCount, const uint16_t* indices,
                    int indexCount, BlendFunc blend);

  // One piece of the warm-up: false once all is done, or when the rest of this frame's
  // share must wait for a later frame.
  bool warmUpStep();
  // Draws `kind` once from `tex` into a 4 x 4 corner of the window or the warm-up's target,
  // with colour writes off where `masked`.
  void drawKindOnce(const DrawKind& kind, uint32_t tex, bool masked);
  static constexpr int kWarmDone = -1;
  int warmStep_ = 0;  // the next piece: programs, then the kinds of draws, then done
  int framesDrawn_ = 0;
  double uploadMs_ = 0;  // spent making and filling textures since the last warmUp
  uint32_t warmTextures_[4] = {0, 0, 0, 0};  // a small picture of each class of size
  GpuTarget warmTarget_;
  // The class of size of each texture made (DrawKind::texture).
  std::unordered_map<uint32_t, uint8_t> textureKinds_;

  GLPrograms programs_;
  GLTargets targets_;
  GLBatcher batcher_;
  GLGridPasses grids_;
  int lastDrawCalls_ = 0;
  int lastGridPasses_ = 0;
  int namesAlive_ = 0;
  bool lost_ = true;
  bool windowAlpha_ = true;       // the window's frame buffer keeps an alpha channel
  bool cpuRaster_ = false;        // Mesa's software rasterizer draws (see beginFrame)
  bool drawsElsewhere_ = false;   // a browser's WebGL: its GPU work runs in another process
  bool inFrame_ = false;          // between beginFrame and endFrame
  bool passBeforeFrame_ = false;  // a target was drawn into outside a frame since the last
};

// The GL renderer of the current context, or null.
GLRenderer* currentGLRenderer();

}  // namespace reef
