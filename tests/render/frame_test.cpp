// SPDX-License-Identifier: MIT
// The frame: exact-fit scissors, draw-call batching, the waves effect.
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

class Frame : public RenderTest {};

TEST_F(Frame, ScissorInDesignUnitsClipsAtAnyFrameSize) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{100, 100}, Case{300, 150}}) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    GLRenderer* r = open(c.w, c.h, 200, 100);  // design 200 x 100, stretched
    ASSERT_NE(r, nullptr);
    r->beginFrame();
    r->pushScissor(Rect(50, 20, 100, 60));  // design units
    r->pushScissor(Rect(0, 0, 100, 100));   // nested: intersects to x 50..100
    r->drawSolidRect(Rect(0, 0, 200, 100), Color4F{1, 1, 1, 1}, BlendFunc::premultiplied());
    r->popScissor();
    r->popScissor();
    r->drawSolidRect(Rect(190, 0, 10, 10), Color4F{1, 0, 0, 1}, BlendFunc::premultiplied());
    r->endFrame();
    auto rgb = surface_->readRGB();
    float sx = c.w / 200.0f, sy = c.h / 100.0f;
    auto at = [&](float dx, float dy) {  // design point to a frame pixel, top row first
      return pixel(rgb, int(dx * sx), c.h - 1 - int(dy * sy));
    };
    EXPECT_EQ(at(75, 50).g, 255);  // inside both
    EXPECT_EQ(at(52, 22).g, 255);
    EXPECT_EQ(at(48, 50).g, 0);    // left of the outer one
    EXPECT_EQ(at(102, 50).g, 0);   // right of the inner one
    EXPECT_EQ(at(75, 18).g, 0);    // below
    EXPECT_EQ(at(75, 82).g, 0);    // above
    EXPECT_EQ(at(195, 5).r, 255);  // scissor off again after the last pop
  }
}

// A row of sprites alternating between small pictures: the atlas puts them on one page.
// Draws nothing, but is of a kind the engine cannot vouch for: its group takes the pass.
struct UnknownKind : Node {};

