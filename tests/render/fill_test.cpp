// Drawing less for the same picture: pictures drawn only where they are visible, and grid
// passes bounded to what their subtree drew.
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

// Clears its target when drawn: inside a grid pass this makes the pass cover everything.
struct Clearing : Node {
  void draw(Renderer& r, const AffineTransform&) override { r.clearTarget(Color4F{0, 0, 0, 0}); }
};

TEST_F(Fill, GridPassBoundedToWhatItsSubtreeDrewShowsTheSamePicture) {
  GLRenderer* r = open(128, 128);
  ASSERT_NE(r, nullptr);
  auto group = [&](bool whole) {
    Node* g = Node::create();
    if (whole) g->addChild(createNode<Clearing>(), -1);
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
