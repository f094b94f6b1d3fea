// SPDX-License-Identifier: MIT
// Particles drawn as their picture's outline: the polygon around what a filtered sample can
// read, instead of the whole square.
#include <cmath>
#include <functional>

#include "engine/render/picture_outline.h"
#include "engine/scene/particle_system.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

// w x h premultiplied pixels, rows top first, made by `f(x, y)` (its alpha; white).
template <class F>
std::vector<uint8_t> picture(int w, int h, F f) {
  std::vector<uint8_t> px(size_t(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto a = uint8_t(std::clamp(f(x, y), 0, 255));
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[0] = p[1] = p[2] = p[3] = a;
    }
  return px;
}

// A soft round puff, opaque in the middle and fading to nothing at its rim, the way the
// game's steam is drawn.
int puff(int x, int y, int side) {
  double c = side / 2.0, r = std::hypot(x + 0.5 - c, y + 0.5 - c) / (c - 1);
  return r >= 1 ? 0 : int(std::lround(255 * (1 - r) * (1 - r) + 0.4));
}

bool inside(const std::vector<Vec2>& poly, double x, double y) {
  for (size_t i = 0, n = poly.size(); i < n; ++i) {
    const Vec2 &a = poly[i], &b = poly[(i + 1) % n];
    if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0) return false;
  }
  return true;
}

TEST(PictureOutline, HoldsEverySampleThatCanShowAndCutsTheCornersOfRoundPictures) {
  struct Case {
    const char* name;
    int w, h;
    std::function<int(int, int)> alpha;
    int maxCorners;
    float mostArea;  // of the whole picture
  };
  std::vector<Case> cases = {
      {"soft puff", 48, 48, [](int x, int y) { return puff(x, y, 48); }, 8, 0.85f},
      {"soft puff, twelve corners", 48, 48, [](int x, int y) { return puff(x, y, 48); }, 12, 0.82f},
      {"wedge in a corner", 40, 30, [](int x, int y) { return x + (29 - y) < 20 ? 90 : 0; }, 8,
       0.25f},
      {"lone faint texels at the edges", 33, 21,
       [](int x, int y) { return (x == 0 && y == 20) || (x == 32 && y == 0) ? 1 : 0; }, 8, 0.6f},
      {"thin diagonal stroke", 64, 64, [](int x, int y) { return std::abs(x - y) < 2 ? 200 : 0; },
       8, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> px = picture(c.w, c.h, c.alpha);
    PictureOutline o = PictureOutline::fit(px.data(), c.w, c.h, c.maxCorners);
    ASSERT_TRUE(o.built);
    ASSERT_GE(o.corners.size(), 3u);
    EXPECT_LE(o.corners.size(), size_t(c.maxCorners));
    EXPECT_LT(o.area(), c.mostArea);
    for (Vec2 p : o.corners) {
      EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1) << p.x << "," << p.y;
    }
    // Triangles cover the polygon once: their areas add up to its area.
    ASSERT_EQ(o.triangles.size(), 3 * (o.corners.size() - 2));
    double sum = 0;
    for (size_t i = 0; i < o.triangles.size(); i += 3) {
      Vec2 a = o.corners[o.triangles[i]], b = o.corners[o.triangles[i + 1]],
           d = o.corners[o.triangles[i + 2]];
      sum += std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
    }
    EXPECT_NEAR(sum, o.area(), 1e-5);
    // Every sample point a quarter texel apart over the picture: one that reads a visible
    // texel (clamped to the edge) lies in the polygon (convex, counter-clockwise).
    for (double sy = 0.07; sy < c.h; sy += 0.25)
      for (double sx = 0.07; sx < c.w; sx += 0.25) {
        bool shows = false;
        for (int ty = int(std::floor(sy - 0.5)); ty <= int(std::floor(sy + 0.5)); ++ty)
          for (int tx = int(std::floor(sx - 0.5)); tx <= int(std::floor(sx + 0.5)); ++tx) {
            int x = std::clamp(tx, 0, c.w - 1), row = c.h - 1 - std::clamp(ty, 0, c.h - 1);
            shows |= px[(size_t(row) * c.w + x) * 4 + 3] != 0;
          }
        if (shows) {
          ASSERT_TRUE(inside(o.corners, sx / c.w, sy / c.h)) << sx << "," << sy;
        }
      }
  }
}

TEST(PictureOutline, OpaqueAllOverIsTheWholePictureAndNothingShowingIsEmpty) {
  std::vector<uint8_t> full = picture(20, 10, [](int, int) { return 255; });
  PictureOutline all = PictureOutline::fit(full.data(), 20, 10);
  EXPECT_EQ(all.corners.size(), 4u);
  EXPECT_FLOAT_EQ(all.area(), 1);
  std::vector<uint8_t> clear = picture(20, 10, [](int, int) { return 0; });
  EXPECT_TRUE(PictureOutline::fit(clear.data(), 20, 10).emptyPicture());
  EXPECT_FALSE(PictureOutline().emptyPicture());
  EXPECT_FLOAT_EQ(PictureOutline().area(), 1);  // not fitted: the whole picture
}

