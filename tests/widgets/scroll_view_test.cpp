// SPDX-License-Identifier: MIT
// The item list on a small test screen: layout, drag, glide, spring-back, scroll bar,
// taps and clipping.
#include <array>
#include <cstdio>

#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "support/game_test.h"
#include "widgets/ve_scroll_view.h"

using reef::Node;
using reef::Size;
using reef::Vec2;

namespace {

// The screen that owns the lists: records the cells its handler is given and the
// touches it sees itself.
class Owner : public reef::Layer {
 public:
  static Owner* create() { return reef::createNode<Owner>(); }
  bool init() override {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
  }
  void picked(Node* cell) { tapped.push_back(cell->getTag()); }
  void pickedAndDropList(Node* cell) {
    tapped.push_back(cell->getTag());
    if (list) list->removeFromParent();
  }
  void touchesBegan(const reef::TouchSet&) override { ++touchesSeen; }

  std::vector<int> tapped;
  int touchesSeen = 0;
  VEScrollView* list = nullptr;
};

// A solid picture of w x h pixels.
reef::Sprite* solidCell(int w, int h, uint8_t r, uint8_t g, uint8_t b, int tag) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  reef::Sprite* s = reef::Sprite::createWithTexture(
      reef::Texture::createFromPixels(w, h, px.data()));
  s->setTag(tag);
  return s;
}

// A drawing-free cell of the given size.
Node* cell(float w, float h, int tag) {
  Node* n = Node::create();
  n->setContentSize(Size(w, h));
  n->setTag(tag);
  return n;
}

// Where a cell's centre is on screen.
Vec2 onScreen(Node* n) { return n->convertToWorldSpace(n->getAnchorPointInPoints()); }

class ScrollViewTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = reef::Scene::create();
    owner = Owner::create();
    scene->addChild(owner);
    start(scene);
  }

  // A list of `n` cells of cw x ch, tagged 1..n, at design point `pos` of the owner.
  VEScrollView* makeList(int type, Size view, Vec2 pos, int n, float cw, float ch) {
    VEScrollView* l = VEScrollView::create();
    l->setViewSize(view);
    l->setPosition(pos);
    l->scrollType = type;
    l->clickTarget = owner;
    l->clickHandler = &Owner::picked;
    owner->addChild(l, 10);
    for (int i = 1; i <= n; ++i) l->addCell(cell(cw, ch, i));
    return l;
  }
  // A tall vertical list: 10 cells of 80 x 40 in a 100 x 200 window (extent 600).
  VEScrollView* tallList() { return makeList(2, Size(100, 200), Vec2(300, 500), 10, 80, 40); }
  // A wide horizontal list: 10 cells of 50 x 50 in a 200 x 50 window (extent 500).
  VEScrollView* wideList() { return makeList(1, Size(200, 50), Vec2(300, 500), 10, 50, 50); }

  Vec2 cellPoint(VEScrollView* l, int index) { return onScreen(l->getAllCells()[index]); }
  bool anyClickLine() const {
    for (auto& l : logs)
      if (l.rfind("click node ", 0) == 0) return true;
    return false;
  }

  reef::Scene* scene = nullptr;
  Owner* owner = nullptr;
};

