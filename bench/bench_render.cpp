// Drawing cost on the headless surface at 768 x 1024: a synthetic scene like the busiest
// screen, against the floor of one window-sized textured quad; and 200 brush stamps into
// a window-sized render texture in one begin/end. Reports draw calls and grid passes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/platform/surface.h"
#include "engine/render/context.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_io.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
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
    for (int i = 0; i < 20; ++i) picture("icon" + std::to_string(i) + ".png", 60 + i * 3, 70, 40 * (i % 6), 120, 200);
    for (int i = 0; i < 5; ++i) picture("fish" + std::to_string(i) + ".png", 120, 80, 250, 140, 40 * i);
    picture("spark.png", 32, 32, 255, 255, 255);
    picture("brush.png", 100, 100, 255, 255, 255);
    for (const char* name : {"a.plist", "b.plist", "c.plist"}) {
      std::ofstream(dir + "/" + name) << effect();
    }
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
  static std::string effect() {
    auto real = [](const char* k, double v) {
      return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>";
    };
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + real("maxParticles", 80) +
           real("duration", -1) + real("particleLifespan", 1.5) + real("angle", 90) +
           real("angleVariance", 40) + real("speed", 120) + real("speedVariance", 30) +
           real("startParticleSize", 30) + real("finishParticleSize", 10) +
           real("startColorRed", 1) + real("startColorGreen", 1) + real("startColorBlue", 1) +
           real("startColorAlpha", 1) + real("finishColorAlpha", 0) +
           real("blendFuncSource", 770) + real("blendFuncDestination", 1) +
           "<key>textureFileName</key><string>spark.png</string></dict></plist>";
  }
};

World& world() {
  static World w;
  return w;
}

Scene* busiestScene() {
  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  scene->addChild(layer);
  Sprite* back = Sprite::create("background.png");
  back->setPosition(W / 2, H / 2);
  back->runAction(RepeatForever::create(Waves::create(5, Size(5, 5), 3, 3, true, false)));
  layer->addChild(back);
  for (int i = 0; i < 100; ++i) {
    Sprite* s = Sprite::create("icon" + std::to_string(i % 20) + ".png");
    s->setPosition(float(40 + (i % 10) * 70), float(120 + (i / 10) * 85));
    layer->addChild(s);
  }
  for (int i = 0; i < 3; ++i) {
    ParticleSystem* p = ParticleSystem::create(std::string(1, char('a' + i)) + ".plist");
    p->setPosition(float(150 + i * 230), 200);
    layer->addChild(p);
  }
  RenderTexture* paint = RenderTexture::create(W, H);
  paint->setPosition(W / 2, H / 2);
  layer->addChild(paint);
  for (int i = 0; i < 5; ++i) {
    Sprite* fish = Sprite::create("fish" + std::to_string(i) + ".png");
    fish->setPosition(float(100 + i * 130), float(700 + (i % 2) * 90));
    fish->runAction(RepeatForever::create(Waves::create(2, Size(5, 5), 3, 3, true, false)));
    layer->addChild(fish);
  }
  layer->setScaleY(0.75f);
  return scene;
}

void BM_BusiestScreenFrame(benchmark::State& state) {
  world();
  Director& d = Director::instance();
  d.runWithScene(busiestScene());
  for (int i = 0; i < 120; ++i) d.mainLoop(1.0f / 60);  // particles fill up
  GLRenderer* r = currentGLRenderer();
  for (auto _ : state) {
    d.mainLoop(1.0f / 60);  // update + draw
    glFinish();
  }
  state.counters["draw_calls"] = r->drawCallsLastFrame();
  state.counters["grid_passes"] = r->gridPassesLastFrame();
  d.reset();
}
BENCHMARK(BM_BusiestScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  brush->setBlendFunc({gl::ZERO, gl::ONE_MINUS_SRC_ALPHA});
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

}  // namespace

BENCHMARK_MAIN();
