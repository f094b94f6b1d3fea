// SPDX-License-Identifier: MIT
// The real game's screens on the headless surface, one journey through every screen in one
// process, with Mesa's rasterizer on LP_NUM_THREADS threads (2 unless set).
//
//   bench_screens [--assets DIR] [--shots DIR] [--quick]
//   bench_screens --cold [--assets DIR]
//   bench_screens --journey [--quick]
//
// It reports three things:
//  - busiest states: for each measured state, every frame is drawn and right after it the
//    floor (one window-sized textured, blended quad through the same renderer and surface,
//    both finished with glFinish); frame / floor, min and median of six runs (the state's
//    frames in six consecutive parts), and the draw calls of its frames;
//  - first visits: the time from the screen change (the frame whose handler built the new
//    screen) to the end of the first frame that draws it, the longest frame of its first
//    two seconds and how many of them took over 25 ms;
//  - memory: peak resident memory over the journey, and the texture cache and the atlas
//    pages after it, back on the title.
// --shots DIR saves each state's last frame, to check the journey reaches what it names.
// --cold runs the journey three times, each in a process of its own: once to fill Mesa's
// shader cache, then with the cache switched off (MESA_SHADER_CACHE_DISABLE=true, as on a
// first launch, a new driver or an updated game) and with it, and prints the first visits
// and the first drawn frame (from the process's start) of the two side by side.
// --quick measures every state over a few frames only (a smoke run).
// --journey prints the journey's measured windows and its script, for the browser benchmark
// (tests/web/bench.mjs) to play the same journey in the page.
#include <GLES2/gl2.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/lifecycle.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/recording/recording_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/surface.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "hosts/common/script.h"

using namespace reef;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int W = 768, H = 1024;
constexpr double kFps = 60;
constexpr size_t kRuns = 6;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Milliseconds since this process started (its start time in /proc, against the clock it
// is counted on).
double msSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string f;
  for (size_t i = close + 2; i <= stat.size(); ++i) {
    if (i == stat.size() || stat[i] == ' ') {
      fields.push_back(f);
      f.clear();
    } else {
      f += stat[i];
    }
  }
  // Field 22 (starttime) is the 20th after the name and state.
  if (fields.size() < 20) return 0;
  double started = std::strtod(fields[19].c_str(), nullptr) / double(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - started) * 1000;
}

// --cold: the journey in child processes, with and without the shader cache.
int coldAndWarm(const char* self, const std::string& assets) {
  struct Run {
    std::vector<std::string> visits;  // the first-visit table's rows
    std::string first;
  };
  auto run = [&](bool cold) {
    std::string cmd = std::string(cold ? "MESA_SHADER_CACHE_DISABLE=true " : "") + "'" + self +
                      "' --assets '" + assets + "' 2>/dev/null";
    Run r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char line[512];
    bool inVisits = false;
    while (std::fgets(line, sizeof line, p)) {
      std::string l(line);
      if (!l.empty() && l.back() == '\n') l.pop_back();
      if (l.rfind("first visit", 0) == 0) {
        inVisits = true;
        continue;
      }
      if (inVisits && l.empty()) inVisits = false;
      if (inVisits) r.visits.push_back(l);
      if (l.rfind("first drawn frame", 0) == 0) r.first = l;
    }
    pclose(p);
    return r;
  };
  run(false);  // fills the cache
  Run cold = run(true), warm = run(false);
  if (cold.visits.empty() || warm.visits.empty()) {
    std::fprintf(stderr, "bench_screens: a journey did not run\n");
    return 1;
  }
  std::printf(
      "First visits with an empty shader cache (cold) and a filled one (warm), 768 x 1024\n\n");
  std::printf("%-14s %24s %24s %24s\n", "", "change -> drawn, ms", "longest frame (2 s), ms",
              "frames > 25 ms");
  std::printf("%-14s %12s %11s %12s %11s %12s %11s\n", "screen", "cold", "warm", "cold", "warm",
              "cold", "warm");
  for (size_t i = 0; i < cold.visits.size() && i < warm.visits.size(); ++i) {
    char name[64];
    double c[6], w[6];
    if (std::sscanf(cold.visits[i].c_str(), "%63s %lf %lf + %lf %lf %lf %lf", name, &c[0], &c[1],
                    &c[2], &c[3], &c[4], &c[5]) != 7 ||
        std::sscanf(warm.visits[i].c_str(), "%*s %lf %lf + %lf %lf %lf %lf", &w[0], &w[1], &w[2],
                    &w[3], &w[4], &w[5]) != 6)
      continue;
    std::printf("%-14s %12.1f %11.1f %12.1f %11.1f %12.0f %11.0f\n", name, c[0], w[0], c[3], w[3],
                c[4], w[4]);
  }
  std::printf("\ncold: %s\nwarm: %s\n", cold.first.c_str(), warm.first.c_str());
  return 0;
}

