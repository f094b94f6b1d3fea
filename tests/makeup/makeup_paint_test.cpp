// SPDX-License-Identifier: MIT
// Painting with the make-up tools: pick-up, the snapshot at first contact, the stamp line,
// and where the tool goes at release.
#include <algorithm>

#include "makeup_fixture.h"

using namespace reef;
using makeuptest::MakeUpTest;
using makeuptest::Recording;

namespace {

struct Tool {
  int category;
  int mode;
  Sprite* MakeOver::*tool;
  Sprite* MakeOver::*target;
  Vec2 offset;
};
const Tool kTools[] = {
    {3, 1, &MakeOver::lipstick, &MakeOver::lipsLayer, {0, 58}},
    {5, 2, &MakeOver::eyeShadowBrush, &MakeOver::eyeShadowLayer, {-70, 10}},
    {6, 3, &MakeOver::blusherBrush, &MakeOver::blusherLayer, {-20, 25}},
};

// A point of the layer where no face layer is: tools moved there meet no target.
constexpr Vec2 kAwayFromFace(120, 120);

class MakeUpPaintTest : public MakeUpTest {
 protected:
  // Chooses the tool's colour and puts a finger down on the tool.
  void grab(const Tool& t, int item = 2) {
    choose(t.category, item);
    frames(1);
    down(onScreen(m->*t.tool));
    ASSERT_EQ(m->paintMode, t.mode);
  }
  // Moves the held tool so that it stands at `p` (layer coordinates).
  void moveTo(Vec2 p) { move(p); }
  Vec2 centreOf(Sprite* s) const { return s->getPosition(); }
};

}  // namespace

TEST_F(MakeUpPaintTest, StampLineRunsFromTheNewPointBackOnePerUnit) {
  open();
  const Tool& t = kTools[0];
  grab(t);
  Texture* brushPicture = m->brush->getTexture();
  ASSERT_FALSE(brushPicture->empty());
  const Vec2 a(150, 250);
  auto stampsOf = [&](Vec2 p) {
    Recording r;
    const int passes = m->paintTexture->passCount();
    moveTo(p);
    EXPECT_EQ(m->paintTexture->passCount(), passes + 1) << "one pass per move";
    for (const auto& d : r.rec.draws)
      if (d.texture == brushPicture) {
        EXPECT_EQ(d.blend, (BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}));
      }
    return r.rec.centresOf(brushPicture);
  };
  auto near = [](Vec2 p, Vec2 q) { return p.distance(q) < 0.01f; };

  // The first move stamps at its own point, not on a line from (0, 0).
  auto first = stampsOf(a);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(near(first[0], a + t.offset));

  auto line = stampsOf(a + Vec2(10, 0));
  ASSERT_EQ(line.size(), 11u);
  for (size_t i = 0; i < line.size(); ++i)
    EXPECT_TRUE(near(line[i], a + Vec2(10.f - float(i), 0) + t.offset)) << i;

  EXPECT_EQ(stampsOf(a + Vec2(10, 0)).size(), 1u) << "a move of length 0 paints a dot";
  auto part = stampsOf(a + Vec2(10, 2.5f));
  ASSERT_EQ(part.size(), 3u) << "the whole part of the length, plus one";
  EXPECT_TRUE(near(part[0], a + Vec2(10, 2.5f) + t.offset));
  EXPECT_TRUE(near(part[2], a + Vec2(10, 0.5f) + t.offset));

  // The next drag starts afresh where its own finger is.
  up(a + Vec2(10, 2.5f));
  grab(t);
  const Vec2 b(600, 150);
  auto again = stampsOf(b);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_TRUE(near(again[0], b + t.offset));
}

TEST_F(MakeUpPaintTest, TapOnARestingToolSendsItAwayAndPaintsNothing) {
  const Vec2 gone[] = {MakeOver::kToolGone, MakeOver::kEyeShadowBrushStart,
                       MakeOver::kBlusherBrushStart};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    open();
    const Tool& t = kTools[i];
    grab(t);
    EXPECT_EQ((m->*t.tool)->getZOrder(), 101);
    up(onScreen(m->*t.tool));
    EXPECT_EQ((m->*t.tool)->getPosition(), gone[i]);
    EXPECT_EQ(m->paintMode, 0);
    EXPECT_EQ((m->*t.tool)->getTag(), 0);
    EXPECT_EQ(m->paintTexture->passCount(), 0);
    EXPECT_FLOAT_EQ(m->brush->getScale(), 0.6f);
  }
}

