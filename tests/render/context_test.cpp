// SPDX-License-Identifier: MIT
// A lost drawing context: every kind of GPU object comes back, nothing leaks on a context
// that survives, and a saved copy never replaces newer contents.
#include "engine/render/gpu_object.h"
#include "engine/render/render_target.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

#include <atomic>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace reef;

namespace rt {
namespace {

// Draws nothing, but is of a kind the engine cannot vouch for.
struct UnknownKind : Node {};

class LostContext : public RenderTest {
 protected:
  // A scene holding every kind of GPU object: a picture of its own, pictures on an atlas
  // page, a generated picture, a picture from PNG bytes in memory (as a particle file
  // embeds one), a render texture painted into, a rippling group drawn through a grid
  // pass, and the renderer's own white texture (a solid rectangle).
  void build() {
    writePNG("big.png", 500, 20, 250, 120, 30, 255);
    writePNG("small.png", 10, 10, 30, 200, 90, 200);
    scene = Scene::create();
    scene->retain();
    Sprite* big = Sprite::create("big.png");
    big->setPosition(32, 56);
    scene->addChild(big);
    Node* group = Node::create();
    Sprite* small = Sprite::create("small.png");
    small->setPosition(20, 20);
    small->setScale(2);
    group->addChild(small);
    group->addChild(createNode<UnknownKind>());  // which takes the group through the pass
    WavesGrid& w = group->enableWavesGrid();
    w.time = 0.1f;
    scene->addChild(group);
    made = solid(6, 6, 0, 0, 230, 255);
    Sprite* madeSprite = Sprite::createWithTexture(made);
    madeSprite->setPosition(8, 40);
    scene->addChild(madeSprite);
    writePNG("embedded.png", 12, 12, 240, 200, 0, 255);
    png = readFile("embedded.png");
    std::filesystem::remove(path("embedded.png"));  // only the bytes in memory are left
    embedded = TextureCache::instance().addImageData(
        "sparkle.plist#texture", reinterpret_cast<const uint8_t*>(png.data()), png.size());
    Sprite* e = Sprite::createWithTexture(embedded);
    e->setPosition(56, 8);
    scene->addChild(e);
    paint = RenderTexture::create(64, 64);
    paint->setPosition(32, 32);
    scene->addChild(paint);
  }
  void TearDown() override {
    if (scene) scene->release();
    RenderTest::TearDown();
  }
  // A child's stroke on the render texture.
  void stroke(float x, float y) {
    paint->begin();
    quad(*currentGLRenderer(), solid(4, 4, 200, 0, 200, 255), x, y, 16, 16);
    paint->end();
  }
  std::vector<unsigned char> frame() {
    GLRenderer* g = currentGLRenderer();
    if (!g) return {};
    g->beginFrame();
    scene->visit(*g, AffineTransform::identity());
    g->drawSolidRect(Rect(0, 60, 64, 4), Color4F{1, 1, 1, 1}, BlendFunc::premultiplied());
    g->endFrame();
    return surface_->readRGB();
  }
  Scene* scene = nullptr;
  RenderTexture* paint = nullptr;
  Texture* made = nullptr;
  Texture* embedded = nullptr;
  std::string png;  // the embedded picture's bytes
};

TEST_F(LostContext, EveryKindOfGpuObjectComesBackPixelIdentical) {
  struct Case {
    const char* what;
    bool stillValid;  // the context works when the loss is announced
    bool newContext;  // a new context replaces it (else the old one survived)
  };
  for (Case c : {Case{"pause, then a new context", true, true},
                 Case{"pause, and the context survives", true, false},
                 Case{"gone without warning", false, true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(open(64, 64), nullptr);
    build();
    auto blank = frame();
    stroke(40, 10);
    auto before = frame();
    ASSERT_NE(blank, before);
    ASSERT_EQ(pixel(before, 48, 45).r, 200) << "the stroke shows";
    ASSERT_EQ(pixel(before, 8, 23).b, 230) << "the generated picture shows";
    ASSERT_EQ(pixel(before, 58, 58).g, 200) << "the embedded picture shows";
    // Once uploaded, what can be read again is held once, on the GPU; the rest keeps its
    // pixels or, when smaller, its PNG bytes.
    auto& cache = TextureCache::instance();
    EXPECT_EQ(cache.find("big.png")->cpuBytes(), 0u);
    EXPECT_EQ(cache.find("small.png")->cpuBytes(), 0u);
    EXPECT_EQ(made->cpuBytes(), 6u * 6 * 4);
    EXPECT_EQ(embedded->cpuBytes(), png.size());
    EXPECT_EQ(currentGLRenderer()->gridPassesLastFrame(), 1);
    int names = currentGLRenderer()->gpuNamesAlive();

    rendererContextLost(c.stillValid);
    EXPECT_EQ(Renderer::current(), nullptr);
    if (c.stillValid) {
      EXPECT_EQ(currentGLRenderer(), nullptr);
    }
    if (c.newContext) {
      ASSERT_TRUE(surface_->recreateContext());
    }
    ASSERT_TRUE(rendererContextRecreated());
    auto after = frame();
    // Everything was deleted at the loss (or went with the context) and made once again.
    EXPECT_EQ(currentGLRenderer()->gpuNamesAlive(), names);
    if (c.stillValid) {
      EXPECT_EQ(before, after);
    } else {
      // Nothing could be read back: the painting starts over, everything else is as before.
      EXPECT_EQ(after, blank);
      stroke(40, 10);
      EXPECT_EQ(frame(), before);
    }
    scene->release();
    scene = nullptr;
  }
}

TEST_F(LostContext, NewerPaintingIsNeverReplacedByAnOlderCopy) {
  struct Case {
    const char* what;
    int framesAfterStroke;  // frames drawn between the newer stroke and the loss
    bool newerKept;         // the newer stroke comes back (else the painting starts over)
  };
  for (Case c : {Case{"lost in the frame of the stroke", 1, false},
                 Case{"lost once the stroke is at rest", 2, true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(open(64, 64), nullptr);
    build();
    auto blank = frame();
    stroke(40, 10);
    // A pause whose context survives, then more painting.
    rendererContextLost(true);
    ASSERT_TRUE(rendererContextRecreated());
    stroke(8, 48);
    std::vector<unsigned char> painted;
    for (int i = 0; i < c.framesAfterStroke; ++i) painted = frame();
    ASSERT_EQ(pixel(painted, 16, 8).r, 200) << "the newer stroke shows";
    EXPECT_EQ(paint->target()->holdsCurrentCopy(), c.newerKept);
    // The context goes with no warning: the copy from the pause is older than the
    // painting and must not come back in its place.
    ASSERT_TRUE(surface_->recreateContext());
    ASSERT_TRUE(rendererContextRecreated());
    EXPECT_EQ(frame(), c.newerKept ? painted : blank);
    scene->release();
    scene = nullptr;
  }
}

// A picture whose file went away or changed while the context was lost: it draws nothing
// and is logged once, the pictures beside it on its page come back, and once the file is
// back the next lost context brings it back too.
TEST_F(LostContext, PictureWhoseFileWentDrawsNothingAndItsNeighboursComeBack) {
  enum class Spoil { Gone, Broken, Resized };
  auto spoil = [this](Spoil how, const std::string& name) {
    if (how == Spoil::Gone) std::filesystem::remove(path(name));
    if (how == Spoil::Broken) writeFile(name, "not a picture");
    if (how == Spoil::Resized) writePNG(name, 30, 30, 9, 9, 9, 255);
  };
  struct Case {
    const char* what;
    Spoil how;
  };
  for (Case c : {Case{"the file is gone", Spoil::Gone}, Case{"the file is broken", Spoil::Broken},
                 Case{"the picture changed size", Spoil::Resized}}) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(open(64, 64), nullptr);
    TextureCache::instance().removeAll();
    logs.clear();
    writePNG("wide.png", 400, 10, 250, 120, 30, 255);  // a picture of its own
    writePNG("small.png", 10, 10, 30, 200, 90, 255);   // on an atlas page...
    writePNG("other.png", 10, 10, 200, 30, 90, 255);   // ... beside this one
    scene = Scene::create();
    scene->retain();
    for (auto [name, x, y] : {std::tuple{"wide.png", 32, 56}, std::tuple{"small.png", 16, 16},
                              std::tuple{"other.png", 48, 16}}) {
      Sprite* s = Sprite::create(name);
      s->setPosition(float(x), float(y));
      scene->addChild(s);
    }
    auto before = frame();
    ASSERT_EQ(pixel(before, 32, 8).r, 250);
    ASSERT_EQ(pixel(before, 16, 48).g, 200);
    ASSERT_EQ(pixel(before, 48, 48).r, 200);

    rendererContextLost(true);
    spoil(c.how, "wide.png");
    spoil(c.how, "small.png");
    ASSERT_TRUE(rendererContextRecreated());
    frame();
    frame();
    auto after = frame();
    EXPECT_EQ(pixel(after, 32, 8).r, 0) << "the picture of its own draws nothing";
    EXPECT_EQ(pixel(after, 16, 48).g, 0) << "the atlas picture draws nothing";
    EXPECT_EQ(pixel(after, 48, 48).r, 200) << "its neighbour on the page is back";
    EXPECT_EQ(logsMentioning("again"), 2) << "one line for each, not one a frame";

    writePNG("wide.png", 400, 10, 250, 120, 30, 255);
    writePNG("small.png", 10, 10, 30, 200, 90, 255);
    rendererContextLost(false);
    ASSERT_TRUE(surface_->recreateContext());
    ASSERT_TRUE(rendererContextRecreated());
    EXPECT_EQ(frame(), before);
    scene->release();
    scene = nullptr;
  }
}

// Objects that read their source again for a restore: each is read before it comes back,
// the reads do not all wait at once (they go a wave at a time, each wave on the GPU before
// the next is read), and within a rank those that read nothing come back after the readers.
TEST(GpuRestore, SourcesAreReadAWaveAtATimeEachBeforeItsRestore) {
  struct Log {
    std::vector<std::string> restored;
    std::atomic<size_t> waiting{0};
    std::atomic<size_t> most{0};
    int readLate = 0;
  } log;
  struct Fake : GpuObject {
    Fake(Rank rank, std::string name, size_t bytes, Log& log)
        : GpuObject(rank), name(std::move(name)), bytes(bytes), log(log) {}
    size_t gpuRestoreReadSize() override { return bytes; }
    void gpuRestoreRead() override {
      read = true;
      size_t now = log.waiting += bytes;
      for (size_t m = log.most; now > m && !log.most.compare_exchange_weak(m, now);) {
      }
    }
    void gpuRestore() override {
      if (bytes && !read) ++log.readLate;
      log.waiting -= bytes;
      log.restored.push_back(name);
    }
    void gpuRelease(bool) override {}
    std::string name;
    size_t bytes;
    Log& log;
    std::atomic<bool> read{false};
  };
  const size_t mb = size_t(1) << 20;
  std::vector<std::unique_ptr<Fake>> fakes;
  fakes.push_back(std::make_unique<Fake>(GpuObject::Rank::Target, "target", 8 * mb, log));
  fakes.push_back(std::make_unique<Fake>(GpuObject::Rank::Picture, "page", 0, log));
  for (int i = 0; i < 6; ++i)
    fakes.push_back(std::make_unique<Fake>(GpuObject::Rank::Picture, "picture" + std::to_string(i),
                                           20 * mb, log));
  GpuObject::restoreAll();

  EXPECT_EQ(log.readLate, 0);
  EXPECT_GE(log.most, 20 * mb);
  EXPECT_LT(log.most, 6 * 20 * mb) << "every picture was read before any came back";
  ASSERT_EQ(log.restored.size(), 8u);
  EXPECT_EQ(log.restored[6], "page");
  EXPECT_EQ(log.restored[7], "target");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(log.restored[i], "picture" + std::to_string(i));
}

}  // namespace
}  // namespace rt
