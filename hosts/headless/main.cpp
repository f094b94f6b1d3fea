// SPDX-License-Identifier: MIT
// tidepool-headless: runs the game with no display, from a script, as fast as the machine
// draws. Game time advances exactly 1/60 s a frame from the first renderer initialisation.
// Tests, screenshots and benchmarks drive the game through it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/sdl_mixer/sdl_mixer_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/platform/surface.h"
#include "engine/scene/director.h"
#include "hosts/common/game_host.h"
#include "hosts/common/host_paths.h"
#include "hosts/common/options.h"
#include "hosts/common/script.h"
#include "shell/host_bridge.h"

namespace {

struct Options {
  host::SharedOptions shared;
  std::string script;
  double seconds = -1;  // default: one second after the last command
  std::string out = ".";
  std::string logFile;
};

// Returns -1 to run with the options read, else the exit status (after --help, --version or
// a usage error).
int parseArgs(int argc, char** argv, Options& o) {
  host::OptionTable table = host::sharedOptions(o.shared);
  host::describe(table, "--size", "the drawing surface in pixels (default 768x1024)");
  host::describe(
      table, "--writable",
      "the game's writable folder (default: a fresh temporary folder, kept and printed)");
  host::describe(table, "--density",
                 "the screen density the runner stands in for, device pixels per "
                 "density-independent pixel (default: not known)");
  auto text = [](std::string& field) {
    return [&field](const std::string& v) {
      field = v;
      return std::string();
    };
  };
  table.insert(table.begin() + 1,
               {{"--script", "FILE|-", "the script to play (- for standard input)", text(o.script)},
                {"--seconds", "S", "the game time to run (default: 1 s after the script's end)",
                 [&o](const std::string& v) {
                   char* end = nullptr;
                   o.seconds = std::strtod(v.c_str(), &end);
                   if (*end || !(o.seconds >= 0) || o.seconds > 1e6)
                     return std::string("--seconds wants a number of seconds, 0 or more");
                   return std::string();
                 }},
                {"--out", "DIR", "where shots go (default: the current folder)", text(o.out)}});
  table.push_back(
      {"--log", "FILE", "where every log line goes (default: standard error)", text(o.logFile)});
  const host::ProgramInfo program{
      "tidepool-headless",
      "Runs Tidepool Salon with no display, from a script, as fast as the machine draws, with\n"
      "exactly 1/60 s of game time a frame. Tests, screenshots and benchmarks drive the game\n"
      "through it."};
  host::ParseResult r = host::parseOptions(argc, argv, program, table);
  host::printResult(r);
  if (!r.run) return r.status;
  if (o.shared.width == 0) o.shared.width = 768, o.shared.height = 1024;
  return -1;
}

// Every log line carries the game time of the frame it was written in.
struct GameLog {
  FILE* file = stderr;
  double now = 0;
  void write(const std::string& line) {
    std::fprintf(file, "[%.3f] %s\n", now, line.c_str());
    std::fflush(file);  // whole lines at once, for a tool that follows the log while it runs
  }
};
GameLog g_log;

// Real sound code on a silent output; the host requests go nowhere and each leaves its
// trace line.
class HeadlessPlatform : public host::Platform, public HostBridge {
 public:
  std::unique_ptr<reef::AudioEngine> createAudio() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL would turn SIGINT and SIGTERM into a quit event, which nothing here reads: a tool
    // that stops the runner must be able to.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    return reef::createSdlMixerAudio();
  }
  HostBridge& bridge() override { return *this; }
  void showFullAd() override { reef::log("host: showFullAd"); }
  void showExitDialog() override { reef::log("host: showExitDialog"); }
  void moreApps() override { reef::log("host: moreApps"); }
  void showShareDialog() override { reef::log("host: ShowShareDailog"); }
  void sharePictureFailed() override { reef::log("host: sharePictureFailed"); }
};

bool readAll(const std::string& path, std::string& text) {
  std::ifstream file;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) return false;
  }
  std::istream& in = path == "-" ? std::cin : file;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return !in.bad();
}

std::string freshTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base == '/' ? base : "/tmp") +
                        "/tidepool-headless-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

