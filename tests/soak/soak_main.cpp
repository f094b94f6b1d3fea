// SPDX-License-Identifier: MIT
// tidepool-soak: a seeded monkey that plays the whole game in one process, the way a host
// drives it: a headless drawing surface, the GL renderer, the SDL2_mixer audio engine on a
// silent output with the trace on, and the game launched through the hosts' renderer
// initialisation. It taps, drags, presses with several fingers, leaves fingers down, presses
// Back, goes to the background and loses the drawing context, with weights chosen per
// running screen so that every screen and every tool is reached often.
//
// It fails (exit 1) on a log line outside the allowed patterns, on a screen never visited,
// or on a heap that grows over the second half of the run, measured on the title at rest at
// ten checkpoints (see titleMemoryKeepsGrowing).
//
//   tidepool-soak --frames N --seed S [--assets DIR] [--size WxH] [--writable DIR]
//                 [--require-tools] [--verbose]
// --require-tools also fails on a tool of a visited screen that was never touched.
#include <malloc.h>
#include <unistd.h>
// GCC says it builds with AddressSanitizer one way, Clang another.
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#if defined(SOAK_ASAN)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/sdl_mixer/sdl_mixer_audio.h"
#include "engine/base/log.h"
#include "engine/platform/surface.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "hosts/common/game_host.h"
#include "hosts/common/options.h"
#include "shell/host_bridge.h"
#include "tests/soak/monkey.h"

namespace {

// Every line the game, the engine and the trace may write during normal play. Anything
// else (a missing picture, a refused call, a failed write) fails the soak. In a pattern,
// '#' stands for a number, '@' for a word or a pointer, '*' for anything.
const char* const kAllowed[] = {
    "scene: @",
    "host: showFullAd",
    "host: showExitDialog",
    "host: moreApps",
    "host: ShowShareDailog",
    "audio: music \"*\" loop",
    "audio: music \"*\" once",
    "audio: music-stop",
    "audio: music-pause",
    "audio: music-resume",
    "audio: music-volume #",
    "audio: effect \"*\"",
    "audio: effect-loop \"*\" id=#",
    "audio: stop id=#",
    "audio: stop-all",
    "audio: pause-all",
    "audio: resume-all",
    "audio: effects-volume #",
    "x=# y=#",
    "flag -> #",
    "flag-> #",
    "left scroll",
    "left scroll #",
    "eyeball #",
    "ccp(POSX* #, POSY* #)",
    "click node # @",
    "wrong scroll type",  // once from each item list's first layout
    "notification: event_come_to_foreground",
    "renderer: drawing context recreated, textures reloaded, event_come_to_foreground posted",
    "touch # began twice; the first is ended",  // the monkey's lost finger-ups
};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool matches(const char* p, const char* s) {
  for (; *p; ++p) {
    if (*p == '*') {
      for (const char* t = s;; ++t) {
        if (matches(p + 1, t)) return true;
        if (!*t) return false;
      }
    }
    if (*p == '#' || *p == '@') {
      const char* t = s;
      if (*p == '#') {
        if (*t == '-') ++t;
        while (std::isdigit(static_cast<unsigned char>(*t)) || *t == '.') ++t;
      } else {
        while (isWordChar(*t)) ++t;
      }
      if (t == s || (*p == '#' && t == s + 1 && *s == '-')) return false;
      s = t;
      continue;
    }
    if (*p != *s) return false;
    ++s;
  }
  return *s == 0;
}

bool allowed(const std::string& line) {
  for (const char* p : kAllowed)
    if (matches(p, line.c_str())) return true;
  return false;
}

// SDL2_mixer on a silent output (SDL's dummy driver mixes into nothing); the requests are
// only traced.
class SoakPlatform : public host::Platform, public HostBridge {
 public:
  std::unique_ptr<reef::AudioEngine> createAudio() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return reef::createSdlMixerAudio();
  }
  HostBridge& bridge() override { return *this; }
  void showFullAd() override { reef::trace("host: showFullAd"); }
  void showExitDialog() override { reef::trace("host: showExitDialog"); }
  void moreApps() override { reef::trace("host: moreApps"); }
  void showShareDialog() override { reef::trace("host: ShowShareDailog"); }
};

