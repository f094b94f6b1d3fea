// SPDX-License-Identifier: MIT
// Pictures that are soft rounds of one colour: which pictures are found to be one, and, drawn
// from their profile, the same pixels as drawn from their texels (that fast path alone
// switched off).
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/radial_profile.h"
#include "engine/render/render_target.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

// Straight alpha at (x, y) texels (texel centres) of a w x h picture, 0 to 1.
using Alpha = std::function<double(double x, double y)>;

// Falls along straight pieces between (t, alpha) stops at distances from (cx, cy) as
// fractions of `radius`, as a drawing program's radial gradient does.
Alpha gradient(double cx, double cy, double radius,
               const std::vector<std::pair<double, double>>& stops) {
  return [=](double x, double y) {
    double t = std::hypot(x - cx, y - cy) / radius;
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
      if (t <= stops[i].first)
        return stops[i - 1].second + (stops[i].second - stops[i - 1].second) *
                                         (t - stops[i - 1].first) /
                                         (stops[i].first - stops[i - 1].first);
    return stops.back().second;
  };
}

// The game's steam puff: level in the middle, then falling less steeply towards the rim.
Alpha puff(int side) {
  double c = side / 2.0;
  return gradient(c, c, c - 1, {{0, 1}, {0.08, 1}, {0.5, 0.45}, {1, 0}});
}

// w x h premultiplied pixels, rows top first, of one colour (straight) under `alpha`.
std::vector<uint8_t> premultiplied(int w, int h, const Alpha& alpha, uint8_t r = 255,
                                   uint8_t g = 255, uint8_t b = 255) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double a = std::clamp(alpha(x + 0.5, y + 0.5), 0.0, 1.0);
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[3] = uint8_t(std::lround(a * 255));
      p[0] = uint8_t(std::lround(r * p[3] / 255.0));
      p[1] = uint8_t(std::lround(g * p[3] / 255.0));
      p[2] = uint8_t(std::lround(b * p[3] / 255.0));
    }
  return px;
}

TEST(RadialProfile, FitsSoftRoundsOfOneColourAndNothingElse) {
  struct Case {
    const char* name;
    int w, h;
    Alpha alpha;
    bool round;
    uint8_t r = 255, g = 255, b = 255;
  };
  const std::vector<Case> cases = {
      {"the steam's puff", 128, 128, puff(128), true},
      {"a small pink puff", 48, 48, puff(48), true, 255, 120, 180},
      {"a cone", 48, 48, gradient(24, 24, 22, {{0, 1}, {1, 0}}), true},
      {"a puff too small to be soft", 24, 24, puff(24), false},
      {"a glow falling along three lines", 64, 64,
       gradient(32, 32, 30, {{0, 0.8}, {0.2, 0.8}, {0.4, 0.35}, {0.7, 0.1}, {1, 0}}), false},
      {"a puff on a wider picture", 96, 64, gradient(48, 32, 30, {{0, 1}, {0.5, 0.4}, {1, 0}}),
       true},
      {"a round that falls more steeply at its rim", 64, 64,
       gradient(32, 32, 31, {{0, 1}, {0.4, 1}, {0.7, 0.7}, {1, 0}}), false},
      {"a puff off the middle", 64, 64, gradient(35, 32, 26, {{0, 1}, {0.5, 0.45}, {1, 0}}), false},
      {"a puff with a highlight", 64, 64,
       [](double x, double y) {
         return std::hypot(x - 24, y - 22) < 5 ? 1.0 : puff(64)(x, y) * 0.6;
       },
       false},
      {"a puff cut by the picture's edges", 48, 48,
       gradient(24, 24, 30, {{0, 1}, {0.5, 0.45}, {1, 0}}), false},
      {"a square", 32, 32, [](double x, double y) { return x > 4 && x < 28 && y > 4 && y < 28; },
       false},
      {"too small", 6, 6, puff(6), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> px = premultiplied(c.w, c.h, c.alpha, c.r, c.g, c.b);
    RadialProfile p = RadialProfile::fit(px.data(), c.w, c.h);
    ASSERT_EQ(p.built, c.round);
    if (!p.built) continue;
    EXPECT_NEAR(p.colour[0], c.r / 255.0, 0.01);
    EXPECT_NEAR(p.colour[1], c.g / 255.0, 0.01);
    EXPECT_NEAR(p.colour[2], c.b / 255.0, 0.01);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        double d = std::hypot(x + 0.5 - c.w / 2.0, y + 0.5 - c.h / 2.0);
        ASSERT_NEAR(p.alphaAt(float(d)) * 255, px[(size_t(y) * c.w + x) * 4 + 3], 1.5)
            << x << "," << y;
      }
  }
  // A colour that changes across the picture.
  std::vector<uint8_t> px = premultiplied(64, 64, puff(64));
  for (size_t i = 0; i < px.size(); i += 4) px[i + 1] = uint8_t(px[i + 1] * (i % 256) / 255);
  EXPECT_FALSE(RadialProfile::fit(px.data(), 64, 64).built);
}

struct Quad {
  float cx, cy, side, degrees;
  uint8_t r = 255, g = 255, b = 255, a = 255;  // premultiplied tint
};

// The quad of `t` as a sprite makes it: bottom-left, bottom-right, top-left, top-right.
void draw(Renderer* r, Texture* t, const Quad& s) {
  float turn = s.degrees * 3.14159265f / 180, c = std::cos(turn), n = std::sin(turn);
  auto at = [&](float fx, float fy, float u, float v) {
    float x = fx * s.side, y = fy * s.side;
    return Vertex{s.cx + x * c - y * n, s.cy + x * n + y * c, u, v, s.r, s.g, s.b, s.a};
  };
  Vertex q[4] = {at(-0.5f, -0.5f, t->u0(), t->v0()), at(0.5f, -0.5f, t->u1(), t->v0()),
                 at(-0.5f, 0.5f, t->u0(), t->v1()), at(0.5f, 0.5f, t->u1(), t->v1())};
  r->drawQuad(t, q, BlendFunc::premultiplied());
}

