// SPDX-License-Identifier: MIT
// Upright squares drawn as point sprites against the same squares drawn as quads (that fast
// path alone switched off): the same pixels covered, colours within the rounding of where
// the picture is sampled; and untinted batches drawn without the vertex colour against the
// tinted programs: the same bytes.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/render_target.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

struct Square {
  float cx, cy, w, h;  // centre and size in design units
  float degrees = 0;
  bool flipX = false, flipY = false;
  uint8_t r = 255, g = 255, b = 255, a = 255;  // premultiplied tint
};

// The corners as a sprite makes them: bottom-left, bottom-right, top-left, top-right.
void corners(const Texture* t, const Square& s, Vertex q[4]) {
  float u0 = t->u0(), u1 = t->u1(), v0 = t->v0(), v1 = t->v1();
  if (s.flipX) std::swap(u0, u1);
  if (s.flipY) std::swap(v0, v1);
  float turn = s.degrees * 3.14159265f / 180, c = std::cos(turn), n = std::sin(turn);
  auto at = [&](float fx, float fy, float u, float v) {
    float x = fx * s.w, y = fy * s.h;
    return Vertex{s.cx + x * c - y * n, s.cy + x * n + y * c, u, v, s.r, s.g, s.b, s.a};
  };
  q[0] = at(-0.5f, -0.5f, u0, v0);
  q[1] = at(0.5f, -0.5f, u1, v0);
  q[2] = at(-0.5f, 0.5f, u0, v1);
  q[3] = at(0.5f, 0.5f, u1, v1);
}

// Each square as a sprite draws it, one quad at a time.
void drawSquares(Renderer* r, Texture* t, const std::vector<Square>& squares) {
  for (const Square& s : squares) {
    Vertex q[4];
    corners(t, s, q);
    r->drawQuad(t, q, BlendFunc::premultiplied());
  }
}

struct Difference {
  int coverage = 0;  // pixels drawn by one path only
  int most = 0;      // largest difference of a channel
};

// Every fast path on but the one a test compares.
FastPaths pointSprites(bool on) {
  FastPaths p;
  p.pointSprites = on;
  return p;
}
FastPaths untinted(bool on) {
  FastPaths p;
  p.untintedPrograms = on;
  return p;
}

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int channels,
                   bool alphaCoverage) {
  Difference d;
  EXPECT_EQ(a.size(), b.size());
  for (size_t i = 0; i + channels <= std::min(a.size(), b.size()); i += size_t(channels)) {
    if (alphaCoverage && (a[i + 3] == 0) != (b[i + 3] == 0)) ++d.coverage;
    for (int k = 0; k < channels; ++k) d.most = std::max(d.most, std::abs(a[i + k] - b[i + k]));
  }
  return d;
}

class PointSprites : public RenderTest {
 protected:
  // A 16 x 16 picture packed into an atlas page, its colour and alpha changing from pixel
  // to pixel, so that sampling it a little elsewhere shows.
  Texture* picture() {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        uint8_t* p = &px[size_t(y * 16 + x) * 4];
        p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = uint8_t(255 - x * 8 - y * 7);
        p[3] = uint8_t(40 + (x * 13 + y * 5) % 216);
      }
    writePNGPixels("tile.png", 16, 16, px);
    return TextureCache::instance().addImage("tile.png");
  }
};

struct Case {
  const char* name;
  std::vector<Square> squares;
  bool points;  // drawn as point sprites with the shortcuts on
  float pixelsPerUnit = 1;
  std::optional<Rect> scissor = std::nullopt;
};

