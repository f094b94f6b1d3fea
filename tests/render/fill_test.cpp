// SPDX-License-Identifier: MIT
// Drawing less for the same picture: pictures drawn only where they are visible, and grid
// passes bounded to what their subtree drew.
#include <functional>
#include <random>

#include "engine/render/picture_mesh.h"
#include "engine/render/render_target.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

class Fill : public RenderTest {
 protected:
  // A 40 x 30 picture, transparent but for a 10 x 6 patch of two colours whose edge is
  // half transparent; or fully opaque.
  static Texture* patch(bool opaque) {
    std::vector<uint8_t> px(40 * 30 * 4, 0);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        uint8_t* p = &px[(size_t(y) * 40 + x) * 4];
        bool in = x >= 22 && x < 32 && y >= 4 && y < 10;
        if (opaque)
          p[0] = uint8_t(x * 6), p[1] = uint8_t(y * 8), p[2] = 90, p[3] = 255;
        else if (in)
          p[0] = x < 27 ? 200 : 20, p[1] = 60, p[2] = 0, p[3] = 255;
        else if (x == 21 && y >= 4 && y < 10)
          p[0] = 60, p[1] = 20, p[3] = 128;
      }
    return Texture::createFromPixels(40, 30, px.data());
  }
  // The picture as one quad over the node's whole content, the way a plain sprite was drawn.
  static void wholeQuad(Renderer& r, Texture* t, const AffineTransform& m, bool flipX) {
    float u0 = t->u0(), u1 = t->u1();
    if (flipX) std::swap(u0, u1);
    auto at = [&](float x, float y, float u, float v) {
      Vec2 p = m.apply(Vec2(x, y));
      return Vertex{p.x, p.y, u, v, 255, 255, 255, 255};
    };
    Vertex q[4] = {at(0, 0, u0, t->v0()), at(40, 0, u1, t->v0()), at(0, 30, u0, t->v1()),
                   at(40, 30, u1, t->v1())};
    r.drawQuad(t, q, BlendFunc::premultiplied());
  }
};

TEST_F(Fill, SpritesDrawTheSamePixelsWithLessFill) {
  struct Case {
    const char* what;
    bool opaque;
    float rotation, scale;
    bool flipX;
  };
  for (Case c : {Case{"transparent margins", false, 0, 1, false},
                 Case{"turned, scaled and mirrored", false, 33, 1.7f, true},
                 Case{"visible everywhere", true, 0, 1, false},
                 Case{"visible everywhere and turned", true, -20, 1.3f, false}}) {
    SCOPED_TRACE(c.what);
    GLRenderer* r = open(96, 96);
    ASSERT_NE(r, nullptr);
    Texture* t = patch(c.opaque);
    Sprite* s = Sprite::createWithTexture(t);
    s->retain();
    s->setPosition(48, 48);
    s->setRotation(c.rotation);
    s->setScale(c.scale);
    s->setFlipX(c.flipX);
    auto draw = [&](bool sprite) {
      r->beginFrame();
      r->drawSolidRect(Rect(0, 0, 96, 96), Color4F{0.1f, 0.3f, 0.5f, 1},
                       BlendFunc::premultiplied());
      if (sprite)
        s->visit(*r, AffineTransform::identity());
      else
        wholeQuad(*r, t, s->nodeToWorldTransform(), c.flipX);
      r->endFrame();
      return surface_->readRGB();
    };
    auto whole = draw(false);
    EXPECT_EQ(draw(true), whole);
    s->release();
  }
}

