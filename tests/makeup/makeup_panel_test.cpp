// SPDX-License-Identifier: MIT
// The make-up item panel: categories open their lists, eyes, hair and eyelashes change
// after the star flight, colours bring their tool out.
#include "engine/scene/particle_system.h"
#include "makeup_fixture.h"

using namespace reef;
using makeuptest::MakeUpTest;

namespace {
// Looks at direct children only, and the z order must match exactly. The tests below pass 15,
// where the star trails and their bursts are, so that particle systems at other depths don't
// count.
int countParticles(Node* layer, int z) {
  int n = 0;
  for (Node* c : layer->getChildren())
    if (dynamic_cast<ParticleSystem*>(c) && c->getZOrder() == z) ++n;
  return n;
}
}  // namespace

TEST_F(MakeUpTest, CategoryButtonTapShowsItsListThroughRealTouches) {
  open();
  seconds(1.6);  // the bar has slid in
  // Lips last: while the lips list is shown the lists report a tap at touch-down.
  for (int k : {1, 2, 4, 5, 6, 3}) {
    SCOPED_TRACE(k);
    tap(onScreen(button(k)));
    frames(1);
    EXPECT_EQ(m->selectedCategory, k);
    EXPECT_EQ(m->tappedButtonTag, 100 + k);
    EXPECT_EQ(m->tappedButton, button(k));
    EXPECT_TRUE(logged("left scroll " + std::to_string(k)));
    EXPECT_EQ(scolltouch, k == 3);
    EXPECT_EQ(m->leftPanel->getPosition(), Vec2(88.61f, 569.92f));
    // The five lists not chosen move too: they were built at (-300, 570), and a category tap
    // leaves them at y 520 with both scales 0.
    for (int i = 1; i <= 6; ++i) {
      VEScrollView* list = m->itemLists[i - 1];
      EXPECT_EQ(list->getPosition(), i == k ? Vec2(20, 520) : Vec2(-300, 520));
      EXPECT_FLOAT_EQ(list->getScaleX(), i == k ? 1.f : 0.f);
      EXPECT_FLOAT_EQ(list->getScaleY(), i == k ? 1.f : 0.f);
    }
  }
  EXPECT_EQ(effects("Tap_Sound.mp3"), 6);
  // Button 3 was tapped last, so its pulse is the one that needs this time to end.
  seconds(0.3);
  EXPECT_FLOAT_EQ(button(3)->getScale(), 1) << "the pulse ends at its start";
}

TEST_F(MakeUpTest, SameCategoryAgainShowsItsListAgainAndPutsTheToolAway) {
  open();
  choose(3, 2);
  EXPECT_EQ(m->lipstick->getPosition(), MakeOver::kToolRest);
  m->rightScrollTouchHandler(button(3));
  frames(1);
  // These three checks test only each tool's position, not the bounds of its picture.
  EXPECT_FALSE(Rect(0, 0, 768, 1024).containsPoint(m->lipstick->getPosition()));
  EXPECT_FALSE(Rect(0, 0, 768, 1024).containsPoint(m->eyeShadowBrush->getPosition()));
  EXPECT_FALSE(Rect(0, 0, 768, 1024).containsPoint(m->blusherBrush->getPosition()));
  EXPECT_EQ(m->itemLists[2]->getPosition(), Vec2(20, 520));
  EXPECT_FLOAT_EQ(m->itemLists[2]->getScaleY(), 1);
  // One line comes from the opening inside choose(), the other from the direct call.
  EXPECT_EQ(logCount("left scroll 3"), 2);
  EXPECT_EQ(lips, 2) << "putting the tool away keeps the chosen colour";
}

