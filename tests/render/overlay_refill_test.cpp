// SPDX-License-Identifier: MIT
// The spa's hole-filling overlay drawn only where it can still change a pixel: the settling
// counts against the real blender, and bounded draws against whole ones.
#include <random>

#include "engine/render/alpha_blocks.h"
#include "engine/scene/overlay_refill.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

constexpr BlendFunc kFillHoles{BlendFactor::OneMinusDstAlpha, BlendFactor::One};

class Refill : public RenderTest {};

// Every destination alpha (columns) under every overlay alpha (rows), the overlay drawn
// again and again: no pixel changes after the settling count of its overlay alpha.
TEST_F(Refill, NoPixelChangesAfterItsSettlingCount) {
  GLRenderer* r = open(16, 16);
  ASSERT_NE(r, nullptr);
  const int W = 256, H = 255;
  std::vector<uint8_t> under(size_t(W) * H * 4), over(size_t(W) * H * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* u = &under[(size_t(y) * W + x) * 4];
      uint8_t* o = &over[(size_t(y) * W + x) * 4];
      int f = y + 1;  // overlay alpha 1..255
      u[0] = uint8_t(x * 3 / 4), u[1] = uint8_t(x / 2), u[2] = uint8_t(x), u[3] = uint8_t(x);
      o[0] = uint8_t(f), o[1] = uint8_t(f * 2 / 3), o[2] = uint8_t(f / 5), o[3] = uint8_t(f);
    }
  RefPtr<Texture> du(Texture::createFromPixels(W, H, under.data()));
  RefPtr<Texture> fo(Texture::createFromPixels(W, H, over.data()));
  RenderTexture* t = RenderTexture::create(W, H);
  t->retain();
  t->beginWithClear(0, 0, 0, 0);
  quad(*r, du.get(), 0, 0, float(W), float(H), BlendFunc{BlendFactor::One, BlendFactor::Zero});
  t->end();
  std::vector<uint8_t> before = t->readPixels();
  std::vector<int> lastChange(size_t(W) * H, 0);
  for (int pass = 1; pass <= 300; ++pass) {
    t->begin();
    quad(*r, fo.get(), 0, 0, float(W), float(H), kFillHoles);
    t->end();
    std::vector<uint8_t> now = t->readPixels();
    for (size_t i = 0; i < lastChange.size(); ++i)
      if (std::memcmp(&now[i * 4], &before[i * 4], 4) != 0) lastChange[i] = pass;
    before.swap(now);
  }
  int late = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int f = y + 1;  // readPixels and the pictures both run top row first
      int n = lastChange[size_t(y) * W + x];
      if (n > OverlayRefill::settlingDraws(f) && late++ < 5)
        ADD_FAILURE() << "alpha " << x << " under overlay alpha " << f << " still changed at draw "
                      << n << ", settling count " << OverlayRefill::settlingDraws(f);
    }
  EXPECT_EQ(late, 0);
  t->release();
}

