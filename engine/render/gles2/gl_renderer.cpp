// SPDX-License-Identifier: MIT
#include "engine/render/gles2/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/render_target.h"
#include "engine/render/texture.h"

namespace reef {
namespace {

void setSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

using Clock = std::chrono::steady_clock;

// Adds the time from its making to its end to `ms`.
struct Timed {
  double& ms;
  Clock::time_point start = Clock::now();
  explicit Timed(double& into) : ms(into) {}
  ~Timed() { ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }
};

bool validBlend(BlendFunc b) {
  auto ok = [](BlendFactor f) { return uint8_t(f) <= uint8_t(BlendFactor::OneMinusDstColor); };
  return ok(b.src) && ok(b.dst);
}

}  // namespace

GLRenderer* currentGLRenderer() { return dynamic_cast<GLRenderer*>(Renderer::current()); }

GLRenderer::GLRenderer()
    : GpuObject(Rank::Renderer),
      targets_([this] { return frameTarget(); }),
      batcher_(programs_, targets_),
      grids_(*this, targets_) {}

GLRenderer* GLRenderer::create() {
  auto* r = new GLRenderer;
  if (!r->initGL()) {
    r->gpuRelease(true);
    delete r;
    return nullptr;
  }
  return r;
}

bool GLRenderer::initGL() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    log("renderer: no OpenGL ES context is current");
    return false;
  }
  // A browser's WebGL names itself in the version ("OpenGL ES 2.0 (WebGL 1.0)").
  drawsElsewhere_ = std::strstr(version, "WebGL") != nullptr;
  if (!programs_.build(drawsElsewhere_)) return false;
  batcher_.build();
  settleVertexArrays(programs_.first());
  GLint maxSize = 0, alphaBits = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
  windowAlpha_ = alphaBits > 0;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  cpuRaster_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
  batcher_.setFreshStores(drawsElsewhere_);
  setMaxTextureSize(maxSize > 0 ? maxSize : 2048);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  targets_.clear();
  grids_.reset();
  inFrame_ = passBeforeFrame_ = false;
  lost_ = false;
  warmStep_ = 0;
  framesDrawn_ = 0;
  batcher_.warmedUp(false);
  return true;
}

GLRenderer::~GLRenderer() {
  // Without being current the renderer cannot delete their names.
  grids_.releaseBuffers(Renderer::current() != this);
  gpuRelease(!lost_);
  if (Renderer::current() == this) Renderer::setCurrent(nullptr);
}

void GLRenderer::gpuRelease(bool contextUsable) {
  bool deleting = contextUsable && !lost_;
  if (deleting) {
    for (uint32_t t : warmTextures_)
      if (t) glDeleteTextures(1, &t);
    if (warmTarget_) {
      GLuint fbo = warmTarget_.framebuffer, tex = warmTarget_.texture;
      glDeleteFramebuffers(1, &fbo);
      glDeleteTextures(1, &tex);
    }
  }
  programs_.release(deleting);
  batcher_.release(deleting);
  if (deleting) {
    // The driver frees a deleted object only once the commands queued before that use it
    // are done. A paused host draws and swaps nothing more, so without waiting here the
    // memory would stay held for the whole pause (Mesa's software driver even keeps it
    // until the next flush, however many pauses come first).
    glFinish();
  }
  // Pictures and targets were released before the renderer: with a usable context each
  // deleted its names (what is left counts as leaked); otherwise they went with it.
  if (!deleting) namesAlive_ = 0;
  lost_ = true;
  targets_.clear();
  grids_.reset();
  textureKinds_.clear();
  for (uint32_t& t : warmTextures_) t = 0;
  warmTarget_ = {};
}

void GLRenderer::gpuRestore() {
  if (!lost_) return;
  if (!initGL()) gpuRelease(true);
}

// --- GPU objects ---------------------------------------------------------------------

uint32_t GLRenderer::createTexture(int w, int h, const uint8_t* rgba) {
  Timed timed(uploadMs_);
  if (lost_ || w <= 0 || h <= 0) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  setSampling();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  ++namesAlive_;
  textureKinds_[name] = textureKind(w, h);
  return name;
}

