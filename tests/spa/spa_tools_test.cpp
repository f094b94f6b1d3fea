// SPDX-License-Identifier: MIT
// The spot tools (tweezers, pimple remover), the towel and the steamer, the dirt wipe and
// the cucumber slices.
#include <gmock/gmock.h>

#include "spa_fixture.h"

using namespace reef;
using spatest::SpaTest;
using ::testing::ElementsAre;

namespace {

class SpaToolsTest : public SpaTest {
 protected:
  void SetUp() override {
    SpaTest::SetUp();
    wait(0.3f);
  }
  void goToPage(int page) {
    while (s->currentPage < page) nextPage();
  }
  // Tool-layer finger point that puts the tweezers' or remover's tip box centre at the
  // spa-layer point `tip` (the tip is offset from the finger, in the spa layer).
  static Vec2 fingerForTip(Vec2 tip, Vec2 offset) { return tip - offset; }
  int stars() const {
    int n = 0;
    for (Node* c : s->getChildren()) n += c->getZOrder() == 1000;
    return n;
  }
  void setDrops(uint8_t o) {
    for (Sprite* d : s->drops) d->setOpacity(o);
  }
  // Alternates between two points inside the face box (spa layer).
  void rubFace(int moves) {
    Rect face = s->soapFoam->boundingBox();
    Vec2 a(face.midX() - 20, face.midY()), b(face.midX() + 20, face.midY());
    for (int i = 0; i < moves; ++i) moveSpa(i % 2 ? b : a);
  }
  // Tool-layer point over the mask box, where steam fogs the face.
  Vec2 overMask() const {
    Rect m = s->faceMask1->boundingBox();
    return Vec2(m.midX(), m.midY());
  }
  void steamFace(int moves) {
    Vec2 p = overMask();
    for (int i = 0; i < moves; ++i) moveTool(p + Vec2(i % 2 ? 10 : -10, 0));
  }
  Vec2 leftEye() const { return Vec2(225.31f + 15, 745.74f + 15); }
  Vec2 rightEye() const { return Vec2(397.99f + 15, 745.74f + 15); }
  // Picks up a slice from where it lies and drags it (tool layer) to `to`, then lifts.
  void dragSlice(Sprite* slice, std::vector<Vec2> path) {
    grab(slice);
    for (Vec2 p : path) moveTool(p);
    up(viewOfTool(path.back()));
  }
};

}  // namespace

TEST_F(SpaToolsTest, TweezersPluckEveryHairInTheTipBoxInOneMove) {
  goToPage(4);
  grab(s->tweezers);
  wait(0.45f);  // the pick-up pulse is over
  rec->clear();
  // Hairs 4 and 5 stand 14 apart at x 197.43; the tip box (30 x 30) takes both.
  moveTool(fingerForTip(Vec2(197.43f, 692.68f), Vec2(75, -80)));
  EXPECT_THAT(rec->effectsPlayed(), ElementsAre("Twizzer.mp3", "Twizzer.mp3"));
  EXPECT_EQ(s->tweezers->getNumberOfRunningActions(), 2) << "one pluck animation per hair";
  EXPECT_EQ(s->pluckCount, 2);
  for (int i : {3, 4}) {
    EXPECT_EQ(s->browHairs[i]->getTag(), 1);
    EXPECT_EQ(s->browHairs[i]->getZOrder(), 10);
  }
  EXPECT_NE(s->browHairs[0]->getTag(), 1);
  wait(1.05f);
  EXPECT_FLOAT_EQ(s->browHairs[3]->getPositionY(), -200);
  EXPECT_FLOAT_EQ(s->browHairs[3]->getPositionX(), 197.43f);
  EXPECT_EQ(s->tweezers->getTexture()->name(), "puker_1.png");
}

