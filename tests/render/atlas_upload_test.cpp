// Pictures added to an atlas page after it went to the GPU show, on the page's first shelf
// and on later ones, and do not disturb those already there, also after a lost context.
#include "engine/render/context.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

class AtlasUpload : public RenderTest {
 protected:
  void TearDown() override {
    if (scene) scene->release();
    RenderTest::TearDown();
  }
  // Adds a sprite of the picture (loading it now) with its centre at x, y.
  void show(const std::string& name, float x, float y) {
    Sprite* s = Sprite::create(name);
    s->setPosition(x, y);
    scene->addChild(s);
  }
  void frame() {
    GLRenderer* g = currentGLRenderer();
    ASSERT_NE(g, nullptr);
    g->beginFrame();
    scene->visit(*g, AffineTransform::identity());
    g->endFrame();
  }
  Scene* scene = nullptr;
};

TEST_F(AtlasUpload, PicturesAddedAfterTheFirstUploadShow) {
  ASSERT_NE(open(64, 64), nullptr);
  // 384 wide (the widest that goes on a page): five fill a shelf of a 2048 page, the sixth
  // starts the next one.
  const RGB colours[6] = {{200, 0, 0},   {0, 200, 0},   {0, 0, 200},
                          {200, 200, 0}, {0, 200, 200}, {200, 0, 200}};
  for (int i = 0; i < 6; ++i)
    writePNG("wide" + std::to_string(i) + ".png", 384, 8, uint8_t(colours[i].r),
             uint8_t(colours[i].g), uint8_t(colours[i].b), 255);
  scene = Scene::create();
  scene->retain();
  // Each picture's middle shows in its own row of the frame, loaded one frame after another.
  for (int i = 0; i < 6; ++i) {
    show("wide" + std::to_string(i) + ".png", 32, 4 + 10 * float(i));
    frame();
  }
  auto check = [&](const char* when) {
    auto rgb = surface_->readRGB();
    for (int i = 0; i < 6; ++i) {
      RGB got = pixel(rgb, 32, 64 - (4 + 10 * i));
      EXPECT_EQ(got.r, colours[i].r) << when << ", picture " << i;
      EXPECT_EQ(got.g, colours[i].g) << when << ", picture " << i;
      EXPECT_EQ(got.b, colours[i].b) << when << ", picture " << i;
    }
  };
  check("loaded frame by frame");
  ASSERT_EQ(TextureCache::instance().find("wide0.png")->gpuName(),
            TextureCache::instance().find("wide4.png")->gpuName());  // one page
  ASSERT_EQ(TextureCache::instance().find("wide0.png")->gpuName(),
            TextureCache::instance().find("wide5.png")->gpuName());
  rendererContextLost(true);
  ASSERT_TRUE(rendererContextRecreated());
  frame();
  check("after a lost context");
}

}  // namespace
}  // namespace rt
