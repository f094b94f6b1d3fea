// SPDX-License-Identifier: MIT
// tidepool-salon: the game in a desktop window. The mouse is one finger, a touch screen's
// fingers are many; Escape, Backspace and the Back key go back. Minimising the window or
// leaving it sends the game to the background.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/sdl_mixer/sdl_mixer_audio.h"
#include "engine/platform/sdl/window_surface.h"
#include "engine/scene/director.h"
#include "hosts/common/game_host.h"
#include "hosts/common/host_paths.h"
#include "hosts/common/options.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/dialog.h"
#include "hosts/desktop/window_icon.h"

namespace {

struct Options {
  host::SharedOptions shared;
  bool fullscreen = false, trace = false;
};

// Returns -1 to run with the options read, else the exit status (after --help, --version or
// a usage error).
int parseArgs(int argc, char** argv, Options& o) {
  host::OptionTable table = host::sharedOptions(o.shared);
  host::describe(table, "--size", "the window's size in window units (default 576x768)");
  host::describe(table, "--density",
                 "the screen's device pixels per density-independent pixel, for the tap "
                 "tolerance (default: from the display's dots per inch)");
  auto flag = [](bool& field) {
    return [&field](const std::string&) {
      field = true;
      return std::string();
    };
  };
  table.push_back({"--fullscreen", "", "covers the whole screen", flag(o.fullscreen)});
  table.push_back({"--trace", "", "writes the scene, audio and host trace lines to standard error",
                   flag(o.trace)});
  const host::ProgramInfo program{
      "tidepool-salon",
      "Tidepool Salon, a beauty-salon game for young children, in a window. The mouse is one\n"
      "finger; Escape and Backspace go back."};
  host::ParseResult r = host::parseOptions(argc, argv, program, table);
  host::printResult(r);
  if (!r.run) return r.status;
  if (o.shared.width == 0) o.shared.width = 576, o.shared.height = 768;
  return -1;
}

// The folders the game reads and writes. 0 or the exit status.
int findFolders(const Options& o, const char* argv0, host::Setup& setup) {
  setup.assets = hostpaths::findAssets(o.shared.assets, argv0);
  if (setup.assets.empty()) {
    if (o.shared.assets.empty())
      std::fprintf(stderr,
                   "tidepool-salon: no game assets found; build them (cmake --build "
                   "BUILD --target assets) or pass --assets DIR\n");
    else
      std::fprintf(stderr, "tidepool-salon: \"%s\" holds no game assets\n",
                   o.shared.assets.c_str());
    return 2;
  }
  setup.writable = o.shared.writable.empty() ? hostpaths::defaultWritableDir() : o.shared.writable;
  if (setup.writable.empty() || !hostpaths::makeDirs(setup.writable)) {
    std::fprintf(stderr,
                 "tidepool-salon: cannot make the writable folder \"%s\" (try --writable DIR)\n",
                 setup.writable.c_str());
    return 2;
  }
  setup.trace = o.trace;
  setup.seeded = o.shared.seeded;
  setup.seed = o.shared.seed;
  return 0;
}

class DesktopPlatform : public host::Platform {
 public:
  std::unique_ptr<reef::AudioEngine> createAudio() override { return reef::createSdlMixerAudio(); }
  HostBridge& bridge() override { return bridge_; }
  DesktopHost& desktop() { return bridge_; }

 private:
  DesktopHost bridge_;
};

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
  void clear() { ids_.clear(); }

 private:
  bool used(int id) const {
    for (auto& [f, i] : ids_)
      if (i == id) return true;
    return false;
  }
  std::map<SDL_FingerID, int> ids_;
};

// Turns SDL's events into the game's; the window's frames run while it is in front.
class Pump {
 public:
  Pump(reef::WindowSurface& surface, host::GameHost& game) : surface_(surface), game_(game) {}