TEST_F(ScrollViewTest, LaysCellsOutAlongTheAxis) {
  VEScrollView* h = makeList(1, Size(200, 100), Vec2(300, 300), 0, 0, 0);
  float widths[] = {50, 70, 30};
  for (int i = 0; i < 3; ++i) {
    Node* c = cell(widths[i], 40, i + 1);
    c->setPosition(999, 17);  // y is the owner's, x the list's
    h->addCell(c);
  }
  const auto& hc = h->getAllCells();
  EXPECT_FLOAT_EQ(hc[0]->getPositionX(), -75);
  EXPECT_FLOAT_EQ(hc[1]->getPositionX(), -15);
  EXPECT_FLOAT_EQ(hc[2]->getPositionX(), 35);
  EXPECT_FLOAT_EQ(hc[2]->getPositionY(), 17);
  EXPECT_EQ(hc[1]->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(h->cellsExtent, Size(150, 100));

  VEScrollView* v = makeList(2, Size(100, 200), Vec2(300, 300), 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    Node* c = cell(60, 40, i + 1);
    c->setPosition(12, 999);
    v->addCell(c);
  }
  const auto& vc = v->getAllCells();
  EXPECT_FLOAT_EQ(vc[0]->getPositionY(), 80);
  EXPECT_FLOAT_EQ(vc[1]->getPositionY(), 20);
  EXPECT_FLOAT_EQ(vc[2]->getPositionY(), -40);
  EXPECT_FLOAT_EQ(vc[2]->getPositionX(), 12);
  // n x (ch + 20), the gap after the last cell included.
  EXPECT_EQ(v->cellsExtent, Size(100, 3 * 60));

  // Tall screens draw the list a little flatter.
  EXPECT_FLOAT_EQ(v->getScaleY(), 0.9f);

  v->removeCell(vc[0]);
  EXPECT_EQ(v->cellsExtent.height, 2 * 60);
  EXPECT_FLOAT_EQ(v->getAllCells()[0]->getPositionY(), 80);
  v->removeAllCells();
  EXPECT_TRUE(v->getAllCells().empty());
  EXPECT_EQ(v->cellsExtent.height, 0);
}

TEST_F(ScrollViewTest, ListThatFitsShowsNoBarButStillDragsAndSpringsBack) {
  VEScrollView* l = makeList(2, Size(100, 200), Vec2(300, 500), 3, 80, 40);  // 180 < 200
  Vec2 p = cellPoint(l, 1);
  down(p);
  frames(1);
  for (int i = 1; i <= 3; ++i) {
    move(p - Vec2(0, 10.0f * i));
    frames(1);
  }
  EXPECT_LT(l->getContentOffset().y, -10);  // moved with the finger, damped
  up(p - Vec2(0, 30));
  EXPECT_TRUE(!l->scrollBar || !l->scrollBar->isVisible());
  seconds(2);
  EXPECT_EQ(l->getContentOffset().y, 0);  // spring-back lands exactly
}

TEST_F(ScrollViewTest, EmptyListTouchesAndFramesSafely) {
  VEScrollView* l = makeList(1, Size(200, 100), Vec2(300, 500), 0, 0, 0);
  l->makeScrollBar();
  drag(Vec2(300, 500), Vec2(340, 500), 4);
  seconds(1);
  EXPECT_EQ(l->scrollBar, nullptr);
  EXPECT_EQ(l->getContentOffset(), Vec2(0, 0));
  EXPECT_TRUE(owner->tapped.empty());
}

TEST_F(ScrollViewTest, TapReportsTheCellWhenTheFingerLifts) {
  VEScrollView* l = tallList();
  Vec2 p = cellPoint(l, 2);
  down(p);
  frames(1);
  EXPECT_TRUE(owner->tapped.empty());  // nothing until the finger lifts
  up(p);
  EXPECT_EQ(owner->tapped, std::vector<int>{3});
  char line[64];
  std::snprintf(line, sizeof line, "click node %d %p", 2, static_cast<void*>(l->getAllCells()[2]));
  EXPECT_TRUE(logged(line));
  EXPECT_EQ(owner->touchesSeen, 1);  // the list consumed nothing
  EXPECT_FALSE(isScrollViewTouch);
}

TEST_F(ScrollViewTest, TapMustMoveLessThanFiveUnits) {
  struct Case {
    float moved;
    bool reported;
  } cases[] = {{0, true}, {4.9f, true}, {5, false}, {12, false}};
  for (const Case& c : cases) {
    VEScrollView* l = wideList();
    owner->tapped.clear();
    Vec2 p = cellPoint(l, 1);
    down(p);
    frames(1);
    move(p + Vec2(c.moved, 0));
    frames(1);
    up(p + Vec2(c.moved, 0));
    EXPECT_EQ(!owner->tapped.empty(), c.reported) << "moved " << c.moved;
    l->removeFromParent();
  }
}

TEST_F(ScrollViewTest, ImmediateReportWhenScolltouchIsSetAndTheTouchStillScrolls) {
  scolltouch = true;
  VEScrollView* l = tallList();
  Vec2 p = cellPoint(l, 0);
  down(p);
  EXPECT_EQ(owner->tapped, std::vector<int>{1});  // at touch-down
  frames(1);
  for (int i = 1; i <= 5; ++i) {
    move(p + Vec2(0, 8.0f * i));
    frames(1);
  }
  EXPECT_FLOAT_EQ(l->getContentOffset().y, 40);
  up(p + Vec2(0, 40));
  EXPECT_EQ(owner->tapped, std::vector<int>{1});  // not again at touch-up
}

// A handler that switches touch-down reports off (a category button shown after the
// lips list) must not get the same tap a second time when the finger lifts.
TEST_F(ScrollViewTest, CellReportedAtTouchDownIsNotReportedAgainAtLift) {
  scolltouch = true;
  VEScrollView* l = tallList();
  Vec2 p = cellPoint(l, 0);
  down(p);
  scolltouch = false;
  frames(1);
  up(p);
  EXPECT_EQ(owner->tapped, std::vector<int>{1});
  tap(p);  // the next touch reports at lift again
  EXPECT_EQ(owner->tapped, (std::vector<int>{1, 1}));
}

TEST_F(ScrollViewTest, ReleasedDragGlidesOnWithSpeedFallingByOneAFrame) {
  VEScrollView* l = tallList();
  Vec2 p = cellPoint(l, 1);
  drag(p, p + Vec2(0, 50), 5);  // 10 units a frame
  float y = l->getContentOffset().y;
  EXPECT_FLOAT_EQ(y, 50);
  for (float expected = 9; expected >= 0; expected -= 1) {
    frames(1);
    float now = l->getContentOffset().y;
    EXPECT_FLOAT_EQ(now - y, expected);
    y = now;
  }
  frames(5);
  EXPECT_FLOAT_EQ(l->getContentOffset().y, 50 + 45);
}

TEST_F(ScrollViewTest, DragPastTheEndIsDampedAndSpringsBackByAFifthAFrame) {
  VEScrollView* l = tallList();
  Vec2 p = cellPoint(l, 1);
  down(p);
  frames(1);
  move(p - Vec2(0, 20));  // at 0: undamped
  frames(1);
  EXPECT_FLOAT_EQ(l->getContentOffset().y, -20);
  move(p - Vec2(0, 40));  // 20 past the end: f = 1 - 40 / 200
  frames(1);
  EXPECT_FLOAT_EQ(l->getContentOffset().y, -20 - 0.8f * 20);
  up(p - Vec2(0, 40));
  frames(1);
  EXPECT_FLOAT_EQ(l->getContentOffset().y, -36 * 0.8f);
  seconds(2);
  EXPECT_EQ(l->getContentOffset().y, 0);
  EXPECT_EQ(l->scrollSpeed, 0);
}

TEST_F(ScrollViewTest, TouchBeginningOutsideTheWindowOnlyRecordsItsPoint) {
  VEScrollView* l = tallList();
  Vec2 outside(600, 200);
  down(outside);
  EXPECT_FLOAT_EQ(scrollX, 600);
  EXPECT_FLOAT_EQ(scrollY, 200);
  EXPECT_FALSE(isScrollViewTouch);
  frames(1);
  move(cellPoint(l, 1));  // slides over the list
  frames(1);
  up(cellPoint(l, 1));
  EXPECT_EQ(l->getContentOffset(), Vec2(0, 0));
  EXPECT_TRUE(owner->tapped.empty());
  EXPECT_FALSE(anyClickLine());
}

TEST_F(ScrollViewTest, HiddenListStillScrollsAndReportsTaps) {
  VEScrollView* l = tallList();
  l->setVisible(false);
  Vec2 p = cellPoint(l, 1);
  tap(p);
  EXPECT_EQ(owner->tapped, std::vector<int>{2});
  drag(p, p + Vec2(0, 30), 3);
  EXPECT_GT(l->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, TapsFollowWhatIsDrawnInsideAScaledScreen) {
  // The activity screens squeeze their layer vertically; the list sits inside.
  owner->setScaleY(0.75f);
  VEScrollView* l = makeList(2, Size(100, 200), Vec2(300, 800), 10, 80, 40);
  for (int i : {0, 2}) {
    owner->tapped.clear();
    tap(cellPoint(l, i));
    EXPECT_EQ(owner->tapped, std::vector<int>{i + 1});
  }
  // Where the window would be without the squeeze, the list takes no touch.
  down(Vec2(300, 860));
  EXPECT_FALSE(isScrollViewTouch);
  up(Vec2(300, 860));
}

TEST_F(ScrollViewTest, HandlerMayRemoveTheListItIsCalledFrom) {
  VEScrollView* l = tallList();
  l->clickHandler = &Owner::pickedAndDropList;
  owner->list = l;
  tap(cellPoint(l, 0));
  frames(2);
  EXPECT_EQ(owner->tapped, std::vector<int>{1});
  EXPECT_EQ(owner->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, HandlerOfAnotherClassIsSkippedAndLogged) {
  struct Other : reef::Layer {
    void picked(Node*) { ++calls; }
    int calls = 0;
  };
  VEScrollView* l = tallList();
  l->clickHandler = &Other::picked;  // but the target is the Owner
  tap(cellPoint(l, 0));
  EXPECT_TRUE(anyClickLine());
  EXPECT_TRUE(owner->tapped.empty());

  std::vector<Node*> got;
  l->clickHandler = [&got](Node* c) { got.push_back(c); };
  tap(cellPoint(l, 1));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->getTag(), 2);
}

// The bar: anchored at the end nearer to the content's position, squeezed at the ends.
TEST_F(ScrollViewTest, ScrollBarAnchorFlipsAtTheMiddleAndSqueezesAtTheEnds) {
  VEScrollView* l = wideList();  // extent 500, span 300, bar 80 long, ratio 0.4
  down(cellPoint(l, 1));
  frames(1);
  ASSERT_NE(l->scrollBar, nullptr);
  EXPECT_EQ(l->scrollBarSize.width, 80);
  EXPECT_FLOAT_EQ(l->scrollBarRatio, 0.4f);
  struct Case {
    float offset;
    bool atStart;
    float left;  // bar's left edge in the list's space
    float scaleX;
  } cases[] = {
      {0, true, -100, 1},     {-100, true, -60, 1},    {-200, false, -20, 1}, {-300, false, 20, 1},
      {20, true, -100, 0.9f}, {-340, false, 20, 0.8f}, {-140, true, -44, 1},
  };
  for (const Case& c : cases) {
    l->container->setPositionX(c.offset);
    frames(1);
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(scrollBarAtStart, c.atStart);
    EXPECT_EQ(l->scrollBar->getAnchorPoint(), c.atStart ? Vec2(0, 0.5f) : Vec2(1, 0.5f));
    EXPECT_FLOAT_EQ(l->scrollBar->getScaleX(), c.scaleX);
    // The unsqueezed bar's left edge.
    float left = l->scrollBar->getPositionX() - (c.atStart ? 0 : 80);
    EXPECT_NEAR(left, c.left, 1e-3);
  }
  Vec2 inside(300, 505);
  up(inside);
  seconds(1.1);
  EXPECT_EQ(l->scrollBar->getOpacity(), 0);  // faded out after the touch
  down(inside);
  EXPECT_EQ(l->scrollBar->getOpacity(), 255);  // back at the next touch
  up(inside);
}

TEST_F(ScrollViewTest, VerticalBarHangsFromTheTopAndFlipsToTheBottom) {
  VEScrollView* l = tallList();  // extent 600, span 400, bar 66 long
  down(cellPoint(l, 1));
  frames(1);
  ASSERT_NE(l->scrollBar, nullptr);
  EXPECT_EQ(l->scrollBarSize.height, 66);
  EXPECT_TRUE(scrollBarAtStart);
  EXPECT_EQ(l->scrollBar->getAnchorPoint(), Vec2(0.5f, 1));
  EXPECT_FLOAT_EQ(l->scrollBar->getPositionY(), 100);
  l->container->setPositionY(400);
  frames(1);
  EXPECT_FALSE(scrollBarAtStart);
  EXPECT_EQ(l->scrollBar->getAnchorPoint(), Vec2(0.5f, 0));
  // The bottom end meets the window's bottom edge.
  EXPECT_NEAR(l->scrollBar->getPositionY(), -100, 1);
  up(cellPoint(l, 1));
}

TEST_F(ScrollViewTest, ShortBarIsThirtyUnitsLong) {
  VEScrollView* l = makeList(1, Size(100, 50), Vec2(300, 500), 40, 50, 50);  // 2000 long
  down(cellPoint(l, 0));
  ASSERT_NE(l->scrollBar, nullptr);
  EXPECT_EQ(l->scrollBarSize.width, 30);
  EXPECT_FLOAT_EQ(l->scrollBarRatio, 0.05f - 25.0f / 2000);
  up(cellPoint(l, 0));
}

// --- pixels ----------------------------------------------------------------------------

class ScrollViewPixels : public ScrollViewTest {
 protected:
  // Frame pixel at design point (x, y) (frame = design size here).
  std::array<int, 3> pixel(const std::vector<unsigned char>& rgb, int x, int y) {
    size_t i = (size_t(1023 - y) * 768 + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

TEST_F(ScrollViewPixels, DrawingIsClippedToTheWindow) {
  if (!useGL()) GTEST_SKIP() << "no GL ES device";
  // Four 100 x 100 red cells in a 200-wide window centred at (384, 512).
  VEScrollView* l = VEScrollView::create();
  l->setViewSize(Size(200, 100));
  l->setPosition(384, 512);
  l->scrollType = 1;
  owner->addChild(l);
  for (int i = 0; i < 4; ++i) l->addCell(solidCell(100, 100, 255, 0, 0, i + 1));
  frames(1);
  auto rgb = surface()->readRGB();
  using P = std::array<int, 3>;
  EXPECT_EQ(pixel(rgb, 300, 512), (P{255, 0, 0}));
  EXPECT_EQ(pixel(rgb, 470, 512), (P{255, 0, 0}));
  EXPECT_EQ(pixel(rgb, 500, 512), (P{0, 0, 0}));  // cell 3, outside the window
  EXPECT_EQ(pixel(rgb, 650, 512), (P{0, 0, 0}));
  EXPECT_EQ(pixel(rgb, 270, 512), (P{0, 0, 0}));
}

TEST_F(ScrollViewPixels, ClipFollowsTheSqueezedScreen) {
  if (!useGL()) GTEST_SKIP() << "no GL ES device";
  owner->setScaleY(0.75f);  // about the window centre (384, 512)
  VEScrollView* l = VEScrollView::create();
  l->setViewSize(Size(100, 200));
  l->setPosition(384, 512);
  l->scrollType = 2;
  owner->addChild(l);
  for (int i = 0; i < 5; ++i) l->addCell(solidCell(100, 100, 0, 255, 0, i + 1));
  frames(1);
  // The window is 200 tall, flattened by 0.9 and 0.75: 135 units on screen.
  Vec2 top = l->convertToWorldSpace(Vec2(0, 100));
  Vec2 bottom = l->convertToWorldSpace(Vec2(0, -100));
  EXPECT_NEAR(top.y - bottom.y, 135, 0.01);
  auto rgb = surface()->readRGB();
  using P = std::array<int, 3>;
  EXPECT_EQ(pixel(rgb, 384, int(bottom.y) + 3), (P{0, 255, 0}));
  EXPECT_EQ(pixel(rgb, 384, int(top.y) - 3), (P{0, 255, 0}));
  EXPECT_EQ(pixel(rgb, 384, int(bottom.y) - 3), (P{0, 0, 0}));  // cells go on below
  EXPECT_EQ(pixel(rgb, 384, int(top.y) + 3), (P{0, 0, 0}));
}

}  // namespace

// A new list has no type at its first layout (its init enables touch input before the
// owner sets one) and says so, once; the owner's own layouts after that say nothing.
TEST_F(ScrollViewTest, ANewListLogsWrongScrollTypeOnceFromItsFirstLayout) {
  for (int type : {1, 2}) {
    logs.clear();
    VEScrollView* l = makeList(type, Size(200, 100), Vec2(300, 300), 3, 40, 40);
    EXPECT_EQ(logCount("wrong scroll type"), 1) << type;
    drag(cellPoint(l, 0), cellPoint(l, 0) + Vec2(20, 20), 3);
    seconds(1);
    EXPECT_EQ(logCount("wrong scroll type"), 1) << type;
  }
}
