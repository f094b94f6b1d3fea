// SPDX-License-Identifier: MIT
// Pictures added to an atlas page after it went to the GPU show, on the page's first shelf
// and on later ones, and do not disturb those already there, also after a lost context; a
// page's texture grows and shrinks with the shelves in use and keeps every picture on it.
#include <cstdlib>
#include <unordered_set>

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

// Pictures of 384 x 120 whose every pixel differs from its neighbours (a row or a column
// off shows), five to a shelf of a page: the eleventh opens a third shelf, below the 256
// rows a page's texture takes at first.
class AtlasGrowth : public RenderTest {
 protected:
  static constexpr int kW = 384, kH = 120;
  static RGB expected(int id, int x, int y) {
    return {(7 * x + 31 * y + 50 * id) & 255, (13 * y + 90 * id) & 255, (3 * x + 17 * id) & 255};
  }
  void SetUp() override {
    RenderTest::SetUp();
    g = open(kW, 3 * kH);
    ASSERT_NE(g, nullptr);
    for (int id = 0; id < 11; ++id) {
      std::vector<uint8_t> px(size_t(kW) * kH * 4);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          RGB c = expected(id, x, y);
          uint8_t* p = &px[(size_t(y) * kW + x) * 4];
          p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
        }
      writePNGPixels(name(id), kW, kH, px);
    }
  }
  static std::string name(int id) { return "pattern" + std::to_string(id) + ".png"; }
  Texture* load(int id) { return TextureCache::instance().addImage(name(id)); }
  // The picture drawn in the frame's third `slot` from the top, or none.
  void show(Texture* t, int slot) { quad(*g, t, 0, float((2 - slot) * kH), kW, kH); }
  // Whether the slot shows picture `id` pixel for pixel (rows and columns across it).
  void expectShown(int id, int slot, const char* when) {
    auto rgb = surface_->readRGB();
    int wrong = 0;
    for (int y = 0; y < kH; y += 7)
      for (int x = 0; x < kW; x += 5) {
        RGB got = pixel(rgb, x, slot * kH + y), want = expected(id, x, y);
        wrong += std::abs(got.r - want.r) > 1 || std::abs(got.g - want.g) > 1 ||
                 std::abs(got.b - want.b) > 1;
      }
    EXPECT_EQ(wrong, 0) << when << ": picture " << id << " in slot " << slot;
  }
  int pageRows() { return TextureCache::atlasRows().rows; }
  GLRenderer* g = nullptr;
};

TEST_F(AtlasGrowth, APageGrowsAndShrinksKeepingItsPictures) {
  std::vector<Texture*> t;
  for (int id = 0; id < 10; ++id) t.push_back(load(id));
  g->beginFrame();
  show(t[0], 0);
  show(t[9], 1);
  g->endFrame();
  ASSERT_EQ(pageRows(), 256);
  ASSERT_EQ(TextureCache::atlasRows().pages, 1);
  expectShown(0, 0, "before growing");
  const float u0 = t[0]->u0(), u1 = t[0]->u1(), v0 = t[0]->v0() * 256, v1 = t[0]->v1() * 256;
  const int names = g->gpuNamesAlive();

  // Growing in the middle of a frame, with a quad of the page waiting in the batch.
  g->beginFrame();
  show(t[0], 0);
  Texture* grown = load(10);
  EXPECT_EQ(pageRows(), 512) << "the third shelf grew the texture at once";
  show(t[9], 1);
  show(grown, 2);
  g->endFrame();
  expectShown(0, 0, "drawn before it grew");
  expectShown(9, 1, "drawn after");
  expectShown(10, 2, "the picture that grew it");
  EXPECT_EQ(t[0]->u0(), u0);
  EXPECT_EQ(t[0]->u1(), u1);
  EXPECT_EQ(t[0]->v0() * 512, v0) << "the same rows of a taller texture";
  EXPECT_EQ(t[0]->v1() * 512, v1);
  EXPECT_EQ(g->gpuNamesAlive(), names) << "the old texture went";

  // The third shelf given back at a screen change: back to 256 rows.
  AutoreleasePool::instance().drain();
  std::unordered_set<std::string> keep;
  for (int id = 0; id < 10; ++id) keep.insert(name(id));
  TextureCache::instance().releaseUnused(keep);
  EXPECT_EQ(pageRows(), 256);
  EXPECT_EQ(t[0]->v0() * 256, v0);
  EXPECT_EQ(t[0]->v1() * 256, v1);
  EXPECT_EQ(g->gpuNamesAlive(), names);
  g->beginFrame();
  show(t[0], 0);
  show(t[9], 1);
  show(t[4], 2);
  g->endFrame();
  EXPECT_EQ(g->drawCallsLastFrame(), 1) << "one texture for every picture still";
  expectShown(0, 0, "shrunk");
  expectShown(9, 1, "shrunk");
  expectShown(4, 2, "shrunk, never drawn before");
}

// A context lost on a page that grew, or shrank, or was given the rows back between: the
// page comes back at the rows its shelves need then, every picture in place.
TEST_F(AtlasGrowth, ALostContextRestoresThePageAtTheRowsItNeedsNow) {
  struct Case {
    const char* what;
    bool shrinkBefore;  // the third shelf given back before the loss
    bool shrinkAfter;   // given back while the context is lost
    int rows;           // after the restore
  };
  for (Case c : {Case{"grown", false, false, 512}, Case{"grown, then shrunk", true, false, 256},
                 Case{"shrunk while lost", false, true, 256}}) {
    SCOPED_TRACE(c.what);
    std::vector<Texture*> t;
    for (int id = 0; id < 11; ++id) t.push_back(load(id));
    ASSERT_EQ(pageRows(), 512);
    g->beginFrame();
    for (int slot = 0; slot < 3; ++slot) show(t[size_t(slot) * 5], slot);
    g->endFrame();
    AutoreleasePool::instance().drain();
    std::unordered_set<std::string> keep;
    for (int id = 0; id < 10; ++id) keep.insert(name(id));
    if (c.shrinkBefore) TextureCache::instance().releaseUnused(keep);
    rendererContextLost(true);
    if (c.shrinkAfter) TextureCache::instance().releaseUnused(keep);
    ASSERT_TRUE(rendererContextRecreated());
    g = currentGLRenderer();
    EXPECT_EQ(pageRows(), c.rows);
    g->beginFrame();
    show(t[0], 0);
    show(t[9], 1);
    show(c.rows == 512 ? t[10] : t[4], 2);
    g->endFrame();
    expectShown(0, 0, "restored");
    expectShown(9, 1, "restored");
    expectShown(c.rows == 512 ? 10 : 4, 2, "restored");
    TextureCache::instance().removeAll();
    AutoreleasePool::instance().drain();
    ASSERT_EQ(TextureCache::atlasRows().pages, 0);
  }
}

}  // namespace
}  // namespace rt