TEST_F(SpaToolsTest, OnlyTheSpotsPositionCounts) {
  goToPage(4);
  grab(s->tweezers);
  Sprite* hair = s->browHairs[0];
  Vec2 h = hair->getPosition();
  float half = s->brush->getContentSize().width * s->brush->getScale() / 2;
  // Tip box just right of the hair's position, still over its picture.
  moveTool(fingerForTip(h + Vec2(half + 2, 0), Vec2(75, -80)));
  ASSERT_TRUE(s->brush->boundingBox().intersectsRect(hair->boundingBox()));
  EXPECT_NE(hair->getTag(), 1);
  EXPECT_EQ(countEffect("Twizzer.mp3"), 0);
  moveTool(fingerForTip(h + Vec2(half - 2, 0), Vec2(75, -80)));
  EXPECT_EQ(hair->getTag(), 1);
}

TEST_F(SpaToolsTest, TenHairsCompleteWithoutSparkle) {
  goToPage(4);
  grab(s->tweezers);
  for (Sprite* hair : s->browHairs) moveTool(fingerForTip(hair->getPosition(), Vec2(75, -80)));
  EXPECT_EQ(countEffect("Twizzer.mp3"), 10);
  EXPECT_EQ(countEffect("test4.mp3"), 1);
  EXPECT_EQ(countEffect("object_tap_sparkle.mp3"), 0);
  EXPECT_EQ(s->pluckCount, 0);
  EXPECT_EQ(stars(), 1);
}

TEST_F(SpaToolsTest, PimplesBurstOnceAndTheTenthCompletes) {
  goToPage(4);
  grab(s->pimpleRemover);
  rec->clear();
  for (int i = 0; i < 9; ++i) moveTool(fingerForTip(s->pimples[i]->getPosition(), Vec2(80, -70)));
  EXPECT_EQ(s->burstCount, 9);
  EXPECT_FALSE(s->pimples[0]->isVisible());
  EXPECT_EQ(s->pimples[0]->getTag(), 1);
  // Back over burst ones: silence.
  rec->clear();
  for (int i = 0; i < 9; ++i) moveTool(fingerForTip(s->pimples[i]->getPosition(), Vec2(80, -70)));
  EXPECT_TRUE(rec->effectsPlayed().empty());
  moveTool(fingerForTip(s->pimples[9]->getPosition(), Vec2(80, -70)));
  EXPECT_THAT(rec->effectsPlayed(),
              ElementsAre("Pimple Burst.mp3", "object_tap_sparkle.mp3", "test4.mp3"));
  EXPECT_EQ(s->burstCount, 0);
  EXPECT_EQ(stars(), 1);
}

TEST_F(SpaToolsTest, TowelDriesFoggedDropsIn225Moves) {
  setDrops(255);
  grab(s->towel);
  rubFace(224);
  EXPECT_EQ(s->drops[0]->getOpacity(), 31);
  EXPECT_EQ(s->drops[9]->getOpacity(), 31);
  EXPECT_EQ(countEffect("test4.mp3"), 0);
  rubFace(1);
  EXPECT_EQ(countEffect("test4.mp3"), 1);
  EXPECT_EQ(countEffect("object_tap_sparkle.mp3"), 1);
  for (Sprite* d : s->drops) EXPECT_EQ(d->getOpacity(), 0);
  rubFace(5);
  EXPECT_EQ(countEffect("test4.mp3"), 1) << "dry drops are left alone";

  // Drops left at exactly 30 complete on the next move over the face.
  setDrops(30);
  rubFace(1);
  EXPECT_EQ(countEffect("test4.mp3"), 2);
  EXPECT_EQ(s->drops[0]->getOpacity(), 0);
}

TEST_F(SpaToolsTest, SteamFogsTheDropsWithOneSparkle) {
  goToPage(5);
  grab(s->steamer);
  EXPECT_TRUE(s->steam->isVisible());
  steamFace(239);
  EXPECT_EQ(s->drops[0]->getOpacity(), 239);
  EXPECT_EQ(countEffect("object_tap_sparkle.mp3"), 0);
  steamFace(1);
  for (Sprite* d : s->drops) EXPECT_EQ(d->getOpacity(), 255);
  EXPECT_EQ(countEffect("object_tap_sparkle.mp3"), 1);
  steamFace(20);
  EXPECT_EQ(countEffect("object_tap_sparkle.mp3"), 1);
  // Towelled down and steamed again: a second fogging, a second sparkle.
  setDrops(100);
  steamFace(140);
  EXPECT_EQ(countEffect("object_tap_sparkle.mp3"), 2);
}