TEST_F(MakeUpPaintTest, BrushGoesBackUnlessItReachedItsLayer) {
  for (int i = 1; i < 3; ++i) {
    const Tool& t = kTools[i];
    SCOPED_TRACE(t.mode);
    open();
    // A drag that stays away from the face layer.
    grab(t);
    EXPECT_FLOAT_EQ(m->brush->getScale(), t.mode == 3 ? 1.1f : 0.6f);
    moveTo(kAwayFromFace);
    EXPECT_EQ((m->*t.tool)->getTag(), kTagInvalid) << "no snapshot";
    EXPECT_EQ(m->toolReachedTarget, 0);
    up(kAwayFromFace);
    EXPECT_EQ((m->*t.tool)->getPosition(),
              t.mode == 2 ? MakeOver::kEyeShadowBrushStart : MakeOver::kBlusherBrushStart);
    EXPECT_FLOAT_EQ(m->brush->getScale(), 0.6f);

    // A drag that reaches it takes the snapshot and leaves the window.
    grab(t);
    moveTo(centreOf(m->*t.target));
    EXPECT_EQ((m->*t.tool)->getTag(), 1);
    EXPECT_EQ(m->toolReachedTarget, 2);
    EXPECT_EQ(m->paintTexture->getZOrder(), 1);
    moveTo(centreOf(m->*t.target) + Vec2(5, 5));
    up(centreOf(m->*t.target));
    EXPECT_EQ((m->*t.tool)->getPosition(), MakeOver::kToolGone);
    EXPECT_EQ(m->toolReachedTarget, 0);
    EXPECT_EQ((m->*t.tool)->getTag(), 0);
    EXPECT_EQ(m->brush->getPosition(), Vec2(-100, -100));
  }
}

TEST_F(MakeUpPaintTest, ListsDoNotScrollUnderADraggedTool) {
  open();
  const Tool& t = kTools[1];
  choose(t.category, 1);
  frames(1);
  VEScrollView* list = m->itemLists[t.category - 1];
  // Where the resting brush overlaps the shown list's window, a finger starts both.
  Rect brushBox = (m->*t.tool)->boundingBox();
  Rect window = list->boundingBox();
  Vec2 start(brushBox.minX() + 2, brushBox.midY());
  const bool overlaps = window.containsPoint(start);
  down(m->convertToWorldSpace(start));
  ASSERT_EQ(m->paintMode, t.mode);
  const Vec2 offset = list->getContentOffset();
  for (int i = 1; i <= 5; ++i) {
    frames(1);
    moveTo(kAwayFromFace + Vec2(0, 20.f * float(i)));
    EXPECT_FALSE(isScrollViewTouch);
  }
  EXPECT_TRUE(overlaps) << "the resting brush should overlap the shown list";
  EXPECT_EQ(list->getContentOffset(), offset);
  m->touchesEnded({});  // an empty set changes nothing
  EXPECT_EQ(m->paintMode, t.mode);
  up(kAwayFromFace);
  EXPECT_TRUE(isScrollViewTouch) << "set again at release";
  EXPECT_EQ(m->paintMode, 0);
}

