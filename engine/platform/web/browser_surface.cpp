// SPDX-License-Identifier: MIT
#include "engine/platform/web/browser_surface.h"

#include <emscripten/html5.h>

#include <vector>

#include "engine/base/log.h"

namespace reef {

std::vector<unsigned char> readFrameRGB(int w, int h);

namespace {

class BrowserSurface final : public Surface {
 public:
  BrowserSurface(std::string selector, bool keepFrame)
      : selector_(std::move(selector)), keepFrame_(keepFrame) {}
  ~BrowserSurface() override {
    if (context_) emscripten_webgl_destroy_context(context_);
  }

  bool create() {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.alpha = false;  // the frame is opaque, as on every other host
    a.depth = false;
    a.stencil = false;
    a.antialias = false;
    a.premultipliedAlpha = true;
    a.preserveDrawingBuffer = keepFrame_;
    a.majorVersion = 1;
    a.minorVersion = 0;
    a.enableExtensionsByDefault = false;
    context_ = emscripten_webgl_create_context(selector_.c_str(), &a);
    if (context_ <= 0) {
      log("surface: no WebGL 1 context on \"%s\" (error %d)", selector_.c_str(), int(context_));
      context_ = 0;
      return false;
    }
    if (!makeCurrent()) return false;
    // Where the browser offers it, the renderer asks whether a program has finished
    // compiling instead of waiting for it (its warm-up then never blocks a frame).
    emscripten_webgl_enable_extension(context_, "KHR_parallel_shader_compile");
    return true;
  }

  int width() const override {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &w, &h);
    return w;
  }
  int height() const override {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &w, &h);
    return h;
  }
  bool makeCurrent() override {
    return context_ && emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS;
  }
  // The browser shows the frame when the animation-frame callback returns.
  void present() override {}
  std::vector<unsigned char> readRGB() override { return readFrameRGB(width(), height()); }
  // After the browser restored a lost context: the canvas keeps its WebGL context object,
  // but the handle (and the extensions enabled on it) is made afresh.
  bool recreateContext() override {
    if (context_) emscripten_webgl_destroy_context(context_);
    context_ = 0;
    return create();
  }

 private:
  std::string selector_;
  bool keepFrame_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
};

}  // namespace

std::unique_ptr<Surface> createBrowserSurface(const std::string& selector, bool keepFrame) {
  auto s = std::make_unique<BrowserSurface>(selector, keepFrame);
  if (!s->create()) return nullptr;
  return s;
}

void setBrowserCanvasSize(const std::string& selector, int w, int h) {
  emscripten_set_canvas_element_size(selector.c_str(), w, h);
}

}  // namespace reef