// A 480 x 360 picture: an opaque middle large enough to be drawn unblended, with a
// transparent hole ringed by half-transparent texels, a half-transparent stripe, and a
// transparent margin with one stray visible texel in it.
Texture* holedPicture() {
  const int w = 480, h = 360;
  std::vector<uint8_t> px(size_t(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      bool body = x >= 16 && x < 464 && y >= 16 && y < 344;
      bool hole = x >= 200 && x < 290 && y >= 140 && y < 230;
      bool ring = x >= 196 && x < 294 && y >= 136 && y < 234;
      bool stripe = y >= 326 && y < 332;
      if (x == 5 && y == 3) p[0] = p[3] = 200;
      if (!body || hole) continue;
      uint8_t a = ring || stripe ? 128 : 255;
      p[0] = uint8_t((x * 3 * a) / 255), p[1] = uint8_t(((y * 5) & 255) * a / 255);
      p[2] = uint8_t(((x ^ y) & 255) * a / 255), p[3] = a;
    }
  return Texture::createFromPixels(w, h, px.data());
}

TEST_F(Fill, MeshedPictureWithHolesDrawsWhatItsWholeQuadDrew) {
  GLRenderer* r = open(520, 400);
  ASSERT_NE(r, nullptr);
  Texture* t = holedPicture();
  ASSERT_GT(t->mesh().pieces.size(), 4u);
  ASSERT_TRUE(t->mesh().hasOpaque());
  ASSERT_LT(t->mesh().coverage(), 0.97f);
  struct Case {
    const char* what;
    Vec2 at, scale, anchor;
    bool flipX, flipY;
    uint8_t opacity;
  };
  for (Case c :
       {Case{"in place", {260, 200}, {1, 1}, {0.5f, 0.5f}, false, false, 255},
        Case{"between pixels, squeezed",
             {250.3f, 190.6f},
             {0.83f, 0.61f},
             {0.5f, 0.5f},
             false,
             false,
             255},
        Case{"mirrored both ways", {260, 200}, {1.05f, 0.9f}, {0.5f, 0.5f}, true, true, 255},
        Case{"turned inside out by scale", {260, 200}, {-0.9f, 1}, {0.5f, 0.5f}, false, false, 255},
        Case{"anchored at a corner", {20, 30}, {0.7f, 0.7f}, {0, 0}, false, true, 255},
        Case{"half faded", {260, 200}, {1, 1}, {0.5f, 0.5f}, true, false, 140}}) {
    SCOPED_TRACE(c.what);
    Sprite* s = Sprite::createWithTexture(t);
    s->retain();
    s->setAnchorPoint(c.anchor);
    s->setPosition(c.at);
    s->setScale(c.scale.x, c.scale.y);
    s->setFlipX(c.flipX);
    s->setFlipY(c.flipY);
    s->setOpacity(c.opacity);
    AffineTransform m = s->nodeToWorldTransform();
    auto draw = [&](bool sprite) {
      r->beginFrame();
      r->drawSolidRect(Rect(0, 0, 520, 400), Color4F{0.1f, 0.3f, 0.5f, 1},
                       BlendFunc::premultiplied());
      if (sprite) {
        s->visit(*r, AffineTransform::identity());
      } else {
        float u0 = t->u0(), u1 = t->u1(), v0 = t->v0(), v1 = t->v1();
        if (c.flipX) std::swap(u0, u1);
        if (c.flipY) std::swap(v0, v1);
        uint8_t o = c.opacity;
        auto at = [&](float x, float y, float u, float v) {
          Vec2 p = m.apply(Vec2(x, y));
          return Vertex{p.x, p.y, u, v, o, o, o, o};
        };
        Vertex q[4] = {at(0, 0, u0, v0), at(480, 0, u1, v0), at(0, 360, u0, v1),
                       at(480, 360, u1, v1)};
        r->drawQuad(t, q, BlendFunc::premultiplied());
      }
      r->endFrame();
      return surface_->readRGB();
    };
    auto want = draw(false), got = draw(true);
    // Pieces sample the picture where the whole quad did; their texture coordinates are
    // interpolated from nearer corners, which may round a filtered texel by one step.
    ASSERT_EQ(got.size(), want.size());
    int off = 0, far = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      int d = std::abs(int(got[i]) - int(want[i]));
      off += d > 0;
      far += d > 1;
    }
    EXPECT_EQ(far, 0);
    EXPECT_LT(off, 64) << "of " << got.size() / 3 << " pixels";
    // The node is what it was: content size, anchor and the box that takes touches.
    EXPECT_EQ(s->getContentSize(), Size(480, 360));
    Rect box = s->boundingBox();
    Vec2 a = m.apply(Vec2(0, 0)), b = m.apply(Vec2(480, 360));
    EXPECT_FLOAT_EQ(box.minX(), std::min(a.x, b.x));
    EXPECT_FLOAT_EQ(box.maxY(), std::max(a.y, b.y));
    s->release();
  }
}

