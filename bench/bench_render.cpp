// SPDX-License-Identifier: MIT
// Drawing cost on the headless surface at 768 x 1024: the floor of one window-sized textured
// quad, 200 brush stamps into a window-sized render texture in one begin/end, a frame
// that shows a render texture with or without a few stamps into it first (what a stroke
// frame does), for a window-sized texture and a 256 x 256 one, and the spa's steam. The game's real
// screens are measured against the floor by bench_screens.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/platform/surface.h"
#include "engine/render/context.h"
#include "engine/render/gles2/gl_renderer.h"
#include "engine/render/png_io.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

using namespace reef;

namespace {

constexpr int W = 768, H = 1024;

struct World {
  std::unique_ptr<Surface> surface;
  std::string dir;
  World() {
    char tmpl[] = "/tmp/reef-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setAssetRoot(dir);
    surface = createHeadlessSurface(W, H);
    if (!surface || !surface->makeCurrent() || !initRendererForCurrentContext()) std::abort();
    Director::instance().setFrameSize(W, H);
    Director::instance().setDesignResolutionSize(W, H, ResolutionPolicy::ExactFit);
    // Pictures written as real PNG files and loaded through the cache.
    picture("background.png", W, H, 20, 60, 120);
    picture("brush.png", 100, 100, 255, 255, 255);
  }
  ~World() { std::filesystem::remove_all(dir); }
  void picture(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        p[0] = uint8_t(r ^ (x & 15)), p[1] = uint8_t(g ^ (y & 15)), p[2] = b;
      }
    std::string why;
    writePNGFileRGB(dir + "/" + name, w, h, rgb.data(), why);
  }
};

World& world() {
  static World w;
  return w;
}

void BM_OneWindowQuad(benchmark::State& state) {
  world();
  Director& d = Director::instance();
  Scene* scene = Scene::create();
  Sprite* back = Sprite::create("background.png");
  back->setPosition(W / 2, H / 2);
  scene->addChild(back);
  d.runWithScene(scene);
  d.mainLoop(1.0f / 60);
  for (auto _ : state) {
    d.mainLoop(1.0f / 60);
    glFinish();
  }
  state.counters["draw_calls"] = currentGLRenderer()->drawCallsLastFrame();
  d.reset();
}
BENCHMARK(BM_OneWindowQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BrushStamps200(benchmark::State& state) {
  world();
  RenderTexture* paint = RenderTexture::create(W, H);
  paint->retain();
  Sprite* brush = Sprite::create("brush.png");
  brush->retain();
  brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
  paint->clear(1, 1, 1, 1);
  for (auto _ : state) {
    paint->begin();
    for (int i = 0; i < 200; ++i) {
      brush->setPosition(float(100 + i * 3), float(300 + (i % 40) * 5));
      brush->visit();
    }
    paint->end();
    glFinish();
  }
  brush->release();
  paint->release();
}
BENCHMARK(BM_BrushStamps200)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame over the background that shows a render texture, after `stamps` brush stamps into
// it (none: it is only shown). Arguments: the texture's side (0: the window), the stamps.
void BM_PaintPassThenShow(benchmark::State& state) {
  world();
  int side = int(state.range(0)), stamps = int(state.range(1));
  Director& d = Director::instance();
  Scene* scene = Scene::create();
  Sprite* back = Sprite::create("background.png");
  back->setPosition(W / 2, H / 2);
  scene->addChild(back);
  RenderTexture* paint = RenderTexture::create(side == 0 ? W : side, side == 0 ? H : side);
  paint->setPosition(W / 2, H / 2);
  scene->addChild(paint);
  Sprite* brush = Sprite::create("brush.png");
  brush->retain();
  brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
  paint->clear(1, 1, 1, 1);
  d.runWithScene(scene);
  d.mainLoop(1.0f / 60);
  int k = 0;
  for (auto _ : state) {
    if (stamps > 0) {
      paint->begin();
      for (int i = 0; i < stamps; ++i) {
        brush->setPosition(float(100 + (k++ % 50)), float(100 + (i % 40) * 2));
        brush->visit();
      }
      paint->end();
    }
    d.mainLoop(1.0f / 60);
    glFinish();
  }
  brush->release();
  d.reset();
}
BENCHMARK(BM_PaintPassThenShow)
    ->Args({0, 0})
    ->Args({0, 8})
    ->Args({256, 0})
    ->Args({256, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The spa's steam over the background: the game's own effect and puff picture, run for three
// seconds so that it is full. Argument: its scale in hundredths (40 is about what the spa uses
// at this window size, 80 what it uses on a window twice as large), 0 for the background alone
// (the steam's cost is the difference).
void BM_Steam(benchmark::State& state) {
  world();
  for (const char* f : {"smoke1.plist", "puff_particle.png"}) {
    std::error_code ec;
    std::filesystem::copy_file(std::string(TIDEPOOL_ASSETS_DIR) + "/" + f, world().dir + "/" + f,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      state.SkipWithError("the game's assets are not built (TIDEPOOL_BUILD_ASSETS)");
      return;
    }
  }
  Director& d = Director::instance();
  Scene* scene = Scene::create();
  Sprite* back = Sprite::create("background.png");
  back->setPosition(W / 2, H / 2);
  scene->addChild(back);
  ParticleSystem* steam = ParticleSystem::create("smoke1.plist");
  steam->setPosition(450, 216);
  steam->setScale(float(state.range(0)) / 100);
  steam->setVisible(state.range(0) != 0);
  scene->addChild(steam);
  d.runWithScene(scene);
  for (int i = 0; i < 180; ++i) d.mainLoop(1.0f / 60);
  for (auto _ : state) {
    d.mainLoop(1.0f / 60);
    glFinish();
  }
  state.counters["particles"] = steam->particleCount();
  state.counters["draw_calls"] = currentGLRenderer()->drawCallsLastFrame();
  d.reset();
}
BENCHMARK(BM_Steam)->Arg(0)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