TEST_F(PointSprites, SquaresDrawTheSamePixelsAsPointsAsAsQuads) {
  GLRenderer* r = open(64, 48);
  ASSERT_NE(r, nullptr);
  Texture* tex = picture();
  ASSERT_NE(tex, nullptr);
  ASSERT_LT(tex->u1() - tex->u0(), 1.0f) << "the picture is a part of an atlas page";
  const std::vector<Case> cases = {
      {"at a fraction of a pixel", {{20.3f, 17.7f, 16, 16}}, true},
      {"edges on pixel centres", {{20.5f, 16.5f, 16, 16}}, true},
      {"across the left edge", {{4, 20, 16, 16}}, true},
      {"centre below and left of the target", {{-5, -3, 20, 20}}, true},
      {"centre above and right of the target", {{68, 52, 24, 24}}, true},
      {"one pixel", {{30.5f, 20.5f, 1, 1}}, true},
      {"larger than the target", {{31.4f, 23.2f, 100, 100}}, true},
      {"half opacity", {{30.2f, 21.6f, 24, 24, 0, false, false, 128, 128, 128, 128}}, true},
      {"tinted", {{30.2f, 21.6f, 24, 24, 0, false, false, 200, 40, 90, 220}}, true},
      {"flipped both ways", {{25.7f, 20.1f, 20, 20, 0, true, true}}, true},
      {"mirrored across", {{20.3f, 17.7f, -16, 16}}, true},
      {"mirrored up and down and flipped", {{20.3f, 17.7f, 16, -16, 0, true, false}}, true},
      {"two pixels a unit", {{12.25f, 9.6f, 10, 10}}, true, 2},
      {"inside a scissor", {{20.6f, 18.3f, 24, 24}}, true, 1, Rect(10.5f, 8, 30, 19.5f)},
      {"many overlapping, of several sizes",
       {{10.1f, 10.2f, 16, 16},
        {18.6f, 14.9f, 12, 12, 0, false, false, 100, 0, 100, 160},
        {24.3f, 20.7f, 30, 30},
        {40.8f, 30.4f, 8, 8},
        {50.5f, 40.5f, 3, 3}},
       true},
      {"not square", {{20.3f, 17.7f, 16, 12}}, false},
      {"turned", {{20.3f, 17.7f, 16, 16, 10}}, false},
      {"no whole number of 1/128 pixels", {{20.3f, 17.7f, 16.3f, 16.3f}}, false},
      {"larger than any point", {{31.4f, 23.2f, 300, 300}}, false},
      {"many, one of them not square",
       {{10.1f, 10.2f, 16, 16}, {24.3f, 20.7f, 30, 20}, {40.8f, 30.4f, 8, 8}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> drawn[2];
    for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
      r->setFastPaths(pointSprites(shortcuts == 1));
      RenderTarget* target = RenderTarget::create(64, 48, false);
      ASSERT_TRUE(target->begin(Rect(0, 0, 64 / c.pixelsPerUnit, 48 / c.pixelsPerUnit)));
      int calls = r->drawCallsThisFrame(), points = r->pointCallsThisFrame();
      if (c.scissor) r->pushScissor(*c.scissor);
      drawSquares(r, tex, c.squares);
      if (c.scissor) r->popScissor();
      target->end();
      EXPECT_EQ(r->drawCallsThisFrame() - calls, 1) << "one batch";
      EXPECT_EQ(r->pointCallsThisFrame() - points, shortcuts && c.points ? 1 : 0);
      drawn[shortcuts] = target->readPixels();
    }
    Difference d = compare(drawn[0], drawn[1], 4, true);
    EXPECT_EQ(d.coverage, 0);
    EXPECT_LE(d.most, 2);
    int covered = 0;
    for (size_t i = 3; i < drawn[1].size(); i += 4) covered += drawn[1][i] != 0;
    EXPECT_GT(covered, 0) << "the case draws something";
    if (c.scissor) {
      // Nothing outside the scissor, though the point's square reaches beyond it.
      EXPECT_EQ(drawn[1][(size_t(30) * 64 + 5) * 4 + 3], 0);
      EXPECT_EQ(drawn[1][(size_t(30) * 64 + 20) * 4 + 3], 0);
    }
  }
  r->setFastPaths(FastPaths());
}

TEST_F(PointSprites, PointsAtTheEdgesOfAFrameWithMarginsStayInsideTheFrame) {
  // A 64 x 48 frame in the middle of a 96 x 80 surface, as when the window is wider than the
  // design: squares hanging over every edge of it, their centres inside and outside.
  GLRenderer* r = open(96, 80);
  ASSERT_NE(r, nullptr);
  Texture* tex = picture();
  ASSERT_NE(tex, nullptr);
  Renderer::setView(Size(64, 48), Size(64, 48), Vec2(16, 16));
  const std::vector<Square> squares = {{2.3f, 24.5f, 16, 16},  {-4.5f, -3.2f, 20, 20},
                                       {61.7f, 3.4f, 12, 12},  {66.2f, 50.1f, 14, 14},
                                       {31.9f, 47.5f, 16, 16}, {31.9f, -6.8f, 16, 16}};
  std::vector<unsigned char> drawn[2];
  for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
    r->setFastPaths(pointSprites(shortcuts == 1));
    r->beginFrame();
    drawSquares(r, tex, squares);
    r->flush();
    EXPECT_EQ(r->pointCallsThisFrame(), shortcuts);
    r->endFrame();
    drawn[shortcuts] = surface_->readRGB();
  }
  Difference d = compare(drawn[0], drawn[1], 3, false);
  EXPECT_LE(d.most, 2);
  // The margins stay black; the frame's corners are drawn into.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 96; ++x) {
      bool margin = x < 16 || x >= 80 || y < 16 || y >= 64;
      RGB p = pixel(drawn[1], x, y);
      if (margin) {
        EXPECT_EQ(p.r + p.g + p.b, 0) << x << ", " << y;
      }
    }
  RGB corner = pixel(drawn[1], 16, 63);  // the frame's bottom-left pixel
  EXPECT_GT(corner.r + corner.g + corner.b, 0);
  r->setFastPaths(FastPaths());
}

