// SPDX-License-Identifier: MIT
// tidepool-soak: a seeded monkey that plays the whole game in one process, the way a host
// drives it: a headless drawing surface, the GL renderer, the SDL2_mixer audio engine on a
// silent output with the trace on, and the game launched through the hosts' renderer
// initialisation. It taps, drags, presses with several fingers, leaves fingers down, presses
// Back, goes to the background and loses the drawing context, with weights chosen per
// running screen so that every screen and every tool is reached often.
//
// It fails (exit 1) on a log line outside the allowed patterns, on a screen never visited,
// or on a screen whose memory at rest keeps growing over the run.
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

// Memory is compared like with like: what a screen holds depends on the screen (its
// pictures, its painting textures), so a figure from one screen says nothing about a leak
// when set beside one from another. The run is cut into tenths, and for every screen the
// lowest figure of each tenth is kept: the screen at rest, between strokes, bursts and
// pictures loaded for one visit. The heap is counted without the pictures the worker holds
// decoded ahead for the screens that may come next, which depend on how long the monkey
// stayed, not on what accumulates.
constexpr size_t kTenths = 10;
struct ScreenMemory {
  ScreenMemory() { heap.fill(LONG_MAX), resident.fill(LONG_MAX); }
  std::array<long, kTenths> heap, resident;  // KiB, LONG_MAX for a tenth with no visit
};

// The lowest figure of tenths [from, to) and in how many of them the screen ran.
std::pair<long, int> lowest(const std::array<long, kTenths>& a, size_t from, size_t to) {
  long low = LONG_MAX;
  int ran = 0;
  for (size_t i = from; i < to; ++i)
    if (a[i] != LONG_MAX) low = std::min(low, a[i]), ++ran;
  return {low, ran};
}

// The screens whose figure at rest is judged: what they show does not follow the look the
// child chose (the title and the spa start it afresh). Make-up and dress-up show the chosen
// items, so what they hold at rest grows with a fuller look (by 20 MiB and more over a run)
// without anything leaking; they are shown, not judged. What leaks stays in the process,
// so it shows on the judged screens too, whichever screen leaked it.
constexpr const char* kJudgedScreens[] = {"Main_screen", "Level_screen", "spa"};

// Fails (returns 1) when a judged screen's heap at rest is higher over the last four
// tenths of the run than over the second to fifth, by more than 24 MiB or a tenth of what it
// held then, whichever is more. The first tenth is left out: first visits decode, compile
// and cache what later ones reuse. Only a screen that ran in two tenths of each stretch at
// least is judged. What a screen holds at rest still changes from one visit to the next
// (what the last screen left behind) by a few MiB, but the lowest of many visits comes back
// to the same figure; a leak lifts all of the later ones. The two lowest figures usually lie
// some four tenths apart, so a few KiB a frame, or a picture kept per visit, goes past the
// allowance on the short run already. Resident memory is shown beside it, not judged: it
// also holds what the allocators keep of freed memory.
int memoryKeepsGrowing(const std::map<std::string, ScreenMemory>& memory) {
  const size_t refFrom = 1, refTo = 5, lateFrom = 6;
  int compared = 0, failures = 0;
  std::printf("screens at rest (lowest heap in KiB, pictures decoded ahead left out, by tenth):\n");
  for (const auto& [screen, m] : memory) {
    std::printf("  %-13s", screen.c_str());
    for (long h : m.heap) h == LONG_MAX ? std::printf("       -") : std::printf(" %7ld", h);
    auto [ref, refRan] = lowest(m.heap, refFrom, refTo);
    auto [late, lateRan] = lowest(m.heap, lateFrom, kTenths);
    bool judged = false;
    for (const char* s : kJudgedScreens) judged |= screen == s;
    if (!judged || refRan < 2 || lateRan < 2) {
      std::printf(judged ? "  (not judged: too few visits)\n" : "  (not judged)\n");
      continue;
    }
    ++compared;
    long limit = std::max(24L * 1024, ref / 10);
    long rssGrowth = lowest(m.resident, lateFrom, kTenths).first -
                     lowest(m.resident, refFrom, refTo).first;
    std::printf("  %+ld (limit %ld), resident %+ld\n", late - ref, limit, rssGrowth);
    if (late - ref > limit) {
      std::printf("FAIL: memory keeps growing on %s: heap at rest %ld KiB, later %ld KiB\n",
                  screen.c_str(), ref, late);
      ++failures;
    }
  }
  if (compared == 0)
    std::printf("note: no screen ran often enough early and late; memory not judged\n");
  return failures ? 1 : 0;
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
  for (long f = 0; f < opt.frames; ++f) {
    monkey.step();
    game.frame(1.0 / 60);
    surface->present();
    reef::Scene* running = reef::Director::instance().getRunningScene();
    if (running) {
      long h = heapKiB() - long(reef::PicturePrefetch::instance().heldBytes() / 1024);
      long r = residentKiB();
      ScreenMemory& m = memory[running->contentName()];
      size_t tenth = size_t(f * long(kTenths) / opt.frames);
      m.heap[tenth] = std::min(m.heap[tenth], h);
      m.resident[tenth] = std::min(m.resident[tenth], r);
    }
    if ((f + 1) % std::max(1L, opt.frames / kSamples) == 0 && long(rss.size()) < kSamples) {
      rss.push_back(residentKiB());
      heap.push_back(heapKiB());
      pictures.push_back(reef::TextureCache::instance().count());
    }
  }
  monkey.finish();
  for (int i = 0; i < 30; ++i) game.frame(1.0 / 60);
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
  failures += memoryKeepsGrowing(memory);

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
