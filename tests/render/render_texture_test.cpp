// SPDX-License-Identifier: MIT
// Render textures: saving, lining up with the live tree, surviving a lost context.
#include <png.h>

#include "engine/render/context.h"
#include "engine/render/png_io.h"
#include "engine/render/render_target.h"
#include "engine/scene/layer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

class RenderTextures : public RenderTest {};

TEST_F(RenderTextures, SavedPictureIsUprightRGBWithoutAlpha) {
  GLRenderer* r = open(32, 32);
  ASSERT_NE(r, nullptr);
  RenderTexture* t = RenderTexture::create(20, 10);
  t->beginWithClear(0, 0, 1, 1);  // blue everywhere...
  r->drawSolidRect(Rect(0, 0, 20, 4), Color4F{1, 0, 0, 1}, BlendFunc::premultiplied());
  r->drawSolidRect(Rect(0, 4, 20, 6), Color4F{0, 1, 0, 0.5f}, BlendFunc::premultiplied());
  t->end();  // ...red at the bottom, half-transparent green over the top part
  ASSERT_TRUE(t->saveToFile("shot.png"));

  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path("shot.png").c_str()));
  EXPECT_EQ(img.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "saved with an alpha channel";
  EXPECT_EQ(img.width, 20u);
  EXPECT_EQ(img.height, 10u);
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
  auto at = [&](int x, int yFromTop) { return &px[(size_t(yFromTop) * 20 + x) * 3]; };
  EXPECT_EQ(at(5, 9)[0], 255);  // bottom row red
  EXPECT_EQ(at(5, 9)[2], 0);
  EXPECT_NEAR(at(5, 0)[1], 128, 2);  // top row: green over blue
  EXPECT_NEAR(at(5, 0)[2], 127, 2);
  // No temporary file is left beside it.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(path(""))) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(RenderTextures, SaveFailureIsReportedAndLogged) {
  ASSERT_NE(open(16, 16), nullptr);
  RenderTexture* t = RenderTexture::create(8, 8);
  struct Case {
    const char* name;
    const char* why;
  };
  for (Case c : {Case{"../escape.png", "plain file"}, Case{"a/b.png", "plain file"},
                 Case{"missing_dir_file.png", "cannot"}}) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "missing_dir_file.png") setWritableDir(path("no/such/dir"));
    logs.clear();
    EXPECT_FALSE(t->saveToFile(c.name));
    EXPECT_EQ(logsMentioning(c.why), 1);
  }
  EXPECT_FALSE(std::filesystem::exists(path("escape.png")));
}

// The spa's layout in miniature: a layer squeezed to 0.75 vertically about its centre,
// a face of three pictures, and a window-sized render texture at the window centre.
struct Squeezed {
  Scene* scene;
  Layer* layer;
  std::vector<Sprite*> face;
  RenderTexture* paint;
};
Squeezed buildSqueezed(float W, float H) {
  Squeezed s;
  s.scene = Scene::create();
  s.layer = Layer::create();
  s.scene->addChild(s.layer);
  // Pictures with sharp inner edges, so a one-unit shift shows.
  auto picture = [](int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool on = ((x / 4) + (y / 4)) % 2 == 0;
        uint8_t* p = &px[(size_t(y) * w + x) * 4];
        p[0] = on ? r : 0, p[1] = on ? g : 0, p[2] = on ? b : 0, p[3] = on ? 255 : 0;
      }
    return Texture::createFromPixels(w, h, px.data());
  };
  Sprite* a = Sprite::createWithTexture(picture(40, 48, 255, 200, 160));
  a->setPosition(W * 0.45f, H * 0.55f);
  Sprite* b = Sprite::createWithTexture(picture(24, 16, 60, 30, 200));
  b->setPosition(W * 0.3f, H * 0.7f);
  b->setScale(1.5f, 0.8f);
  b->setRotation(20);
  Sprite* c = Sprite::createWithTexture(picture(32, 20, 20, 220, 90));
  c->setPosition(W * 0.6f, H * 0.35f);
  for (Sprite* sp : {a, b, c}) {
    s.layer->addChild(sp);
    s.face.push_back(sp);
  }
  s.paint = RenderTexture::create(int(W), int(H));
  s.paint->setPosition(W / 2, H / 2);
  s.layer->addChild(s.paint, 1);
  s.layer->setScaleY(0.75f);
  return s;
}