TEST_F(SpaToolsTest, TowelAndSteamerSoundsFollowTheirBoxes) {
  Rect face = s->soapFoam->boundingBox();
  grab(s->towel);
  rec->clear();
  moveSpa(Vec2(face.maxX() + 30, face.midY()));
  EXPECT_EQ(s->soundPlaying, 0);
  moveSpa(Vec2(face.midX(), face.midY()));
  EXPECT_EQ(countEffect("towel touch.mp3"), 1);
  EXPECT_EQ(rec->loopingIds().size(), 1u);
  moveSpa(Vec2(face.maxX() + 30, face.midY()));
  EXPECT_TRUE(rec->loopingIds().empty());
  release();

  goToPage(5);
  grab(s->steamer);
  rec->clear();
  Rect mask2 = s->faceMask2->boundingBox();
  float half = s->steamer->boundingBox().size.width / 2;
  moveTool(Vec2(mask2.maxX() + half + 20, 100));
  EXPECT_EQ(s->soundPlaying, 0);
  moveTool(Vec2(mask2.midX(), mask2.midY()));
  EXPECT_EQ(countEffect("p3_steam face.mp3"), 1);
  moveTool(Vec2(mask2.maxX() + half + 20, 100));
  EXPECT_TRUE(rec->loopingIds().empty());
  release();
  EXPECT_FALSE(s->steam->isVisible());
}

TEST_F(SpaToolsTest, DirtIsWipedOnlyAfterItsPageIsFinished) {
  grab(s->towel);
  rubFace(5);
  EXPECT_EQ(s->dirt1->getOpacity(), 255) << "the soap has not finished yet";
  release();
  grab(s->soap);
  for (Sprite* d : s->checkDots) moveSpa(d->getPosition());
  moveSpa(s->touchLocation + Vec2(1, 0));
  release();
  ASSERT_EQ(s->dirt1State, 2);
  grab(s->towel);
  rubFace(1);
  EXPECT_EQ(s->dirt1->getOpacity(), 254);
  EXPECT_TRUE(logged("di1 -> 253"));
  rubFace(300);
  EXPECT_EQ(s->dirt1->getOpacity(), 10);
  EXPECT_EQ(s->dirt2->getOpacity(), 255);
  EXPECT_EQ(s->dirt3->getOpacity(), 255);
  release();

  // Page 2: the first mask readies the second dirt layer only.
  goToPage(2);
  grab(s->maskBrush1);
  for (Sprite* d : s->checkDots) moveSpa(d->getPosition() - Vec2(-35, 54));
  release();
  ASSERT_EQ(s->dirt2State, 2);
  grab(s->towel);
  rubFace(3);
  EXPECT_EQ(s->dirt2->getOpacity(), 252);
  EXPECT_TRUE(logged("di2 -> 251"));
  EXPECT_EQ(s->dirt1->getOpacity(), 10);
  EXPECT_EQ(s->dirt3->getOpacity(), 255);
}

TEST_F(SpaToolsTest, SlicesShareTheEyesOnePerEye) {
  goToPage(5);
  dragSlice(s->cucumber1, {Vec2(200, 500), leftEye()});
  EXPECT_EQ(s->cucumber1Eye, 1);
  EXPECT_EQ(s->cucumber1->getTag(), 1);
  EXPECT_EQ(s->cucumber1->getPosition(), Vec2(225.31f, 745.74f));
  EXPECT_EQ(s->activeTool, 0);
  EXPECT_EQ(countEffect("cucumber_eye.mp3"), 1);
  EXPECT_EQ(s->cucumber1->getTexture()->name(), "cucumber_1.png") << "stays as it settled";
  // Slice 2 passes over the taken left eye and settles on the right one.
  dragSlice(s->cucumber2, {Vec2(200, 500), leftEye(), Vec2(320, 760), rightEye(), Vec2(600, 700)});
  EXPECT_EQ(s->cucumber2Eye, 2);
  EXPECT_EQ(s->cucumber2->getPosition(), Vec2(397.99f, 745.74f));
  // A settled slice cannot be picked up.
  grab(s->cucumber1);
  EXPECT_EQ(s->activeTool, 0);
  up(viewOfTool(s->cucumber1->getPosition()));
}

