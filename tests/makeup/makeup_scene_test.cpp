// SPDX-License-Identifier: MIT
// The make-up table as it is built: the face shows the look, tools and lists wait outside
// the window, the category bar slides in, and the drawing order.
#include "engine/scene/particle_system.h"
#include "makeup_fixture.h"
#include "settings/setting_pannel.h"

using namespace reef;
using makeuptest::MakeUpTest;

namespace {
const Rect kWindow(0, 0, 768, 1024);

// The box is mapped through the parent's transform because the make-up layer is itself scaled, so
// local coordinates can't be compared with the window. The whole box must be clear of the window,
// and the node must have a parent.
bool outsideWindow(Node* n) {
  return !kWindow.intersectsRect(
      n->getParent()->nodeToWorldTransform().applyRect(n->boundingBox()));
}
}  // namespace

TEST_F(MakeUpTest, FaceShowsTheLookIndicesAtCreation) {
  open();
  // Relies on the six global indices still holding their starting values at this first open().
  EXPECT_EQ(picture(m->eyeLayer), "m_eye_1.png");
  EXPECT_EQ(picture(m->hairLayer), "m_hair_1.png");
  // The lips list has 7 icons, so index 8 can't be chosen from it.
  EXPECT_EQ(picture(m->lipsLayer), "m_lips_8.png");
  EXPECT_EQ(picture(m->eyeShadowLayer), "M_eyeShadow_15.png");
  EXPECT_EQ(picture(m->eyeLashLayer), "M_eyeLess_1.png");
  EXPECT_EQ(picture(m->blusherLayer), "makeup_blusher_8.png");
  // The defaults one past the lists' ends are real pictures.
  for (Sprite* s : {m->lipsLayer, m->eyeShadowLayer, m->blusherLayer})
    EXPECT_FALSE(s->getTexture()->empty()) << picture(s);

  // A look chosen earlier in the process shows at the next build.
  eyeBallNo = 3, hair = 4, lips = 2, eyeShadow = 5, eyeLesh = 6, faceshadow = 7;
  // The indices are read while the table is built, so the new values need a second open() to show.
  open();
  EXPECT_EQ(picture(m->eyeLayer), "m_eye_3.png");
  EXPECT_EQ(picture(m->hairLayer), "m_hair_4.png");
  EXPECT_EQ(picture(m->lipsLayer), "m_lips_2.png");
  EXPECT_EQ(picture(m->lipstick), "m_lips_2.png");
  EXPECT_EQ(picture(m->eyeShadowLayer), "M_eyeShadow_5.png");
  EXPECT_EQ(picture(m->eyeLashLayer), "M_eyeLess_6.png");
  EXPECT_EQ(picture(m->blusherLayer), "makeup_blusher_7.png");
}

TEST_F(MakeUpTest, ToolsListsAndLeftPanelWaitOutsideTheWindow) {
  open();
  // Longer than the category bar takes to arrive, so anything else sliding in by itself would be
  // caught.
  seconds(3);
  for (Node* n :
       {(Node*)m->lipstick, (Node*)m->eyeShadowBrush, (Node*)m->blusherBrush, (Node*)m->leftPanel})
    EXPECT_TRUE(outsideWindow(n));
  for (VEScrollView* list : m->itemLists) {
    EXPECT_EQ(list->getPosition(), Vec2(-300, 570));
    EXPECT_TRUE(outsideWindow(list));
  }
  EXPECT_EQ(m->paintTexture->passCount(), 0);
  EXPECT_EQ(m->paintMode, 0);
}

TEST_F(MakeUpTest, CategoryBarSlidesUpAfterHalfASecond) {
  open();
  seconds(0.45);
  EXPECT_EQ(m->categoryList->getPosition(), Vec2(220, -400));
  seconds(0.5);
  // 0.95 s after the start the bar is still under way, so only its having left is checked; the
  // exact end position is checked at 1.55 s.
  EXPECT_GT(m->categoryList->getPositionY(), -400);
  seconds(0.6);
  EXPECT_EQ(m->categoryList->getPosition(), Vec2(380, 80));
  EXPECT_EQ(m->categoryList->getParent(), m->toolLayer);
  // The bar's own position is relative to this layer, so moving either one moves the bar on
  // screen.
  EXPECT_EQ(m->toolLayer->getPosition(), Vec2(0, -150));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(button(k)->getTag(), 100 + k);
}