TEST_F(MakeUpTest, EyesHairAndLashesChangeWhenTheStarsArrive) {
  struct Case {
    int category, item;
    Sprite* MakeOver::*layer;
    int* index;
    const char* picture;
    int trails;
  } cases[] = {{1, 4, &MakeOver::eyeLayer, &eyeBallNo, "m_eye_4.png", 2},
               {2, 7, &MakeOver::hairLayer, &hair, "m_hair_7.png", 1},
               {4, 3, &MakeOver::eyeLashLayer, &eyeLesh, "M_eyeLess_3.png", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    open();
    // choose() calls the handlers without a touch, so the point where the trails start has to be
    // set by hand.
    scrollX = 40, scrollY = 500;
    // Without this, the sound of the case before would still count and the check for 0 below would
    // fail from the second case on.
    audio->clear();
    const int before = *c.index;
    choose(c.category, c.item);
    EXPECT_EQ(m->tappedItemTag, 100 * c.category + c.item);
    EXPECT_EQ(countParticles(m, 15), c.trails);
    for (Node* t : m->getChildren())
      if (dynamic_cast<ParticleSystem*>(t) && t->getZOrder() == 15) {
        EXPECT_EQ(t->getPosition(), Vec2(40, 500)) << "trails start at the touch";
      }
    // The two waits bracket the change: nothing yet at 0.45 s, everything done by 0.55 s.
    seconds(0.45);
    EXPECT_EQ(*c.index, before);
    EXPECT_EQ(effects("test4.mp3"), 0);
    seconds(0.1);
    EXPECT_EQ(*c.index, c.item);
    EXPECT_EQ(picture(m->*c.layer), c.picture);
    // The trails are still children when the bursts join them: 2 + 2 = 4 for the eyes, 1 + 1 = 2
    // for the hair.
    EXPECT_EQ(countParticles(m, 15), 2 * c.trails) << "one burst per trail";
    EXPECT_EQ(effects("test4.mp3"), 1);
  }
  EXPECT_TRUE(logged("eyeball 4"));
}

TEST_F(MakeUpTest, TwoQuickItemTapsApplyTheLastOnTime) {
  open();
  choose(1, 3);
  seconds(0.25);
  // Calls the item handler alone, so the category isn't opened a second time between the two taps.
  m->leftScrollTouchHandler(cell(1, 5));
  // Only 0.27 s after the second tap: it replaces the waiting item but doesn't restart the wait.
  seconds(0.27);  // 0.52 s after the first tap
  EXPECT_EQ(eyeBallNo, 5);
  EXPECT_EQ(picture(m->eyeLayer), "m_eye_5.png");
  EXPECT_EQ(logCount("eyeball 5"), 1);
  EXPECT_FALSE(logged("eyeball 3"));
  seconds(1);
  EXPECT_EQ(effects("test4.mp3"), 1) << "one pending change, not two";
}

TEST_F(MakeUpTest, ColourChoiceBringsItsToolOutAndSetsTheIndexAtOnce) {
  struct Case {
    int category, item;
    Sprite* MakeOver::*tool;
    int* index;
  } cases[] = {{3, 6, &MakeOver::lipstick, &lips},
               {5, 12, &MakeOver::eyeShadowBrush, &eyeShadow},
               {6, 2, &MakeOver::blusherBrush, &faceshadow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    open();
    choose(c.category, c.item);
    Sprite* tool = m->*c.tool;
    EXPECT_EQ(*c.index, c.item);
    EXPECT_EQ(tool->getPosition(), MakeOver::kToolRest);
    EXPECT_EQ(tool->getZOrder(), 20);
    // Well past the half second after which a star flight would have changed the look.
    seconds(1);
    EXPECT_EQ(effects("test4.mp3"), 0);
    EXPECT_EQ(m->paintTexture->passCount(), 0) << "nothing painted yet";
    EXPECT_EQ(countParticles(m, 15), 0);
  }
  open();
  // The indices outlive the table: lips still holds 6 from the first case, as the other two cases
  // set other indices.
  EXPECT_EQ(picture(m->lipstick), "m_lips_6.png") << "the colour chosen before";
  choose(3, 4);
  EXPECT_EQ(picture(m->lipstick), "icon_m_lips_4.png");
}
