// A lost drawing context: every kind of GPU object comes back, nothing leaks on a context
// that survives, and a saved copy never replaces newer contents.
#include "engine/render/render_target.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

class LostContext : public RenderTest {
 protected:
  // A scene holding every kind of GPU object: a picture of its own, pictures on an atlas
  // page, a generated picture, a render texture painted into, a rippling group drawn
  // through a grid pass, and the renderer's own white texture (a solid rectangle).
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
    WavesGrid& w = group->enableWavesGrid();
    w.time = 0.1f;
    scene->addChild(group);
    Sprite* made = Sprite::createWithTexture(solid(6, 6, 0, 0, 230, 255));
    made->setPosition(8, 40);
    scene->addChild(made);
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

}  // namespace
}  // namespace rt