TEST_F(PointSprites, UntintedBatchesDrawExactlyThePixelsOfTheTintedProgram) {
  // Opaque white vertices multiply by one: the program without the colour gives the same
  // bytes, for quads, for meshes and for points.
  GLRenderer* r = open(64, 48);
  ASSERT_NE(r, nullptr);
  Texture* tex = picture();
  ASSERT_NE(tex, nullptr);
  std::vector<uint8_t> drawn[2];
  for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
    r->setFastPaths(untinted(shortcuts == 1));
    RenderTarget* target = RenderTarget::create(64, 48, false);
    ASSERT_TRUE(target->begin(Rect(0, 0, 64, 48)));
    Vertex q[4];
    corners(tex, {20.3f, 17.7f, 30, 18}, q);  // a quad
    r->drawQuad(tex, q, BlendFunc::premultiplied());
    corners(tex, {40.6f, 30.2f, 20, 20, 25}, q);  // a turned quad as a mesh
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    r->drawTriangles(tex, q, 4, idx, 6, BlendFunc::premultiplied());
    r->flush();
    corners(tex, {12.6f, 35.2f, 16, 16}, q);  // a point
    r->drawQuad(tex, q, {BlendFactor::One, BlendFactor::One});
    target->end();
    drawn[shortcuts] = target->readPixels();
  }
  ASSERT_EQ(drawn[0].size(), drawn[1].size());
  for (size_t i = 0; i < drawn[0].size(); i += 4) {
    ASSERT_EQ(std::memcmp(&drawn[0][i], &drawn[1][i], 4), 0) << i / 4 % 64 << ", " << i / 4 / 64;
  }
  EXPECT_GT(std::count_if(drawn[1].begin(), drawn[1].end(), [](uint8_t c) { return c != 0; }), 0);
  r->setFastPaths(FastPaths());
}

}  // namespace
}  // namespace rt
