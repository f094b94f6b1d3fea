// SPDX-License-Identifier: MIT
// The window surface: an SDL2 window with a GL ES 2.0 context. Where the X server's GLX
// cannot make GL ES contexts, the context is made through EGL instead.
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/sdl/window_surface.h"

namespace reef {

std::vector<unsigned char> readFrameRGB(int w, int h);

namespace {

// Keeps the GL driver that the window's context loaded until the process ends. SDL unloads
// it when the window goes; the driver's own allocations then stay behind without a name,
// and the leak check at exit can no longer tell them from ours.
void keepGLDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") ||
                     std::strstr(name, "libGLX_mesa") || std::strstr(name, "libEGL_mesa")))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

class SdlWindowSurface : public WindowSurface {
 public:
  ~SdlWindowSurface() override {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool open(const std::string& title, int w, int h, bool fullscreen, bool resizable) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log("surface: SDL video does not start: %s", SDL_GetError());
      return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1) {
        // GLX without GL ES support: ask SDL to make the context through EGL.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) break;
      }
      setAttributes();
      // Full screen starts at the screen's size, so that it covers the screen also where no
      // window manager acts on the request.
      int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, ww = w, wh = h;
      SDL_DisplayMode desktop;
      if (fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 &&
          desktop.h > 0) {
        x = y = 0;
        ww = desktop.w;
        wh = desktop.h;
      }
      window_ = SDL_CreateWindow(title.c_str(), x, y, ww, wh, flags);
      if (window_) context_ = createContext();
      if (context_) break;
      log("surface: no GL ES 2.0 context for the window%s: %s",
          attempt == 0 ? " through GLX, trying EGL" : "", SDL_GetError());
      if (window_) SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (!context_) return false;
    keepGLDriverLoaded();
    SDL_GL_SetSwapInterval(1);
    return true;
  }

  int width() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
  }
  int height() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
  }
  SDL_Window* window() const override { return window_; }
  Vec2 windowToPixels(float x, float y) const override {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return {ww > 0 ? x * float(dw) / float(ww) : x, wh > 0 ? y * float(dh) / float(wh) : y};
  }
  bool makeCurrent() override { return context_ && SDL_GL_MakeCurrent(window_, context_) == 0; }
  void present() override { SDL_GL_SwapWindow(window_); }
  std::vector<unsigned char> readRGB() override {
    if (!makeCurrent()) return {};
    return readFrameRGB(width(), height());
  }
  bool recreateContext() override {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = createContext();
    return context_ != nullptr;
  }

 private:
  static void setAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);  // the screen is opaque
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  }
  SDL_GLContext createContext() {
    SDL_GLContext c = SDL_GL_CreateContext(window_);
    if (c && SDL_GL_MakeCurrent(window_, c) != 0) {
      SDL_GL_DeleteContext(c);
      return nullptr;
    }
    return c;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace

std::unique_ptr<WindowSurface> createWindowSurface(const std::string& title, int w, int h,
                                                   bool fullscreen, bool resizable) {
  if (w <= 0 || h <= 0) {
    log("surface: refused window size %d x %d", w, h);
    return nullptr;
  }
  auto s = std::make_unique<SdlWindowSurface>();
  if (!s->open(title, w, h, fullscreen, resizable)) return nullptr;
  return s;
}

}  // namespace reef