void GLRenderer::updateTexture(uint32_t texture, int x, int y, int w, int h, const uint8_t* rgba) {
  Timed timed(uploadMs_);
  if (lost_ || !texture || w <= 0 || h <= 0 || x < 0 || y < 0 || !rgba) return;
  flush();  // batches drawn before sample the old pixels
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GLRenderer::deleteTexture(uint32_t texture) {
  if (lost_ || !texture) return;
  if (texture == batcher_.pendingTexture()) flush();
  glDeleteTextures(1, &texture);
  --namesAlive_;
  textureKinds_.erase(texture);
}

uint32_t GLRenderer::copyTextureRows(uint32_t texture, int w, int h, int rows) {
  Timed timed(uploadMs_);
  if (lost_ || !texture || w <= 0 || h <= 0 || rows < 0) return 0;
  flush();  // batches drawn before sample the old texture, which the caller then deletes
  GLuint to = createTexture(w, h, nullptr);
  if (!to || rows == 0) return to;
  // The old texture is read as a frame buffer's colour and copied into the new one.
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glBindTexture(GL_TEXTURE_2D, to);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, std::min(rows, h));
    // Then a texture of one texel of its own in the frame buffer, cleared whole. Mesa's
    // software driver keeps the texture it last drew into alive, deleted or not, until it
    // draws into another: without this the old texture's memory came back a frame later,
    // or never. Not a clear of the new texture scissored to nothing: Mesa draws a
    // scissored clear with a shader of its own, compiled at the first such clear (25-28 ms
    // on its software rasterizer with an empty shader cache); nor a clear of the whole new
    // texture, which makes its memory resident before pictures are put on its rows.
    GLuint one = 0;
    glGenTextures(1, &one);
    glBindTexture(GL_TEXTURE_2D, one);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, one, 0);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glDeleteTextures(1, &one);
  }
  glDeleteFramebuffers(1, &fbo);
  // Back to whatever was being drawn (and its scissor) before.
  if (!targets_.empty()) {
    targets_.apply();
  } else {
    glDisable(GL_SCISSOR_TEST);
    targets_.rebind();
  }
  if (!complete) {
    log("renderer: cannot copy a texture of %d x %d rows: its frame buffer is incomplete", w, rows);
    deleteTexture(to);
    return 0;
  }
  return to;
}

GpuTarget GLRenderer::createTarget(int w, int h) {
  GpuTarget t;
  if (lost_ || w <= 0 || h <= 0) return t;
  flush();
  GLuint tex = createTexture(w, h, nullptr);
  if (!tex) return t;
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  ++namesAlive_;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log("renderer: frame buffer of %d x %d is incomplete", w, h);
    glDeleteFramebuffers(1, &fbo);
    deleteTexture(tex);
    --namesAlive_;
    targets_.rebind();
    return t;
  }
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  t.framebuffer = fbo;
  t.texture = tex;
  t.width = w;
  t.height = h;
  // Back to whatever was being drawn (and its scissor) before.
  if (!targets_.empty())
    targets_.apply();
  else
    targets_.rebind();
  return t;
}

void GLRenderer::deleteTarget(const GpuTarget& t) {
  if (lost_ || !t) return;
  flush();
  GLuint fbo = t.framebuffer;
  glDeleteFramebuffers(1, &fbo);
  --namesAlive_;
  deleteTexture(t.texture);
}

std::vector<uint8_t> GLRenderer::readTarget(const GpuTarget& t, int x, int y, int w, int h) {
  if (lost_ || !t || w <= 0 || h <= 0 || x < 0 || y < 0 || x > t.width - w || y > t.height - h)
    return {};
  flush();
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  std::vector<uint8_t> px(size_t(w) * h * 4);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  targets_.rebind();
  return px;
}

