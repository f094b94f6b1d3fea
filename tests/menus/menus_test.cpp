// SPDX-License-Identifier: MIT
// Splash, title and activity selection, driven through the engine with the recording
// audio backend and a recording host bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/recording/recording_audio.h"
#include "menus/level_screen.h"
#include "menus/main_screen.h"
#include "menus/splash_screen.h"
#include "shell/backdrop.h"
#include "shell/game_state.h"
#include "support/draw_nothing.h"
#include "support/game_test.h"

using namespace reef;

namespace {

class Menus : public testing_support::GameTest {
 protected:
  std::string runningName() { return running() ? running()->contentName() : ""; }
  // Where the player touches to hit a point given in the running screen's layer space.
  Vec2 onLayer(Layer* layer, Vec2 layerPoint) { return layer->convertToWorldSpace(layerPoint); }
  Vec2 onNode(Layer* layer, Node* n) { return onLayer(layer, n->getPosition()); }
  int effects(const std::string& file) {
    int n = 0;
    for (const auto& e : audio->effectsPlayed()) n += e == file;
    return n;
  }
};

TEST_F(Menus, SplashIgnoresInputAndGivesWayToTheTitleAfterOneAndAHalfSeconds) {
  start(SplashScreen::scene());
  ASSERT_EQ(runningName(), "SplashScreen");
  back();
  tap(Vec2(384, 512));
  EXPECT_TRUE(audio->calls().empty());
  EXPECT_TRUE(host.calls.empty());
  frames(86);  // 88 frames since the splash's first frame
  EXPECT_EQ(runningName(), "SplashScreen");
  frames(3);  // its timer ran out at 1.5 s; the title runs from the next frame
  EXPECT_EQ(runningName(), "Main_screen");
}

TEST_F(Menus, TitleBuildPlaysItsTuneAndResetsTheLook) {
  tail = 4;
  lips = 2;
  eyeBallNo = 7;
  hair = 3;
  start(Main_screen::scene());
  EXPECT_EQ(audio->effectsPlayed(), (std::vector<std::string>{"title.mp3"}));
  EXPECT_EQ(tail, 1);
  EXPECT_EQ(lips, 8);
  EXPECT_EQ(eyeBallNo, 1);
  EXPECT_EQ(hair, 1);
  auto* t = screen<Main_screen>();
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->getScaleY(), 0.75f);
  EXPECT_FLOAT_EQ(t->background->getScaleY(), 1.35f);
  EXPECT_FLOAT_EQ(t->character1->getScaleX(), 0.98f);
  EXPECT_FLOAT_EQ(t->character1->getScaleY(), 0.75f);
}

TEST_F(Menus, TitleIntroBringsEveryoneToTheirPlaces) {
  start(Main_screen::scene());
  seconds(8);
  auto* t = screen<Main_screen>();
  struct Place {
    Node* node;
    Vec2 at;
  } places[] = {{t->moreButton, {672.47f, 191.49f}},
                {t->playButton, {485.85f, 191.49f}},
                {t->character1, {229.31f, 20}},
                {t->character2, {545.72f, 231.47f}}};
  for (const Place& p : places) {
    EXPECT_NEAR(p.node->getPositionX(), p.at.x, 0.01) << p.node->className();
    EXPECT_NEAR(p.node->getPositionY(), p.at.y, 0.01);
  }
  // The title bounces in its loop, never far from where it slid to.
  EXPECT_NEAR(t->titleLogo->getPositionX(), 275, 0.01);
  EXPECT_NEAR(t->titleLogo->getPositionY(), 999, 21);
}

