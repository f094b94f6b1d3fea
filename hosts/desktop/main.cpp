// tidepool-salon: the game in a desktop window. The mouse is one finger, a touch screen's
// fingers are many; Escape, Backspace and the Back key go back. Minimising the window or
// leaving it sends the game to the background.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/lifecycle.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/sdl_mixer/sdl_mixer_audio.h"
#include "engine/audio/trace_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/surface.h"
#include "engine/scene/director.h"
#include "hosts/common/host_paths.h"
#include "hosts/desktop/desktop_host.h"

namespace {

const char* kUsage =
    "usage: tidepool-salon [--size WxH] [--fullscreen] [--assets DIR] [--writable DIR] [--trace]\n";

int usageError(const std::string& why) {
  std::fprintf(stderr, "tidepool-salon: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Finger ids for the game: 0 is the mouse, touch-screen fingers get the smallest free id
// from 1 up.
class Fingers {
 public:
  int begin(SDL_FingerID f) {
    int id = 1;
    while (used(id)) ++id;
    ids_[f] = id;
    return id;
  }
  // -1 when the finger never began here.
  int find(SDL_FingerID f) const {
    auto it = ids_.find(f);
    return it == ids_.end() ? -1 : it->second;
  }
  void end(SDL_FingerID f) { ids_.erase(f); }

 private:
  bool used(int id) const {
    for (auto& [f, i] : ids_)
      if (i == id) return true;
    return false;
  }
  std::map<SDL_FingerID, int> ids_;
};

struct Window {
  SDL_Window* sdl = nullptr;
  // Window coordinates (what SDL reports for the mouse) to frame pixels.
  reef::Vec2 toFrame(int x, int y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(sdl, &ww, &wh);
    SDL_GL_GetDrawableSize(sdl, &dw, &dh);
    return {float(x) * float(dw) / float(ww > 0 ? ww : 1), float(y) * float(dh) / float(wh > 0 ? wh : 1)};
  }
  reef::Vec2 fingerToFrame(float nx, float ny) const {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(sdl, &dw, &dh);
    return {nx * float(dw), ny * float(dh)};
  }
};

}  // namespace

int main(int argc, char** argv) {
  int width = 576, height = 768;
  bool fullscreen = false, traceOn = false;
  std::string assetsArg, writable;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return !v.empty();
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--size") {
      char x = 0, extra = 0;
      if (!value(v) || std::sscanf(v.c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 ||
          (x != 'x' && x != 'X') || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return usageError("--size wants WxH, two positive whole numbers of pixels");
    } else if (a == "--fullscreen") {
      fullscreen = true;
    } else if (a == "--assets") {
      if (!value(assetsArg)) return usageError("--assets wants a folder");
    } else if (a == "--writable") {
      if (!value(writable)) return usageError("--writable wants a folder");
    } else if (a == "--trace") {
      traceOn = true;
    } else {
      return usageError("unknown argument \"" + a + "\"");
    }
  }

  std::string assets = hostpaths::findAssets(assetsArg, argv[0]);
  if (assets.empty()) {
    if (assetsArg.empty())
      std::fprintf(stderr, "tidepool-salon: no game assets found; build them (cmake --build "
                           "BUILD --target assets) or pass --assets DIR\n");
    else
      std::fprintf(stderr, "tidepool-salon: \"%s\" holds no game assets\n", assetsArg.c_str());
    return 2;
  }
  if (writable.empty()) writable = hostpaths::defaultWritableDir();
  if (writable.empty() || !hostpaths::makeDirs(writable)) {
    std::fprintf(stderr, "tidepool-salon: cannot make the writable folder \"%s\" (try --writable DIR)\n",
                 writable.c_str());
    return 2;
  }
  reef::setTraceEnabled(traceOn);
  reef::setAssetRoot(assets);
  reef::setWritableDir(writable);
  reef::seedRandom(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));

  std::unique_ptr<reef::Surface> surface =
      reef::createWindowSurface("Tidepool Salon", width, height, fullscreen, true);
  if (!surface) {
    std::fprintf(stderr, "tidepool-salon: no window could be opened (is there a display?); "
                         "tidepool-headless runs the game without one\n");
    return 1;
  }
  Window window{SDL_GL_GetCurrentWindow()};
  reef::setAudioEngine(reef::withTrace(reef::createSdlMixerAudio()));
  DesktopHost host(window.sdl);
  setHostBridge(&host);

  reef::Director& director = reef::Director::instance();
  lifecycle::rendererInit(surface->width(), surface->height());
  GameApp* app = GameApp::shared();

  Fingers fingers;
  bool mouseDown = false, background = false, quit = false;
  auto toBackground = [&] {
    if (background || !app) return;
    background = true;
    app->applicationDidEnterBackground();
  };
  auto toForeground = [&] {
    if (!background || !app) return;
    background = false;
    app->applicationWillEnterForeground();
  };

  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  while (!quit && !host.leaving()) {
    SDL_Event e;
    bool any = background ? SDL_WaitEventTimeout(&e, 100) : SDL_PollEvent(&e);
    while (any) {
      switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            mouseDown = true;
            director.handleTouchesBegin({0}, {window.toFrame(e.button.x, e.button.y)});
          }
          break;
        case SDL_MOUSEMOTION:
          if (mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
            director.handleTouchesMove({0}, {window.toFrame(e.motion.x, e.motion.y)});
          break;
        case SDL_MOUSEBUTTONUP:
          if (mouseDown && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            mouseDown = false;
            director.handleTouchesEnd({0}, {window.toFrame(e.button.x, e.button.y)});
          }
          break;
        case SDL_FINGERDOWN:
          director.handleTouchesBegin({fingers.begin(e.tfinger.fingerId)},
                                      {window.fingerToFrame(e.tfinger.x, e.tfinger.y)});
          break;
        case SDL_FINGERMOTION:
          if (int id = fingers.find(e.tfinger.fingerId); id >= 0)
            director.handleTouchesMove({id}, {window.fingerToFrame(e.tfinger.x, e.tfinger.y)});
          break;
        case SDL_FINGERUP:
          if (int id = fingers.find(e.tfinger.fingerId); id >= 0) {
            director.handleTouchesEnd({id}, {window.fingerToFrame(e.tfinger.x, e.tfinger.y)});
            fingers.end(e.tfinger.fingerId);
          }
          break;
        case SDL_KEYDOWN:
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                e.key.keysym.sym == SDLK_AC_BACK))
            director.handleKeyBack();
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST: toBackground(); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              if (!(SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_MINIMIZED)) toForeground();
              last = Clock::now();
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              director.setFrameSize(float(surface->width()), float(surface->height()));
              break;
          }
          break;
      }
      if (quit || host.leaving()) break;
      any = SDL_PollEvent(&e);
    }
    if (quit || host.leaving() || background) continue;

    Clock::time_point now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (dt > 0.1) dt = 0.1;  // after a stall, the game goes on instead of jumping ahead
    director.mainLoop(float(dt));
    surface->present();
    // Without vertical sync, keep to the animation interval instead of spinning.
    double spent = std::chrono::duration<double>(Clock::now() - now).count();
    double wait = director.getAnimationInterval() - spent;
    if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
  }

  setHostBridge(nullptr);
  lifecycle::shutdown();
  reef::setAudioEngine(nullptr);
  surface.reset();
  SDL_Quit();
  return 0;
}