// The spa's painting on two targets, stamp by stamp: one with the overlay bounded to the
// tiles that can still change, one with every tile drawn after every stamp. They must stay
// the same to the bit, through soft rims, stamps with no overlay after them (the shower),
// a snapshot whose opaque middle starts settled and an overlay that moves.
TEST_F(Refill, BoundedDrawsKeepThePixelsOfWholeOnes) {
  const int S = 448;
  GLRenderer* r = open(32, 32);
  ASSERT_NE(r, nullptr);
  std::mt19937 rng(7);
  // The overlay: opaque and alpha 245 patches with soft rims, gaps between them.
  const int F = 260;
  std::vector<uint8_t> foam(size_t(F) * F * 4, 0);
  for (int y = 0; y < F; ++y)
    for (int x = 0; x < F; ++x) {
      float d = std::min(std::abs(float((x % 50) - 25)), std::abs(float((y % 40) - 20)));
      int a = d > 14 ? 0 : d > 10 ? int((14 - d) * 60) : ((x / 50 + y / 40) % 2 ? 255 : 245);
      uint8_t* p = &foam[(size_t(y) * F + x) * 4];
      p[0] = 250, p[1] = uint8_t(200 + x % 50), p[2] = uint8_t(180 + y % 60), p[3] = uint8_t(a);
    }
  writePNGPixels("foam.png", F, F, foam);
  // The snapshot: opaque in the middle (enough for an opaque piece), see-through round it.
  const int P = 420;
  std::vector<uint8_t> face(size_t(P) * P * 4);
  for (int y = 0; y < P; ++y)
    for (int x = 0; x < P; ++x) {
      uint8_t* p = &face[(size_t(y) * P + x) * 4];
      bool mid = x >= 8 && x < P - 8 && y >= 8 && y < P - 8;
      uint8_t a = mid ? 255 : uint8_t(40 + (x + y) % 150);
      p[0] = uint8_t(x * a / 400), p[1] = uint8_t(y * a / 400), p[2] = uint8_t(a / 2), p[3] = a;
    }
  RefPtr<Texture> faceTex(Texture::createFromPixels(P, P, face.data()));
  Sprite* snapshot = Sprite::createWithTexture(faceTex.get());
  snapshot->retain();
  snapshot->setPosition(S / 2.0f, S / 2.0f);
  ASSERT_TRUE(faceTex->mesh().hasOpaque());
  // A soft round brush that erases.
  const int B = 40;
  std::vector<uint8_t> soft(size_t(B) * B * 4);
  for (int y = 0; y < B; ++y)
    for (int x = 0; x < B; ++x) {
      float d = std::hypot(x - 19.5f, y - 19.5f) / 20;
      auto a = uint8_t(std::clamp(1 - d, 0.0f, 1.0f) * 255);
      for (int c = 0; c < 4; ++c) soft[(size_t(y) * B + x) * 4 + size_t(c)] = a;
    }
  RefPtr<Texture> brushTex(Texture::createFromPixels(B, B, soft.data()));
  Sprite* brush = Sprite::createWithTexture(brushTex.get());
  brush->retain();
  brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
  Sprite* overlay = Sprite::create("foam.png");
  overlay->retain();
  overlay->setBlendFunc(kFillHoles);
  overlay->setPosition(171.3f, 168.6f);
  overlay->setScale(1.37f, 1.21f);

  RenderTexture* bounded = RenderTexture::create(S, S);
  RenderTexture* whole = RenderTexture::create(S, S);
  bounded->retain();
  whole->retain();
  OverlayRefill few(S, S), all(S, S);
  for (RenderTexture* t : {bounded, whole}) {
    t->beginWithClear(0, 0, 0, 0);
    snapshot->visit();
    t->end();
  }
  few.changedAllBut(OverlayRefill::opaqueParts(snapshot));
  EXPECT_FALSE(OverlayRefill::opaqueParts(snapshot).empty());

  std::uniform_real_distribution<float> at(20, S - 20);
  Vec2 p(at(rng), at(rng));
  long fewTiles = 0, allTiles = 0;
  for (int stamp = 0; stamp < 240; ++stamp) {
    // A stroke that wanders, with jumps now and then.
    p = stamp % 60 == 0 ? Vec2(at(rng), at(rng))
                        : Vec2(std::clamp(p.x + at(rng) / 16 - 11, 20.0f, S - 20.0f),
                               std::clamp(p.y + at(rng) / 16 - 11, 20.0f, S - 20.0f));
    bool fill = stamp % 9 != 4;  // now and then a stamp that only washes off
    if (stamp == 120) overlay->setPosition(175.8f, 160.2f);  // the overlay moves once
    brush->setPosition(p);
    for (RenderTexture* t : {bounded, whole}) {
      OverlayRefill& refill = t == bounded ? few : all;
      t->begin();
      brush->visit();
      refill.changed(brush->boundingBox());
      if (t == whole) refill.changedAll();
      if (fill) refill.draw(overlay);
      t->end();
    }
    if (!fill) continue;
    fewTiles += few.lastTiles();
    allTiles += all.lastTiles();
    if (stamp % 8 == 0 || stamp > 200) {
      std::vector<uint8_t> a = bounded->readPixels(), b = whole->readPixels();
      ASSERT_EQ(a.size(), b.size());
      size_t differ = 0;
      for (size_t i = 0; i < a.size(); i += 4) differ += std::memcmp(&a[i], &b[i], 4) != 0;
      ASSERT_EQ(differ, 0u) << "after stamp " << stamp;
    }
  }
  // And the bound pays: most of the overlay is settled most of the time.
  EXPECT_LT(fewTiles * 3, allTiles);
  for (Ref* o : std::initializer_list<Ref*>{snapshot, brush, overlay, bounded, whole}) o->release();
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

// What the refill goes by instead of the pixels: the least and the most alpha of any
// rectangle, exactly, over blocks of one alpha (clear, opaque), blocks of several, and blocks
// cut short by the picture's right and bottom edges.
TEST(AlphaBlocks, RangesAreThoseOfTheTexels) {
  const int W = 21, H = 18;
  auto alphaAt = [](int x, int y) {
    if (x < 8 && y < 8) return 0;               // a clear block
    if (x >= 8 && x < 16 && y < 8) return 255;  // an opaque one
    return (x * 37 + y * 91) % 256;             // texels of every alpha
  };
  std::vector<uint8_t> px(size_t(W) * H * 4, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) px[(size_t(y) * W + x) * 4 + 3] = uint8_t(alphaAt(x, y));
  AlphaBlocks blocks = AlphaBlocks::measure(px.data(), W, H);
  ASSERT_FALSE(blocks.empty());
  EXPECT_LT(blocks.bytes(), px.size());
  for (int y0 = 0; y0 < H; ++y0)
    for (int x0 = 0; x0 < W; ++x0)
      for (int y1 = y0; y1 < H; ++y1)
        for (int x1 = x0; x1 < W; ++x1) {
          int least = 255, most = 0;
          for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
              least = std::min(least, alphaAt(x, y)), most = std::max(most, alphaAt(x, y));
          AlphaBlocks::Range r = blocks.range(x0, y0, x1, y1);
          ASSERT_TRUE(r.least == least && r.most == most)
              << x0 << "," << y0 << " .. " << x1 << "," << y1 << ": " << r.least << ".." << r.most
              << " for " << least << ".." << most;
        }
  // Clamped to the picture; outside it, and unmeasured, no texel at all.
  EXPECT_EQ(blocks.range(-5, -5, 3, 3).most, 0);
  AlphaBlocks::Range outside = blocks.range(W, 0, W + 3, 2), none = AlphaBlocks().range(0, 0, 3, 3);
  EXPECT_GT(outside.least, outside.most);
  EXPECT_GT(none.least, none.most);
}

}  // namespace
}  // namespace rt
