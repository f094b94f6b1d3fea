// SPDX-License-Identifier: MIT
// The spa screen as built, its tool pages, Reset, the face snapshot, the cucumber return
// and the Back key.
#include <gmock/gmock.h>

#include "engine/scene/particle_system.h"
#include "shell/game_state.h"
#include "shell/layout.h"
#include "spa_fixture.h"

using namespace reef;
using spatest::SpaPixelTest;
using spatest::SpaTest;
using ::testing::ElementsAre;

namespace {

// The tool is a pointer to member, so one table serves whichever screen a test holds, `s` or the
// separately built `fresh`.
struct Rest {
  Sprite* spa::*tool;
  Vec2 rest;
};
// The row order matters twice: kPages refers to the rows by index, and DrawingOrderBackToFront
// expects the tool layer's children in this same order. Both mask pots share one rest point, as do
// both mask brushes, so only the parked x tells page 2 from page 3.
const Rest kRest[14] = {
    {&spa::soapTray, {130.54f, 167.50f}}, {&spa::soap, {117.46f, 191.49f}},
    {&spa::shower, {390.97f, 166.63f}},   {&spa::towel, {633.57f, 169.66f}},
    {&spa::maskPot1, {106.55f, 158.64f}}, {&spa::maskBrush1, {139.51f, 195.59f}},
    {&spa::maskPot2, {106.55f, 158.64f}}, {&spa::maskBrush2, {139.51f, 195.59f}},
    {&spa::tweezers, {235.25f, 196.46f}}, {&spa::pimpleRemover, {496.87f, 195.59f}},
    {&spa::cucumberTray, {181, 168}},     {&spa::cucumber1, {131, 168}},
    {&spa::cucumber2, {231, 168}},        {&spa::steamer, {413, 215}}};

// Tools of each page, as indices into kRest.
const std::vector<int> kPages[6] = {{},           {0, 1, 2, 3}, {4, 5, 2, 3},
                                    {6, 7, 2, 3}, {8, 9},       {10, 11, 12, 13, 3}};

// `page` indexes kPages directly and must be 0 to 5; entry 0 is empty so that page numbers need no
// shift.
bool onPage(int page, int index) {
  for (int i : kPages[page])
    if (i == index) return true;
  return false;
}

// Every tool of `page` rests on the panel and every other tool waits at `parkX`.
void expectPage(spa* s, int page, float parkX) {
  for (int i = 0; i < 14; ++i) {
    Sprite* tool = s->*kRest[i].tool;
    // parkX is 1100 at the start and after paging forward, -200 after paging back. A shared tool
    // such as the shower (index 2) is expected at its own rest x on pages 1, 2 and 3 alike.
    float x = onPage(page, i) ? kRest[i].rest.x : parkX;
    EXPECT_NEAR(tool->getPositionX(), x, 0.01f) << "page " << page << " tool " << i;
    // The height is checked for parked tools too, because waiting off the panel changes only their
    // x.
    EXPECT_NEAR(tool->getPositionY(), kRest[i].rest.y, 0.01f) << "page " << page << " tool " << i;
  }
}

}  // namespace