class SoftRounds : public RenderTest {};

TEST_F(SoftRounds, DrawnFromTheirProfileTheyShowThePixelsOfTheirTexels) {
  GLRenderer* r = open(160, 120);
  ASSERT_NE(r, nullptr);
  // Two puffs on an atlas page (one white, one pink on a wider picture), and a picture beside
  // them on the page that is no round.
  auto straight = [](const std::vector<uint8_t>& pre) {
    std::vector<uint8_t> px = pre;
    for (size_t i = 0; i < px.size(); i += 4)
      for (int k = 0; k < 3; ++k)
        px[i + k] = px[i + 3]
                        ? uint8_t(std::min(255L, std::lround(pre[i + k] * 255.0 / pre[i + 3])))
                        : 0;
    return px;
  };
  writePNGPixels("puff.png", 64, 64, straight(premultiplied(64, 64, puff(64))));
  writePNGPixels("pink.png", 96, 64,
                 straight(premultiplied(
                     96, 64, gradient(48, 32, 30, {{0, 0.9}, {0.1, 0.9}, {0.6, 0.3}, {1, 0}}), 250,
                     110, 170)));
  std::vector<uint8_t> tile(16 * 16 * 4);
  for (size_t i = 0; i < tile.size(); i += 4)
    tile[i] = uint8_t(i), tile[i + 1] = uint8_t(i / 3), tile[i + 2] = 200, tile[i + 3] = 230;
  writePNGPixels("tile.png", 16, 16, tile);
  Texture* white = TextureCache::instance().addImage("puff.png");
  Texture* pink = TextureCache::instance().addImage("pink.png");
  Texture* other = TextureCache::instance().addImage("tile.png");
  ASSERT_TRUE(white->mesh().round.built);
  ASSERT_TRUE(pink->mesh().round.built);
  ASSERT_FALSE(other->mesh().round.built);
  ASSERT_LT(white->u1() - white->u0(), 1.0f) << "the puff is a part of an atlas page";
  // A ground with detail in every pixel.
  std::vector<uint8_t> ground(160 * 120 * 4);
  for (size_t i = 0; i < ground.size(); i += 4)
    ground[i] = uint8_t(i * 7), ground[i + 1] = uint8_t(i / 5), ground[i + 2] = 90,
    ground[i + 3] = 255;
  RefPtr<Texture> back = Texture::createFromPixels(160, 120, ground.data());

  r->beginFrame();
  quad(*r, back.get(), 0, 0, 160, 120);
  r->endFrame();
  std::vector<unsigned char> bare = surface_->readRGB();

  struct Case {
    const char* name;
    std::vector<std::pair<Texture*, Quad>> quads;
    int rounds;      // batches drawn from a profile, with the shortcuts on
    int points = 0;  // of them as point sprites
  };
  const std::vector<Case> cases = {
      {"turned, at its own size", {{white, {80.3f, 60.6f, 64, 17}}}, 1},
      {"turned, larger and half transparent",
       {{white, {70.7f, 55.2f, 150, -71.3f, 128, 128, 128, 128}}},
       1},
      {"smaller, tinted", {{white, {40.2f, 30.9f, 23.5f, 200, 230, 120, 60, 230}}}, 1},
      {"upright, as a point", {{white, {50.5f, 60.5f, 48, 0}}}, 1, 1},
      {"across the frame's corner", {{white, {150, 10, 90, 33}}}, 1},
      {"many overlapping, as steam",
       {{white, {60, 50, 70, 10, 140, 140, 140, 140}},
        {white, {75, 62, 90, 55, 100, 100, 100, 100}},
        {white, {88, 58, 110, 120, 60, 60, 60, 60}}},
       1},
      {"a coloured round on a wider picture", {{pink, {80.4f, 60.2f, 80, 25}}}, 1},
      {"a round, another picture of the page, rounds of two kinds",
       {{white, {60, 60, 60, 30}},
        {other, {70, 60, 40, 12}},
        {white, {80, 50, 60, 75}},
        {pink, {90, 70, 70, 5}}},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> drawn[2];
    for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
      FastPaths paths;
      paths.softRounds = shortcuts == 1;
      r->setFastPaths(paths);
      r->beginFrame();
      quad(*r, back.get(), 0, 0, 160, 120);
      for (auto& [t, q] : c.quads) draw(r, t, q);
      r->flush();
      EXPECT_EQ(r->roundCallsThisFrame(), shortcuts ? c.rounds : 0);
      if (shortcuts) {
        EXPECT_EQ(r->pointCallsThisFrame(), c.points) << "rounds drawn as points";
      }
      r->endFrame();
      drawn[shortcuts] = surface_->readRGB();
    }
    ASSERT_EQ(drawn[0].size(), bare.size());
    ASSERT_EQ(drawn[1].size(), bare.size());
    int most = 0, offByMore = 0, shows = 0;
    for (size_t i = 0; i < bare.size(); ++i) {
      int off = std::abs(drawn[0][i] - drawn[1][i]);
      most = std::max(most, off);
      offByMore += off > 1;
      shows += std::abs(drawn[1][i] - bare[i]) > 8;
    }
    EXPECT_LE(most, 3);
    EXPECT_LT(offByMore, int(bare.size() / 100));
    EXPECT_GT(shows, 300) << "the case draws something";
  }
  r->setFastPaths(FastPaths());
}

}  // namespace
}  // namespace rt