TEST_F(SpaToolsTest, SliceCrossingBothEyesTakesTheFirstFreeOne) {
  goToPage(5);
  dragSlice(s->cucumber1, {Vec2(600, 700), rightEye()});
  ASSERT_EQ(s->cucumber1Eye, 2);
  std::vector<Vec2> across;
  for (float x = 600; x >= 100; x -= 10) across.push_back(Vec2(x, 760));
  dragSlice(s->cucumber2, across);
  EXPECT_EQ(s->cucumber2Eye, 1);
  EXPECT_EQ(s->cucumber2->getPosition(), Vec2(225.31f, 745.74f));
}

TEST_F(SpaToolsTest, SteamKnocksBothSlicesOffAndTheyComeBack) {
  goToPage(5);
  dragSlice(s->cucumber1, {Vec2(200, 500), leftEye()});
  dragSlice(s->cucumber2, {Vec2(600, 500), rightEye()});
  rec->clear();
  grab(s->steamer);
  moveTool(overMask());
  EXPECT_EQ(countEffect("cucumber_eye.mp3"), 2);
  EXPECT_EQ(s->cucumber1Eye, 0);
  EXPECT_EQ(s->cucumber2Eye, 0);
  EXPECT_EQ(s->cucumber1->getTag(), 2);
  moveTool(overMask() + Vec2(5, 0));
  EXPECT_EQ(countEffect("cucumber_eye.mp3"), 2) << "each slice falls once";
  release();
  wait(0.7f);
  EXPECT_FLOAT_EQ(s->cucumber1->getPositionY(), -200);
  wait(0.35f);
  EXPECT_EQ(s->cucumber1->getTag(), 0);
  EXPECT_EQ(s->cucumber1->getPosition(), Vec2(131, 178));
  EXPECT_EQ(s->cucumber2->getPosition(), Vec2(231, 178));
  wait(0.35f);
  EXPECT_FLOAT_EQ(s->cucumber2->getScale(), 0.6f);
  // Back on the tray they can be picked up again.
  grab(s->cucumber2);
  EXPECT_EQ(s->activeTool, 10);
}

TEST_F(SpaToolsTest, PageChangeKeepsTheEyeTaken) {
  goToPage(5);
  dragSlice(s->cucumber1, {Vec2(200, 500), leftEye()});
  tapTool(s->prevArrow->getPosition());
  wait(0.6f);
  nextPage();
  EXPECT_EQ(s->cucumber1->getPosition(), Vec2(131, 168));
  EXPECT_EQ(s->cucumber1->getTag(), 0);
  EXPECT_EQ(s->cucumber1Eye, 1);
  dragSlice(s->cucumber2, {Vec2(200, 500), leftEye()});
  EXPECT_EQ(s->cucumber2Eye, 0) << "the left eye still counts as taken";
  EXPECT_EQ(s->cucumber2->getPosition(), Vec2(231, 168));
  // Steam runs the knock-off for slice 1 from the tray.
  grab(s->steamer);
  moveTool(overMask());
  EXPECT_EQ(s->cucumber1Eye, 0);
  EXPECT_EQ(s->cucumber1->getTag(), 2);
  release();
  wait(1.5f);
  EXPECT_EQ(s->cucumber1->getPosition(), Vec2(131, 178));
}