// Peak and current resident memory of this process, in MB.
double statusMB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0) return std::strtod(line.c_str() + n + 1, nullptr) / 1024.0;
  return 0;
}

// --- the journey, as headless runner commands -------------------------------------------

struct Window {
  std::string name;
  double from, to;  // game seconds
};

class Journey {
 public:
  std::string text;
  std::vector<Window> windows;
  double t = 0;

  Journey& at(double s) {
    t = s;
    return *this;
  }
  Journey& wait(double s) {
    t += s;
    return *this;
  }
  Journey& cmd(const std::string& c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f ", t);
    text += buf + c + "\n";
    return *this;
  }
  Journey& tap(double x, double y) { return cmd("tap " + xy(x, y)); }
  Journey& down(double x, double y) { return cmd("down 0 " + xy(x, y)); }
  Journey& move(double x, double y) { return cmd("move 0 " + xy(x, y)); }
  Journey& up(double x, double y) { return cmd("up 0 " + xy(x, y)); }
  Journey& back() { return cmd("back"); }
  // Measures game time [t, t + seconds).
  Journey& measure(const std::string& name, double seconds) {
    windows.push_back({name, t, t + seconds});
    return *this;
  }
  // The finger, already down, moves back and forth along the points, one point a frame,
  // for `seconds`; the whole stroke is measured as `name`.
  Journey& stroke(const std::string& name, const std::vector<std::pair<double, double>>& path,
                  double seconds) {
    measure(name, seconds);
    int frames = int(seconds * kFps), n = int(path.size()), i = 0, step = 1;
    for (int f = 0; f < frames; ++f) {
      wait(1 / kFps);
      move(path[i].first, path[i].second);
      if (i + step < 0 || i + step >= n) step = -step;
      i += step;
    }
    return *this;
  }

 private:
  static std::string xy(double x, double y) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f %.2f", x, y);
    return buf;
  }
};

// Rows over a rectangle of frame pixels, `cols` points a row.
std::vector<std::pair<double, double>> rows(double x0, double y0, double x1, double y1, int nrows,
                                            int cols) {
  std::vector<std::pair<double, double>> p;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < cols; ++c) {
      int k = r % 2 ? cols - 1 - c : c;
      p.push_back({x0 + (x1 - x0) * k / (cols - 1), y0 + (y1 - y0) * r / std::max(1, nrows - 1)});
    }
  return p;
}