TEST_F(Menus, EachMorePressReachesTheHostAfterFourTenths) {
  start(Main_screen::scene());
  auto* t = screen<Main_screen>();
  seconds(2.5);
  Vec2 more = onNode(t, t->moreButton);
  tap(more);  // frames since the first press: 1
  frames(5);  // 6
  tap(more);  // 7, the second press 6 frames after the first
  EXPECT_EQ(effects("Tap_Sound.mp3"), 2);
  frames(15);  // 22
  EXPECT_EQ(host.count("moreApps"), 0);
  frames(3);  // 25: 0.4 s after the first press
  EXPECT_EQ(host.count("moreApps"), 1);
  frames(6);  // 31: 0.4 s after the second
  EXPECT_EQ(host.count("moreApps"), 2);
  seconds(1);
  EXPECT_EQ(runningName(), "Main_screen");
}

TEST_F(Menus, AButtonStillSlidingInCounts) {
  start(Main_screen::scene());
  auto* t = screen<Main_screen>();
  seconds(1.3);
  ASSERT_GT(t->playButton->getPositionX(), 490) << "the button should still be on its way";
  tap(onNode(t, t->playButton));
  seconds(0.3);
  EXPECT_EQ(runningName(), "Main_screen");
  seconds(0.15);
  EXPECT_EQ(runningName(), "Level_screen");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"showFullAd"}));
}

// Two fingers on Play in one frame decide two changes of screen due in the same frame:
// the first wins, and the second builds no screen (so no second advertisement).
TEST_F(Menus, TwoFingersOnPlayInOneFrameArriveOnce) {
  start(Main_screen::scene());
  auto* t = screen<Main_screen>();
  seconds(2.5);
  Vec2 play = onNode(t, t->playButton);
  down(play, 0);
  down(play, 1);
  frames(1);
  up(play, 0);
  up(play, 1);
  seconds(0.5);
  EXPECT_EQ(runningName(), "Level_screen");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"showFullAd"}));
  seconds(1);
  EXPECT_EQ(host.count("showFullAd"), 1);
}

TEST_F(Menus, TouchingTheTitleStopsEffectsAndRestartsItsTune) {
  start(Main_screen::scene());
  auto* t = screen<Main_screen>();
  seconds(2.5);
  audio->clear();
  tap(onNode(t, t->titleLogo));
  EXPECT_EQ(audio->lines(), (std::vector<std::string>{"stop-all", "effect \"title.mp3\""}));
  seconds(1);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(runningName(), "Main_screen");
}

TEST_F(Menus, TitleBackAsksForTheExitDialogEveryTimeAndStays) {
  start(Main_screen::scene());
  back();
  frames(1);
  back();
  frames(1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"showExitDialog", "showExitDialog"}));
  EXPECT_EQ(effects("Tap_Sound.mp3"), 2);
  EXPECT_EQ(runningName(), "Main_screen");
  EXPECT_TRUE(screen<Main_screen>()->isKeypadEnabled());
}

TEST_F(Menus, TouchEndLogsItsLayerPoint) {
  start(Main_screen::scene());
  tap(Vec2(384, 512));  // the window centre is the layer's centre too
  EXPECT_TRUE(logged("x=384.000000 y=512.000000"));
}

class Level : public Menus {
 protected:
  Level_screen* level() { return screen<Level_screen>(); }
  void open() {
    start(Level_screen::scene());
    ASSERT_NE(level(), nullptr);
  }
};

TEST_F(Level, EveryArrivalAsksForOneAdvertisement) {
  open();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"showFullAd"}));
  back();
  frames(1);
  ASSERT_EQ(runningName(), "Main_screen");
  seconds(2.5);
  auto* t = screen<Main_screen>();
  tap(onNode(t, t->playButton));
  seconds(0.5);
  ASSERT_EQ(runningName(), "Level_screen");
  EXPECT_EQ(host.count("showFullAd"), 2);
}

TEST_F(Level, BackPlaysTheTapOnceAndReturnsToTheTitle) {
  open();
  audio->clear();
  back();
  back();  // input is already off: the second press does nothing
  // The tap, then the title screen's own tune as it is built.
  EXPECT_EQ(audio->effectsPlayed(), (std::vector<std::string>{"Tap_Sound.mp3", "title.mp3"}));
  EXPECT_FALSE(level()->isKeypadEnabled());
  frames(1);
  EXPECT_EQ(runningName(), "Main_screen");
}