// A falling slice taken by a finger is caught: it stays under the finger instead of
// sliding on down and being sent back to the tray while it is held; let go away from
// the eyes, it goes back to the tray like any slice.
TEST_F(SpaToolsTest, AFallingSliceCaughtByTheFingerStaysInHand) {
  goToPage(5);
  dragSlice(s->cucumber1, {Vec2(200, 500), leftEye()});
  grab(s->steamer);
  moveTool(overMask());
  release();
  wait(0.2f);
  grab(s->cucumber1);
  EXPECT_EQ(s->activeTool, 9);
  const Vec2 held(300, 300);
  moveTool(held);
  wait(1.0f);
  EXPECT_LT(s->cucumber1->getPosition().distance(held), 0.01f) << "it stays under the finger";
  EXPECT_EQ(s->cucumber1->getTexture()->name(), "cucumber_1.png") << "not returned while held";
  EXPECT_FLOAT_EQ(s->cucumber1->getScale(), 1);
  up(viewOfTool(held));
  EXPECT_EQ(s->cucumber1->getPosition(), Vec2(131, 168));
  EXPECT_EQ(s->cucumber1->getTexture()->name(), "cucumber_2.png");
  wait(0.4f);
  EXPECT_FLOAT_EQ(s->cucumber1->getScale(), 0.6f);
  EXPECT_EQ(s->cucumber1->getPosition(), Vec2(131, 168));
  EXPECT_NE(s->cucumber1->getTag(), 1);
}

// Caught while it falls and laid on an eye, a slice stays there, and that eye is taken
// only because it lies on it: the other slice settles on the other eye.
TEST_F(SpaToolsTest, ASliceCaughtMidFallSettlesAndStays) {
  goToPage(5);
  dragSlice(s->cucumber1, {Vec2(200, 500), leftEye()});
  grab(s->steamer);
  moveTool(overMask());
  release();
  ASSERT_EQ(s->cucumber1->getTag(), 2);
  wait(0.15f);
  grab(s->cucumber1);
  ASSERT_EQ(s->activeTool, 9);
  moveTool(Vec2(400, 600));
  moveTool(rightEye());
  up(viewOfTool(rightEye()));
  ASSERT_EQ(s->cucumber1Eye, 2);
  wait(1.5f);
  EXPECT_EQ(s->cucumber1->getPosition(), Vec2(397.99f, 745.74f));
  EXPECT_EQ(s->cucumber1->getTag(), 1);
  EXPECT_EQ(s->cucumber1Eye, 2);
  EXPECT_EQ(s->cucumber1->getTexture()->name(), "cucumber_1.png");
  // Slice 2 passes over the taken right eye and settles on the free left one.
  dragSlice(s->cucumber2, {Vec2(600, 500), rightEye(), Vec2(320, 760), leftEye()});
  EXPECT_EQ(s->cucumber2Eye, 1);
  EXPECT_EQ(s->cucumber2->getPosition(), Vec2(225.31f, 745.74f));
  wait(1.5f);
  EXPECT_EQ(s->cucumber1->getPosition(), Vec2(397.99f, 745.74f));
  // The next steam knocks both off again.
  grab(s->steamer);
  moveTool(overMask());
  EXPECT_EQ(s->cucumber1Eye, 0);
  EXPECT_EQ(s->cucumber2Eye, 0);
  release();
}

// A slice knocked off just before the page is turned goes with its page: it neither
// comes back to the tray on the page shown then nor can be dragged there.
TEST_F(SpaToolsTest, AKnockedOffSliceStaysWithItsPage) {
  goToPage(5);
  dragSlice(s->cucumber1, {Vec2(200, 500), leftEye()});
  grab(s->steamer);
  moveTool(overMask());
  release();
  ASSERT_EQ(s->cucumber1->getTag(), 2);
  tapTool(s->prevArrow->getPosition());
  wait(1.5f);
  ASSERT_EQ(s->currentPage, 4);
  EXPECT_FLOAT_EQ(s->cucumber1->getPositionX(), -200) << "parked with page 5's tools";
  down(viewOfTool(Vec2(131, 178)));
  EXPECT_EQ(s->activeTool, 0);
  up(viewOfTool(Vec2(131, 178)));
  nextPage();
  EXPECT_EQ(s->cucumber1->getPosition(), Vec2(131, 168));
  EXPECT_FLOAT_EQ(s->cucumber1->getScale(), 0.6f);
}