// A held tool follows only the finger that picked it up. A second finger landing on
// the tool, moving and lifting neither takes it over, moves it, paints, nor puts it away;
// its own finger still drags it and puts it away.
TEST_F(MakeUpPaintTest, AHeldToolFollowsOnlyItsFinger) {
  open();
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.mode);
    grab(t);
    Sprite* tool = m->*t.tool;
    const Vec2 held = kAwayFromFace + Vec2(40, 0);
    moveTo(held);
    frames(30);  // the pick-up pulse is over
    const int actions = tool->getNumberOfRunningActions();
    const int passes = m->paintTexture->passCount();
    const Vec2 other = onScreen(tool);
    down(other, 1);
    EXPECT_EQ(tool->getNumberOfRunningActions(), actions) << "no second pick-up";
    move(other + Vec2(60, 200), 1);
    move(other + Vec2(120, 300), 1);
    EXPECT_LT(tool->getPosition().distance(held), 0.01f) << "the other finger moves nothing";
    EXPECT_EQ(m->paintTexture->passCount(), passes) << "nor paints";
    up(other + Vec2(120, 300), 1);
    EXPECT_EQ(m->paintMode, t.mode) << "nor puts the tool away";
    EXPECT_LT(tool->getPosition().distance(held), 0.01f);
    moveTo(held + Vec2(0, 30));
    EXPECT_LT(tool->getPosition().distance(held + Vec2(0, 30)), 0.01f);
    up(held + Vec2(0, 30));
    EXPECT_EQ(m->paintMode, 0);
    EXPECT_TRUE(isScrollViewTouch);
  }
}

// Pixels: the snapshot holds the character and the mode's two other layers, never the
// target, and a stroke erases only where the tool went.
TEST_F(MakeUpPaintTest, SnapshotLeavesOutTheTargetLayer) {
  if (!useGL()) GTEST_SKIP() << "no EGL device";
  struct Case {
    int mode;
    Sprite* MakeOver::*target;
    Sprite* MakeOver::*others[2];
  } cases[] = {
      {1, &MakeOver::lipsLayer, {&MakeOver::blusherLayer, &MakeOver::eyeShadowLayer}},
      {2, &MakeOver::eyeShadowLayer, {&MakeOver::blusherLayer, &MakeOver::lipsLayer}},
      {3, &MakeOver::blusherLayer, {&MakeOver::eyeShadowLayer, &MakeOver::lipsLayer}},
  };
  open(true);
  RenderTexture* ref = RenderTexture::create(768, 1024);
  ref->retain();
  auto reference = [&](const std::vector<Sprite*>& nodes) {
    ref->beginWithClear(0, 0, 0, 0);
    for (Sprite* s : nodes) s->visit();
    ref->end();
    return ref->readPixels();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    m->paintMode = c.mode;
    m->photo_init();
    auto snap = m->paintTexture->readPixels();
    EXPECT_EQ(snap, reference({m->character, m->*c.others[0], m->*c.others[1]}));
    EXPECT_NE(snap, reference({m->character, m->*c.target, m->*c.others[0], m->*c.others[1]}))
        << "the target layer would have shown";
  }
  m->paintMode = 0;
  m->photo_init();
  EXPECT_EQ(m->paintTexture->readPixels(), reference({m->character}));
  ref->release();
}

TEST_F(MakeUpPaintTest, StrokeErasesOnlyAlongTheToolsPath) {
  if (!useGL()) GTEST_SKIP() << "no EGL device";
  open(true);
  const Tool& t = kTools[0];
  grab(t, 5);
  const Vec2 lips = m->lipsLayer->getPosition();
  const Vec2 a = lips + Vec2(-20, 0), b = lips + Vec2(20, 0);
  for (int i = 0; i <= 4; ++i) moveTo(a + (b - a) * (float(i) / 4));
  EXPECT_EQ(picture(m->lipsLayer), "m_lips_5.png") << "the colour under the snapshot";
  auto painted = m->paintTexture->readPixels();

  RenderTexture* ref = RenderTexture::create(768, 1024);
  ref->retain();
  ref->beginWithClear(0, 0, 0, 0);
  for (Sprite* s : {m->character, m->blusherLayer, m->eyeShadowLayer}) s->visit();
  ref->end();
  auto snapshot = ref->readPixels();
  ref->release();

  // Every changed pixel lies under the brush somewhere on the stroke; none elsewhere
  // (no stray line from (0, 0) or from an earlier drag).
  // Half the diagonal of the scaled brush picture.
  const float reach = m->brush->getContentSize().width * 0.6f * 0.7072f + 2;
  const Vec2 p0 = a + t.offset, p1 = b + t.offset;
  int changed = 0, stray = 0;
  for (int row = 0; row < 1024; ++row) {
    for (int x = 0; x < 768; ++x) {
      size_t i = size_t(row * 768 + x) * 4;
      if (std::equal(&painted[i], &painted[i] + 4, &snapshot[i])) continue;
      ++changed;
      Vec2 q(x + 0.5f, 1023 - row + 0.5f);
      float u = std::clamp((q - p0).x / (p1 - p0).x, 0.f, 1.f);
      if (q.distance(p0 + (p1 - p0) * u) > reach) ++stray;
    }
  }
  EXPECT_GT(changed, 1000) << "the stroke erased the snapshot";
  EXPECT_EQ(stray, 0);
  up(b);
}