// Launch, every screen in its busiest state, and back to the title. Frame pixels from the
// top left at 768 x 1024. The make-up and dress-up screens are squeezed to 0.75 about y 512.
Journey gameJourney(double span) {
  Journey j;
  j.at(0.1).measure("splash", std::min(span, 1.3));
  j.at(1.55).measure("title (with its bounce)", std::max(span, 3.8));  // Play in place at 3.7 s
  j.at(5.6).tap(485.85, 752.4);                                        // Play
  j.at(6.6).measure("activity selection", span);
  // Spa (runs 1 s after its picture is touched; tools in place 0.8 s later).
  j.at(6.6 + span + 0.2).tap(209.43, 631.8);
  j.wait(2.0).down(117.5, 864.9).wait(0.05);  // the soap, picked up on its tray
  j.stroke("spa page 1, soap stroke", rows(190, 292, 526, 495, 8, 15), span);
  j.wait(1 / kFps).up(300, 400).wait(0.4);
  j.tap(688, 746).wait(0.9);  // page 2: the first face mask
  j.down(139.5, 861.8).wait(0.05);
  j.stroke("spa page 2, mask stroke", rows(225, 333, 537, 520, 7, 14), span);
  j.wait(1 / kFps).up(300, 400).wait(0.4);
  for (int page = 3; page <= 5; ++page) j.tap(688, 746).wait(0.9);
  j.down(413, 847.3).wait(0.05);  // page 5: the steamer over the face
  j.stroke("spa page 5, steamer", rows(342, 558, 382, 588, 5, 2), span);
  j.wait(1 / kFps).up(382, 588).wait(0.6);
  j.back().wait(1.2);
  // Make-up: lips, lipstick 2, then paint the lips.
  j.tap(591.64, 478.3).wait(2.9);
  j.tap(325, 890).wait(0.5).tap(110, 491).wait(0.6);
  j.down(216.34, 572).wait(0.1);
  j.stroke("make-up, lipstick stroke", rows(335, 640, 395, 655, 3, 9), span);
  j.wait(1 / kFps).up(340, 652).wait(0.6);
  j.back().wait(1.2);
  // Dress-up: the crown list opened.
  j.tap(209.43, 348.77).wait(2.8);
  j.tap(675, 408.9).wait(0.3);
  j.measure("dress-up, crown list open", span).wait(span + 0.2);
  j.back().wait(1.2);
  j.back().wait(1.5);  // the title again
  j.measure("title, after the journey", 0.5).wait(0.6);
  return j;
}

// --- measurement -------------------------------------------------------------------------

struct Sample {
  double frame, floor;
  int calls;
};

struct Floor {
  RefPtr<Texture> tex;
  Floor() {
    // Nearly opaque, so the quad is blended as any picture with transparency is.
    std::vector<uint8_t> px(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        uint8_t* p = &px[(size_t(y) * W + x) * 4];
        p[3] = 254;
        p[0] = uint8_t(((x ^ y) & 63) * 254 / 255);
        p[1] = uint8_t((y & 127) * 254 / 255);
        p[2] = uint8_t((x & 127) * 254 / 255);
      }
    tex = Texture::createFromPixels(W, H, px.data(), "bench floor");
  }
  double draw() {
    Renderer* r = Renderer::current();
    Size win = Director::instance().getWinSize();
    Texture* t = tex.get();
    Vertex q[4] = {{0, 0, t->u0(), t->v0(), 255, 255, 255, 255},
                   {win.width, 0, t->u1(), t->v0(), 255, 255, 255, 255},
                   {0, win.height, t->u0(), t->v1(), 255, 255, 255, 255},
                   {win.width, win.height, t->u1(), t->v1(), 255, 255, 255, 255}};
    auto start = Clock::now();
    r->beginFrame();
    r->drawQuad(t, q, BlendFunc::premultiplied());
    r->flush();
    glFinish();
    double took = ms(Clock::now() - start);
    // Ended outside the measure: to the engine the floor is a frame that draws nothing into
    // the paint textures, so after a stroke's frame it has them take their copy for a lost
    // context (a readback of the whole target) - work the game does once a stroke is at
    // rest, not once a frame.
    r->endFrame();
    return took;
  }
};