  // Handles one event; false once the program should end. While `modal` (a message box is
  // up) the game takes no new finger, move or key; fingers already down may still lift.
  bool handle(const SDL_Event& e, bool modal) {
    if (modal && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION ||
                  e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_KEYDOWN))
      return true;
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          mouseDown_ = true;
          game_.touchesBegan({0}, {mouse(e.button.x, e.button.y)});
        }
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
          game_.touchesMoved({0}, {mouse(e.motion.x, e.motion.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID &&
            e.button.button == SDL_BUTTON_LEFT) {
          mouseDown_ = false;
          game_.touchesEnded({0}, {mouse(e.button.x, e.button.y)});
          // No finger left on any touch screen either: what a lost finger-up left is let go.
          if (!anyTouchScreenFinger()) {
            fingers_.clear();
            game_.noFingerDown();
          }
        }
        break;
      case SDL_FINGERDOWN:
        game_.touchesBegan({fingers_.begin(e.tfinger.fingerId)}, {finger(e)});
        break;
      case SDL_FINGERMOTION:
        if (int id = fingers_.find(e.tfinger.fingerId); id >= 0)
          game_.touchesMoved({id}, {finger(e)});
        break;
      case SDL_FINGERUP:
        if (int id = fingers_.find(e.tfinger.fingerId); id >= 0) {
          game_.touchesEnded({id}, {finger(e)});
          fingers_.end(e.tfinger.fingerId);
        }
        if (!mouseDown_ && !anyTouchScreenFinger()) {
          fingers_.clear();
          game_.noFingerDown();
        }
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat &&
            (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
             e.key.keysym.sym == SDLK_AC_BACK))
          game_.back();
        break;
      case SDL_WINDOWEVENT: window(e.window.event); break;
    }
    return true;
  }

  // One frame of the time since the last.
  void frame() {
    Clock::time_point now = Clock::now();
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    game_.frame(dt);
    surface_.present();
    // Without vertical sync, keep to the animation interval instead of spinning.
    double spent = std::chrono::duration<double>(Clock::now() - now).count();
    double wait = reef::Director::instance().getAnimationInterval() - spent;
    if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
  }

 private:
  using Clock = std::chrono::steady_clock;

  reef::Vec2 mouse(int x, int y) const { return surface_.windowToPixels(float(x), float(y)); }
  static bool anyTouchScreenFinger() {
    for (int i = 0, n = SDL_GetNumTouchDevices(); i < n; ++i)
      if (SDL_GetNumTouchFingers(SDL_GetTouchDevice(i)) > 0) return true;
    return false;
  }
  reef::Vec2 finger(const SDL_Event& e) const {
    return {e.tfinger.x * float(surface_.width()), e.tfinger.y * float(surface_.height())};
  }
  void window(Uint8 event) {
    switch (event) {
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_FOCUS_LOST: game_.pause(); break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!(SDL_GetWindowFlags(surface_.window()) & SDL_WINDOW_MINIMIZED)) game_.resume();
        last_ = Clock::now();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        game_.resized(surface_.width(), surface_.height());
        tellDensity();
        break;
      case SDL_WINDOWEVENT_DISPLAY_CHANGED: tellDensity(); break;
    }
  }

 public:
  // The display's density for the game's tap tolerance: its dots per inch over 160 (the
  // density-independent pixel), in the drawing surface's pixels; a display that does not
  // say counts as 96 dots per inch. `--density` overrides it.
  void tellDensity() {
    if (densityGiven_ > 0) {
      game_.setPixelDensity(densityGiven_);
      return;
    }
    SDL_Window* w = surface_.window();
    float dpi = 0;
    int display = SDL_GetWindowDisplayIndex(w);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0))
      dpi = 96;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    // With a high-density window the surface has more pixels than the window has points.
    double pixelsPerPoint = ww > 0 ? double(surface_.width()) / ww : 1;
    game_.setPixelDensity(dpi / 160.0 * pixelsPerPoint);
  }
  void setDensityGiven(double d) { densityGiven_ = d; }

 private:
  reef::WindowSurface& surface_;
  host::GameHost& game_;
  Fingers fingers_;
  bool mouseDown_ = false;
  double densityGiven_ = 0;
  Clock::time_point last_ = Clock::now();
};

}  // namespace

int main(int argc, char** argv) {
  // The window's class (X11) and app id (Wayland) are the desktop entry's name, so that a
  // window manager finds the entry and its icon for the window; message boxes share them.
  // SDL 2.26 reads the class from the environment only (a user's own setting stays), later
  // versions also from the hints.
  for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
    setenv(name, TIDEPOOL_APP_ID, 0);
    SDL_SetHint(name, TIDEPOOL_APP_ID);
  }
  SDL_SetHint("SDL_APP_NAME", "Tidepool Salon");
  if (int rc = desktop::runDialog(argc, argv); rc >= 0) return rc;
  Options o;
  if (int rc = parseArgs(argc, argv, o); rc >= 0) return rc;
  host::Setup setup;
  if (int rc = findFolders(o, argv[0], setup)) return rc;

  DesktopPlatform platform;
  host::GameHost game(platform);
  game.start(setup);
  // A share killed mid-write leaves its hidden temporary file in the pictures folder.
  if (std::string pictures = desktop::userPicturesDir(); !pictures.empty())
    desktop::removeLeftoverTemporaries(pictures);
  std::unique_ptr<reef::WindowSurface> surface = reef::createWindowSurface(
      "Tidepool Salon", o.shared.width, o.shared.height, o.fullscreen, true);
  if (!surface) {
    std::fprintf(stderr,
                 "tidepool-salon: no window could be opened (is there a display?); "
                 "tidepool-headless runs the game without one\n");
    return 1;
  }
  platform.desktop().setWindow(surface->window());
  desktop::setWindowIcon(surface->window(), hostpaths::programDir(argv[0]));
  game.launch(surface->width(), surface->height());

  Pump pump(*surface, game);
  pump.setDensityGiven(o.shared.density);
  pump.tellDensity();
  DesktopHost& desktop = platform.desktop();
  bool running = true;
  while (running && !desktop.leaving()) {
    SDL_Event e;
    // In the background or under a message box, wait for events instead of drawing.
    bool any = game.paused() || desktop.dialogUp() ? SDL_WaitEventTimeout(&e, 50)
                                                   : SDL_PollEvent(&e);
    for (; any && running && !desktop.leaving(); any = SDL_PollEvent(&e))
      running = pump.handle(e, desktop.dialogUp());
    desktop.pollDialog();
    if (running && !desktop.leaving() && !game.paused() && !desktop.dialogUp()) pump.frame();
  }

  desktop.closeDialog();
  game.shutdown();
  desktop.setWindow(nullptr);
  surface.reset();
  SDL_Quit();
  return 0;
}