void GLRenderer::clearTarget(Color4F c) {
  if (lost_ || targets_.scissoredOut()) return;
  flush();
  if (const GLTargets::Target& t = target(); t.grid >= 0) grids_.noteCleared(t);
  glClearColor(c.r, c.g, c.b, c.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

// --- targets ---------------------------------------------------------------------------

GLTargets::Target GLRenderer::frameTarget() {
  GLTargets::Target t;
  Size frame = viewFrame();
  Size design = viewDesign();
  Vec2 pixels = viewPixelOrigin(), from = viewDesignOrigin();
  if (frame.width <= 0 || frame.height <= 0) {
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    frame = Size(float(vp[2]), float(vp[3]));
    pixels = Vec2();
  }
  if (design.width <= 0 || design.height <= 0) design = frame;
  t.vpX = int(std::lround(pixels.x));
  t.vpY = int(std::lround(pixels.y));
  t.vpW = std::max(1, int(std::lround(frame.width)));
  t.vpH = std::max(1, int(std::lround(frame.height)));
  t.area = Rect(from.x, from.y, std::max(1e-3f, design.width), std::max(1e-3f, design.height));
  return t;
}

Rect GLRenderer::targetArea() {
  if (lost_) return Renderer::targetArea();
  return target().area;
}

void GLRenderer::pushTarget(const GpuTarget& gt, const Rect& area) {
  if (lost_ || !gt) return;
  flush();
  GLTargets::Target t;
  t.fbo = gt.framebuffer;
  t.colorTex = gt.texture;
  t.vpW = std::max(1, gt.width);
  t.vpH = std::max(1, gt.height);
  t.area = Rect(area.origin.x, area.origin.y, std::max(1e-3f, area.size.width),
                std::max(1e-3f, area.size.height));
  targets_.push(t);
}

void GLRenderer::popTarget() {
  if (lost_) return;
  flush();
  if (targets_.pop() && !inFrame_) passBeforeFrame_ = true;
}

void GLRenderer::pushScissor(const Rect& r) {
  if (lost_) return;
  GLTargets::IRect s = targets_.scissorFor(r);
  if (GLTargets::shutOut(s, target())) {
    targets_.pushScissor(s);
    return;
  }
  flush();
  targets_.pushScissor(s);
  targets_.applyScissor();
}

void GLRenderer::popScissor() {
  if (lost_) return;
  if (!targets_.scissoredOut()) flush();
  targets_.popScissor();
  targets_.applyScissor();
}

// --- frames ----------------------------------------------------------------------------

void GLRenderer::resetState() {
  if (lost_) return;
  flush();
  batcher_.forgetState();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_BLEND);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glUseProgram(programs_.first());
  if (!targets_.empty()) targets_.apply();
}

void GLRenderer::beginFrame() {
  if (lost_) return;
  flush();
  // Mesa's software rasterizer, asked to sample a texture that a queued or recently drawn
  // pass still names as its colour buffer, waits for all its work at that draw and cuts the
  // frame in two there (about a fifth of a window's fill more, measured). Waiting for such a
  // pass before the frame starts costs less. GPUs order render-to-texture themselves and
  // are not made to wait.
  if (passBeforeFrame_ && cpuRaster_) glFinish();
  passBeforeFrame_ = false;
  inFrame_ = true;
  ++framesDrawn_;
  targets_.clear();
  grids_.reset();  // a grid left open by an unbalanced frame must not move the next
  target();
  resetState();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::restartFrameTarget() {
  if (lost_) return;
  flush();
  targets_.clear();
  target();
}

void GLRenderer::endFrame() {
  if (lost_) return;
  flush();
  if (targets_.depth() > 1) {
    log("renderer: %d render target(s) still open at the end of the frame",
        int(targets_.depth()) - 1);
    targets_.keepFrameOnly();
  }
  lastDrawCalls_ = batcher_.drawCalls();
  lastGridPasses_ = grids_.passes();
  batcher_.resetCounters();
  grids_.resetCounter();
  RenderTarget::frameEnded();
  inFrame_ = false;
}

void GLRenderer::flush() {
  if (lost_) return;
  batcher_.flush();
}

// --- drawing ---------------------------------------------------------------------------

bool GLRenderer::admit(Texture* tex, const Vertex* v, int vertexCount, BlendFunc& blend,
                       uint32_t& name) {
  name = tex ? tex->gpuName() : batcher_.white();
  if (!name) return false;  // an empty picture
  GLTargets::Target& t = target();
  if (name == t.colorTex) return false;  // a texture never samples itself while drawn into
  if (targets_.scissoredOut()) return false;
  // A blend that adds nothing to the destination, or adds only where it is transparent on a
  // window with no alpha channel (there it reads as opaque), changes no pixel.
  if (blend.dst == BlendFactor::One &&
      (blend.src == BlendFactor::Zero ||
       (blend.src == BlendFactor::OneMinusDstAlpha && t.fbo == 0 && !windowAlpha_)))
    return false;
  if (t.grid >= 0) grids_.noteDrawn(t, v, vertexCount);
  if (!validBlend(blend)) blend = BlendFunc::premultiplied();
  return true;
}

void GLRenderer::drawTriangles(Texture* tex, const Vertex* v, int vertexCount,
                               const uint16_t* indices, int indexCount, BlendFunc blend) {
  if (lost_ || !v || !indices || vertexCount <= 0 || indexCount <= 0 ||
      size_t(vertexCount) > GLBatcher::kMaxBatchVertices)
    return;
  // One comparison for the whole call: its largest index.
  uint16_t top = 0;
  for (int i = 0; i < indexCount; ++i) top = std::max(top, indices[i]);
  if (top >= vertexCount) return;  // a broken mesh draws nothing
  if (const GridWarp* w = grids_.activeWarp()) {
    grids_.drawWarped(
        [&](const GridWarp::PieceSink& out) { w->warpTriangles(v, indices, indexCount, out); },
        [&](const Vertex* pv, int n, const uint16_t* pi, int ni) {
          addTriangles(tex, pv, n, pi, ni, blend);
        });
    return;
  }
  addTriangles(tex, v, vertexCount, indices, indexCount, blend);
}

uint8_t GLRenderer::kindOf(uint32_t name) const {
  if (name == batcher_.white()) return DrawKind::kWhite;
  auto it = textureKinds_.find(name);
  return it == textureKinds_.end() ? 3 : it->second;
}

void GLRenderer::addTriangles(Texture* tex, const Vertex* v, int vertexCount,
                              const uint16_t* indices, int indexCount, BlendFunc blend) {
  uint32_t name = 0;
  if (!admit(tex, v, vertexCount, blend, name)) return;
  batcher_.addTriangles(name, kindOf(name), tex, v, vertexCount, indices, indexCount, blend);
}

void GLRenderer::drawQuads(Texture* tex, const Vertex* quads, int quadCount, BlendFunc blend) {
  if (lost_ || !quads || quadCount <= 0) return;
  if (const GridWarp* w = grids_.activeWarp()) {
    grids_.drawWarped([&](const GridWarp::PieceSink& out) { w->warpQuads(quads, quadCount, out); },
                      [&](const Vertex* pv, int n, const uint16_t* pi, int ni) {
                        addTriangles(tex, pv, n, pi, ni, blend);
                      });
    return;
  }
  for (size_t first = 0; first < size_t(quadCount); first += GLBatcher::kMaxBatchQuads) {
    size_t n = std::min(GLBatcher::kMaxBatchQuads, size_t(quadCount) - first);
    const Vertex* v = quads + first * 4;
    BlendFunc b = blend;
    uint32_t name = 0;
    if (!admit(tex, v, int(n * 4), b, name)) return;
    batcher_.addQuads(name, kindOf(name), tex, v, int(n), b);
  }
}

void GLRenderer::drawSolidRect(const Rect& r, Color4F c, BlendFunc blend) {
  auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  float a = std::clamp(c.a, 0.0f, 1.0f);
  // With a source factor of source alpha the blend applies alpha itself.
  float k = blend.src == BlendFactor::SrcAlpha ? 1.0f : a;
  uint8_t R = byte(c.r * k), G = byte(c.g * k), B = byte(c.b * k), A = byte(a);
  Vertex q[4] = {{r.minX(), r.minY(), 0.5f, 0.5f, R, G, B, A},
                 {r.maxX(), r.minY(), 0.5f, 0.5f, R, G, B, A},
                 {r.minX(), r.maxY(), 0.5f, 0.5f, R, G, B, A},
                 {r.maxX(), r.maxY(), 0.5f, 0.5f, R, G, B, A}};
  drawQuad(nullptr, q, blend);
}

// --- warm-up ---------------------------------------------------------------------------

// The first frame is drawn before any of it (the programs of quads are built with the
// renderer); then each frame's share goes before the frame begins, so what it draws into
// the window is cleared by the frame. One piece is one program built or one draw: on
// Mesa's software rasterizer with an empty shader cache, a draw of a new kind is 12-30 ms.
bool GLRenderer::warmUp(double budgetMs) {
  // A frame that has already spent its share making textures (pictures decoded ahead,
  // atlas pages grown) leaves the warm-up to the next.
  double uploads = uploadMs_;
  uploadMs_ = 0;
  if (lost_ || warmStep_ == kWarmDone) return false;
  if (framesDrawn_ == 0 || uploads > budgetMs) return true;
  auto until = Clock::now() + std::chrono::duration<double, std::milli>(budgetMs);
  while (warmUpStep())
    if (Clock::now() >= until) return true;
  return warmStep_ != kWarmDone;
}

bool GLRenderer::warmUpStep() {
  if (warmStep_ == kWarmDone) return false;
  if (warmStep_ == 0) {
    switch (programs_.buildNext()) {
      case GLPrograms::Step::Built: return true;
      case GLPrograms::Step::Waiting: return false;  // the rest of the share waits a frame
      case GLPrograms::Step::Done: break;
    }
    // A small picture of each class of size, and a target to draw into.
    const uint8_t px[4 * 4 * 4] = {};
    const int sides[4][2] = {{3, 3}, {4, 3}, {3, 4}, {4, 4}};
    for (int i = 0; i < 4; ++i) {
      warmTextures_[i] = createTexture(sides[i][0], sides[i][1], px);
      --namesAlive_;  // the renderer's own
    }
    warmTarget_ = createTarget(4, 4);
    namesAlive_ -= 2;
    warmStep_ = 1;
    return true;
  }
  const std::vector<DrawKind>& programs = warmUpPrograms();
  const std::vector<DrawKind>& kinds = warmUpKinds();
  auto k = size_t(warmStep_ - 1);
  bool masked = k < programs.size();
  if (k < programs.size() + kinds.size()) {
    const DrawKind& kind = masked ? programs[k] : kinds[k - programs.size()];
    uint32_t tex = kind.texture == DrawKind::kWhite ? batcher_.white()
                                                    : warmTextures_[kind.texture];
    if (tex && (kind.window || warmTarget_)) drawKindOnce(kind, tex, masked);
    ++warmStep_;
    return true;
  }
  // Done: the pictures and the target go.
  for (uint32_t& t : warmTextures_) {
    if (!t) continue;
    ++namesAlive_;
    deleteTexture(t);
    t = 0;
  }
  if (warmTarget_) {
    namesAlive_ += 2;
    deleteTarget(warmTarget_);
    warmTarget_ = {};
  }
  warmStep_ = kWarmDone;
  batcher_.warmedUp(true);
  return false;
}

void GLRenderer::drawKindOnce(const DrawKind& kind, uint32_t tex, bool masked) {
  flush();
  GLTargets::Target t;
  if (!kind.window) {
    t.fbo = warmTarget_.framebuffer;
    t.colorTex = warmTarget_.texture;
  }
  t.vpW = t.vpH = 4;
  t.area = Rect(0, 0, 1, 1);
  targets_.push(t);
  if (masked) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  batcher_.drawOnce(kind, tex);
  if (masked) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (drawsElsewhere_) {
    // A browser draws in another process once the page has handed over its commands:
    // the page would issue every kind in one share and the browser then compile them
    // all in one frame. A pixel read back waits for the draw, so its cost counts.
    uint8_t px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  }
  targets_.pop();
  if (targets_.depth() == 1 && !inFrame_) targets_.clear();
}

void GLRenderer::warmUpPictureDraw(int w, int h, bool opaque) {
  if (lost_ || framesDrawn_ > 0 || inFrame_ || w <= 0 || h <= 0) return;
  DrawKind kind{false, false,
                false, opaque ? BlendFunc::replace() : BlendFunc::premultiplied(),
                true,  textureKind(w, h)};
  // A stand-in of the picture's class of size, sampled as pictures are; the first frame
  // clears the corner it is drawn into.
  const uint8_t px[4 * 4 * 4] = {};
  uint32_t tex = createTexture(kind.texture & 1 ? 4 : 3, kind.texture & 2 ? 4 : 3, px);
  if (!tex) return;
  drawKindOnce(kind, tex, false);
  deleteTexture(tex);
}

// --- displacement grids ------------------------------------------------------------------

void GLRenderer::beginGrid(const DisplacementGrid&) {
  if (lost_) return;
  grids_.begin();
}

void GLRenderer::endGrid(const DisplacementGrid& grid) {
  if (lost_) return;
  grids_.end(grid);
}

void GLRenderer::beginWarpedGrid(const DisplacementGrid& grid) { grids_.beginWarped(grid, !lost_); }

void GLRenderer::endWarpedGrid(const DisplacementGrid& grid) { grids_.endWarped(grid); }

}  // namespace reef
