// SPDX-License-Identifier: MIT
// The headless surface: EGL on Mesa's surfaceless platform (llvmpipe on machines without
// a GPU), drawing into a pbuffer the size of the frame. Needs no display.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "engine/base/log.h"
#include "engine/platform/surface.h"

namespace reef {

std::vector<unsigned char> readFrameRGB(int w, int h);

namespace {

class HeadlessSurface : public Surface {
 public:
  // Every surface shares the one surfaceless display. It stays initialised until the
  // process ends: terminating it unloads the GL driver, and the next surface would have to
  // load it again (and leak checks at exit could no longer name the driver's memory).
  ~HeadlessSurface() override {
    destroyContext();
    if (display_ != EGL_NO_DISPLAY) --openDisplays_;
  }

  bool open(int w, int h) {
    w_ = w;
    h_ = h;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
      log("surface: EGL has no eglGetPlatformDisplayEXT");
      return false;
    }
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
      log("surface: cannot open Mesa's surfaceless EGL display (0x%x)", eglGetError());
      display_ = EGL_NO_DISPLAY;
      return false;
    }
    ++openDisplays_;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;
    // An opaque frame like the window's: 8 bits of red, green and blue, no alpha.
    const EGLint want[] = {EGL_SURFACE_TYPE,
                           EGL_PBUFFER_BIT,
                           EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_ES2_BIT,
                           EGL_RED_SIZE,
                           8,
                           EGL_GREEN_SIZE,
                           8,
                           EGL_BLUE_SIZE,
                           8,
                           EGL_NONE};
    EGLConfig configs[64];
    EGLint n = 0;
    if (!eglChooseConfig(display_, want, configs, 64, &n) || n == 0) {
      log("surface: no EGL configuration for a GL ES 2.0 pbuffer");
      return false;
    }
    config_ = configs[0];
    for (EGLint i = 0; i < n; ++i) {
      EGLint alpha = 0, red = 0;
      eglGetConfigAttrib(display_, configs[i], EGL_ALPHA_SIZE, &alpha);
      eglGetConfigAttrib(display_, configs[i], EGL_RED_SIZE, &red);
      if (alpha == 0 && red == 8) {
        config_ = configs[i];
        break;
      }
    }
    return createContext();
  }

  int width() const override { return w_; }
  int height() const override { return h_; }
  bool makeCurrent() override {
    return context_ && eglMakeCurrent(display_, surface_, surface_, context_);
  }
  void present() override { glFinish(); }
  std::vector<unsigned char> readRGB() override {
    if (!makeCurrent()) return {};
    return readFrameRGB(w_, h_);
  }
  bool recreateContext() override {
    destroyContext();
    return createContext();
  }

 private:
  bool createContext() {
    const EGLint ctxAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, ctxAttribs);
    const EGLint pbAttribs[] = {EGL_WIDTH, w_, EGL_HEIGHT, h_, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, pbAttribs);
    if (context_ == EGL_NO_CONTEXT || surface_ == EGL_NO_SURFACE || !makeCurrent()) {
      log("surface: cannot create a %d x %d GL ES 2.0 pbuffer context (0x%x)", w_, h_,
          eglGetError());
      destroyContext();
      return false;
    }
    return true;
  }
  void destroyContext() {
    if (display_ == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    surface_ = EGL_NO_SURFACE;
    context_ = EGL_NO_CONTEXT;
  }

  static inline int openDisplays_ = 0;
  int w_ = 0, h_ = 0;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
};

}  // namespace

std::unique_ptr<Surface> createHeadlessSurface(int w, int h) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    log("surface: refused headless frame size %d x %d", w, h);
    return nullptr;
  }
  auto s = std::make_unique<HeadlessSurface>();
  if (!s->open(w, h)) return nullptr;
  return s;
}

}  // namespace reef
