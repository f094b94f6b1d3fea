// SPDX-License-Identifier: MIT
// Rippling groups drawn straight, their triangles cut along the grid and moved, against
// the same groups drawn through the off-screen grid pass.
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/render/grid_warp.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

// A kind of node the engine cannot vouch for: a group holding one goes through the pass.
struct UnknownKind : Node {};

class Warp : public RenderTest {
 protected:
  // A 48 x 48 blob in two gradients whose alpha falls smoothly to nothing at its rim:
  // with no hard edge anywhere, the pass's second filtering changes almost nothing, while
  // a piece moved by the wrong offset, a crack or a seam drawn twice would show at once.
  static Texture* blob() {
    std::vector<uint8_t> px(48 * 48 * 4);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        float d = std::hypot(x - 23.5f, y - 23.5f) / 24;
        float a = d >= 1 ? 0 : (1 - d * d) * (1 - d * d);
        uint8_t* p = &px[(size_t(y) * 48 + x) * 4];
        p[0] = uint8_t(std::lround(x * 5 * a)), p[1] = uint8_t(std::lround(y * 5 * a));
        p[2] = uint8_t(std::lround(120 * a)), p[3] = uint8_t(std::lround(255 * a));
      }
    return Texture::createFromPixels(48, 48, px.data());
  }
  struct Shape {
    Vec2 position;
    float scale = 1, rotation = 0;  // of the group; its blobs keep their size on the frame
    bool vertical = false;          // waves in both directions, not sideways only
    float amplitude = 10;           // in the group's units
  };
  // A rippling group of two overlapping blobs, through the pass or not. The smaller the
  // group's scale, the shorter the waves on the frame and the less linear they are within
  // a cell, so the more it matters where the pieces are cut.
  static Node* group(const Shape& s, Texture* t, bool throughPass) {
    Node* g = Node::create();
    for (Vec2 at : {Vec2(40, 50), Vec2(70, 70)}) {
      Sprite* b = Sprite::createWithTexture(t);
      b->setPosition(at.x / s.scale, at.y / s.scale);
      b->setScale(1.8f / s.scale);
      g->addChild(b);
    }
    if (throughPass) g->addChild(createNode<UnknownKind>());
    WavesGrid& w = g->enableWavesGrid();
    w.gridX = w.gridY = 4;
    w.amplitude = s.amplitude;
    w.vertical = s.vertical;
    w.time = 0.05f;
    g->setPosition(s.position.x, s.position.y);
    g->setScale(s.scale);
    g->setRotation(s.rotation);
    g->retain();
    return g;
  }
  std::vector<unsigned char> draw(Node* g) {
    GLRenderer* r = currentGLRenderer();
    r->beginFrame();
    r->drawSolidRect(Rect(0, 0, 128, 128), Color4F{0.2f, 0.5f, 0.6f, 1},
                     BlendFunc::premultiplied());
    g->visit(*r, AffineTransform::identity());
    r->endFrame();
    return surface_->readRGB();
  }
};

TEST_F(Warp, GroupDrawnStraightShowsWhatTheGridPassShowed) {
  struct Case {
    const char* what;
    Shape shape;
  };
  for (Case c :
       {Case{"sideways waves, moved and scaled: cut between rows", {{6, -4}, 0.6f}},
        Case{"waves both ways, turned: cut along diagonals too", {{0, 40}, 0.25f, 35, true, 24}},
        Case{"reaching past the frame's edges", {{-50, 40}, 1.4f}}}) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(open(128, 128), nullptr);
    Texture* t = blob();
    Node* straight = group(c.shape, t, false);
    Node* pass = group(c.shape, t, true);
    auto want = draw(pass);
    EXPECT_EQ(currentGLRenderer()->gridPassesLastFrame(), 1);
    auto got = draw(straight);
    EXPECT_EQ(currentGLRenderer()->gridPassesLastFrame(), 0);
    int worst = 0, moved = 0;
    for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(want[i] - got[i]));
    // The waves really moved the blobs (against the group drawn still).
    straight->wavesGrid()->active = false;
    auto still = draw(straight);
    for (size_t i = 0; i < want.size(); ++i) moved += std::abs(want[i] - still[i]) > 8;
    // The pass filters the blobs twice (into its buffer, then out of it), drawing them
    // straight once: on pictures with no hard edge that is a few steps at most.
    EXPECT_LE(worst, 3);
    EXPECT_GT(moved, 200);
    straight->release();
    pass->release();
  }
}