// Every texel a filtered sample can reach from outside the pieces is transparent, and
// every texel reachable from an opaque piece is opaque; pieces never overlap.
TEST(PictureMesh, CoversWhatCanShowAndMarksOnlyTrueOpaque) {
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    int w = 40 + int(rng() % 300), h = 40 + int(rng() % 300);
    std::vector<uint8_t> px(size_t(w) * h * 4, 0);
    // A few blobs: opaque discs with half-transparent rims, and stray specks.
    for (int b = 0; b < 4; ++b) {
      int cx = int(rng() % unsigned(w)), cy = int(rng() % unsigned(h)), rad = 10 + int(rng() % 90);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          uint8_t* p = &px[(size_t(y) * w + x) * 4];
          if (d2 < rad * rad)
            p[0] = p[3] = 255;
          else if (d2 < (rad + 3) * (rad + 3) && p[3] == 0)
            p[1] = p[3] = 90;
        }
    }
    for (int k = 0; k < 5; ++k)
      px[(size_t(rng() % unsigned(h)) * w + rng() % unsigned(w)) * 4 + 2] = 7;
    if (round == 0) {
      // Lone texels on either side of cell edges, where filtering reaches across.
      w = h = 128;
      px.assign(size_t(w) * h * 4, 0);
      for (auto [x, y] : {std::pair{31, 5}, {96, 70}, {5, 64}, {70, 95}, {127, 127}})
        px[(size_t(y) * w + x) * 4 + 3] = 30;
    }
    PictureMesh m = PictureMesh::build(px.data(), w, h, 32, 2000);
    std::vector<int> owner(size_t(w) * h, -1);  // texel centres inside each piece
    for (size_t i = 0; i < m.pieces.size(); ++i) {
      const PictureMesh::Piece& p = m.pieces[i];
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          float fx = (x + 0.5f) / w, fy = 1 - (y + 0.5f) / h;
          if (fx < p.x0 || fx > p.x1 || fy < p.y0 || fy > p.y1) continue;
          ASSERT_EQ(owner[size_t(y) * w + x], -1) << "pieces overlap at " << x << "," << y;
          owner[size_t(y) * w + x] = int(i);
        }
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int o = owner[size_t(y) * w + x];
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = std::clamp(x + dx, 0, w - 1), ny = std::clamp(y + dy, 0, h - 1);
            const uint8_t* q = &px[(size_t(ny) * w + nx) * 4];
            if (o < 0) {
              ASSERT_EQ(q[0] | q[1] | q[2] | q[3], 0) << "left out near " << x << "," << y;
            } else if (m.pieces[size_t(o)].opaque) {
              ASSERT_EQ(q[3], 255) << "marked opaque near " << x << "," << y;
            }
          }
      }
    if (round > 0) {
      EXPECT_TRUE(m.hasOpaque());
    }
  }
  // Nothing to show, and a picture opaque all over as one opaque piece.
  std::vector<uint8_t> clear(64 * 48 * 4, 0), full(64 * 48 * 4, 255);
  EXPECT_TRUE(PictureMesh::build(clear.data(), 64, 48).emptyPicture());
  PictureMesh all = PictureMesh::build(full.data(), 64, 48, 32, 100);
  ASSERT_EQ(all.pieces.size(), 1u);
  EXPECT_EQ(all.pieces[0], (PictureMesh::Piece{0, 0, 1, 1, true}));
}

TEST_F(Fill, ScissorThatShutsOutTheFrameCostsNoDrawCallAndDrawsNothing) {
  GLRenderer* r = open(64, 64);
  ASSERT_NE(r, nullptr);
  Texture* t = solid(16, 16, 200, 40, 40, 255);
  auto draw = [&](bool hiddenList) {
    r->beginFrame();
    quad(*r, t, 4, 4, 16, 16);
    if (hiddenList) {
      r->pushScissor(Rect(-300, 10, 100, 40));  // a list moved out of the window
      quad(*r, t, 20, 20, 30, 30);
      r->clearTarget(Color4F{1, 1, 1, 1});
      r->popScissor();
    }
    quad(*r, t, 40, 40, 16, 16);
    r->endFrame();
    return surface_->readRGB();
  };
  auto want = draw(false);
  EXPECT_EQ(draw(true), want);
  EXPECT_EQ(r->drawCallsLastFrame(), 1);
}

