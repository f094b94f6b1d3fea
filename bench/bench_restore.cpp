// SPDX-License-Identifier: MIT
// Coming back after a lost drawing context (a phone's return from the background), on each of
// the game's screens at 768 x 1024 with Mesa's rasterizer on LP_NUM_THREADS threads (2 unless
// set): the time the game takes to make its GPU objects again (every picture decoded from its
// file once more), and the first frame drawn after it, min and median of ten losses.
//
//   bench_restore [--assets DIR]
#include <stdlib.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "engine/render/context.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "shell/navigation.h"

using namespace reef;

namespace {

constexpr int W = 768, H = 1024;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void frames(int n) {
  for (int i = 0; i < n; ++i) {
    Director::instance().mainLoop(1.0f / 60);
    glFinish();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = TIDEPOOL_ASSETS_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_restore [--assets DIR]\n");
      return 2;
    }
  }
  setenv("LP_NUM_THREADS", "2", 0);
  setLogSink([](const std::string&) {});
  setAssetRoot(assets);
  char tmpl[] = "/tmp/bench-restore-XXXXXX";
  std::string writable = mkdtemp(tmpl);
  setWritableDir(writable);
  seedRandom(1);
  std::unique_ptr<Surface> surface = createHeadlessSurface(W, H);
  if (!surface || !surface->makeCurrent()) {
    std::fprintf(stderr, "bench_restore: no headless GL ES 2.0 surface\n");
    return 1;
  }
  setAudioEngine(std::make_unique<RecordingAudio>());
  lifecycle::rendererInit(W, H);
  frames(120);  // the splash, and the menus' pictures decoded in its quiet time

  const char* threads = getenv("LP_NUM_THREADS");
  std::printf("Lost context at %d x %d, LP_NUM_THREADS=%s; ms, min / median of ten\n\n", W, H,
              threads ? threads : "?");
  std::printf("%-20s %9s %20s %20s\n", "screen", "pictures", "restore", "first frame after");
  struct Screen {
    const char* name;
    ScreenId id;
  };
  for (Screen s :
       {Screen{"title", ScreenId::Title}, Screen{"activity selection", ScreenId::ActivitySelection},
        Screen{"spa", ScreenId::Spa}, Screen{"make-up", ScreenId::MakeUp},
        Screen{"dress-up", ScreenId::DressUp}}) {
    Director::instance().replaceScene(makeScene(s.id));
    frames(120);
    std::vector<double> restore, after;
    for (int k = 0; k < 10; ++k) {
      rendererContextLost(true);
      if (!surface->recreateContext() || !surface->makeCurrent()) {
        std::fprintf(stderr, "bench_restore: no new context\n");
        return 1;
      }
      Clock::time_point t1 = Clock::now();  // the new context made: the host's part
      lifecycle::rendererInit(W, H);
      Clock::time_point t2 = Clock::now();
      frames(1);
      restore.push_back(ms(t2 - t1));
      after.push_back(ms(Clock::now() - t2));
      frames(5);
    }
    std::printf("%-20s %9zu %9.1f / %8.1f %9.1f / %8.1f\n", s.name,
                TextureCache::instance().count(), *std::min_element(restore.begin(), restore.end()),
                median(restore), *std::min_element(after.begin(), after.end()), median(after));
  }
  lifecycle::shutdown();
  return 0;
}