TEST_F(SpaTest, StartsOnPageOneWithEveryTreatmentUndone) {
  // Both globals start at values other than 1, so the checks below prove that building the screen
  // sets them.
  tail = 4;
  eyeBallNo = 7;
  RefPtr<spa> fresh(spa::create());
  EXPECT_EQ(tail, 1);
  EXPECT_EQ(eyeBallNo, 1);
  EXPECT_EQ(fresh->currentPage, 1);
  EXPECT_EQ(fresh->maskStage, 1);
  EXPECT_EQ(fresh->activeTool, 0);
  EXPECT_EQ(fresh->prevArrow->getOpacity(), 150);
  EXPECT_EQ(fresh->nextArrow->getOpacity(), 255);
  EXPECT_TRUE(fresh->isTouchEnabled());
  EXPECT_TRUE(fresh->isKeypadEnabled());
  // Before its first frame every tool waits at x = 1100; only page 1's have a slide.
  for (int i = 0; i < 14; ++i) {
    Sprite* tool = fresh.get()->*kRest[i].tool;
    EXPECT_FLOAT_EQ(tool->getPositionX(), 1100) << i;
    EXPECT_FLOAT_EQ(tool->getPositionY(), kRest[i].rest.y) << i;
    // One slide each for rows 0 to 3, page 1's tools, and no action on the other ten.
    EXPECT_EQ(tool->getNumberOfRunningActions(), onPage(1, i) ? 1 : 0) << i;
  }
  EXPECT_EQ(fresh->paintTexture->getZOrder(), -1);
  EXPECT_EQ(fresh->paintTexture->passCount(), 0);
  for (Sprite* o : {fresh->soapFoam, fresh->faceMask1, fresh->faceMask2})
    EXPECT_FALSE(o->isVisible());
  EXPECT_FALSE(fresh->showerSpray->isVisible());
  EXPECT_FALSE(fresh->steam->isVisible());
  for (Sprite* d : fresh->checkDots) {
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->getColor(), Color3B::black());
  }
  for (Sprite* d : fresh->drops) EXPECT_EQ(d->getOpacity(), 0);
  EXPECT_FLOAT_EQ(fresh->getScaleY(), 0.75f);
  EXPECT_FLOAT_EQ(fresh->background->getScaleY(), 1.35f);
  EXPECT_FLOAT_EQ(fresh->toolLayer->getPositionY(), -150);

  wait(0.25f);
  expectPage(s, 1, 1100);
}

TEST_F(SpaTest, DrawingOrderBackToFront) {
  // Lists the expected children from back to front. The null entry holds the place of the bubbles,
  // which are recognised by their type instead of by a pointer.
  std::vector<Node*> want = {s->brush, s->wipeProbe, s->paintTexture, s->background,
                             nullptr /* bubbles */};
  for (Sprite* f : s->fish) want.push_back(f);
  want.push_back(s->character);
  for (Sprite* h : s->browHairs) want.push_back(h);
  for (Sprite* o : {s->soapFoam, s->faceMask1, s->faceMask2}) want.push_back(o);
  for (Sprite* d : s->drops) want.push_back(d);
  for (Sprite* d : {s->dirt1, s->dirt2, s->dirt3}) want.push_back(d);
  for (Sprite* p : s->pimples) want.push_back(p);
  want.push_back(s->headTowel);
  want.push_back(s->showerSpray);
  want.push_back(s->toolLayer);
  for (Sprite* d : s->checkDots) want.push_back(d);
  // This cast keeps the address as it is, so the comparison holds only while the panel's Node part
  // sits at the start of the object.
  want.push_back(reinterpret_cast<Node*>(s->settingPanel));

  const auto& kids = s->getChildren();
  // Stops the test on a mismatch, since the loop indexes `kids` by the length of `want`.
  ASSERT_EQ(kids.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i]) {
      EXPECT_EQ(kids[i], want[i]) << "child " << i;
    } else {
      EXPECT_NE(dynamic_cast<ParticleSystem*>(kids[i]), nullptr) << "child " << i;
    }
  }

  std::vector<Node*> tools = {s->steam, s->toolPanel, s->nextArrow, s->prevArrow};
  for (const Rest& r : kRest) tools.push_back(s->*r.tool);
  ASSERT_EQ(s->toolLayer->getChildren().size(), tools.size());
  for (size_t i = 0; i < tools.size(); ++i)
    EXPECT_EQ(s->toolLayer->getChildren()[i], tools[i]) << i;
}