// The frame has no alpha channel: its destination alpha reads as 1 everywhere, so an
// overlay that fills only transparent holes adds nothing to it (into a render texture it
// still fills them: see the blending tests).
TEST_F(Fill, HoleFillingOverlayOnTheFrameCostsNothing) {
  GLRenderer* r = open(32, 32);
  ASSERT_NE(r, nullptr);
  Texture* face = solid(16, 16, 0, 0, 200, 255);
  Texture* foam = solid(16, 16, 0, 255, 0, 255);
  auto draw = [&](bool overlay) {
    r->beginFrame();
    quad(*r, face, 8, 8, 16, 16,
         {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});  // erases the frame
    quad(*r, face, 0, 0, 16, 16);
    if (overlay) quad(*r, foam, 4, 4, 24, 24, {BlendFactor::OneMinusDstAlpha, BlendFactor::One});
    r->endFrame();
    return surface_->readRGB();
  };
  auto want = draw(false);
  int calls = r->drawCallsLastFrame();
  EXPECT_EQ(draw(true), want);
  EXPECT_EQ(r->drawCallsLastFrame(), calls);
}

// A render texture known to hold only transparent pixels (new, or cleared to transparent)
// costs no draw call when shown; drawn into, or cleared to a colour, it shows again.
TEST_F(Fill, BlankRenderTextureShowsNothingUntilDrawnInto) {
  GLRenderer* r = open(32, 32);
  ASSERT_NE(r, nullptr);
  Texture* face = solid(8, 8, 200, 0, 0, 255);
  RenderTexture* paint = RenderTexture::create(32, 32);
  paint->retain();
  paint->setPosition(16, 16);
  struct Case {
    const char* what;
    std::function<void()> make;
    bool shows;
  };
  Case cases[] = {
      {"new", [] {}, false},
      {"drawn into",
       [&] {
         paint->begin();
         quad(*r, face, 4, 4, 8, 8);
         paint->end();
       },
       true},
      {"cleared to transparent", [&] { paint->clear(0, 0, 0, 0); }, false},
      {"cleared to a colour", [&] { paint->clear(0, 0.5f, 0, 0.5f); }, true},
      {"cleared while open",
       [&] {
         paint->clear(0, 0, 0, 0);
         paint->beginWithClear(0, 0, 0, 0);
         paint->end();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    r->beginFrame();
    r->endFrame();  // what was drawn into the texture is counted in that frame
    r->beginFrame();
    r->drawSolidRect(Rect(0, 0, 32, 32), Color4F{0.1f, 0.3f, 0.5f, 1}, BlendFunc::premultiplied());
    paint->visit(*r, AffineTransform::identity());
    r->endFrame();
    EXPECT_EQ(r->drawCallsLastFrame(), c.shows ? 2 : 1);
    EXPECT_EQ(paint->target()->blank(), !c.shows);
  }
  paint->release();
}

// Clears its target when drawn: inside a grid pass this makes the pass cover everything.
struct Clearing : Node {
  void draw(Renderer& r, const AffineTransform&) override { r.clearTarget(Color4F{0, 0, 0, 0}); }
};
// Draws nothing, but is of a kind the engine cannot vouch for: its group takes the pass.
struct UnknownKind : Node {};

TEST_F(Fill, GridPassBoundedToWhatItsSubtreeDrewShowsTheSamePicture) {
  GLRenderer* r = open(128, 128);
  ASSERT_NE(r, nullptr);
  auto group = [&](bool whole) {
    Node* g = Node::create();
    g->addChild(whole ? static_cast<Node*>(createNode<Clearing>()) : createNode<UnknownKind>(), -1);
    Sprite* s = Sprite::createWithTexture(solid(20, 50, 250, 200, 40, 255));
    s->setPosition(30, 60);
    s->setTag(1);
    g->addChild(s);
    WavesGrid& w = g->enableWavesGrid();
    w.gridX = w.gridY = 8;
    w.amplitude = 6;
    w.time = 0.2f;
    g->setPosition(4, 2);
    g->setScale(1.2f);
    g->retain();
    return g;
  };
  Node* bounded = group(false);
  Node* whole = group(true);
  auto draw = [&](Node* g) {
    r->beginFrame();
    g->visit(*r, AffineTransform::identity());
    r->endFrame();
    EXPECT_EQ(r->gridPassesLastFrame(), 1);
    return surface_->readRGB();
  };
  for (float x : {30.0f, 90.0f, 30.0f}) {  // and back: the old place must be wiped
    SCOPED_TRACE(x);
    bounded->getChildByTag(1)->setPositionX(x);
    whole->getChildByTag(1)->setPositionX(x);
    auto want = draw(whole);
    EXPECT_EQ(draw(bounded), want);
  }
  bounded->release();
  whole->release();
}

}  // namespace
}  // namespace rt
