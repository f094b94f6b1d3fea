// SPDX-License-Identifier: MIT
// Every make-up tool paints where its drawn tip is: held so that its tip sits on its face
// layer, the stroke lets that layer's colour show right under the tip.
#include <cmath>
#include <cstdlib>

#include "makeup_fixture.h"

using namespace reef;
using makeuptest::MakeUpTest;

namespace {

struct Tool {
  const char* name;
  int category;
  int mode;
  Sprite* MakeOver::*tool;
  Sprite* MakeOver::*target;
  bool tipShowsItsColour;  // the lipstick's tip is the colour it paints; brushes are neutral
};
const Tool kTools[] = {
    {"lipstick", 3, 1, &MakeOver::lipstick, &MakeOver::lipsLayer, true},
    {"eye-shadow brush", 5, 2, &MakeOver::eyeShadowBrush, &MakeOver::eyeShadowLayer, false},
    {"blusher brush", 6, 3, &MakeOver::blusherBrush, &MakeOver::blusherLayer, false},
};

// How far past the stamp point the drawn tool may still reach (its tip's own rounding).
constexpr float kTipReach = 18;

struct Pixels {
  std::vector<uint8_t> px;
  // Premultiplied RGBA at a point of the layer (drawn 1:1 into a frame-sized texture).
  const uint8_t* at(Vec2 p) const {
    const int x = int(std::floor(p.x)), row = 1023 - int(std::floor(p.y));
    if (x < 0 || x >= 768 || row < 0 || row >= 1024) return nullptr;
    return &px[size_t(row * 768 + x) * 4];
  }
  int alpha(Vec2 p) const { return at(p) ? at(p)[3] : 0; }
};

Pixels drawnAlone(Node* n) {
  RenderTexture* rt = RenderTexture::create(768, 1024);
  rt->retain();
  rt->beginWithClear(0, 0, 0, 0);
  n->visit();
  rt->end();
  Pixels p{rt->readPixels()};
  rt->release();
  return p;
}

int maxAlpha(const Pixels& p) {
  int a = 0;
  for (size_t i = 3; i < p.px.size(); i += 4) a = std::max(a, int(p.px[i]));
  return a;
}

// The pixel nearest `from` where the picture is drawn at its fullest (within 10 %).
Vec2 nearestOpaque(const Pixels& p, Vec2 from) {
  const int solid = maxAlpha(p) * 9 / 10;
  Vec2 best = from;
  float bestDistance = 1e9f;
  for (int row = 0; row < 1024; ++row)
    for (int x = 0; x < 768; ++x) {
      const Vec2 q(float(x) + 0.5f, float(1023 - row) + 0.5f);
      if (p.px[size_t(row * 768 + x) * 4 + 3] >= solid && q.distance(from) < bestDistance) {
        best = q;
        bestDistance = q.distance(from);
      }
    }
  return best;
}

int colourDistance(const uint8_t* a, const uint8_t* b) {
  int d = 0;
  for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[k]) - int(b[k])));
  return d;
}

}  // namespace

TEST_F(MakeUpTest, EveryToolPaintsWhereItsTipIsDrawn) {
  if (!useGL()) GTEST_SKIP() << "no EGL device";
  open(true);
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.name);
    choose(t.category, 2);
    frames(1);
    Sprite* tool = m->*t.tool;
    Sprite* target = m->*t.target;
    down(onScreen(tool));
    ASSERT_EQ(m->paintMode, t.mode);
    // Where the tool stamps, seen from the finger: the first move of a stroke stamps once,
    // at the finger's point plus the tool's offset.
    const Vec2 centre = target->getPosition();
    move(centre);
    const Vec2 offset = m->brush->getPosition() - centre;
    // Aim at the face layer's coloured point nearest its middle (a lip, an eyelid, a cheek),
    // hold the tool so that it stamps there, and stroke a little.
    const Pixels colour = drawnAlone(target);
    const Vec2 aim = nearestOpaque(colour, centre);
    const Vec2 finger = aim - offset - Vec2(4, 0);
    for (int i = 0; i <= 4; ++i) move(finger + Vec2(float(i), 0));
    const Vec2 stamp = aim;  // the stroke's last point

    // The tool is drawn at the stamp point, and that point is its tip: a little further
    // out from the tool's middle the drawing has ended.
    const Pixels toolPx = drawnAlone(tool);
    EXPECT_GE(toolPx.alpha(stamp), 200) << "nothing of the tool is drawn where it paints";
    const Vec2 away = stamp - tool->getPosition();
    const Vec2 out = away * (1 / away.length());
    EXPECT_LT(toolPx.alpha(stamp + out * kTipReach), 40)
        << "the stamp point lies inside the tool, not at its tip";

    // The stroke opened the snapshot there, so the face layer's colour shows under the tip.
    const Pixels paint{m->paintTexture->readPixels()};
    EXPECT_LT(paint.alpha(stamp), 40) << "nothing painted under the tip";
    ASSERT_GT(maxAlpha(colour), 60) << "the face layer draws nothing";
    EXPECT_GE(colour.alpha(stamp), maxAlpha(colour) * 9 / 10)
        << "the face layer has no colour under the tip";
    if (t.tipShowsItsColour && toolPx.at(stamp) && colour.at(stamp)) {
      EXPECT_LT(colourDistance(toolPx.at(stamp), colour.at(stamp)), 90)
          << "the tip is not drawn in the colour it paints";
    }
    up(aim - offset);
    frames(1);
  }
}