TEST_F(SpaTest, DropsFallOnTheirOwnRandomCycles) {
  // Seed 3 gives the first drop a 0 s fall; the others follow their own numbers.
  for (uint64_t seed : {3u, 11u}) {
    // Replays the generator: the ten numbers drawn here predict the falls of the screen opened
    // with the same seed. This works only while the drops take the first ten numbers, in order, so
    // an earlier random draw in the screen's setup would break it.
    seedRandom(seed);
    float fall[10];
    // The division is between integers, so 0 to 19 becomes 0 to 9 and the fall lasts 0 to 1.8 s. A
    // 7 gives 3 and so 0.6 s; both 0 and 1 give 0 s.
    for (float& f : fall) f = static_cast<float>((randomU32() % 20) / 2) * 0.2f;
    openSpa(seed);
    const Vec2 home[10] = {{299.22f, 775.46f}, {354.12f, 731.58f}, {288.20f, 647.73f},
                           {198.40f, 545.93f}, {256.32f, 550.90f}, {373.03f, 500.98f},
                           {445.97f, 553.93f}, {496.87f, 599.75f}, {413.99f, 502.92f},
                           {226.39f, 726.61f}};
    // One frame in: a 0 s fall is already 10 below, a longer one has moved 1/60 of its way.
    for (int i = 0; i < 10; ++i) {
      float y = s->drops[i]->getPositionY();
      // A 0 s fall is handled apart to avoid dividing by zero. A 0.2 s fall has moved about 0.83
      // after one frame and the longest, 1.8 s, about 0.09, still more than the tolerance, so a
      // drop that stands still fails.
      float expected = fall[i] == 0 ? home[i].y - 10 : home[i].y - 10 * (1.0f / 60) / fall[i];
      EXPECT_NEAR(y, expected, 0.02f) << "seed " << seed << " drop " << i;
    }
    bool anyZero = false, anyLong = false;
    for (float f : fall) {
      anyZero |= f == 0;
      anyLong |= f > 0.5f;
    }
    // Guards the choice of seed: without both a 0 s and a long fall among its numbers, one branch
    // of the expectation above would go untested.
    if (seed == 3) {
      EXPECT_TRUE(anyZero && anyLong) << "seed 3 no longer shows a 0 s fall";
    }
  }
}

TEST_F(SpaTest, ArrowsPageForwardAndBack) {
  // Lets page 1's tools finish sliding in; the recorder is then cleared so that only the sounds of
  // the taps count.
  wait(0.3f);
  rec->clear();
  // Page 1: the previous arrow is disabled and does nothing.
  tapTool(s->prevArrow->getPosition());
  step();
  EXPECT_EQ(s->currentPage, 1);
  EXPECT_TRUE(rec->effectsPlayed().empty());
  EXPECT_EQ(s->prevArrow->getNumberOfRunningActions(), 0);

  tapTool(s->nextArrow->getPosition());
  EXPECT_THAT(rec->effectsPlayed(), ElementsAre("Tap_Sound.mp3"));
  EXPECT_FALSE(s->isTouchEnabled());
  EXPECT_EQ(s->prevArrow->getOpacity(), 255);
  // The page number changes at the tap itself, while the tools are still to slide and touch is
  // off.
  EXPECT_EQ(s->currentPage, 2);
  EXPECT_EQ(s->nextArrow->getNumberOfRunningActions(), 1);
  // The shared shower leaves with page 1.
  wait(0.2f);
  // The shower rests at the same x on pages 1 and 2, so only a look in mid-change shows that it
  // really leaves and comes in again.
  EXPECT_LT(s->shower->getPositionX(), 390.97f - 50);
  // A second tap while the page changes reaches nobody.
  tapTool(s->nextArrow->getPosition());
  wait(0.2f);
  EXPECT_EQ(s->currentPage, 2);
  // Touch is still off after 0.4 s of waiting and must be back after 0.55 s, which brackets the
  // length of the page change.
  EXPECT_FALSE(s->isTouchEnabled());
  wait(0.15f);
  EXPECT_TRUE(s->isTouchEnabled());
  expectPage(s, 2, 1100);
  EXPECT_EQ(s->maskStage, 2);
  // Still one sound after two taps: the second was swallowed along with its page turn.
  EXPECT_EQ(countEffect("Tap_Sound.mp3"), 1);

  EXPECT_EQ(s->browVoiceState, 0);
  nextPage();
  nextPage();
  EXPECT_EQ(s->currentPage, 4);
  // maskStage equals the page number on pages 1 to 3 and is 0 on page 4.
  EXPECT_EQ(s->maskStage, 0);
  EXPECT_EQ(s->browVoiceState, 1) << "the first visit of page 4 readies the tweezers' line";
  nextPage();
  expectPage(s, 5, 1100);
  EXPECT_EQ(s->nextArrow->getOpacity(), 150);
  rec->clear();
  nextPage();
  EXPECT_EQ(s->currentPage, 5);
  EXPECT_TRUE(rec->effectsPlayed().empty());

  // Back: the tools come in from the left.
  tapTool(s->prevArrow->getPosition());
  wait(0.6f);
  EXPECT_EQ(s->currentPage, 4);
  // Going back parks every tool that is not on the page at the left, including those that waited
  // at 1100 before.
  expectPage(s, 4, -200);
  EXPECT_EQ(s->nextArrow->getOpacity(), 255);
  for (int page = 3; page >= 1; --page) {
    tapTool(s->prevArrow->getPosition());
    wait(0.6f);
    EXPECT_EQ(s->currentPage, page);
    expectPage(s, page, -200);
    EXPECT_EQ(s->maskStage, page);
  }
  EXPECT_EQ(s->prevArrow->getOpacity(), 150);
  EXPECT_EQ(s->browVoiceState, 1);
}