// The folders and the log, checked and made before anything runs. 0 or the exit status.
int prepare(Options& o, const char* argv0, host::Setup& setup) {
  setup.assets = hostpaths::findAssets(o.shared.assets, argv0);
  if (setup.assets.empty()) {
    std::fprintf(stderr,
                 o.shared.assets.empty()
                     ? "tidepool-headless: no game assets found; build them (cmake --build "
                       "BUILD --target assets) or pass --assets DIR\n"
                     : "tidepool-headless: \"%s\" holds no game assets\n",
                 o.shared.assets.c_str());
    return 2;
  }
  if (!hostpaths::makeDirs(o.out)) {
    std::fprintf(stderr, "tidepool-headless: cannot make the out folder \"%s\"\n", o.out.c_str());
    return 2;
  }
  setup.writable = o.shared.writable;
  if (setup.writable.empty()) {
    setup.writable = freshTempDir();
    if (setup.writable.empty()) {
      std::fprintf(stderr, "tidepool-headless: cannot make a temporary writable folder\n");
      return 2;
    }
    std::printf("writable directory: %s\n", setup.writable.c_str());
    std::fflush(stdout);
  } else if (!hostpaths::makeDirs(setup.writable)) {
    std::fprintf(stderr, "tidepool-headless: cannot make the writable folder \"%s\"\n",
                 setup.writable.c_str());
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
  setup.trace = true;
  setup.seeded = o.shared.seeded;
  setup.seed = o.shared.seed;
  return 0;
}

// Plays the script frame by frame; false when a shot could not be saved.
bool play(const headless::Script& script, int64_t lastFrame, const std::string& out,
          reef::Surface& surface, host::GameHost& game) {
  const int w = surface.width(), h = surface.height();
  bool drawn = false, shotFailed = false;
  size_t next = 0;
  for (int64_t frame = 0; frame <= lastFrame; ++frame) {
    g_log.now = double(frame) / headless::kFrameRate;
    bool quit = false;
    for (; next < script.events.size() && script.events[next].frame == frame; ++next) {
      const headless::Event& e = script.events[next];
      if (e.op == headless::Op::Quit) {
        quit = true;
        break;
      }
      std::vector<int> id{e.id};
      std::vector<reef::Vec2> p{reef::Vec2(e.x, e.y)};
      switch (e.op) {
        case headless::Op::Down: game.touchesBegan(id, p); break;
        case headless::Op::Move: game.touchesMoved(id, p); break;
        case headless::Op::Up: game.touchesEnded(id, p); break;
        case headless::Op::Back: game.back(); break;
        case headless::Op::Background: game.pause(); break;
        case headless::Op::Foreground: game.resume(); break;
        case headless::Op::NoFingers: game.noFingerDown(); break;
        case headless::Op::LoseContext:
          // As a phone does on the way to the background: the old context still works
          // while the game lets go of it, then it is replaced.
          game.contextLost(true);
          if (!surface.recreateContext() || !surface.makeCurrent())
            reef::log("headless: the new drawing context could not be made");
          game.contextRestored(w, h);
          drawn = false;  // the new context holds no frame yet
          break;
        case headless::Op::Shot: {
          if (!drawn) reef::Director::instance().drawScene();
          drawn = true;
          std::string path = out + "/" + e.file;
          if (surface.savePNG(path))
            reef::log("shot: %s", path.c_str());
          else
            shotFailed = true;
          break;
        }
        case headless::Op::Quit: break;
      }
    }
    if (quit || frame == lastFrame) break;
    game.frame(1.0 / headless::kFrameRate);
    surface.present();
    drawn = drawn || reef::Director::instance().isAnimating();
  }
  if (next < script.events.size() && script.events[next].op != headless::Op::Quit)
    reef::log("headless: the run ended before script line %d", script.events[next].line);
  return !shotFailed;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int rc = parseArgs(argc, argv, o); rc >= 0) return rc;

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
  const int64_t lastFrame = o.seconds >= 0 ? headless::frameAt(o.seconds)
                                           : script.lastFrame + int64_t(headless::kFrameRate);

  host::Setup setup;
  if (int rc = prepare(o, argv[0], setup)) return rc;
  reef::setLogSink([](const std::string& line) { g_log.write(line); });
  // A run killed while it saved a shot leaves that shot's temporary in the out folder: of
  // the names this script saves, those whose writer is gone are removed.
  std::set<std::string> shots;
  for (const headless::Event& e : script.events)
    if (e.op == headless::Op::Shot) shots.insert(e.file);
  reef::removeDeadTemporaries(
      o.out, [&](const std::string& name) { return shots.count(name) > 0; }, "out folder");

  HeadlessPlatform platform;
  host::GameHost game(platform);
  game.start(setup);
  game.setPixelDensity(o.shared.density);
  std::unique_ptr<reef::Surface> surface = reef::createHeadlessSurface(o.shared.width,
                                                                       o.shared.height);
  if (!surface || !surface->makeCurrent()) {
    std::fprintf(stderr,
                 "tidepool-headless: no headless GL ES 2.0 drawing surface (EGL on Mesa)\n");
    return 1;
  }
  game.launch(surface->width(), surface->height());
  bool shotsSaved = play(script, lastFrame, o.out, *surface, game);
  game.shutdown();
  surface.reset();
  reef::setLogSink({});
  if (g_log.file != stderr) std::fclose(g_log.file);
  if (!shotsSaved) {
    std::fprintf(stderr, "tidepool-headless: a shot could not be saved (see the log)\n");
    return 1;
  }
  return 0;
}
