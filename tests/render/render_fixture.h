// SPDX-License-Identifier: MIT
// Shared set-up of the drawing tests: a headless surface per frame size, the renderer on
// it, a scratch asset and writable folder, and small picture-file helpers.
#pragma once
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/platform/surface.h"
#include "engine/render/context.h"
#include "engine/render/gles2/gl_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"

namespace rt {

// Gives each drawing test a new temporary folder, used both for assets and for writing, and
// gathers the engine's log lines in a vector. A test calls open before it draws or reads pixels,
// because there is no surface until then; it may call it again for another size. Frames are read
// back as packed RGB bytes with the top row first, while quads are placed in design units.
// Tear-down releases what the engine holds before the context it lives in.
struct RGB {
  int r, g, b;
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so this must be a writable array; dir_ keeps its own copy
    // of the result.
    char tmpl[] = "/tmp/reef-render-XXXXXX";
    dir_ = mkdtemp(tmpl);
    reef::setAssetRoot(dir_);
    reef::setWritableDir(dir_);
    reef::setLogSink([this](const std::string& l) { logs.push_back(l); });
  }
  void TearDown() override {
    // The order matters: textures and pooled objects go while the renderer still stands, and the
    // renderer goes before the surface that owns its context. The log sink captures this fixture,
    // so it has to be cleared before the fixture dies.
    reef::TextureCache::instance().removeAll();
    reef::AutoreleasePool::instance().drain();
    reef::Director::instance().reset();
    reef::shutdownRenderer();
    surface_.reset();
    reef::setLogSink({});
    std::filesystem::remove_all(dir_);
  }

  // A headless frame of w x h pixels showing a design window of dw x dh units.
  reef::GLRenderer* open(int w, int h, float dw = 0, float dh = 0) {
    reef::shutdownRenderer();
    surface_.reset();
    surface_ = reef::createHeadlessSurface(w, h);
    // Each step needs the one before it, and the first failure gives null, which the tests assert
    // against.
    if (!surface_ || !surface_->makeCurrent() || !reef::initRendererForCurrentContext())
      return nullptr;
    auto& d = reef::Director::instance();
    d.setFrameSize(float(w), float(h));
    // A design size left at 0 takes the frame's own, axis by axis, so open(16, 16) makes one unit
    // one pixel.
    d.setDesignResolutionSize(dw > 0 ? dw : float(w), dh > 0 ? dh : float(h),
                              reef::ResolutionPolicy::ExactFit);
    return reef::currentGLRenderer();
  }

  RGB pixel(const std::vector<unsigned char>& rgb, int x, int yFromTop) const {
    // Three bytes a pixel, unchecked: (48, 45) in a frame 64 wide starts at (45 * 64 + 48) * 3 =
    // 8784.
    size_t i = (size_t(yFromTop) * surface_->width() + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  RGB framePixel(int x, int yFromTop) { return pixel(surface_->readRGB(), x, yFromTop); }

  // Plain joining, with ".." left as it is; the refusal tests rely on this to put a file outside
  // the folder.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void writeFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // An RGBA PNG (straight alpha) filled with one colour.
  void writePNG(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4)
      px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    writePNGPixels(name, w, h, px);
  }
  void writePNGPixels(const std::string& name, int w, int h, const std::vector<uint8_t>& px) {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w);
    img.height = png_uint_32(h);
    img.format = PNG_FORMAT_RGBA;
    // A failed ASSERT returns from this helper only, so the calling test carries on without the
    // file. The row stride of 0 means tightly packed rows.
    ASSERT_TRUE(png_image_write_to_file(&img, path(name).c_str(), 0, px.data(), 0, nullptr));
  }
  std::string readFile(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  int logsMentioning(const std::string& word) const {
    int n = 0;
    // Adds one for a line that holds the word, however often it occurs there.
    for (auto& l : logs) n += l.find(word) != std::string::npos;
    return n;
  }

  // A texture of one premultiplied colour.
  static reef::Texture* solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // The values are used as given, so colours must already be multiplied by alpha:
    // half-transparent red is 128, 0, 0, 128.
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4)
      px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    return reef::Texture::createFromPixels(w, h, px.data());
  }
  // A screen-aligned quad of the texture (or white with tex null).
  static void quad(reef::Renderer& r, reef::Texture* t, float x, float y, float w, float h,
                   reef::BlendFunc blend = reef::BlendFunc::premultiplied(), uint8_t alpha = 255) {
    float u0 = t ? t->u0() : 0, v0 = t ? t->v0() : 0, u1 = t ? t->u1() : 1, v1 = t ? t->v1() : 1;
    // Corners go bottom-left, bottom-right, top-left, top-right. The tint is premultiplied, so
    // alpha fills all four channels and fades the colour along with the coverage.
    reef::Vertex q[4] = {{x, y, u0, v0, alpha, alpha, alpha, alpha},
                         {x + w, y, u1, v0, alpha, alpha, alpha, alpha},
                         {x, y + h, u0, v1, alpha, alpha, alpha, alpha},
                         {x + w, y + h, u1, v1, alpha, alpha, alpha, alpha}};
    r.drawQuad(t, q, blend);
  }

  std::vector<std::string> logs;
  std::unique_ptr<reef::Surface> surface_;

 private:
  std::string dir_;
};

}  // namespace rt

// The pixel expression is evaluated once, so passing framePixel reads the frame back a single
// time.
#define EXPECT_RGB_NEAR(px, R, G, B, tol) \
  do {                                    \
    auto p_ = (px);                       \
    EXPECT_NEAR(p_.r, R, tol) << "red";   \
    EXPECT_NEAR(p_.g, G, tol) << "green"; \
    EXPECT_NEAR(p_.b, B, tol) << "blue";  \
  } while (0)