TEST_F(Frame, KnownSceneTakesTheExpectedDrawCalls) {
  GLRenderer* r = open(128, 128);
  ASSERT_NE(r, nullptr);
  for (int i = 0; i < 4; ++i)
    writePNG("icon" + std::to_string(i) + ".png", 12, 12, 60 * i, 90, 200, 255);
  writePNG("backdrop.png", 600, 600, 10, 40, 90, 255);  // too big for the atlas
  Scene* scene = Scene::create();
  scene->retain();
  Sprite* back = Sprite::create("backdrop.png");
  back->setPosition(64, 64);
  scene->addChild(back);
  for (int i = 0; i < 12; ++i) {
    Sprite* s = Sprite::create("icon" + std::to_string(i % 4) + ".png");
    s->setPosition(10 + i * 9, 40);
    scene->addChild(s);
  }
  struct Case {
    const char* what;
    std::function<void()> change;
    int calls;
    int passes;
  };
  Sprite* eraser = nullptr;
  Node* group = nullptr;
  Case cases[] = {
      {"backdrop + 12 icons of 4 pictures", [] {}, 2, 0},
      {"an icon with another blend splits the row",
       [&] {
         eraser = Sprite::create("icon1.png");
         eraser->setBlendFunc({BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha});
         eraser->setPosition(60, 90);
         scene->addChild(eraser);
         Sprite* after = Sprite::create("icon2.png");
         after->setPosition(70, 90);
         scene->addChild(after);
       },
       4, 0},
      {"a rippling lone sprite draws itself", [&] { back->enableWavesGrid().active = true; }, 4, 0},
      {"a rippling group of plain pictures is drawn straight",
       [&] {
         group = Node::create();
         Sprite* inside = Sprite::create("icon3.png");
         inside->setPosition(30, 100);
         group->addChild(inside);
         group->enableWavesGrid().active = true;
         scene->addChild(group);
       },
       4, 0},  // the icon joins the icons' batch
      {"a node of a kind the engine does not know takes the group through the pass",
       [&] { group->addChild(createNode<UnknownKind>()); }, 6,
       1},  // the icon into the grid, the grid onto the frame
      {"an invisible picture costs nothing",
       [&] {
         Sprite* missing = Sprite::create("no_such_picture.png");
         scene->addChild(missing);
       },
       6, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    r->beginFrame();
    scene->visit(*r, AffineTransform::identity());
    r->endFrame();
    EXPECT_EQ(r->drawCallsLastFrame(), c.calls);
    EXPECT_EQ(r->gridPassesLastFrame(), c.passes);
  }
  scene->release();
}

// Quads and meshes share one batch; a mesh with an index outside its vertices is left out
// and takes nothing else with it; the next batch (another blend) draws its own pieces.
TEST_F(Frame, QuadsMeshesAndABrokenMeshInOneBatch) {
  GLRenderer* r = open(64, 64);
  ASSERT_NE(r, nullptr);
  auto corners = [](Vertex* v, float x, float y, uint8_t red, uint8_t green) {
    v[0] = {x, y, 0, 0, red, green, 0, 255};
    v[1] = {x + 8, y, 1, 0, red, green, 0, 255};
    v[2] = {x, y + 8, 0, 1, red, green, 0, 255};
    v[3] = {x + 8, y + 8, 1, 1, red, green, 0, 255};
  };
  Vertex a[4], triangle[4], broken[4], b[4], later[4];
  corners(a, 0, 0, 255, 0);
  corners(triangle, 16, 0, 0, 255);
  corners(broken, 32, 0, 255, 255);
  corners(b, 48, 0, 255, 0);
  corners(later, 0, 32, 0, 255);
  const uint16_t lowerLeft[3] = {2, 0, 1};
  const uint16_t reaching[6] = {0, 1, 2, 2, 1, 4};
  const uint16_t upperRight[3] = {1, 3, 2};
  const BlendFunc over = BlendFunc::premultiplied(), replace{BlendFactor::One, BlendFactor::Zero};
  r->beginFrame();
  r->drawQuad(nullptr, a, over);
  r->drawTriangles(nullptr, triangle, 3, lowerLeft, 3, over);
  r->drawTriangles(nullptr, broken, 4, reaching, 6, over);
  r->drawQuad(nullptr, b, over);
  r->drawTriangles(nullptr, later, 4, upperRight, 3, replace);
  r->endFrame();
  EXPECT_EQ(r->drawCallsLastFrame(), 2);
  auto rgb = surface_->readRGB();
  auto at = [&](int x, int y) { return pixel(rgb, x, 63 - y); };  // y from the bottom
  EXPECT_RGB_NEAR(at(4, 4), 255, 0, 0, 0);
  EXPECT_RGB_NEAR(at(18, 2), 0, 255, 0, 0);  // inside the triangle
  EXPECT_RGB_NEAR(at(22, 6), 0, 0, 0, 0);    // the square's other half
  EXPECT_RGB_NEAR(at(36, 4), 0, 0, 0, 0);
  EXPECT_RGB_NEAR(at(52, 4), 255, 0, 0, 0);
  EXPECT_RGB_NEAR(at(6, 38), 0, 255, 0, 0);
  EXPECT_RGB_NEAR(at(2, 34), 0, 0, 0, 0);
}

// More pieces in a frame than one batch takes, for several frames: every piece lands
// where it was given, whichever batch and place in the stream carried it.
TEST_F(Frame, ManyBatchesAFrameDrawEveryPiece) {
  GLRenderer* r = open(64, 64);
  ASSERT_NE(r, nullptr);
  const int pieces = 20000;  // two batches: pixel k % 4096 gets piece k, then k + 4096, ...
  const uint16_t square[6] = {0, 1, 2, 2, 1, 3};
  enum Way { kQuadByQuad, kAllInOneCall, kMeshes };
  std::vector<Vertex> all(size_t(pieces) * 4);
  for (int way : {kQuadByQuad, kAllInOneCall, kMeshes}) {
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(testing::Message() << "way " << way << ", frame " << frame);
      r->beginFrame();
      for (int k = 0; k < pieces; ++k) {
        float x = float(k % 64), y = float(k / 64 % 64);
        auto red = uint8_t(k), green = uint8_t(k >> 8), blue = uint8_t(frame * 40 + way);
        Vertex* q = &all[size_t(k) * 4];
        q[0] = {x, y, 0, 0, red, green, blue, 255};
        q[1] = {x + 1, y, 1, 0, red, green, blue, 255};
        q[2] = {x, y + 1, 0, 1, red, green, blue, 255};
        q[3] = {x + 1, y + 1, 1, 1, red, green, blue, 255};
        if (way == kMeshes)
          r->drawTriangles(nullptr, q, 4, square, 6, BlendFunc::premultiplied());
        else if (way == kQuadByQuad)
          r->drawQuad(nullptr, q, BlendFunc::premultiplied());
      }
      if (way == kAllInOneCall)
        r->drawQuads(nullptr, all.data(), pieces, BlendFunc::premultiplied());
      r->endFrame();
      EXPECT_EQ(r->drawCallsLastFrame(), 2);
      auto rgb = surface_->readRGB();
      int wrong = 0;
      for (int p = 0; p < 64 * 64; ++p) {
        int last = p + (pieces - 1 - p) / 4096 * 4096;  // the last piece on pixel p
        RGB got = pixel(rgb, p % 64, 63 - p / 64);
        wrong += got.r != (last & 255) || got.g != (last >> 8 & 255) || got.b != frame * 40 + way;
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(Frame, WavesMoveVerticesSidewaysAndRepeatSeamlessly) {
  WavesGrid g;
  g.active = true;
  float maxDx = 0;
  for (float y = 0; y < 1024; y += 16) {
    for (float t : {0.0f, 0.1f, 0.37f, 0.8f}) {
      g.time = t;
      Vec2 d = g.displace(Vec2(100, y));
      EXPECT_EQ(d.y, 0) << "vertical waves are off";
      EXPECT_LE(std::fabs(d.x), 3.0f + 1e-4f);
      maxDx = std::max(maxDx, std::fabs(d.x));
      WavesGrid later = g;
      later.time = t + 1.0f / 3;  // three waves per run: one period is a third
      EXPECT_NEAR(later.displace(Vec2(100, y)).x, d.x, 1e-3f);
    }
  }
  EXPECT_GT(maxDx, 2.9f);
  g.time = 0;
  Vec2 start = g.displace(Vec2(40, 300));
  g.time = 1;
  EXPECT_NEAR(g.displace(Vec2(40, 300)).x, start.x, 1e-3f);
}

TEST_F(Frame, RipplingGroupShiftsSidewaysThroughThePassOrDrawnStraight) {
  struct Case {
    const char* what;
    bool throughPass;
    bool pictureRipples;  // the rippling node is the picture itself, with a child of its own
  };
  for (Case c : {Case{"through the pass", true, false}, Case{"drawn straight", false, false},
                 Case{"a picture with a child, through the pass", true, true},
                 Case{"a picture with a child, drawn straight", false, true}}) {
    SCOPED_TRACE(c.what);
    GLRenderer* r = open(64, 64);
    ASSERT_NE(r, nullptr);
    Sprite* bar = Sprite::createWithTexture(solid(10, 64, 255, 255, 255, 255));
    bar->setPosition(32, 32);
    Node* group = bar;
    if (!c.pictureRipples) {
      group = Node::create();
      group->addChild(bar);
    } else {
      bar->addChild(Node::create());
    }
    group->retain();
    if (c.throughPass) group->addChild(createNode<UnknownKind>());
    auto columnLit = [&](int x) { return framePixel(x, 32).r > 128; };
    auto draw = [&] {
      r->beginFrame();
      group->visit(*r, AffineTransform::identity());
      r->endFrame();
    };
    draw();
    EXPECT_TRUE(columnLit(27));  // the bar covers x 27..36
    EXPECT_FALSE(columnLit(38));
    WavesGrid& w = group->enableWavesGrid();
    w.active = true;
    w.gridX = w.gridY = 16;  // fine grid: the sampled row moves almost by the full offset
    // At y = 32 the phase is 0.32 rad; pick the time that makes it a crest.
    w.time = (1.5708f - 0.32f) / (6.28318f * 3);
    draw();
    EXPECT_EQ(r->gridPassesLastFrame(), c.throughPass ? 1 : 0);
    EXPECT_TRUE(columnLit(38)) << "the bar should have moved right by about 3";
    EXPECT_FALSE(columnLit(28));
    EXPECT_FALSE(columnLit(41)) << "and not twice as far";
    group->release();
  }
}

}  // namespace
}  // namespace rt