struct Visit {
  std::string scene;
  double changeMs = 0;  // the frame that built the screen + the frame that first drew it
  double buildMs = 0, firstMs = 0;
  double residentMB = 0;  // resident memory two seconds after the change
  double longestMs = 0;   // longest frame from the change to two seconds after it
  int over25 = 0;         // frames of those two seconds over 25 ms
  int64_t startedAt = -1;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = TIDEPOOL_ASSETS_DIR, shots;
  bool quick = false, cold = false, journey = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc)
      assets = argv[++i];
    else if (a == "--shots" && i + 1 < argc)
      shots = argv[++i];
    else if (a == "--quick")
      quick = true;
    else if (a == "--cold")
      cold = true;
    else if (a == "--journey")
      journey = true;
    else {
      std::fprintf(
          stderr,
          "usage: bench_screens [--assets DIR] [--shots DIR] [--quick] | --cold | --journey\n");
      return 2;
    }
  }
  if (cold) return coldAndWarm(argv[0], assets);
  if (journey) {
    // The journey for another host to play (the browser benchmark): one line a measured
    // state (name, then its game-time window in seconds, tab-separated), then the script.
    Journey j = gameJourney(quick ? 0.1 : 1.5);
    for (const Window& w : j.windows)
      std::printf("window\t%s\t%.4f\t%.4f\n", w.name.c_str(), w.from, w.to);
    std::printf("script\n%s", j.text.c_str());
    return 0;
  }
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> logged;
  setLogSink([&](const std::string& line) { logged.push_back(line); });
  setAssetRoot(assets);
  char tmpl[] = "/tmp/bench-screens-XXXXXX";
  std::string writable = mkdtemp(tmpl);
  setWritableDir(writable);
  seedRandom(1);

  std::unique_ptr<Surface> surface = createHeadlessSurface(W, H);
  if (!surface || !surface->makeCurrent()) {
    std::fprintf(stderr, "bench_screens: no headless GL ES 2.0 surface\n");
    return 1;
  }
  setAudioEngine(std::make_unique<RecordingAudio>());
  double residentBefore = statusMB("VmRSS:");
  Director& director = Director::instance();
  lifecycle::rendererInit(W, H);
  Floor floor;

  Journey j = gameJourney(quick ? 0.1 : 1.5);
  headless::Script script;
  std::string error;
  if (!headless::parseScript(j.text, script, error)) {
    std::fprintf(stderr, "bench_screens: journey: %s\n", error.c_str());
    return 1;
  }
  const int64_t last = headless::frameAt(j.t) + 1;

  std::vector<std::vector<Sample>> samples(j.windows.size());
  std::vector<Visit> visits;
  std::vector<std::string> seen;
  double buildMs = 0;  // the last frame, which may have built the next screen
  bool started = false;
  director.setSceneStartedCallback([&](Scene* s) {
    std::string name = s->contentName();
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) return;
    seen.push_back(name);
    Visit v;
    v.scene = name;
    v.changeMs = v.buildMs = v.longestMs = buildMs;
    v.startedAt = int64_t(director.getFrameCount());
    visits.push_back(v);
    started = true;
  });

  size_t next = 0;
  double firstFrameSinceStart = 0;
  std::vector<double> frameMs;
  double atlasMostMB = 0;  // the atlas pages' textures at their largest
  for (int64_t frame = 0; frame <= last; ++frame) {
    double now = double(frame) / kFps;
    auto start = Clock::now();
    for (; next < script.events.size() && script.events[next].frame == frame; ++next) {
      const headless::Event& e = script.events[next];
      Vec2 p(e.x, e.y);
      if (e.op == headless::Op::Down)
        director.handleTouchesBegin({e.id}, {p});
      else if (e.op == headless::Op::Move)
        director.handleTouchesMove({e.id}, {p});
      else if (e.op == headless::Op::Up)
        director.handleTouchesEnd({e.id}, {p});
      else if (e.op == headless::Op::Back)
        director.handleKeyBack();
    }
    director.mainLoop(float(1 / kFps));
    glFinish();
    double took = ms(Clock::now() - start);
    frameMs.push_back(took);
    if (frame == 0) firstFrameSinceStart = msSinceProcessStart();

    // Screen changes here are immediate: the frame after the one whose handler built the
    // new screen starts it and draws it.
    if (started) {
      visits.back().changeMs += took;
      visits.back().firstMs = took;
      started = false;
    }
    if (!visits.empty()) {
      int64_t since = int64_t(director.getFrameCount()) - visits.back().startedAt;
      if (since < 2 * kFps) {
        visits.back().longestMs = std::max(visits.back().longestMs, took);
        visits.back().over25 += took > 25;
      }
      if (since == 2 * kFps) visits.back().residentMB = statusMB("VmRSS:");
    }
    buildMs = took;
    atlasMostMB = std::max(atlasMostMB, double(TextureCache::atlasRows().bytes) / (1024 * 1024));

    for (size_t w = 0; w < j.windows.size(); ++w) {
      if (now + 1e-9 < j.windows[w].from || now + 1e-9 >= j.windows[w].to) continue;
      int calls = Renderer::current() ? Renderer::current()->drawCallsLastFrame() : 0;
      double f = floor.draw();
      samples[w].push_back({took, f, calls});
      if (!shots.empty() && now + 1 / kFps + 1e-9 >= j.windows[w].to) {
        director.drawScene();
        std::string name = j.windows[w].name;
        for (char& c : name)
          if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        surface->savePNG(shots + "/" + name + ".png");
      }
    }
  }
  size_t cached = TextureCache::instance().count();
  double cachedCpuMB = double(TextureCache::instance().cpuBytes()) / (1024 * 1024);
  double peak = statusMB("VmHWM:"), resident = statusMB("VmRSS:");
  TextureCache::AtlasRows atlas = TextureCache::atlasRows();

  const char* threads = getenv("LP_NUM_THREADS");
  std::printf("Screens at %d x %d, LP_NUM_THREADS=%s\n\n", W, H, threads ? threads : "?");
  std::printf("%-30s %17s %17s %11s %7s\n", "busiest state", "frame/floor min", "median",
              "frame ms med", "calls");
  for (size_t w = 0; w < j.windows.size(); ++w) {
    // Six runs: the state's frames in six consecutive parts, each part's frame time over
    // its floor time (one slow floor or frame moves a part, not the figure).
    std::vector<double> ratio, fr;
    int lo = 1 << 30, hi = 0;
    const std::vector<Sample>& all = samples[w];
    size_t parts = std::min<size_t>(kRuns, all.size());
    for (size_t r = 0; r < parts; ++r) {
      double f = 0, fl = 0;
      for (size_t i = all.size() * r / parts; i < all.size() * (r + 1) / parts; ++i) {
        f += all[i].frame;
        fl += all[i].floor;
      }
      ratio.push_back(f / fl);
    }
    for (const Sample& s : all) {
      fr.push_back(s.frame);
      lo = std::min(lo, s.calls);
      hi = std::max(hi, s.calls);
    }
    if (ratio.empty()) continue;
    char calls[32];
    std::snprintf(calls, sizeof calls, lo == hi ? "%d" : "%d-%d", lo, hi);
    std::printf("%-30s %17.2f %17.2f %11.2f %7s\n", j.windows[w].name.c_str(),
                *std::min_element(ratio.begin(), ratio.end()), median(ratio), median(fr), calls);
  }
  std::vector<double> floors;
  for (auto& s : samples)
    for (const Sample& x : s) floors.push_back(x.floor);
  std::printf("%-30s %17s %17s %11.2f\n", "(floor)", "", "", median(floors));

  std::printf("\n%-16s %20s %20s %24s %8s %12s\n", "first visit", "change -> drawn, ms",
              "(build + first draw)", "longest frame (2 s), ms", "> 25 ms", "resident MB");
  for (const Visit& v : visits)
    std::printf("%-16s %20.1f %9.1f + %8.1f %24.1f %8d %12.1f\n", v.scene.c_str(), v.changeMs,
                v.buildMs, v.firstMs, v.longestMs, v.over25, v.residentMB);

  std::printf("\nfirst drawn frame: %.1f ms after the process started\n", firstFrameSinceStart);
  std::printf("resident with the drawing surface and nothing else: %.1f MB\n", residentBefore);
  std::printf("peak resident over the journey: %.1f MB (now %.1f MB)\n", peak, resident);
  std::printf("texture cache back on the title: %zu pictures, %.2f MB of them held on the CPU\n",
              cached, cachedCpuMB);
  std::printf(
      "atlas pages back on the title: %d, %d rows, %.1f MB (at most %.1f MB on the journey)\n",
      atlas.pages, atlas.rows, double(atlas.bytes) / (1024 * 1024), atlasMostMB);
  for (const std::string& line : logged)
    if (line.find("texture:") != std::string::npos) std::printf("log: %s\n", line.c_str());

  setAudioEngine(nullptr);
  lifecycle::shutdown();
  setLogSink({});
  (void)surface.release();  // the EGL display stays until the process ends, as in the runner
  std::filesystem::remove_all(writable);
  return 0;
}
