// SPDX-License-Identifier: MIT
// Spa touch dispatch: which tool a new touch picks up, what picking up does, and how each
// tool goes back when the finger lifts.
#include <gmock/gmock.h>

#include "spa_fixture.h"

using namespace reef;
using spatest::SpaTest;
using ::testing::ElementsAre;

namespace {

class SpaTouchTest : public SpaTest {
 protected:
  void SetUp() override {
    SpaTest::SetUp();
    wait(0.3f);
  }
  void goToPage(int page) {
    while (s->currentPage < page) nextPage();
  }
  // The tool drawn last among the panel's z-10 children.
  Node* frontOfPanel() const {
    Node* last = nullptr;
    for (Node* n : s->toolLayer->getChildren())
      if (n->getZOrder() == 10) last = n;
    return last;
  }
  // An empty spot of water, away from the face and the panel (tool-layer point).
  Vec2 water() const { return Vec2(700, 1000); }
};

}  // namespace

TEST_F(SpaTouchTest, SoapUnderTheShowerGivesTheShower) {
  // Lay the shower over the soap so one point hits both.
  s->shower->setPosition(s->soap->getPosition());
  grab(s->soap);
  EXPECT_EQ(s->activeTool, 2);
  EXPECT_EQ(s->soap->getNumberOfRunningActions(), 1) << "the soap was picked up first";
  EXPECT_EQ(s->shower->getTexture()->name(), "shower_2.png");
  EXPECT_TRUE(s->showerSpray->isVisible());
}

TEST_F(SpaTouchTest, SliceOnAnEyeIsNotPickedUpAndWaterPicksNothing) {
  Vec2 spot(400, 900);
  s->cucumber1->setPosition(spot);
  s->cucumber1->setTag(1);
  down(viewOfTool(spot));
  EXPECT_EQ(s->activeTool, 0);
  up(viewOfTool(spot));
  s->cucumber1->setTag(0);
  down(viewOfTool(spot));
  EXPECT_EQ(s->activeTool, 9);
  up(viewOfTool(spot));

  s->activeTool = 7;
  down(viewOfTool(water()));
  EXPECT_EQ(s->activeTool, 7) << "a touch on water leaves the held tool number alone";
}

TEST_F(SpaTouchTest, PickUpPulsesAndPutsTheToolInFront) {
  grab(s->towel);
  EXPECT_EQ(s->activeTool, 3);
  EXPECT_EQ(s->towel->getTexture()->name(), "towel_1.png");
  EXPECT_THAT(rec->effectsPlayed(), ElementsAre("Tap_Sound.mp3"));
  EXPECT_EQ(frontOfPanel(), s->towel);
  wait(0.2f);
  EXPECT_NEAR(s->towel->getScale(), 0.8f, 0.01f);
  wait(0.25f);
  EXPECT_FLOAT_EQ(s->towel->getScale(), 1);
}

// Each tool, held and dragged over the face, goes straight back to its rest place.
TEST_F(SpaTouchTest, ReleasePutsEveryToolBack) {
  struct Case {
    int page;
    Sprite* spa::*tool;
    int number;
    Vec2 rest;
    const char* picture;
  } cases[] = {
      {1, &spa::soap, 1, {117.46f, 191.49f}, "soap.png"},
      {1, &spa::shower, 2, {390.97f, 166.63f}, "shower_1.png"},
      {1, &spa::towel, 3, {633.57f, 169.66f}, "towel.png"},
      {2, &spa::maskBrush1, 4, {139.51f, 195.59f}, "spa_brush_1.png"},
      {3, &spa::maskBrush2, 5, {139.51f, 195.59f}, "spa_brush_2.png"},
      {4, &spa::tweezers, 7, {235.25f, 196.46f}, "puker_1.png"},
      {4, &spa::pimpleRemover, 8, {496.87f, 195.59f}, "pimple_remover.png"},
      {5, &spa::cucumber1, 9, {131, 168}, "cucumber_2.png"},
      {5, &spa::steamer, 11, {413, 215}, "steamer.png"},
  };
  for (const Case& c : cases) {
    goToPage(c.page);
    Sprite* tool = s->*c.tool;
    for (Sprite* d : s->checkDots) d->setTag(1);
    grab(tool);
    ASSERT_EQ(s->activeTool, c.number) << c.picture;
    // Away from the eyes, so a slice does not settle.
    moveSpa(Vec2(360, 450));
    moveSpa(Vec2(380, 470));
    EXPECT_NE(tool->getPositionX(), c.rest.x) << c.picture;
    s->coverCount = 5;
    release();  // at once: the pick-up pulse is still running
    wait(0.5f);
    EXPECT_EQ(s->activeTool, 0) << c.picture;
    EXPECT_EQ(tool->getPosition(), c.rest) << c.picture;
    EXPECT_EQ(tool->getTexture()->name(), c.picture);
    EXPECT_EQ(tool->getZOrder(), 10);
    EXPECT_EQ(frontOfPanel(), tool) << c.picture;
    EXPECT_EQ(s->soundPlaying, 0) << c.picture;
    EXPECT_TRUE(rec->loopingIds().empty()) << c.picture;
    bool forgets = c.number == 1 || c.number == 3 || c.number == 4 || c.number == 5;
    if (forgets) {
      EXPECT_EQ(s->coverCount, 0) << c.picture;
      for (Sprite* d : s->checkDots) EXPECT_EQ(d->getTag(), 0) << c.picture;
    }
    if (c.number == 2) {
      EXPECT_EQ(s->showerSpray->getPosition(), Vec2(102100, 1542));
      EXPECT_TRUE(s->showerSpray->isVisible());
      EXPECT_EQ(s->checkDots[0]->getTag(), 1) << "the shower keeps its dots counted";
    }
    if (c.number == 9) {
      EXPECT_FLOAT_EQ(tool->getScaleY(), 0.6f);
    }
    if (c.number == 11) {
      EXPECT_FALSE(s->steam->isVisible());
    }
    if (c.number == 7 || c.number == 8) {
      EXPECT_FLOAT_EQ(tool->getScale(), 1);
    }
  }
  EXPECT_EQ(s->soapFoam->getTag(), 0);
  EXPECT_EQ(s->faceMask1->getTag(), 0);
  EXPECT_TRUE(logged("ccp(POSX* 380.000000, POSY* 470.000000)"));
}