TEST_F(SpaTest, ResetUndoesThePagesTemporaryState) {
  s->activeTool = 1;
  // With tool 1 active this shows the foam and raises the paint texture to z-order 1, which gives
  // Reset something to undo. The values set below likewise differ from what Reset must leave.
  s->photo_init();
  for (Sprite* d : s->drops) d->setOpacity(200);
  s->faceMask2->setVisible(true);
  s->cucumber1->setTexture("cucumber_1.png");
  s->cucumber1->setTag(1);
  s->cucumber2->setTag(2);
  s->cucumber1->setScale(1);
  s->brush->setScale(0.3f);
  s->soap->setTag(5);
  s->coverCount = 12;
  s->cucumber1Eye = 2;
  s->Reset();
  for (Sprite* o : {s->soapFoam, s->faceMask1, s->faceMask2}) EXPECT_FALSE(o->isVisible());
  for (Sprite* d : s->drops) EXPECT_EQ(d->getOpacity(), 0);
  for (Sprite* c : {s->cucumber1, s->cucumber2}) {
    EXPECT_EQ(c->getTag(), 0);
    EXPECT_FLOAT_EQ(c->getScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(c->getScaleY(), 0.6f);
  }
  EXPECT_EQ(s->cucumber1Eye, 2) << "Reset leaves the eye members alone";
  EXPECT_EQ(s->paintTexture->getZOrder(), -1);
  EXPECT_EQ(s->soapFoam->getTag(), 0);
  EXPECT_EQ(s->soap->getTag(), 0);
  EXPECT_FLOAT_EQ(s->brush->getScale(), 1);
  EXPECT_EQ(s->coverCount, 0);
  // Reset leaves 0 even on page 1, where a newly built screen has 1.
  EXPECT_EQ(s->maskStage, 0);
}

TEST_F(SpaTest, SnapshotShowsTheActiveToolsOverlay) {
  struct Case {
    int tool;
    Sprite* spa::*overlay;
  } cases[] = {{0, nullptr},         {1, &spa::soapFoam},  {2, nullptr}, {3, nullptr},
               {4, &spa::faceMask1}, {5, &spa::faceMask2}, {7, nullptr}, {11, nullptr}};
  for (const Case& c : cases) {
    // Each case starts from hidden overlays and a lowered paint texture, so nothing carries over
    // from the case before.
    s->Reset();
    s->coverCount = 9;
    s->activeTool = c.tool;
    // Read after Reset and compared as a difference, so the check counts photo_init's single pass
    // alone.
    int passes = s->paintTexture->passCount();
    s->photo_init();
    EXPECT_EQ(s->coverCount, 0);
    EXPECT_EQ(s->paintTexture->getZOrder(), 1) << c.tool;
    EXPECT_EQ(s->paintTexture->passCount(), passes + 1) << c.tool;
    for (Sprite* spa::*o : {&spa::soapFoam, &spa::faceMask1, &spa::faceMask2}) {
      // For a tool without an overlay the null pointer matches none of the three, so all of them
      // must be hidden.
      bool shown = o == c.overlay;
      EXPECT_EQ((s->*o)->isVisible(), shown) << c.tool;
      if (shown) {
        // This blend adds the overlay in proportion to what the texture lacks: nothing where its
        // alpha is 1, three quarters where it is 0.25, all of it in an erased hole.
        EXPECT_EQ((s->*o)->getBlendFunc(),
                  (BlendFunc{BlendFactor::OneMinusDstAlpha, BlendFactor::One}));
      }
    }
  }
}

TEST_F(SpaTest, ReturnedCucumberSitsTenHigherUntilTheNextPage) {
  struct Case {
    bool first;
    Sprite* spa::*slice;
    Vec2 rest;
  } cases[] = {{true, &spa::cucumber1, {131, 168}}, {false, &spa::cucumber2, {231, 168}}};
  for (const Case& c : cases) {
    Sprite* slice = s->*c.slice;
    // Puts the slice in the state of one that has fallen off an eye: tag 2, shrunk to nothing and
    // with the other picture.
    slice->setTag(2);
    slice->setScale(0);
    slice->setTexture("cucumber_1.png");
    Sprite* returned = c.first ? s->useCumcumbar() : s->useCumcumbar2();
    EXPECT_EQ(returned, slice);
    EXPECT_EQ(slice->getTag(), 0);
    // Checked before any time passes: the slice is placed at once and only its size grows back,
    // within the wait below.
    EXPECT_EQ(slice->getPosition(), Vec2(c.rest.x, c.rest.y + 10));
    wait(0.35f);
    EXPECT_FLOAT_EQ(slice->getScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(slice->getScaleY(), 0.6f);
  }
  // Four turns lead from page 1 to page 5, whose slide brings the slices to their plain rest
  // height, 168.
  for (int i = 0; i < 4; ++i) nextPage();
  EXPECT_FLOAT_EQ(s->cucumber1->getPositionY(), 168);
  EXPECT_FLOAT_EQ(s->cucumber2->getPositionY(), 168);
}

TEST_F(SpaTest, BackGoesToTheActivitySelectionOnce) {
  rec->clear();
  Director::instance().handleKeyBack();
  // The second press must do nothing: one sound is expected in all, and the keypad is off after
  // the first.
  Director::instance().handleKeyBack();
  EXPECT_THAT(rec->effectsPlayed(), ElementsAre("Tap_Sound.mp3"));
  EXPECT_FALSE(s->isKeypadEnabled());
  Scene* next = Director::instance().getNextScene();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->contentName(), "Level_screen");
}

// The snapshot is an exact copy of the live face: showing it over the face changes no
// pixel of the frame.
TEST_F(SpaPixelTest, SnapshotCoversTheFaceWithTheSamePicture) {
  wait(0.3f);
  // Tool 0 has no overlay, so the snapshot holds the bare face and can be compared with the live
  // one.
  s->activeTool = 0;
  s->photo_init();
  Vec2 cheek = layout::designPoint(300, 500);
  EXPECT_GT(texel(cheek)[3], 200) << "no face in the snapshot";
  EXPECT_EQ(texel(Vec2(20, 1000))[3], 0) << "the snapshot holds more than the face";

  std::vector<unsigned char> withCopy = drawFrame();
  s->paintTexture->setVisible(false);
  std::vector<unsigned char> liveOnly = drawFrame();
  ASSERT_EQ(withCopy.size(), liveOnly.size());
  // Compare over the face's box on screen.
  Rect face = s->soapFoam->boundingBox();
  // View rows run downwards, so the upper left corner on screen comes from the box's smallest x
  // and largest y.
  Vec2 lo = toView(s->convertToWorldSpace(Vec2(face.minX(), face.maxY())));
  Vec2 hi = toView(s->convertToWorldSpace(Vec2(face.maxX(), face.minY())));
  int differing = 0, total = 0;
  for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
    for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
      size_t i = (static_cast<size_t>(y) * 768 + x) * 3;
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(withCopy[i + c] - liveOnly[i + c]));
      // A pixel counts as different only when a colour channel is off by more than 24 of 255.
      differing += d > 24;
      ++total;
    }
  // Rules out an empty or tiny box, for which the comparison would say nothing. With 20000 pixels,
  // up to 199 may differ.
  ASSERT_GT(total, 10000);
  EXPECT_LT(differing, total / 100) << differing << " of " << total << " face pixels differ";
}

TEST_F(SpaPixelTest, ResetEmptiesThePaintTexture) {
  s->activeTool = 1;
  s->photo_init();
  // Makes sure there is a face to clear, otherwise an untouched texture would pass as well.
  ASSERT_GT(texel(layout::designPoint(300, 500))[3], 200);
  s->Reset();
  refresh();
  std::vector<uint8_t> px = s->paintTexture->readPixels();
  // all_of is true for an empty range, so a failed read would otherwise look like a cleared
  // texture.
  ASSERT_FALSE(px.empty());
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t v) { return v == 0; }));
}
