// tidepool-headless: runs the game with no display, from a script, as fast as the machine
// draws. Game time advances exactly 1/60 s a frame from the first renderer initialisation.
// Tests, screenshots and benchmarks drive the game through it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "app/host_bridge.h"
#include "app/lifecycle.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/sdl_mixer/sdl_mixer_audio.h"
#include "engine/audio/trace_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/surface.h"
#include "engine/render/context.h"
#include "engine/scene/director.h"
#include "engine/scene/render_texture.h"
#include "hosts/common/host_paths.h"
#include "hosts/headless/script.h"

// Set at the end of a run; see there.
reef::Surface* g_keptSurface = nullptr;

namespace {

const char* kUsage =
    "usage: tidepool-headless [--size WxH] [--script FILE|-] [--seconds S] [--out DIR]\n"
    "                         [--assets DIR] [--writable DIR] [--seed N] [--log FILE]\n";

struct Options {
  int width = 768, height = 1024;
  std::string script;
  double seconds = -1;  // default: one second after the last command
  std::string out = ".";
  std::string assets;
  std::string writable;
  bool seeded = false;
  uint64_t seed = 0;
  std::string logFile;
};

int usageError(const std::string& why) {
  std::fprintf(stderr, "tidepool-headless: %s\n%s", why.c_str(), kUsage);
  return 2;
}

bool parseSize(const std::string& s, int& w, int& h) {
  char x = 0, extra = 0;
  return std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && (x == 'x' || x == 'X') &&
         w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// Every log line carries the game time of the frame it was written in.
struct GameLog {
  FILE* file = stderr;
  double now = 0;
  void write(const std::string& line) {
    std::fprintf(file, "[%.3f] %s\n", now, line.c_str());
    if (file == stderr) std::fflush(file);
  }
};
GameLog g_log;

// The host requests go nowhere on a headless run; each leaves its trace line.
class HeadlessHost : public HostBridge {
 public:
  void showFullAd() override { reef::log("host: showFullAd"); }
  void showExitDialog() override { reef::log("host: showExitDialog"); }
  void moreApps() override { reef::log("host: moreApps"); }
  void ShowShareDailog() override { reef::log("host: ShowShareDailog"); }
};

bool readAll(const std::string& path, std::string& text) {
  if (path == "-") {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    text = ss.str();
    return !std::cin.bad();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return !in.bad();
}

std::string freshTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/tidepool-headless-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--size") {
      if (!value(v) || !parseSize(v, o.width, o.height))
        return usageError("--size wants WxH, two positive whole numbers of pixels");
    } else if (a == "--script") {
      if (!value(o.script) || o.script.empty()) return usageError("--script wants a file or -");
    } else if (a == "--seconds") {
      char* end = nullptr;
      if (!value(v)) return usageError("--seconds wants a number");
      o.seconds = std::strtod(v.c_str(), &end);
      if (v.empty() || *end || !(o.seconds >= 0) || o.seconds > 1e6)
        return usageError("--seconds wants a number of seconds, 0 or more");
    } else if (a == "--out") {
      if (!value(o.out) || o.out.empty()) return usageError("--out wants a folder");
    } else if (a == "--assets") {
      if (!value(o.assets) || o.assets.empty()) return usageError("--assets wants a folder");
    } else if (a == "--writable") {
      if (!value(o.writable) || o.writable.empty()) return usageError("--writable wants a folder");
    } else if (a == "--seed") {
      char* end = nullptr;
      if (!value(v) || v.empty() || v[0] == '-') return usageError("--seed wants a whole number");
      errno = 0;
      o.seed = std::strtoull(v.c_str(), &end, 10);
      if (*end || errno) return usageError("--seed wants a whole number");
      o.seeded = true;
    } else if (a == "--log") {
      if (!value(o.logFile) || o.logFile.empty()) return usageError("--log wants a file");
    } else {
      return usageError("unknown argument \"" + a + "\"");
    }
  }

  // The whole script is checked before anything runs.
  headless::Script script;
  if (!o.script.empty()) {
    std::string text, error;
    if (!readAll(o.script, text)) {
      std::fprintf(stderr, "tidepool-headless: cannot read the script \"%s\": %s\n",
                   o.script.c_str(), std::strerror(errno));
      return 2;
    }
    if (!headless::parseScript(text, script, error)) {
      std::fprintf(stderr, "tidepool-headless: %s: %s\n",
                   o.script == "-" ? "standard input" : o.script.c_str(), error.c_str());
      return 2;
    }
  }
  const int64_t lastFrame =
      o.seconds >= 0 ? headless::frameAt(o.seconds) : script.lastFrame + int64_t(headless::kFrameRate);