TEST_F(SpaTouchTest, PimpleRemoverSpeaksOnItsSecondPickUpOnly) {
  goToPage(4);
  for (int i = 0; i < 4; ++i) {
    rec->clear();
    grab(s->pimpleRemover);
    release();
    bool voice = countEffect("23_the pimples are gone.mp3") == 1;
    EXPECT_EQ(voice, i == 1) << "pick-up " << i + 1;
    if (voice) {
      EXPECT_EQ(rec->lines().front(), "stop-all");
      EXPECT_THAT(rec->effectsPlayed(),
                  ElementsAre("23_the pimples are gone.mp3", "Tap_Sound.mp3"));
    }
  }
}

TEST_F(SpaTouchTest, TweezersSpeakOnTheirFirstPickUpAfterPageFourIsShown) {
  goToPage(4);
  for (int i = 0; i < 3; ++i) {
    rec->clear();
    grab(s->tweezers);
    release();
    EXPECT_EQ(countEffect("26_time to get my eyebrows trimmed now.mp3"), i == 0 ? 1 : 0) << i;
  }
  EXPECT_EQ(s->browVoiceState, 2);
}

// A held tool follows, and is put back by, only the finger that picked it up. Every
// tool is held over the face while a second finger lands on a page arrow, slides across
// the face and lifts: no page turns, the tool stays where its finger holds it, and the
// looping sound of a tool at work goes on. Its own finger then drags it on and puts it
// back.
TEST_F(SpaTouchTest, AHeldToolFollowsOnlyItsFinger) {
  auto& d = Director::instance();
  struct Case {
    int page;
    Sprite* spa::*tool;
    int number;
  } cases[] = {{1, &spa::soap, 1},          {1, &spa::shower, 2},     {1, &spa::towel, 3},
               {2, &spa::maskBrush1, 4},    {3, &spa::maskBrush2, 5}, {4, &spa::tweezers, 7},
               {4, &spa::pimpleRemover, 8}, {5, &spa::cucumber1, 9},  {5, &spa::cucumber2, 10},
               {5, &spa::steamer, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    openSpa(1);
    wait(0.3f);
    goToPage(c.page);
    Sprite* tool = s->*c.tool;
    const Vec2 rest = tool->getPosition();
    grab(tool);
    ASSERT_EQ(s->activeTool, c.number);
    // Over the face, away from the eyes (so a slice does not settle).
    const Vec2 held(340, 420), on(360, 420);  // tool-layer points
    moveTool(held);
    moveTool(on);
    const Vec2 kept = tool->getPosition();
    const int loops = static_cast<int>(rec->loopingIds().size());
    rec->clear();
    // The next arrow, or on the last page the previous one.
    Sprite* arrow = c.page < 5 ? s->nextArrow : s->prevArrow;
    const Vec2 a = viewOfTool(arrow->getPosition());
    d.handleTouchesBegin({1}, {a});
    d.handleTouchesMove({1}, {viewOfTool(Vec2(300, 500))});
    d.handleTouchesMove({1}, {viewOfTool(Vec2(420, 520))});
    d.handleTouchesEnd({1}, {viewOfTool(Vec2(420, 520))});
    wait(0.6f);
    EXPECT_EQ(s->currentPage, c.page) << "no page turns under a held tool";
    EXPECT_EQ(countEffect("Tap_Sound.mp3"), 0);
    EXPECT_EQ(s->activeTool, c.number) << "the tool is still held";
    EXPECT_EQ(tool->getPosition(), kept) << "and stays under its own finger";
    EXPECT_EQ(static_cast<int>(rec->loopingIds().size()), loops);
    const Vec2 next(380, 430);
    moveTool(next);
    EXPECT_GT(tool->getPosition().distance(kept), 10) << "its own finger still drags it";
    up(viewOfTool(next));
    EXPECT_EQ(s->activeTool, 0);
    EXPECT_EQ(tool->getPosition(), rest);
    EXPECT_TRUE(rec->loopingIds().empty());
  }
}

// The finger on a looping tool never lifts for the spa once the spa is replaced: leaving
// must stop the loop all the same, for every tool that has one.
TEST_F(SpaTouchTest, LeavingTheSpaStopsTheToolLoop) {
  struct Case {
    int page;
    Sprite* spa::*tool;
    bool overMask2;  // the steamer's loop plays over the second mask's box
  } cases[] = {{1, &spa::soap, false},       {1, &spa::shower, false},
               {1, &spa::towel, false},      {2, &spa::maskBrush1, false},
               {3, &spa::maskBrush2, false}, {5, &spa::steamer, true}};
  for (const Case& c : cases) {
    openSpa(1);
    wait(0.3f);
    goToPage(c.page);
    Sprite* tool = s->*c.tool;
    grab(tool);
    Rect face = c.overMask2 ? s->faceMask2->boundingBox() : s->soapFoam->boundingBox();
    for (int i = 0; i < 3; ++i) {
      Vec2 p(face.midX() + 6 * i, face.midY());
      if (c.overMask2)
        moveTool(p);
      else
        moveSpa(p);
    }
    ASSERT_EQ(rec->loopingIds().size(), 1u) << tool->getTexture()->name();
    back();
    frames(2);
    ASSERT_EQ(running()->contentName(), "Level_screen");
    EXPECT_TRUE(rec->loopingIds().empty()) << tool->getTexture()->name();
  }
}

// Two fingers, each landing on a tool: the first keeps its tool, the second takes none,
// and neither lift leaves a tool lying on the face. The same holds for the two slices.
TEST_F(SpaTouchTest, ASecondFingerStrandsNoTool) {
  auto& d = Director::instance();
  struct Case {
    int page;
    Sprite* spa::*first;
    Sprite* spa::*second;
    int number;
  } cases[] = {{1, &spa::soap, &spa::shower, 1}, {5, &spa::cucumber1, &spa::cucumber2, 9}};
  for (const Case& c : cases) {
    goToPage(c.page);
    Sprite* first = s->*c.first;
    Sprite* second = s->*c.second;
    Vec2 firstRest = first->getPosition(), secondRest = second->getPosition();
    d.handleTouchesBegin({0}, {viewOfTool(firstRest)});
    d.handleTouchesBegin({1}, {viewOfTool(secondRest)});
    EXPECT_EQ(s->activeTool, c.number);
    // Away from the eyes, so a slice does not settle.
    const Vec2 held(360, 450);
    d.handleTouchesMove({0}, {viewOfTool(held)});
    d.handleTouchesMove({1}, {viewOfTool(Vec2(300, 500))});
    EXPECT_LT(first->getPosition().distance(held), 0.01f);
    EXPECT_EQ(second->getPosition(), secondRest) << "the second finger carries nothing";
    d.handleTouchesEnd({1}, {viewOfTool(Vec2(300, 500))});
    EXPECT_EQ(s->activeTool, c.number) << "the first tool is still held";
    d.handleTouchesEnd({0}, {viewOfTool(held)});
    EXPECT_EQ(s->activeTool, 0);
    EXPECT_EQ(first->getPosition(), firstRest);
    EXPECT_EQ(second->getPosition(), secondRest);
    // Both can be picked up again.
    grab(second);
    EXPECT_EQ(s->activeTool, c.number + 1);
    release();
    grab(first);
    EXPECT_EQ(s->activeTool, c.number);
    release();
  }
}

// A tool's slide to its place ends exactly there, also when the tool is taken during
// the slide or a second slide starts before the first has ended.
TEST_F(SpaTouchTest, ToolsEndTheirSlidesOnTheirPlaces) {
  openSpa(1);
  wait(0.1f);  // the opening slide is half way
  tapTool(s->soap->getPosition());
  wait(0.5f);
  EXPECT_EQ(s->soap->getPosition(), Vec2(117.46f, 191.49f));
  grab(s->soap);
  EXPECT_EQ(s->activeTool, 1) << "the tray's soap can be picked up";
  release();

  // Two quick arrow taps at the start: the second lands while the first page change runs.
  openSpa(1);
  wait(0.05f);
  tapTool(s->nextArrow->getPosition());
  wait(0.2f);
  tapTool(s->nextArrow->getPosition());
  wait(1);
  ASSERT_EQ(s->currentPage, 3);
  EXPECT_EQ(s->shower->getPosition(), Vec2(390.97f, 166.63f));
  EXPECT_EQ(s->towel->getPosition(), Vec2(633.57f, 169.66f));
  EXPECT_EQ(s->maskBrush2->getPosition(), Vec2(139.51f, 195.59f));
}
