// SPDX-License-Identifier: MIT
#include "engine/scene/render_texture.h"

#include <algorithm>
#include <cstddef>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/png_io.h"
#include "engine/render/render_target.h"

namespace reef {

// Wraps one retained RenderTarget and shows it through a child sprite that uses the target as its
// texture. Drawing passes, clears and pixel reads all go to that target, while width_ and height_
// fix the row layout for reading back. Saving builds on readPixels, which turns the rows upright
// before alpha is dropped.
RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
  // Null when init() failed in create(), because setup() never ran.
  if (target_) {
    target_->end();
    target_->release();
  }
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
  int limit = Renderer::maxTextureSize();
  if (w <= 0 || h <= 0 || w > limit || h > limit) {
    log("render texture: refused size %d x %d (1 to %d a side)", w, h, limit);
    // A refused size still yields a node, so create() returns non-null with a 0 x 0 picture.
    w = h = 0;
  }
  width_ = w;
  height_ = h;
  target_ = RenderTarget::create(w, h, true);
  target_->retain();
  sprite_ = Sprite::createWithTexture(target_);
  setContentSize(Size(float(w), float(h)));
  setAnchorPoint(Vec2(0.5f, 0.5f));
  if (sprite_) {
    // The sprite's anchor is its middle, so a 200 x 100 picture sits at (100, 50) and exactly
    // covers this node's content.
    sprite_->setPosition(Vec2(w * 0.5f, h * 0.5f));
    addChild(sprite_);
  }
  target_->ready();
}

void RenderTexture::begin() {
  // Counted even if the target does not open.
  ++passes_;
  target_->begin(Rect(0, 0, float(width_), float(height_)));
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  if (target_->isOpen()) target_->clear(Color4F{r, g, b, a});
}

void RenderTexture::end() { target_->end(); }

void RenderTexture::clear(float r, float g, float b, float a) {
  target_->clear(Color4F{r, g, b, a});
}

std::vector<uint8_t> RenderTexture::readPixels() {
  std::vector<uint8_t> px = target_->readPixels();
  if (px.empty()) return px;
  // Top row first.
  std::ptrdiff_t row = std::ptrdiff_t(width_) * 4;
  // With height 5, rows 0 and 4 then 1 and 3 trade places; row 2 stays.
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
  // Pixel 2 reads bytes 8 to 10 and writes bytes 6 to 8.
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

}  // namespace reef