TEST_F(MakeUpTest, DrawingOrderBackToFront) {
  open();
  EXPECT_FLOAT_EQ(m->getScaleY(), 0.75f);
  EXPECT_FLOAT_EQ(m->background->getScaleY(), 1.35f);
  // Together with the layer's 0.75 this gives 0.75 * 1.35 = 1.0125, close to the picture's own
  // height.
  EXPECT_FLOAT_EQ(m->leftPanel->getScaleY(), 1.35f);

  std::vector<Node*> want = {m->brush, m->background, nullptr /* bubbles */};
  for (Sprite* f : m->fish) want.push_back(f);
  for (Node* n : std::initializer_list<Node*>{
           m->character, m->paintTexture, m->eyeShadowLayer, m->lipstick, m->lipsLayer,
           m->eyeShadowBrush, m->blusherBrush, m->blusherLayer, m->leftPanel, m->eyeLayer,
           m->eyeLashLayer, m->hairLayer, m->toolLayer})
    want.push_back(n);
  for (VEScrollView* l : m->itemLists) want.push_back(l);
  want.push_back(m->settingPanel);

  const std::vector<Node*>& got = m->getChildren();
  // Stops the test on a mismatch, since the checks below index got by the positions in want.
  ASSERT_EQ(got.size(), want.size());
  EXPECT_NE(dynamic_cast<ParticleSystem*>(got[2]), nullptr) << "bubbles after the background";
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i]) {
      EXPECT_EQ(got[i], want[i]) << "at " << i << ": " << got[i]->className();
    }
  EXPECT_NE(dynamic_cast<SettingPannel*>(m->settingPanel), nullptr);
  // Above a picked-up tool, which is raised to 101.
  EXPECT_EQ(m->settingPanel->getZOrder(), 200);
  // Each stamp adds no colour and multiplies what is there by one minus its alpha: alpha 1 erases,
  // alpha 0 changes nothing.
  EXPECT_EQ(m->brush->getBlendFunc(),
            (BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}));
  EXPECT_EQ(m->paintTexture->pixelsWide(), 768);
  EXPECT_EQ(m->paintTexture->pixelsHigh(), 1024);
}

TEST_F(MakeUpTest, BackKeyLeavesForTheActivitySelection) {
  open();
  back();
  EXPECT_EQ(effects("Tap_Sound.mp3"), 1);
  EXPECT_FALSE(m->isKeypadEnabled());
  // The next scene is only pending here; the change takes place in the frame run below, so the
  // second press still comes before it.
  ASSERT_NE(reef::Director::instance().getNextScene(), nullptr);
  back();  // a second press while leaving does nothing more
  EXPECT_EQ(effects("Tap_Sound.mp3"), 1);
  frames(1);
  // Asks for the current screen instead of using m, whose scene has just been left.
  EXPECT_EQ(screen<MakeOver>(), nullptr);
}

TEST_F(MakeUpTest, ItemListsHoldTheirIconsTaggedByCategoryAndNumber) {
  open();
  const struct {
    int items;
    float dx, scale;
  } lists[6] = {{10, -20, 0.8f}, {10, 10, 1}, {7, 20, 1},
                {7, 20, 0.8f},   {14, 1, 1},  {7, -15, 0.8f}};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    VEScrollView* list = m->itemLists[k - 1];
    EXPECT_EQ(list->scrollType, 2);
    EXPECT_EQ(list->viewSize, Size(300, 500));
    // Must stop the test on a wrong count, because cell() uses at(), which throws past the end.
    ASSERT_EQ(list->getAllCells().size(), size_t(lists[k - 1].items));
    for (int n = 1; n <= lists[k - 1].items; ++n) {
      Node* c = cell(k, n);
      // List 5, item 14 gives 514. The category buttons use 100 + k, so 101 to 106 also occur in
      // list 1, and a tag alone doesn't tell a button from an item.
      EXPECT_EQ(c->getTag(), 100 * k + n);
      // Half the unscaled width plus the list's shift: an icon 100 wide in list 1 would stand at
      // 50 - 20 = 30, whatever its scale.
      EXPECT_FLOAT_EQ(c->getPositionX(), c->getContentSize().width / 2 + lists[k - 1].dx);
      EXPECT_FLOAT_EQ(c->getScaleX(), lists[k - 1].scale);
      EXPECT_FLOAT_EQ(c->getScaleY(), lists[k - 1].scale);
    }
  }
  EXPECT_EQ(m->categoryList->scrollType, 1);
  EXPECT_FLOAT_EQ(button(2)->getPositionY(), button(2)->getContentSize().height / 2);
}

// Seven lists (the category bar and six item lists), one "wrong scroll type" line each
// from its first layout.
TEST_F(MakeUpTest, BuildingTheTableLogsOneWrongScrollTypeLinePerList) {
  // Opened just once, since the count is for a single build.
  open();
  EXPECT_EQ(logCount("wrong scroll type"), 7);
}