class ParticleOutline : public RenderTest {
 protected:
  std::string real(const char* k, double v) {
    return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>";
  }
  // One still particle of the puff picture, turned by `degrees`, tinted and half transparent.
  ParticleSystem* oneParticle(double degrees, double size, Vec2 at) {
    std::string body;
    for (auto [k, v] : std::vector<std::pair<const char*, double>>{{"maxParticles", 1},
                                                                   {"duration", -1},
                                                                   {"particleLifespan", 1},
                                                                   {"startParticleSize", size},
                                                                   {"finishParticleSize", size},
                                                                   {"rotationStart", degrees},
                                                                   {"rotationEnd", degrees},
                                                                   {"startColorRed", 1},
                                                                   {"startColorGreen", 0.7},
                                                                   {"startColorBlue", 0.4},
                                                                   {"startColorAlpha", 0.8},
                                                                   {"finishColorRed", 1},
                                                                   {"finishColorGreen", 0.7},
                                                                   {"finishColorBlue", 0.4},
                                                                   {"finishColorAlpha", 0.8}})
      body += real(k, v);
    writeFile("one.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body +
                  "<key>textureFileName</key><string>puff.png</string></dict></plist>");
    ParticleSystem* ps = ParticleSystem::create("one.plist");
    ps->setPosition(at);
    ps->update(1);  // one particle a second: born now
    return ps;
  }
};

TEST_F(ParticleOutline, TurnedParticlesShowTheSamePixelsAsTheirWholeSquare) {
  GLRenderer* r = open(160, 160);
  ASSERT_NE(r, nullptr);
  // The puff as a file, straight alpha, a little colour so its channels differ.
  std::vector<uint8_t> straight(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &straight[(size_t(y) * 64 + x) * 4];
      p[0] = 255, p[1] = uint8_t(200 + x / 2), p[2] = uint8_t(150 + y),
      p[3] = uint8_t(puff(x, y, 64));
    }
  writePNGPixels("puff.png", 64, 64, straight);
  Texture* puffTex = TextureCache::instance().addImage("puff.png");
  ASSERT_EQ(puffTex->mesh().outline.corners.size(), 8u);
  ASSERT_LT(puffTex->mesh().outline.area(), 0.85f);
  // A background with detail in every pixel, so that anything drawn where nothing should be
  // shows.
  std::vector<uint8_t> ground(160 * 160 * 4);
  for (size_t i = 0; i < ground.size(); i += 4)
    ground[i] = uint8_t(i * 7), ground[i + 1] = uint8_t(i / 5), ground[i + 2] = 90,
    ground[i + 3] = 255;
  RefPtr<Texture> back = Texture::createFromPixels(160, 160, ground.data());

  struct Case {
    double degrees, size;
    Vec2 at;
  };
  // Large particles are drawn as the outline, small ones as the visible rectangle; one
  // reaches past the frame's corner.
  for (Case c : {Case{0, 100, {80, 80}}, Case{17, 120, {80.3f, 79.6f}}, Case{45, 84, {70, 92}},
                 Case{-71.3, 150, {81.25f, 75.5f}}, Case{200, 33.3, {30.7f, 60.1f}},
                 Case{123, 130, {150, 10}}}) {
    SCOPED_TRACE("turned " + std::to_string(c.degrees) + ", side " + std::to_string(c.size));
    ParticleSystem* ps = oneParticle(c.degrees, c.size, c.at);
    ps->retain();
    ASSERT_EQ(ps->particleCount(), 1);

    r->beginFrame();
    quad(*r, back.get(), 0, 0, 160, 160);
    ps->visit(*r, AffineTransform::identity());
    r->endFrame();
    auto outlined = surface_->readRGB();

    // The same particle as the whole square of its picture, turned clockwise on screen.
    r->beginFrame();
    quad(*r, back.get(), 0, 0, 160, 160);
    double a = -c.degrees * M_PI / 180, h = c.size / 2;
    Vertex v[4];
    const double corner[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
    const float uv[4][2] = {{puffTex->u0(), puffTex->v0()},
                            {puffTex->u1(), puffTex->v0()},
                            {puffTex->u0(), puffTex->v1()},
                            {puffTex->u1(), puffTex->v1()}};
    uint8_t tint[4] = {uint8_t(std::lround(0.8 * 255)), uint8_t(std::lround(0.7 * 0.8 * 255)),
                       uint8_t(std::lround(0.4 * 0.8 * 255)), uint8_t(std::lround(0.8 * 255))};
    for (int i = 0; i < 4; ++i) {
      double x = corner[i][0], y = corner[i][1];
      v[i] = {float(c.at.x + x * std::cos(a) - y * std::sin(a)),
              float(c.at.y + x * std::sin(a) + y * std::cos(a)),
              uv[i][0],
              uv[i][1],
              tint[0],
              tint[1],
              tint[2],
              tint[3]};
    }
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    r->drawTriangles(puffTex, v, 4, idx, 6, BlendFunc::premultiplied());
    r->endFrame();
    auto whole = surface_->readRGB();

    int differ = 0, most = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      int d = std::abs(int(whole[i]) - int(outlined[i]));
      differ += d != 0;
      most = std::max(most, d);
    }
    // Texture coordinates interpolated over other triangles may round the other way in their
    // last bit, which now and then moves a filtered sample by one step; anything left out or
    // misplaced shows along a whole rim or more.
    EXPECT_LE(most, 1);
    EXPECT_LE(differ, 8) << "largest difference " << most;
    ps->release();
  }
}

}  // namespace
}  // namespace rt
