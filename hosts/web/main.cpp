// SPDX-License-Identifier: MIT
// The game in a web browser: WebAssembly with WebGL 1 on the page's canvas. The page
// (index.html, runtime.js) downloads the files the splash and the title need, then calls
// tidepool_launch; from then on every animation frame of the browser is a frame of the
// game, while the page downloads the other screens' files. A change of screen to one whose
// files have not all arrived waits for them (the page shows its loading bar meanwhile).
// Pointer Events arrive from the page (tidepool_pointer), keys, page visibility, canvas
// size and the WebGL context's loss through emscripten's HTML5 API.
//
// A test run (the page's URL asks for it) plays a script of the headless runner's
// language instead of real input: exactly 1/60 s of game time a frame, a fixed seed, and
// the log kept for the test to read.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <sys/stat.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/web/web_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/platform/web/browser_surface.h"
#include "engine/scene/director.h"
#include "engine/scene/render_texture.h"
#include "hosts/common/game_host.h"
#include "hosts/common/script.h"
#include "shell/host_bridge.h"
#include "shell/navigation.h"

namespace {

constexpr const char* kCanvas = "#game";
constexpr const char* kAssetRoot = "/assets";
constexpr const char* kWritableDir = "/home/web_user/tidepool";
constexpr const char* kShotDir = "/shots";

// What the page asks for (runtime.js reads it from the URL).
EM_JS(int, js_test_mode, (), { return Module.tidepool.config.test ? 1 : 0; });
EM_JS(int, js_trace, (), { return Module.tidepool.config.trace ? 1 : 0; });
EM_JS(int, js_bench, (), { return Module.tidepool.config.bench ? 1 : 0; });
EM_JS(void, js_frame_time, (double ms), { Module.tidepool.frameTimes.push(ms); });
EM_JS(double, js_seed, (), { return Module.tidepool.config.seed; });
EM_JS(int, js_test_width, (), { return Module.tidepool.config.width; });
EM_JS(int, js_test_height, (), { return Module.tidepool.config.height; });
EM_JS(char*, js_test_script, (), {
  var s = Module.tidepool.config.script || "";
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
EM_JS(void, js_log_line, (const char* line), { Module.tidepool.logLine(UTF8ToString(line)); });
EM_JS(void, js_fit_canvas, (), { Module.tidepool.fitCanvas(); });
EM_JS(void, js_prepare, (const char* root), { Module.tidepool.prepare(UTF8ToString(root)); });
EM_JS(void, js_launched, (), { Module.tidepool.launched(); });
EM_JS(void, js_host_request, (const char* what, const char* file),
      { Module.tidepool.host.request(UTF8ToString(what), UTF8ToString(file)); });
EM_JS(void, js_lose_context, (), { Module.tidepool.loseContext(); });
EM_JS(void, js_shot_taken, (const char* name, const char* path),
      { Module.tidepool.shotTaken(UTF8ToString(name), UTF8ToString(path)); });
EM_JS(void, js_test_finished, (int failed), { Module.tidepool.testFinished(!!failed); });
EM_JS(int, js_screen_ready, (int id), { return Module.tidepool.screenReady(id) ? 1 : 0; });
EM_JS(void, js_screen_changed, (double since), { Module.tidepool.screenChanged(since); });
EM_JS(void, js_no_webgl, (), { Module.tidepool.noWebGL(); });

// Sound through Web Audio; the game's four requests answered by the page.
class WebPlatform : public host::Platform, public HostBridge {
 public:
  std::unique_ptr<reef::AudioEngine> createAudio() override { return reef::createWebAudio(); }
  HostBridge& bridge() override { return *this; }

  void showFullAd() override { reef::log("host: showFullAd (no advertisements in the browser)"); }
  void showExitDialog() override {
    reef::log("host: showExitDialog");
    js_host_request("exit", "");
  }
  void moreApps() override {
    reef::log("host: moreApps");
    js_host_request("more", "");
  }
  void showShareDialog() override {
    reef::log("host: ShowShareDailog");
    js_host_request("share", reef::writablePath("Image_Save.png").c_str());
  }
};

// A screen may be shown once the page holds all its files.
bool screenReady(ScreenId id) { return js_screen_ready(int(id)) != 0; }

struct Host {
  std::unique_ptr<reef::Surface> surface;
  WebPlatform platform;
  host::GameHost game{platform};
  bool test = false;
  bool bench = false;  // test runs for the benchmark: each frame timed until it is drawn
  bool contextLost = false;
  bool awaitingLoss = false;  // a test run's lose-context: the browser's event is on its way
  double lastTime = -1;       // milliseconds of the previous animation frame
  // Test runs
  headless::Script script;
  size_t next = 0;
  int64_t frame = 0;
  int64_t lastFrame = 0;
  bool drawn = false;
  bool shotFailed = false;
  bool finished = false;
  const void* scene = nullptr;  // the running scene at the end of the last frame
  double frameStart = 0;        // emscripten_get_now() at the start of the last frame
};
Host g;

void writeLog(const std::string& line) {
  char stamp[32] = "";
  if (g.test) std::snprintf(stamp, sizeof stamp, "[%.3f] ", double(g.frame) / headless::kFrameRate);
  js_log_line((stamp + line).c_str());
}

void registerContextCallbacks();

EM_BOOL onContextLost(int, const void*, void*) {
  if (g.contextLost) return EM_TRUE;
  g.contextLost = true;
  g.awaitingLoss = false;
  reef::log("web: the WebGL context was lost");
  g.game.contextLost(false);
  return EM_TRUE;  // prevents the default, so the browser may restore it
}

EM_BOOL onContextRestored(int, const void*, void*) {
  reef::log("web: the WebGL context was restored");
  if (!g.surface->recreateContext()) {
    reef::log("web: no drawing context after the restore");
    return EM_TRUE;
  }
  registerContextCallbacks();  // the new handle starts without them
  g.contextLost = false;
  g.drawn = false;
  g.game.contextRestored(g.surface->width(), g.surface->height());
  g.lastTime = -1;
  return EM_TRUE;
}

void registerContextCallbacks() {
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  // A test run goes to the background and back by its script only.
  if (g.test || !g.game.launched()) return EM_FALSE;
  if (e->hidden) {
    // A browser may drop the context of a hidden page without warning: paintings are read
    // back now, while it still works, and the GPU objects are let go.
    if (!g.contextLost && !g.game.paused()) g.game.contextLost(true);
    g.game.pause();
  } else {
    g.lastTime = -1;
    // The context survived the hidden time: everything is made again in it.
    if (!g.contextLost && g.game.contextDropped())
      g.game.contextRestored(g.surface->width(), g.surface->height());
    g.game.resume();
  }
  return EM_FALSE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
  std::string key = e->key;
  if (g.test || e->repeat || (key != "Escape" && key != "Backspace")) return EM_FALSE;
  g.game.back();
  return EM_TRUE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
  if (g.test) return EM_FALSE;
  js_fit_canvas();
  g.game.resized(g.surface->width(), g.surface->height());
  return EM_FALSE;
}

// Runs the script commands of the current frame. False once the run is over.
bool runScriptFrame() {
  for (; g.next < g.script.events.size() && g.script.events[g.next].frame <= g.frame; ++g.next) {
    const headless::Event& e = g.script.events[g.next];
    std::vector<int> id{e.id};
    std::vector<reef::Vec2> p{reef::Vec2(e.x, e.y)};
    switch (e.op) {
      case headless::Op::Down: g.game.touchesBegan(id, p); break;
      case headless::Op::Move: g.game.touchesMoved(id, p); break;
      case headless::Op::Up: g.game.touchesEnded(id, p); break;
      case headless::Op::Back: g.game.back(); break;
      case headless::Op::Background: g.game.pause(); break;
      case headless::Op::Foreground: g.game.resume(); break;
      case headless::Op::NoFingers: g.game.noFingerDown(); break;
      case headless::Op::LoseContext:
        // As a phone does on the way to the background: the game lets go of the context
        // while it still works; then the browser really loses it, and the frames wait for
        // its return.
        g.game.contextLost(true);
        g.awaitingLoss = true;
        js_lose_context();
        ++g.next;
        return true;
      case headless::Op::Shot: {
        if (!g.drawn) reef::Director::instance().drawScene();
        g.drawn = true;
        std::string path = std::string(kShotDir) + "/" + e.file;
        if (g.surface->savePNG(path)) {
          reef::log("shot: %s", e.file.c_str());
          js_shot_taken(e.file.c_str(), path.c_str());
        } else {
          g.shotFailed = true;
        }
        break;
      }
      case headless::Op::Quit: return false;
    }
  }
  return g.frame < g.lastFrame;
}

void finishTest() {
  g.finished = true;
  if (g.next < g.script.events.size() && g.script.events[g.next].op != headless::Op::Quit)
    reef::log("web: the run ended before script line %d", g.script.events[g.next].line);
  reef::log("web: test run finished");
  js_test_finished(g.shotFailed);
}

// Tells the page, after a frame, when another screen runs: the sound held back before the
// first touch belongs to the screen that asked for it, which it did while it was built, in
// the frame before the one that shows it.
void noticeScene(double frameStart) {
  const void* now = reef::Director::instance().getRunningScene();
  if (now != g.scene) {
    g.scene = now;
    js_screen_changed(g.frameStart);
  }
  g.frameStart = frameStart;
}

EM_BOOL onFrame(double time, void*) {
  struct Notice {
    double start = emscripten_get_now();
    ~Notice() { noticeScene(start); }
  } notice;
  if (g.contextLost || g.awaitingLoss) return EM_TRUE;
  if (g.test) {
    if (g.finished) return EM_FALSE;
    if (!runScriptFrame()) {
      finishTest();
      return EM_FALSE;
    }
    if (g.awaitingLoss) return EM_TRUE;  // a lose-context command: wait for the restore
    double start = g.bench ? emscripten_get_now() : 0;
    g.game.frame(1.0 / headless::kFrameRate);
    if (g.bench) {
      // A browser's glFinish need not wait; reading a pixel back does.
      unsigned char px[4];
      glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
      js_frame_time(emscripten_get_now() - start);
    }
    g.drawn = g.drawn || reef::Director::instance().isAnimating();
    ++g.frame;
    return EM_TRUE;
  }
  if (g.game.paused()) {
    g.lastTime = -1;
    return EM_TRUE;
  }
  // Real elapsed time; the contract clamps a long one (after a pause) to a tenth of a second.
  double dt = g.lastTime < 0 ? 1.0 / 60 : (time - g.lastTime) / 1000.0;
  g.lastTime = time;
  g.game.frame(dt);
  return EM_TRUE;
}

}  // namespace

extern "C" {

// The page has the asset pack in place and its pictures decoded: start the game.
EMSCRIPTEN_KEEPALIVE void tidepool_launch() {
  if (g.surface) return;
  if (g.test) {
    reef::setBrowserCanvasSize(kCanvas, js_test_width(), js_test_height());
  } else {
    js_fit_canvas();
  }
  g.surface = reef::createBrowserSurface(kCanvas, g.test);
  if (!g.surface) {
    reef::log("web: this browser gives no WebGL 1 drawing context; the game cannot start");
    js_no_webgl();
    return;
  }
  setScreenReadiness(screenReady);
  registerContextCallbacks();
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
  g.game.launch(g.surface->width(), g.surface->height());
  js_launched();
  emscripten_request_animation_frame_loop(onFrame, nullptr);
}

// One pointer of the page, in canvas pixels (origin top left). phase: 0 down, 1 move,
// 2 up, 3 cancelled. `id` is the game's finger: 0 the mouse, 1 up the touches.
EMSCRIPTEN_KEEPALIVE void tidepool_pointer(int phase, int id, float x, float y) {
  if (g.test) return;
  std::vector<int> ids{id};
  std::vector<reef::Vec2> p{reef::Vec2(x, y)};
  switch (phase) {
    case 0: g.game.touchesBegan(ids, p); break;
    case 1: g.game.touchesMoved(ids, p); break;
    case 2: g.game.touchesEnded(ids, p); break;
    case 3: g.game.touchesCancelled(ids, p); break;
  }
}

// No pointer of the page is down any more (or a new gesture starts with none held): the
// game lets go of every finger it still holds.
EMSCRIPTEN_KEEPALIVE void tidepool_no_fingers() {
  if (!g.test) g.game.noFingerDown();
}

// The screen's devicePixelRatio, at launch and whenever it changes; taps tolerate the
// platform's touch slop measured with it (in test runs too).
EMSCRIPTEN_KEEPALIVE void tidepool_density(double ratio) { g.game.setPixelDensity(ratio); }

// The browser's own back button (the page keeps a history entry for it).
EMSCRIPTEN_KEEPALIVE void tidepool_back() {
  if (!g.test) g.game.back();
}

// A line for the game's log, from the page.
EMSCRIPTEN_KEEPALIVE void tidepool_log(const char* line) { reef::log("%s", line); }

// The page's picture of the frame's size has changed (the canvas fills the window).
EMSCRIPTEN_KEEPALIVE void tidepool_resized() {
  if (g.surface && !g.test) g.game.resized(g.surface->width(), g.surface->height());
}

}  // extern "C"

int main() {
  g.test = js_test_mode() != 0;
  g.bench = g.test && js_bench();
  reef::setLogSink(writeLog);
  mkdir("/home/web_user", 0700);
  mkdir(kWritableDir, 0700);
  mkdir(kShotDir, 0700);
  if (g.test) {
    char* text = js_test_script();
    std::string error;
    bool ok = headless::parseScript(text, g.script, error);
    std::free(text);
    if (!ok) {
      reef::log("web: the test script is refused: %s", error.c_str());
      js_test_finished(1);
      return 0;
    }
    g.lastFrame = g.script.lastFrame + int64_t(headless::kFrameRate);
  }
  host::Setup setup;
  setup.assets = kAssetRoot;
  setup.writable = kWritableDir;
  setup.trace = g.test || js_trace();
  setup.seeded = true;
  setup.seed = uint64_t(js_seed());
  g.game.start(setup);
  js_prepare(kAssetRoot);  // the page calls tidepool_launch once the first screens' files are in
  return 0;
}