TEST_F(RenderTextures, TreeDrawnIntoTextureLinesUpWithTheLiveTreeUnderASqueezedLayer) {
  // Design equals frame so the comparison is pixel for pixel.
  GLRenderer* r = open(160, 240);
  ASSERT_NE(r, nullptr);
  Squeezed s = buildSqueezed(160, 240);
  r->beginFrame();
  s.scene->visit(*r, AffineTransform::identity());
  r->endFrame();
  auto live = surface_->readRGB();

  s.paint->begin();
  for (Sprite* sp : s.face) sp->visit();
  s.paint->end();
  for (Sprite* sp : s.face) sp->setVisible(false);
  r->beginFrame();
  s.scene->visit(*r, AffineTransform::identity());
  r->endFrame();
  auto baked = surface_->readRGB();

  int lit = 0, off = 0;
  for (size_t i = 0; i < live.size(); ++i) {
    lit += live[i] > 0;
    off += std::abs(int(live[i]) - int(baked[i])) > 24;
  }
  EXPECT_GT(lit, 2000);  // the face is really there
  EXPECT_LT(off, live.size() / 500) << "the copy does not line up with the live face";

  // The whole layer drawn into a texture reproduces the screen (the settings panel's
  // picture of the screen).
  for (Sprite* sp : s.face) sp->setVisible(true);
  s.paint->clear(0, 0, 0, 0);
  RenderTexture* shot = RenderTexture::create(160, 240);
  shot->begin();
  s.layer->visit();
  shot->end();
  auto px = shot->readPixels();
  off = 0;
  for (size_t p = 0, q = 0; q < live.size(); p += 4, q += 3)
    for (int k = 0; k < 3; ++k) off += std::abs(int(px[p + k]) - int(live[q + k])) > 24;
  EXPECT_LT(off, live.size() / 500);
}

TEST_F(RenderTextures, RecreatedContextGivesTheSameFrame) {
  GLRenderer* r = open(64, 64);
  ASSERT_NE(r, nullptr);
  writePNG("big.png", 500, 20, 250, 120, 30, 255);  // its own texture
  writePNG("small.png", 10, 10, 30, 200, 90, 200);  // on an atlas page
  Scene* scene = Scene::create();
  scene->retain();
  Sprite* big = Sprite::create("big.png");
  big->setPosition(32, 50);
  Sprite* small = Sprite::create("small.png");
  small->setPosition(20, 20);
  small->setScale(2);
  RenderTexture* paint = RenderTexture::create(64, 64);
  paint->setPosition(32, 32);
  scene->addChild(big);
  scene->addChild(small);
  scene->addChild(paint);
  Texture* dot = solid(4, 4, 200, 0, 200, 255);
  paint->begin();
  quad(*r, dot, 40, 10, 16, 16);  // a child's painting
  paint->end();
  auto frame = [&] {
    GLRenderer* g = currentGLRenderer();
    g->beginFrame();
    scene->visit(*g, AffineTransform::identity());
    g->endFrame();
    return surface_->readRGB();
  };
  auto before = frame();
  ASSERT_EQ(pixel(before, 48, 45).r, 200);

  rendererContextLost(true);  // the host goes to the background
  EXPECT_EQ(Renderer::current(), nullptr);
  ASSERT_TRUE(surface_->recreateContext());
  ASSERT_TRUE(rendererContextRecreated());
  auto after = frame();
  EXPECT_EQ(before, after);
  scene->release();
}

// The copy a painting takes at rest (for a context lost without warning) keeps only the parts
// that hold anything, and brings the target back to the bit: spots in its corners, a stroke
// across rows read in different bands, a height that does not fill its last band, and a target
// cleared back to nothing.
TEST_F(RenderTextures, CopyAtRestKeepsOnlyWhatIsPaintedAndBringsItBackExactly) {
  struct Case {
    const char* what;
    bool clearedAfter;  // cleared to transparent once painted
  };
  for (Case c : {Case{"spots and a stroke", false}, Case{"cleared to nothing", true}}) {
    SCOPED_TRACE(c.what);
    GLRenderer* r = open(80, 80);
    ASSERT_NE(r, nullptr);
    RenderTexture* paint = RenderTexture::create(70, 75);
    paint->retain();
    paint->begin();
    r->drawSolidRect(Rect(0, 0, 1, 1), Color4F{1, 0, 0, 1}, BlendFunc::premultiplied());
    r->drawSolidRect(Rect(69, 74, 1, 1), Color4F{0, 0.5f, 0, 0.5f}, BlendFunc::premultiplied());
    r->drawSolidRect(Rect(20, 28, 11, 9), Color4F{0, 0, 0.2f, 0.2f}, BlendFunc::premultiplied());
    paint->end();
    if (c.clearedAfter) paint->target()->clear(Color4F{0, 0, 0, 0});
    RenderTarget* t = paint->target();
    for (int i = 0; i < 2; ++i) {  // the frame after the painting's finds it at rest
      r->beginFrame();
      r->endFrame();
    }
    ASSERT_TRUE(t->holdsCurrentCopy());
    const size_t whole = 70u * 75 * 4;
    if (c.clearedAfter)
      EXPECT_EQ(t->copyBytes(), 0u);
    else
      EXPECT_LT(t->copyBytes(), whole / 3);  // the bands of the spots, cut to their columns
    std::vector<uint8_t> before = t->readPixels();
    ASSERT_EQ(before.size(), whole);
    EXPECT_EQ(before[3], c.clearedAfter ? 0 : 255) << "the bottom-left spot";

    rendererContextLost(false);  // gone without warning: only the copy at rest is left
    ASSERT_TRUE(surface_->recreateContext());
    ASSERT_TRUE(rendererContextRecreated());
    EXPECT_EQ(t->readPixels(), before);
    paint->release();
  }
}

}  // namespace
}  // namespace rt