TEST_F(Level, ASecondPickWithinTheSecondChangesTheChoiceButNotTheTime) {
  open();
  Level_screen* l = level();
  seconds(1);
  audio->clear();
  tap(onNode(l, l->activityThumbs[2]));
  EXPECT_EQ(l->activityChoice, 2);
  seconds(0.5);
  tap(onNode(l, l->activityThumbs[3]));
  EXPECT_EQ(l->activityChoice, 3);
  frames(60 - 30 - 2 - 2);
  EXPECT_EQ(effects("dressup_s.mp3"), 0);
  frames(3);
  EXPECT_EQ(audio->effectsPlayed(),
            (std::vector<std::string>{"Tap_Sound.mp3", "Tap_Sound.mp3", "dressup_s.mp3"}));
  seconds(1);
  EXPECT_EQ(effects("dressup_s.mp3") + effects("makeup.mp3"), 1);
}

TEST_F(Level, EachPictureLeavesWithItsOwnSound) {
  const char* sounds[] = {"", "spa.mp3", "makeup.mp3", "dressup_s.mp3"};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    audio->clear();
    open();
    Level_screen* l = level();
    size_t nodes = l->getChildrenCount();
    tap(onNode(l, l->activityThumbs[i]));
    EXPECT_EQ(l->activityChoice, i);
    EXPECT_EQ(l->getChildrenCount(), nodes + 1) << "the tap burst";
    seconds(1.1);
    EXPECT_EQ(effects(sounds[i]), 1);
  }
}

// An activity picture and Home touched in one frame: both departures fall due in the
// same frame, 1 s later. The one decided first is the one shown; the other screen is
// never built (the title's tune never starts) and the activity's departure sound is
// not played for an activity that never comes.
TEST_F(Level, AnActivityAndHomeDueInOneFrameLeaveForTheFirstAlone) {
  for (bool activityFirst : {true, false}) {
    SCOPED_TRACE(activityFirst);
    open();
    Level_screen* l = level();
    seconds(1);
    audio->clear();
    Vec2 thumb = onNode(l, l->activityThumbs[1]), home = onNode(l, l->homeButton);
    down(activityFirst ? thumb : home, 0);
    down(activityFirst ? home : thumb, 1);
    frames(1);
    up(thumb, activityFirst ? 0 : 1);
    up(home, activityFirst ? 1 : 0);
    seconds(1.2);
    EXPECT_EQ(runningName(), activityFirst ? "spa" : "Main_screen");
    EXPECT_EQ(effects("spa.mp3"), activityFirst ? 1 : 0);
    EXPECT_EQ(effects("title.mp3"), activityFirst ? 0 : 1) << "a title built but never shown";
    seconds(1);
    EXPECT_EQ(runningName(), activityFirst ? "spa" : "Main_screen");
  }
}

struct HomeCase {
  float below;  // how far below the Home button's centre the finger lands (layer units)
  float leavesAfter;
};

TEST_F(Level, HomeButtonAndTheTargetBelowItLeaveAfterTheirDelays) {
  for (HomeCase c : {HomeCase{0, 1.0f}, HomeCase{190, 0.5f}}) {
    SCOPED_TRACE(c.below);
    open();
    Level_screen* l = level();
    Vec2 home = l->homeButton->getPosition();
    audio->clear();
    down(onLayer(l, Vec2(home.x, home.y - c.below)));
    EXPECT_EQ(audio->effectsPlayed(), (std::vector<std::string>{"Tap_Sound.mp3"}));
    seconds(c.leavesAfter - 0.05);
    EXPECT_EQ(runningName(), "Level_screen");
    seconds(0.1);
    EXPECT_EQ(runningName(), "Main_screen");
  }
}