  std::string assets = hostpaths::findAssets(o.assets, argv[0]);
  if (assets.empty()) {
    std::fprintf(stderr, o.assets.empty()
                             ? "tidepool-headless: no game assets found; build them (cmake --build "
                               "BUILD --target assets) or pass --assets DIR\n"
                             : "tidepool-headless: \"%s\" holds no game assets\n",
                 o.assets.c_str());
    return 2;
  }
  if (!hostpaths::makeDirs(o.out)) {
    std::fprintf(stderr, "tidepool-headless: cannot make the out folder \"%s\"\n", o.out.c_str());
    return 2;
  }
  if (o.writable.empty()) {
    o.writable = freshTempDir();
    if (o.writable.empty()) {
      std::fprintf(stderr, "tidepool-headless: cannot make a temporary writable folder\n");
      return 2;
    }
    std::printf("writable directory: %s\n", o.writable.c_str());
    std::fflush(stdout);
  } else if (!hostpaths::makeDirs(o.writable)) {
    std::fprintf(stderr, "tidepool-headless: cannot make the writable folder \"%s\"\n",
                 o.writable.c_str());
    return 2;
  }
  if (!o.logFile.empty()) {
    g_log.file = std::fopen(o.logFile.c_str(), "w");
    if (!g_log.file) {
      std::fprintf(stderr, "tidepool-headless: cannot write the log \"%s\": %s\n",
                   o.logFile.c_str(), std::strerror(errno));
      return 2;
    }
  }
  reef::setLogSink([](const std::string& line) { g_log.write(line); });
  reef::setTraceEnabled(true);
  reef::setAssetRoot(assets);
  reef::setWritableDir(o.writable);
  reef::seedRandom(o.seeded ? o.seed
                            : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

  std::unique_ptr<reef::Surface> surface = reef::createHeadlessSurface(o.width, o.height);
  if (!surface || !surface->makeCurrent()) {
    std::fprintf(stderr, "tidepool-headless: no headless GL ES 2.0 drawing surface (EGL on Mesa)\n");
    return 1;
  }
  // Real sound code on a silent output.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  reef::setAudioEngine(reef::withTrace(reef::createSdlMixerAudio()));
  HeadlessHost host;
  setHostBridge(&host);

  reef::Director& director = reef::Director::instance();
  lifecycle::rendererInit(o.width, o.height);
  GameApp* app = GameApp::shared();

  bool drawn = false, shotFailed = false;
  size_t next = 0;
  const float dt = float(1.0 / headless::kFrameRate);
  for (int64_t frame = 0; frame <= lastFrame; ++frame) {
    g_log.now = double(frame) / headless::kFrameRate;
    bool quit = false;
    for (; next < script.events.size() && script.events[next].frame == frame; ++next) {
      const headless::Event& e = script.events[next];
      reef::Vec2 p(e.x, e.y);
      switch (e.op) {
        case headless::Op::Down: director.handleTouchesBegin({e.id}, {p}); break;
        case headless::Op::Move: director.handleTouchesMove({e.id}, {p}); break;
        case headless::Op::Up: director.handleTouchesEnd({e.id}, {p}); break;
        case headless::Op::Back: director.handleKeyBack(); break;
        case headless::Op::Background:
          if (app) app->applicationDidEnterBackground();
          break;
        case headless::Op::Foreground:
          if (app) app->applicationWillEnterForeground();
          break;
        case headless::Op::LoseContext:
          // As a phone does on the way to the background: what render textures hold is
          // read back while the old context still works, then the context is replaced.
          reef::RenderTexture::saveAllContents();
          if (!surface->recreateContext() || !surface->makeCurrent())
            reef::log("headless: the new drawing context could not be made");
          lifecycle::rendererInit(o.width, o.height);
          drawn = false;  // the new context holds no frame yet
          break;
        case headless::Op::Shot: {
          if (!drawn) director.drawScene();
          drawn = true;
          std::string path = o.out + "/" + e.file;
          if (surface->savePNG(path)) {
            reef::log("shot: %s", path.c_str());
          } else {
            shotFailed = true;
          }
          break;
        }
        case headless::Op::Quit: quit = true; break;
      }
      if (quit) break;
    }
    if (quit || frame == lastFrame) break;
    director.mainLoop(dt);
    surface->present();
    drawn = drawn || director.isAnimating();
  }
  if (next < script.events.size() && script.events[next].op != headless::Op::Quit)
    reef::log("headless: the run ended before script line %d", script.events[next].line);

  setHostBridge(nullptr);
  lifecycle::shutdown();
  reef::setAudioEngine(nullptr);
  // The drawing surface stays until the process ends: closing the EGL display unloads the
  // GL driver, whose own allocations would then be reported as leaks of unknown code.
  g_keptSurface = surface.release();
  reef::setLogSink({});
  if (g_log.file != stderr) std::fclose(g_log.file);
  if (shotFailed) {
    std::fprintf(stderr, "tidepool-headless: a shot could not be saved (see the log)\n");
    return 1;
  }
  return 0;
}
