#include "engine/scene/render_texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_io.h"

namespace reef {

struct RenderTexture::Impl {
  Texture* texture = nullptr;  // retained; shown by the sprite
  unsigned int fbo = 0;
  std::vector<uint8_t> saved;  // contents kept over a context loss, rows bottom first
  bool open = false;           // between begin and end
};

namespace {
std::vector<RenderTexture*>& liveTargets() {
  static std::vector<RenderTexture*> v;
  return v;
}

// Reads the bound frame buffer, rows bottom first.
std::vector<uint8_t> readBound(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}
}  // namespace

RenderTexture::RenderTexture() : impl_(std::make_unique<Impl>()) {
  liveTargets().push_back(this);
}

RenderTexture::~RenderTexture() {
  auto& v = liveTargets();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  if (impl_->open) end();
  if (impl_->fbo && Renderer::current()) glDeleteFramebuffers(1, &impl_->fbo);
  if (impl_->texture) impl_->texture->release();  // deletes its GL texture
}

RenderTexture* RenderTexture::create(int w, int h, PixelFormat format) {
  auto* rt = new RenderTexture;
  if (!rt->init()) {
    delete rt;
    return nullptr;
  }
  rt->setup(w, h);
  rt->autorelease();
  return rt;
}

void RenderTexture::setup(int w, int h) {
  int limit = RenderBackend::maxTextureSize();
  if (w <= 0 || h <= 0 || w > limit || h > limit) {
    log("render texture: refused size %d x %d (1 to %d a side)", w, h, limit);
    w = h = 0;
  }
  width_ = w;
  height_ = h;
  impl_->texture = RenderBackend::createTargetTexture(w, h);
  impl_->texture->retain();
  sprite_ = Sprite::createWithTexture(impl_->texture);
  setContentSize(Size(float(w), float(h)));
  setAnchorPoint(Vec2(0.5f, 0.5f));
  if (sprite_) {
    sprite_->setPosition(Vec2(w * 0.5f, h * 0.5f));
    addChild(sprite_);
  }
  ensureGL();
}

// Creates the texture and frame buffer when a context exists; starts transparent, or
// with the contents saved before a context loss.
bool RenderTexture::ensureGL() {
  if (impl_->fbo) return true;
  if (width_ == 0 || !currentGLRenderer()) return false;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  bool restore = impl_->saved.size() == size_t(width_) * height_ * 4;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               restore ? impl_->saved.data() : nullptr);
  glGenFramebuffers(1, &impl_->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log("render texture: frame buffer of %d x %d is incomplete", width_, height_);
    glDeleteFramebuffers(1, &impl_->fbo);
    glDeleteTextures(1, &tex);
    impl_->fbo = 0;
    currentGLRenderer()->rebindTarget();
    return false;
  }
  if (!restore) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  impl_->saved.clear();
  impl_->saved.shrink_to_fit();
  RenderBackend::setGLName(impl_->texture, tex);
  // Back to whatever was being drawn (and its scissor) before.
  GLRenderer* r = currentGLRenderer();
  r->pushTarget(impl_->fbo, tex, width_, height_, float(width_), float(height_), false);
  r->popTarget();
  return true;
}

void RenderTexture::begin() {
  GLRenderer* r = currentGLRenderer();
  ++passes_;
  if (impl_->open || !r || !ensureGL()) return;
  r->pushTarget(impl_->fbo, impl_->texture->glName(), width_, height_, float(width_),
                float(height_), false);
  impl_->open = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  if (!impl_->open) return;
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void RenderTexture::end() {
  if (!impl_->open) return;
  impl_->open = false;
  if (GLRenderer* r = currentGLRenderer()) r->popTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
  GLRenderer* gl = currentGLRenderer();
  if (!gl || !ensureGL()) return;
  if (impl_->open) {
    gl->flush();
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  gl->pushTarget(impl_->fbo, impl_->texture->glName(), width_, height_, float(width_),
                 float(height_), false);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
  gl->popTarget();
}

std::vector<uint8_t> RenderTexture::readPixels() {
  GLRenderer* r = currentGLRenderer();
  if (!r || !ensureGL()) return {};
  r->flush();
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
  std::vector<uint8_t> px = readBound(width_, height_);
  r->rebindTarget();
  // Top row first.
  size_t row = size_t(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(px.begin() + y * row, px.begin() + (y + 1) * row,
                     px.begin() + (height_ - 1 - y) * row);
  return px;
}

bool RenderTexture::saveToFile(const std::string& fileName) {
  std::string path = writablePath(fileName);
  if (path.empty()) {
    log("render texture: cannot save \"%s\": not a plain file name in a writable directory",
        fileName.c_str());
    return false;
  }
  std::vector<uint8_t> px = readPixels();
  if (px.empty()) {
    log("render texture: cannot save \"%s\": no picture to read", fileName.c_str());
    return false;
  }
  // Premultiplied colour is the picture over black, as on the opaque screen.
  std::vector<uint8_t> rgb(size_t(width_) * height_ * 3);
  for (size_t i = 0, j = 0; i < px.size(); i += 4, j += 3) {
    rgb[j] = px[i];
    rgb[j + 1] = px[i + 1];
    rgb[j + 2] = px[i + 2];
  }
  std::string why;
  if (!writePNGFileRGB(path, width_, height_, rgb.data(), why)) {
    log("render texture: cannot save \"%s\": %s", path.c_str(), why.c_str());
    return false;
  }
  return true;
}

void RenderTexture::saveAllContents() {
  GLRenderer* r = currentGLRenderer();
  if (!r) return;
  r->flush();
  for (RenderTexture* rt : liveTargets()) {
    if (!rt->impl_->fbo) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, rt->impl_->fbo);
    rt->impl_->saved = readBound(rt->width_, rt->height_);
  }
  r->rebindTarget();
}

void RenderTexture::forgetAllGL() {
  for (RenderTexture* rt : liveTargets()) {
    rt->impl_->fbo = 0;
    rt->impl_->open = false;
    if (rt->impl_->texture) RenderBackend::setGLName(rt->impl_->texture, 0);
  }
}

void RenderTexture::restoreAllContents() {
  for (RenderTexture* rt : liveTargets()) rt->ensureGL();
}

}  // namespace reef
