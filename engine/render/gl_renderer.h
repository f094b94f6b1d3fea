// The OpenGL ES 2.0 renderer: one shader program, a dynamic vertex/index buffer that
// collects consecutive triangles with the same texture, blend and program into one
// draw call, a stack of render targets (the frame, render textures, grid passes) each
// with its own orthographic projection and scissor stack.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace reef {

// Engine-internal access to Texture internals for GPU-owned pictures (render textures,
// grid passes) whose pixels live only on the GPU.
class RenderBackend {
 public:
  // A texture that shows a GL texture made elsewhere; rows bottom first (as frame
  // buffers hold them). The texture deletes the GL name when it dies.
  static Texture* createTargetTexture(int w, int h);
  static void setGLName(Texture* t, unsigned int name) { t->glName_ = name; t->uploaded_ = name != 0; }
  // The largest picture side the GPU and the engine accept.
  static int maxTextureSize();
  static void setMaxTextureSize(int s);
  static void placeInAtlas(Texture* t, void* page, int w, int h, float u0, float v0, float u1,
                           float v1);
};

class GLRenderer : public Renderer {
 public:
  // Builds shaders and buffers for the current context. Null (logged) on failure.
  static GLRenderer* create();
  ~GLRenderer() override;

  void beginFrame() override;
  void endFrame() override;
  void drawTriangles(Texture* tex, const Vertex* v, int vertexCount, const uint16_t* indices,
                     int indexCount, BlendFunc blend) override;
  void drawSolidRect(const Rect& r, Color4F color, BlendFunc blend) override;
  void pushScissor(const Rect& r) override;
  void popScissor() override;
  void beginGrid(const Node& node, const AffineTransform& world) override;
  void endGrid(const Node& node, const AffineTransform& world) override;
  void flush() override;
  int drawCallsLastFrame() const override { return lastDrawCalls_; }

  // Draw calls issued since the current frame began.
  int drawCallsThisFrame() const { return drawCalls_; }
  // Off-screen passes (grid effects) in the last finished frame.
  int gridPassesLastFrame() const { return lastGridPasses_; }

  // Makes a frame buffer the target: viewport vpW x vpH pixels, projection of
  // projW x projH design units onto it. `colorTex` is the GL texture it renders into
  // (never sampled while it is the target). popTarget() returns to the previous one.
  void pushTarget(unsigned int fbo, unsigned int colorTex, int vpW, int vpH, float projW,
                  float projH, bool frameLike);
  void popTarget();
  // Binds the current target's frame buffer again (after a read-back of another one).
  void rebindTarget();
  // The drawing context is gone: forget every GL name without deleting it.
  void forgetGL();

 private:
  GLRenderer() = default;
  bool initGL();
  struct IRect { int x, y, w, h; };
  struct Target {
    unsigned int fbo = 0, colorTex = 0;
    int vpW = 0, vpH = 0;
    float projW = 1, projH = 1;
    bool frameLike = false;
    std::vector<IRect> scissors;
  };
  struct GridBuffer {
    unsigned int fbo = 0;
    Texture* tex = nullptr;  // retained
    int w = 0, h = 0;
  };
  Target& target();
  void applyTarget();
  void applyScissor();
  IRect toPixels(const Rect& r) const;
  GridBuffer& gridBuffer(int depth, int w, int h);
  static bool validBlend(BlendFunc b);

  unsigned int program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  int locPos_ = -1, locUV_ = -1, locColor_ = -1, locProj_ = -1, locTex_ = -1;
  std::vector<Target> targets_;
  std::vector<GridBuffer> grids_;
  int gridDepth_ = 0;
  std::vector<Vertex> verts_;
  std::vector<uint16_t> indices_;
  unsigned int batchTex_ = 0;
  BlendFunc batchBlend_;
  BlendFunc glBlend_{0xffff, 0xffff};
  int drawCalls_ = 0, lastDrawCalls_ = 0;
  int gridPasses_ = 0, lastGridPasses_ = 0;
  bool lost_ = false;
};

// The GL renderer of the current context, or null.
GLRenderer* currentGLRenderer();

}  // namespace reef