// A picture rippling sideways on its own: every pixel row is the picture's row moved by the
// waves' offset there, which on each grid line is the offset the waves give that line.
TEST_F(Warp, SidewaysWavesOnAPictureMoveEachGridLineByItsOffset) {
  ASSERT_NE(open(128, 128), nullptr);
  // A tall picture shown at a fifth of its size, so the waves bend well within it: black,
  // with one white column at x 200..239, whose left edge shows where a row has gone.
  const int S = 640;
  std::vector<uint8_t> px(size_t(S) * S * 4, 0);
  for (int y = 0; y < S; ++y)
    for (int x = 200; x < 240; ++x) {
      uint8_t* p = &px[(size_t(y) * S + x) * 4];
      p[0] = p[1] = p[2] = 255;
    }
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  RefPtr<Texture> t(Texture::createFromPixels(S, S, px.data()));
  Sprite* s = Sprite::createWithTexture(t.get());
  s->retain();
  s->setAnchorPoint(Vec2(0, 0));
  s->setScale(0.2f);
  WavesGrid& w = s->enableWavesGrid();
  w.gridX = w.gridY = 4;
  w.amplitude = 40;
  w.time = 0.3f;
  GLRenderer* r = currentGLRenderer();
  r->beginFrame();
  s->visit(*r, AffineTransform::identity());
  r->endFrame();
  std::vector<unsigned char> rgb = surface_->readRGB();
  for (int j = 1; j < 4; ++j) {
    // The pixel row nearest grid line j (rows of the frame run top first).
    float local = float(S) * float(j) / 4;
    int row = 127 - int(local * 0.2f);
    float want = (200 + w.displace(Vec2(0, local)).x) * 0.2f;
    int edge = -1;
    for (int x = 0; x < 128 && edge < 0; ++x)
      if (rgb[(size_t(row) * 128 + x) * 3] > 127) edge = x;
    EXPECT_NEAR(float(edge), want, 1.0f) << "grid line " << j;
  }
  s->release();
}

// Without a GPU: triangles cut for offsets that differ everywhere (every cell's two
// triangles moving differently). Each vertex carries its own starting point as its texture
// coordinate, so every piece can be traced back to where it came from.
TEST(GridWarpPieces, EachPieceMovesWithinOneGridTriangleAndThePiecesCoverTheTriangle) {
  const Rect area(10, 20, 200, 160);
  const int gx = 5, gy = 4;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> jiggle(-6, 6);
  std::vector<Vec2> offsets(size_t(gx + 1) * (gy + 1));
  for (Vec2& o : offsets) o = Vec2(jiggle(rng), jiggle(rng));
  GridWarp warp(area, gx, gy, offsets);
  ASSERT_FALSE(warp.uniform());
  auto gridOf = [&](Vec2 p) {
    return Vec2((p.x - area.origin.x) / area.size.width * gx,
                (p.y - area.origin.y) / area.size.height * gy);
  };
  auto areaOf = [](const std::vector<Vec2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vec2 &p = poly[i], &q = poly[(i + 1) % poly.size()];
      a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) / 2;
  };
  auto vertex = [](Vec2 p) { return Vertex{p.x, p.y, p.x, p.y, 255, 255, 255, 255}; };
  std::uniform_real_distribution<float> inX(area.minX(), area.maxX()),
      inY(area.minY(), area.maxY());
  const uint16_t idx[3] = {0, 1, 2};
  int badPlace = 0, straddling = 0, badCover = 0;
  for (int n = 0; n < 300; ++n) {
    Vertex tri[3] = {vertex({inX(rng), inY(rng)}), vertex({inX(rng), inY(rng)}),
                     vertex({inX(rng), inY(rng)})};
    float covered = 0;
    warp.warpTriangles(tri, idx, 3, [&](const Vertex* poly, int count) {
      std::vector<Vec2> from;
      Vec2 mid;
      for (int k = 0; k < count; ++k) {
        Vec2 src(poly[k].u, poly[k].v);
        Vec2 want = src + warp.offsetAt(src);
        badPlace += std::fabs(poly[k].x - want.x) > 1e-3f || std::fabs(poly[k].y - want.y) > 1e-3f;
        from.push_back(src);
        mid = mid + gridOf(src) / float(count);
      }
      // Every corner of the piece lies in the grid triangle holding its middle.
      float i = std::floor(mid.x), j = std::floor(mid.y);
      bool upper = (mid.x - i) + (mid.y - j) > 1;
      for (Vec2 src : from) {
        Vec2 g = gridOf(src);
        float u = g.x - i, v = g.y - j, e = 1e-3f;
        straddling += u < -e || u > 1 + e || v < -e || v > 1 + e ||
                      (upper ? u + v < 1 - e : u + v > 1 + e);
      }
      covered += areaOf(from);
    });
    std::vector<Vec2> whole = {{tri[0].x, tri[0].y}, {tri[1].x, tri[1].y}, {tri[2].x, tri[2].y}};
    badCover += std::fabs(covered - areaOf(whole)) > 1e-2f + 1e-4f * areaOf(whole);
  }
  EXPECT_EQ(badPlace, 0);
  EXPECT_EQ(straddling, 0);
  EXPECT_EQ(badCover, 0);
  // What lies beyond the grid is dropped: a quad reaching far past it keeps just the grid.
  Vertex big[4] = {vertex({-500, -400}), vertex({900, -400}), vertex({-500, 700}),
                   vertex({900, 700})};
  float kept = 0;
  warp.warpQuads(big, 1, [&](const Vertex* poly, int count) {
    std::vector<Vec2> from;
    for (int k = 0; k < count; ++k) from.push_back(Vec2(poly[k].u, poly[k].v));
    kept += areaOf(from);
  });
  EXPECT_NEAR(kept, area.size.width * area.size.height, 1);
}

}  // namespace
}  // namespace rt