// Bytes of heap in use right now: what a leak makes grow, unlike the resident size, which
// also keeps the allocator's high-water mark.
long heapKiB() {
#if defined(SOAK_ASAN)
  return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  struct mallinfo2 mi = mallinfo2();
  return long((mi.uordblks + mi.hblkhd) / 1024);
#endif
}

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string runningScreen() {
  reef::Scene* s = reef::Director::instance().getRunningScene();
  return s ? s->contentName() : "";
}

// The heap in use without the pictures the worker holds decoded ahead for the screens that
// may come next (they depend on how long the monkey stayed, not on what accumulates).
long heapAtRestKiB() {
  return heapKiB() - long(reef::PicturePrefetch::instance().heldBytes() / 1024);
}

// One state that the run comes back to the same way each time: every finger lifted, Back
// pressed until the title runs (an activity, then the activity selection), and the title
// left alone until the screens left have let their pictures go and the pictures decoded
// ahead for the title and the screens after it are all textures (the worker waited for,
// so that how far it got in real time does not count), at least four seconds. The lowest
// heap over the half second after: the allocator still moves a little between frames.
// -1 when the title was not reached, or did not come to rest.
long heapOnTheTitleAtRest(soak::Monkey& monkey, host::GameHost& game, reef::Surface& surface) {
  auto frame = [&] {
    game.frame(1.0 / 60);
    surface.present();
  };
  monkey.finish();
  for (int i = 0; runningScreen() != "Main_screen"; ++i) {
    if (i == 1800) return -1;  // 30 s
    if (i % 75 == 0) game.back();
    frame();
  }
  reef::Scene* title = reef::Director::instance().getRunningScene();
  for (int i = 0;; ++i) {
    if (i == 1800) return -1;
    reef::PicturePrefetch::instance().finish();
    if (i >= 240 && !title->isScheduled("upload pictures") &&
        !title->isScheduled("release pictures"))
      break;
    frame();
  }
  long low = LONG_MAX;
  for (int i = 0; i < 30; ++i) {
    frame();
    low = std::min(low, heapAtRestKiB());
  }
  // What the pictures hold of it, to tell a picture kept from other memory.
  const reef::TextureCache& cache = reef::TextureCache::instance();
  std::printf(
      "checkpoint on the title: heap %ld KiB; %zu pictures, %zu KiB of them on the CPU, "
      "%zu KiB in atlas pages\n",
      low, cache.count(), cache.cpuBytes() / 1024, reef::TextureCache::atlasRows().bytes / 1024);
  return reef::Director::instance().getRunningScene() == title ? low : -1;
}

// The figure a leak cannot hide from: the heap on the title at rest, taken the same way at
// checkpoints through the run. The game holds the same there each time, give or take what
// the allocator keeps in hand; now and then a checkpoint holds more for a moment (seen once
// in ten: 23 MiB more, gone at the next). A leak lifts every later checkpoint. Judged is the
// growth over the second half: the lowest of the last three checkpoints against the lowest
// of the three around the middle, so that a checkpoint caught holding more decides nothing.
// The first checkpoint is left out: first visits fill caches that later ones reuse.
constexpr int kCheckpoints = 10;
constexpr long kSecondHalfGrowthKiB = 3 * 1024;

int titleMemoryKeepsGrowing(const std::vector<long>& checkpoints) {
  std::printf("heap on the title at rest (KiB, by checkpoint):");
  for (long h : checkpoints) std::printf(" %ld", h);
  std::printf("\n");
  if (long(checkpoints.size()) != kCheckpoints ||
      std::count(checkpoints.begin(), checkpoints.end(), -1L) > 0) {
    std::printf("FAIL: the title was not reached at every checkpoint\n");
    return 1;
  }
  const size_t mid = kCheckpoints / 2, last = kCheckpoints - 1;
  long middle = std::min({checkpoints[mid - 2], checkpoints[mid - 1], checkpoints[mid]});
  long end = std::min({checkpoints[last - 2], checkpoints[last - 1], checkpoints[last]});
  std::printf("second half on the title at rest: heap %+ld KiB (limit %+ld)\n", end - middle,
              kSecondHalfGrowthKiB);
  if (end - middle > kSecondHalfGrowthKiB) {
    std::printf(
        "FAIL: memory keeps growing: the title at rest holds %ld KiB of heap late in "
        "the run, %ld KiB at its middle\n",
        end, middle);
    return 1;
  }
  return 0;
}