// A tool waiting at its resting spot overlaps the item list. Picking it up there, at
// touch-down (lips report at once) or as a tap (the others report at the lift), is not
// also a tap on the icon under the finger: the colour stays the one chosen.
TEST_F(MakeUpPaintTest, PickingUpAToolOverTheListTapsNoIcon) {
  open();
  int* const look[] = {&lips, &eyeShadow, &faceshadow};
  for (int k = 0; k < 3; ++k) {
    const Tool& t = kTools[k];
    SCOPED_TRACE(t.category);
    choose(t.category, 2);
    frames(1);
    Sprite* tool = m->*t.tool;
    VEScrollView* list = m->itemLists[t.category - 1];
    auto world = [](Node* n) {
      return n->getParent()->nodeToWorldTransform().applyRect(n->boundingBox());
    };
    const Rect toolBox = world(tool), window = world(list);
    // A point on the tool, inside the list's window and on one of its icons.
    Vec2 p;
    bool found = false;
    for (float x = toolBox.minX() + 1; x < toolBox.maxX() && !found; x += 2)
      for (float y = toolBox.minY() + 1; y < toolBox.maxY() && !found; y += 2) {
        if (!window.containsPoint({x, y})) continue;
        for (Node* c : list->getAllCells())
          if (world(c).containsPoint({x, y})) {
            p = Vec2(x, y);
            found = true;
          }
      }
    // The blusher brush rests clear of its narrower icons.
    if (!found && t.mode == 3) continue;
    ASSERT_TRUE(found) << "the resting tool no longer overlaps an icon";
    logs.clear();
    down(p);
    EXPECT_EQ(m->paintMode, t.mode);
    frames(1);
    up(p);
    for (const std::string& l : logs) EXPECT_NE(l.rfind("click node", 0), 0u) << l;
    EXPECT_EQ(*look[k], 2);
  }
}

// Pixels: once a stroke has started, the snapshot shows only on the painted layers. With
// it hidden, every pixel of the left panel stays as it was (before, her shoulder in the
// snapshot covered the panel's lower right corner).
TEST_F(MakeUpPaintTest, TheSnapshotLeavesTheLeftPanelAlone) {
  if (!useGL()) GTEST_SKIP() << "no EGL device";
  open(true);
  const Tool& t = kTools[0];
  grab(t, 2);
  const Vec2 lips = m->lipsLayer->getPosition();
  for (int i = 0; i <= 4; ++i) moveTo(lips + Vec2(-20 + 10 * i, 0));
  ASSERT_EQ(m->paintTexture->getZOrder(), 1) << "the snapshot was taken";
  auto frame = [&] {
    Director::instance().drawScene();
    return surface()->readRGB();
  };
  auto shown = frame();
  m->paintTexture->setVisible(false);
  auto hidden = frame();
  m->paintTexture->setVisible(true);
  up(lips);
  Rect panel = m->leftPanel->getParent()->nodeToWorldTransform().applyRect(
      m->leftPanel->boundingBox());
  int differing = 0;
  for (int y = std::max(0, int(panel.minY())); y < std::min(1024, int(panel.maxY())); ++y)
    for (int x = std::max(0, int(panel.minX())); x < std::min(768, int(panel.maxX())); ++x) {
      size_t i = (size_t(1023 - y) * 768 + x) * 3;
      differing += !std::equal(&shown[i], &shown[i] + 3, &hidden[i]);
    }
  EXPECT_EQ(differing, 0);
}