TEST_F(Level, TouchesOnSeaweedFishPlatesAndBackgroundDoNothing) {
  open();
  Level_screen* l = level();
  seconds(1.5);
  std::vector<Node*> targets(std::begin(l->grass), std::end(l->grass));
  targets.insert(targets.end(), std::begin(l->fish), std::end(l->fish));
  targets.insert(targets.end(), l->activityNames + 1, l->activityNames + 4);
  targets.push_back(l->background);
  auto active = [&](Vec2 p) {
    for (int i = 1; i <= 3; ++i)
      if (l->activityThumbs[i]->boundingBox().containsPoint(p)) return true;
    Rect home = l->homeButton->boundingBox();
    return home.containsPoint(p) || home.containsPoint(p + Vec2(0, 190));
  };
  audio->clear();
  int tried = 0;
  for (Node* n : targets) {
    // Its centre, or else a point of its box that no activity picture or Home covers (a
    // fish swimming past a picture right now, seaweed behind one).
    Rect box = n->boundingBox();
    bool found = false;
    Vec2 p;
    for (float f : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) {
      for (float g : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) {
        p = Vec2(box.minX() + box.size.width * g, box.minY() + box.size.height * f);
        if ((found = !active(p))) break;
      }
      if (found) break;
    }
    if (!found) continue;
    ++tried;
    tap(onLayer(l, p));
  }
  EXPECT_GE(tried, 14);
  seconds(2);
  EXPECT_TRUE(audio->effectsPlayed().empty());
  EXPECT_EQ(l->activityChoice, 0);
  EXPECT_EQ(runningName(), "Level_screen");
}

TEST_F(Level, NamePlatesFlipUprightOneAfterAnother) {
  open();
  Level_screen* l = level();
  for (int i = 1; i <= 3; ++i) EXPECT_LT(l->activityNames[i]->getScaleY(), 0);
  seconds(0.8);
  EXPECT_FLOAT_EQ(l->activityNames[1]->getScaleY(), 1);
  EXPECT_LT(l->activityNames[3]->getScaleY(), 0);
  seconds(0.5);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(l->activityNames[i]->getScaleY(), 1);
}

}  // namespace

namespace {

// Counts the bubbles drawn and how many of them lie above a height (design units).
class BubbleCount : public testing_support::DrawNothing {
 public:
  explicit BubbleCount(float above) : above_(above) {}
  void drawTriangles(reef::Texture* tex, const reef::Vertex* v, int n, const uint16_t*, int,
                     reef::BlendFunc) override {
    if (!tex || tex->name() != "bubble_particle.png") return;
    // Four corners a bubble.
    for (int i = 0; i + 3 < n; i += 4) {
      ++drawn;
      float top = std::max(std::max(v[i].y, v[i + 1].y), std::max(v[i + 2].y, v[i + 3].y));
      beyond += top > above_;
    }
  }
  int drawn = 0, beyond = 0;

 private:
  float above_;
};

// On a tall phone the bubbles rising out of the title's top go on up into the water around
// the frame, drawn there with the world around it; with no room around the frame, the
// world around it draws none.
TEST_F(Menus, BubblesRiseOnPastTheFrameWhereTheSurfaceGoesOn) {
  start(Main_screen::scene());
  seconds(10);  // the first bubbles have risen through the whole frame (150 a second)
  const Rect frame(Vec2(), Director::instance().getWinSize());
  struct Case {
    Rect surface;
    bool around;
  };
  // A 1080 x 2340 phone around its 1080 x 1440 frame, in design units; the frame alone.
  const Case kCases[] = {{Rect(0, -320, 768, 1664), true}, {frame, false}};
  for (const Case& c : kCases) {
    BubbleCount count(frame.maxY());
    Renderer* previous = Renderer::current();
    Renderer::setCurrent(&count);
    backdrop::drawMargins(count, frame, c.surface);
    Renderer::setCurrent(previous);
    if (c.around) {
      EXPECT_GT(count.drawn, 0);
      EXPECT_GT(count.beyond, 0) << "no bubble reaches past the frame's top";
    } else {
      EXPECT_EQ(count.drawn, 0);
    }
  }
}

}  // namespace
