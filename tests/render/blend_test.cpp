// SPDX-License-Identifier: MIT
// Compositing: premultiplied pictures, the erase blend of the brush and the
// fill-the-holes blend of the overlays.
#include "engine/scene/render_texture.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

class Blending : public RenderTest {};

TEST_F(Blending, HalfTransparentPictureIsPremultipliedAtLoadAndCompositesOver) {
  GLRenderer* r = open(64, 64);
  ASSERT_NE(r, nullptr);
  // Straight alpha in the file: pure red at alpha 128.
  writePNG("half_red.png", 8, 8, 255, 0, 0, 128);
  Texture* t = TextureCache::instance().addImage("half_red.png");
  ASSERT_EQ(t->width(), 8);
  r->beginFrame();
  r->drawSolidRect(Rect(0, 0, 64, 64), Color4F{1, 1, 1, 1}, BlendFunc::premultiplied());
  quad(*r, t, 16, 16, 32, 32);
  r->endFrame();
  auto rgb = surface_->readRGB();
  // red over white: 255 * 0.5 + 255 * 0.5 = 255; green and blue 255 * (1 - 0.5).
  EXPECT_RGB_NEAR(pixel(rgb, 32, 32), 255, 127, 127, 2);
  EXPECT_RGB_NEAR(pixel(rgb, 4, 4), 255, 255, 255, 0);
  // Opacity of the vertex colour scales the premultiplied picture as a whole.
  r->beginFrame();
  quad(*r, t, 0, 0, 64, 64, BlendFunc::premultiplied(), 128);
  r->endFrame();
  EXPECT_RGB_NEAR(framePixel(32, 32), 64, 0, 0, 2);
}

// A render texture holding one colour everywhere, premultiplied bytes.
RenderTexture* filled(int w, int h, float r, float g, float b, float a) {
  RenderTexture* t = RenderTexture::create(w, h);
  t->clear(r * a, g * a, b * a, a);
  return t;
}

TEST_F(Blending, EraseStampMultipliesColourAndAlphaByOneMinusBrushAlpha) {
  GLRenderer* r = open(32, 32);
  ASSERT_NE(r, nullptr);
  const BlendFunc erase{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
  struct Case {
    uint8_t brushAlpha;
    int stamps;
  };
  for (Case c : {Case{255, 1}, Case{64, 1}, Case{128, 2}}) {
    SCOPED_TRACE(testing::Message() << "alpha " << int(c.brushAlpha) << " x" << c.stamps);
    RenderTexture* paint = filled(16, 16, 0.8f, 0.4f, 0.2f, 1.0f);
    Texture* brush = solid(4, 4, c.brushAlpha, c.brushAlpha, c.brushAlpha, c.brushAlpha);
    paint->begin();
    for (int i = 0; i < c.stamps; ++i) quad(*r, brush, 0, 0, 8, 16, erase);
    paint->end();
    auto px = paint->readPixels();
    double keep = std::pow(1.0 - c.brushAlpha / 255.0, c.stamps);
    const uint8_t* erased = &px[(8 * 16 + 2) * 4];  // left half
    const uint8_t* kept = &px[(8 * 16 + 12) * 4];   // right half
    EXPECT_NEAR(erased[0], 204 * keep, 2);
    EXPECT_NEAR(erased[1], 102 * keep, 2);
    EXPECT_NEAR(erased[2], 51 * keep, 2);
    EXPECT_NEAR(erased[3], 255 * keep, 2);
    EXPECT_EQ(kept[0], 204);
    EXPECT_EQ(kept[3], 255);
  }
}

TEST_F(Blending, FillTheHolesOverlayLandsOnlyWhereThePictureWasErased) {
  GLRenderer* r = open(32, 32);
  ASSERT_NE(r, nullptr);
  RenderTexture* paint = filled(16, 16, 0.0f, 0.0f, 1.0f, 1.0f);  // blue face copy
  Texture* brush = solid(4, 4, 255, 255, 255, 255);
  Texture* soft = solid(4, 4, 128, 128, 128, 128);
  Texture* foam = solid(4, 4, 0, 255, 0, 255);  // opaque green overlay
  paint->begin();
  quad(*r, brush, 0, 0, 4, 16, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});  // hole
  quad(*r, soft, 4, 0, 4, 16, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});   // half erased
  quad(*r, foam, 0, 0, 16, 16, {BlendFactor::OneMinusDstAlpha, BlendFactor::One});
  paint->end();
  auto px = paint->readPixels();
  auto at = [&](int x) { return &px[(8 * 16 + x) * 4]; };
  EXPECT_EQ(at(1)[1], 255);  // the hole is all foam
  EXPECT_EQ(at(1)[2], 0);
  EXPECT_EQ(at(1)[3], 255);
  EXPECT_NEAR(at(5)[1], 128, 2);  // half erased: half foam, half face
  EXPECT_NEAR(at(5)[2], 127, 2);
  EXPECT_EQ(at(5)[3], 255);
  EXPECT_EQ(at(12)[1], 0);  // untouched: no foam at all
  EXPECT_EQ(at(12)[2], 255);
}

}  // namespace
}  // namespace rt