// Where memory went, to find a leak the title's checkpoints show: for every screen, the
// lowest heap (pictures decoded ahead left out) of each tenth of the run,
// the screen at rest between strokes, bursts and pictures loaded for one visit. Shown, not
// judged: what a screen holds at rest also follows what the last screen left behind and, in
// make-up and dress-up, the look the child chose.
constexpr size_t kTenths = 10;
struct ScreenMemory {
  ScreenMemory() { heap.fill(LONG_MAX); }
  std::array<long, kTenths> heap;  // KiB, LONG_MAX for a tenth with no visit
};

void showScreenMemory(const std::map<std::string, ScreenMemory>& memory) {
  std::printf("screens at rest (lowest heap in KiB, pictures decoded ahead left out, by tenth):\n");
  for (const auto& [screen, m] : memory) {
    std::printf("  %-13s", screen.c_str());
    for (long h : m.heap) h == LONG_MAX ? std::printf("       -") : std::printf(" %7ld", h);
    std::printf("\n");
  }
}

struct Options {
  host::SharedOptions shared;
  long frames = 20000;
  bool verbose = false;
  bool requireTools = false;
};

bool parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i], why;
    switch (host::readSharedOption(argc, argv, i, o.shared, why)) {
      case host::OptionRead::Taken: continue;
      case host::OptionRead::Refused:
        std::fprintf(stderr, "tidepool-soak: %s\n", why.c_str());
        return false;
      case host::OptionRead::NotShared: break;
    }
    if (a == "--frames") {
      uint64_t n = 0;
      if (i + 1 >= argc || !host::parseSeed(argv[++i], n) || n == 0 || n > 1000000000) {
        std::fprintf(stderr, "tidepool-soak: --frames wants a whole number of frames\n");
        return false;
      }
      o.frames = long(n);
    } else if (a == "--require-tools") {
      o.requireTools = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else {
      std::fprintf(stderr, "tidepool-soak: unknown argument %s\n", a.c_str());
      return false;
    }
  }
  if (o.shared.width == 0) o.shared.width = 768, o.shared.height = 1024;
  if (!o.shared.seeded) o.shared.seed = 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parseArgs(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: tidepool-soak --frames N --seed S [--assets DIR] [--size WxH] "
                 "[--writable DIR] [--require-tools] [--verbose]\n");
    return 2;
  }
  host::Setup setup;
  if (opt.shared.assets.empty()) {
    const char* env = std::getenv("TIDEPOOL_ASSETS_DIR");
    opt.shared.assets = env && *env ? env : TIDEPOOL_ASSETS_DIR;
  }
  setup.assets = opt.shared.assets;
  bool ownWritable = opt.shared.writable.empty();
  if (ownWritable) {
    char tmpl[] = "/tmp/tidepool-soak-XXXXXX";
    if (!mkdtemp(tmpl)) {
      std::perror("tidepool-soak: mkdtemp");
      return 2;
    }
    opt.shared.writable = tmpl;
  }
  setup.writable = opt.shared.writable;
  setup.trace = true;
  setup.seeded = true;
  setup.seed = opt.shared.seed;

  std::map<std::string, int> unexpected;  // line -> count
  std::set<std::string> visited;
  std::map<std::string, long> hostCalls;
  long lines = 0;
  reef::setLogSink([&](const std::string& line) {
    ++lines;
    if (opt.verbose) std::fprintf(stderr, "%s\n", line.c_str());
    if (line.rfind("scene: ", 0) == 0) visited.insert(line.substr(7));
    if (line.rfind("host: ", 0) == 0) ++hostCalls[line.substr(6)];
    if (!allowed(line)) ++unexpected[line];
  });

  SoakPlatform platform;
  host::GameHost game(platform);
  game.start(setup);
  std::unique_ptr<reef::Surface> surface = reef::createHeadlessSurface(opt.shared.width,
                                                                       opt.shared.height);
  if (!surface || !surface->makeCurrent()) {
    std::fprintf(stderr, "tidepool-soak: no headless drawing surface on this machine\n");
    return 2;
  }
  game.launch(surface->width(), surface->height());

  soak::Monkey monkey(opt.shared.seed, game, *surface);
  const long kSamples = 40;
  std::vector<long> rss;                       // one sample per fortieth of the run
  std::vector<long> heap;                      // heap in use at each sample
  std::vector<size_t> pictures;                // pictures in the texture cache at each sample
  std::map<std::string, ScreenMemory> memory;  // per screen, the lowest figures per stretch
  long rssStart = residentKiB();
  std::printf("tidepool-soak: %ld frames, seed %" PRIu64 ", %dx%d, assets %s\n", opt.frames,
              opt.shared.seed, opt.shared.width, opt.shared.height, opt.shared.assets.c_str());
  std::vector<long> checkpoints;  // heap on the title at rest
  for (long f = 0; f < opt.frames; ++f) {
    if (f > 0 && f % std::max(1L, opt.frames / kCheckpoints) == 0 &&
        long(checkpoints.size()) < kCheckpoints - 1)
      checkpoints.push_back(heapOnTheTitleAtRest(monkey, game, *surface));
    monkey.step();
    game.frame(1.0 / 60);
    surface->present();
    reef::Scene* running = reef::Director::instance().getRunningScene();
    if (running) {
      ScreenMemory& m = memory[running->contentName()];
      size_t tenth = size_t(f * long(kTenths) / opt.frames);
      m.heap[tenth] = std::min(m.heap[tenth], heapAtRestKiB());
    }
    if ((f + 1) % std::max(1L, opt.frames / kSamples) == 0 && long(rss.size()) < kSamples) {
      rss.push_back(residentKiB());
      heap.push_back(heapKiB());
      pictures.push_back(reef::TextureCache::instance().count());
    }
  }
  checkpoints.push_back(heapOnTheTitleAtRest(monkey, game, *surface));
  long rssMiddle = long(rss.size()) == kSamples ? rss[kSamples / 2 - 1] : rssStart;
  long rssEnd = residentKiB();

  std::printf("resident memory: start %ld KiB, middle %ld KiB, end %ld KiB\n", rssStart, rssMiddle,
              rssEnd);
  std::printf("samples (resident KiB/heap KiB/pictures cached):");
  for (size_t i = 0; i < rss.size(); i += 4)
    std::printf(" %ld/%ld/%zu", rss[i], heap[i], pictures[i]);
  std::printf("\n");
  std::printf("textures cached: %zu; log lines: %ld\n", reef::TextureCache::instance().count(),
              lines);
  monkey.report(stdout);
  std::printf("host requests:");
  for (const auto& [name, n] : hostCalls) std::printf(" %s %ld", name.c_str(), n);
  std::printf("\nscreens visited:");
  for (const auto& s : visited) std::printf(" %s", s.c_str());
  std::printf("\n");

  int failures = 0;
  for (const char* screen : soak::kScreens) {
    if (!visited.count(screen)) {
      std::printf("FAIL: screen never visited: %s\n", screen);
      ++failures;
    }
  }
  // A short run cannot be sure to reach every tool; the long one must.
  for (const auto& tool : monkey.untouchedTools()) {
    std::printf("%s: never touched: %s\n", opt.requireTools ? "FAIL" : "note", tool.c_str());
    failures += opt.requireTools;
  }
  if (monkey.deadMenuFrames() > 0) {
    std::printf("FAIL: on %ld frames a menu held a finger that was no longer down\n",
                monkey.deadMenuFrames());
    ++failures;
  }
  for (const auto& [line, n] : unexpected) {
    std::printf("FAIL: unexpected log line (%d times): %s\n", n, line.c_str());
    ++failures;
  }
  if (long(rss.size()) == kSamples)
    std::printf("second half: resident %+ld KiB, heap %+ld KiB\n", rss.back() - rssMiddle,
                heap.back() - heap[kSamples / 2 - 1]);
  showScreenMemory(memory);
  failures += titleMemoryKeepsGrowing(checkpoints);

  reef::setLogSink({});
  game.shutdown();
  surface.reset();
  if (ownWritable) {
    std::error_code ec;
    std::filesystem::remove_all(opt.shared.writable, ec);
  }
  std::printf("%s\n", failures ? "tidepool-soak: FAILED" : "tidepool-soak: passed");
  return failures ? 1 : 0;
}
