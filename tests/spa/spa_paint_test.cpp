// SPDX-License-Identifier: MIT
// Face painting with the soap, the shower and the two mask brushes: stamping into the
// paint texture, the spacing of stamps, coverage counting and the looping sounds.
#include <gmock/gmock.h>

#include "engine/render/render_target.h"
#include "spa_fixture.h"

using namespace reef;
using spatest::SpaPixelTest;
using spatest::SpaTest;

namespace {

// Finger points (spa layer) that take the brush over every check dot, for a stamp
// offset o.
std::vector<Vec2> overEveryDot(const spa* s, Vec2 o) {
  std::vector<Vec2> path;
  for (Sprite* d : s->checkDots) path.push_back(d->getPosition() - o);
  path.push_back(path.back() + Vec2(1, 0));
  return path;
}

int flagLines(const std::vector<std::string>& logs) {
  int n = 0;
  for (const auto& l : logs) n += l.rfind("flag", 0) == 0;
  return n;
}

class SpaPaintTest : public SpaTest {
 protected:
  void SetUp() override {
    SpaTest::SetUp();
    wait(0.3f);
  }
};

}  // namespace

TEST_F(SpaPaintTest, SoapCompletesOnceAtThirtyDots) {
  grab(s->soap);
  for (Vec2 p : overEveryDot(s, Vec2(0, 0))) moveSpa(p);
  EXPECT_EQ(s->coverCount, 30);
  EXPECT_TRUE(logged("flag -> 1"));
  EXPECT_TRUE(logged("flag -> 30"));
  EXPECT_EQ(countEffect("object_tap_sparkle.mp3"), 1);
  EXPECT_EQ(countEffect("test4.mp3"), 1);
  EXPECT_EQ(s->dirt1State, 2);
  int stars = 0;
  for (Node* n : s->getChildren()) stars += n->getZOrder() == 1000;
  EXPECT_EQ(stars, 1);
  // Going over the face again counts nothing more.
  for (Vec2 p : overEveryDot(s, Vec2(0, 0))) moveSpa(p);
  EXPECT_EQ(countEffect("test4.mp3"), 1);
  release();
  EXPECT_EQ(s->coverCount, 0);
  // A new stroke starts afresh and can complete again.
  grab(s->soap);
  for (Vec2 p : overEveryDot(s, Vec2(0, 0))) moveSpa(p);
  EXPECT_EQ(countEffect("test4.mp3"), 2);
}

TEST_F(SpaPaintTest, ShowerDotsStayCountedAfterItsRelease) {
  grab(s->shower);
  std::vector<Vec2> path = overEveryDot(s, Vec2(-15, 100));
  for (size_t i = 0; i < 15; ++i) moveSpa(path[i]);
  release();
  int counted = s->coverCount;
  ASSERT_GT(counted, 5);
  int lines = flagLines(logs);
  EXPECT_TRUE(logged("flag-> 1"));
  grab(s->shower);
  EXPECT_EQ(s->coverCount, 0);
  for (size_t i = 0; i < 15; ++i) moveSpa(path[i]);
  EXPECT_EQ(flagLines(logs), lines) << "the same dots count only once";
  for (Vec2 p : path) moveSpa(p);
  EXPECT_EQ(s->coverCount, 30 - counted);
  EXPECT_EQ(countEffect("test4.mp3"), 0) << "fewer than 28 dots were still free";
}

TEST_F(SpaPaintTest, MasksCompleteAtTwentyEightAndReadyTheirDirt) {
  struct Case {
    int page;
    Sprite* spa::*tool;
    const char* format;
    int spa::*dirtState;
  } cases[] = {{2, &spa::maskBrush1, "flag-> %d", &spa::dirt2State},
               {3, &spa::maskBrush2, "flag -> %d", &spa::dirt3State}};
  for (const Case& c : cases) {
    while (s->currentPage < c.page) nextPage();
    rec->clear();
    grab(s->*c.tool);
    EXPECT_EQ(s->dirt1State + s->*c.dirtState, 0);
    for (Vec2 p : overEveryDot(s, Vec2(-35, 54))) moveSpa(p);
    moveSpa(s->touchLocation + Vec2(2, 0));
    EXPECT_EQ(s->coverCount, 30) << c.page;
    char line[32];
    std::snprintf(line, sizeof line, c.format, 28);
    EXPECT_TRUE(logged(line)) << line;
    EXPECT_EQ(countEffect("test4.mp3"), 1) << c.page;
    EXPECT_EQ(s->*c.dirtState, 2) << c.page;
    release();
  }
  EXPECT_EQ(s->dirt1State, 0);
}

// The second mask brush counts where its previous move left the brush.
TEST_F(SpaPaintTest, SecondMaskBrushCountsBeforeItStamps) {
  for (int i = 0; i < 2; ++i) nextPage();
  grab(s->maskBrush2);
  Vec2 dot = s->checkDots[9]->getPosition();
  moveSpa(dot - Vec2(-35, 54));
  EXPECT_LT(s->brush->getPosition().distance(dot), 0.01f) << "stamped over the dot";
  EXPECT_NE(s->checkDots[9]->getTag(), 1) << "counted before the brush got there";
  moveSpa(dot - Vec2(-35, 54) + Vec2(1, 0));
  EXPECT_EQ(s->checkDots[9]->getTag(), 1) << "the previous move's stamp counts now";
}

TEST_F(SpaPaintTest, StampsAreSpacedAndEachMoveIsOnePass) {
  grab(s->soap);
  const float sixth = s->brush->getContentSize().width / 6;
  ASSERT_GT(sixth, 1);
  Vec2 a(300, 600);
  moveSpa(a);  // snapshot pass and stamp pass
  EXPECT_EQ(s->lastStampPoint, a);
  int passes = s->paintTexture->passCount();
  moveSpa(a + Vec2(sixth / 2, 0));
  EXPECT_EQ(s->lastStampPoint, a) << "too close to the last stamp";
  moveSpa(a + Vec2(sixth / 2, 0));
  EXPECT_EQ(s->lastStampPoint, a) << "a move of length 0 stamps nothing";
  Vec2 far = a + Vec2(sixth * 10, 0);
  moveSpa(far);
  EXPECT_EQ(s->paintTexture->passCount(), passes + 3);
  // The line runs from the new point back towards the previous one.
  EXPECT_NEAR(s->lastStampPoint.y, a.y, 0.01f);
  EXPECT_LT(s->lastStampPoint.x, a.x + sixth * 2);
  EXPECT_GT(s->lastStampPoint.x, a.x + sixth / 2);
}

TEST_F(SpaPaintTest, LoopingSoundsFollowTheFaceBox) {
  Rect face = s->soapFoam->boundingBox();
  Vec2 inside(face.midX(), face.midY());
  Vec2 outside(face.maxX() + 40, face.midY());
  struct Case {
    int page;
    Sprite* spa::*tool;
    const char* sound;
    bool everywhere;
  } cases[] = {{1, &spa::soap, "soap_mask.mp3", false},
               {1, &spa::shower, "Shower.mp3", true},
               {2, &spa::maskBrush1, "Mask.mp3", false},
               {3, &spa::maskBrush2, "Mask.mp3", false}};
  for (const Case& c : cases) {
    while (s->currentPage < c.page) nextPage();
    grab(s->*c.tool);
    rec->clear();
    moveSpa(outside);
    EXPECT_EQ(s->soundPlaying, c.everywhere ? 1 : 0) << c.sound;
    moveSpa(inside);
    moveSpa(inside + Vec2(5, 5));
    EXPECT_EQ(countEffect(c.sound), 1) << c.sound;
    EXPECT_EQ(rec->loopingIds().size(), 1u) << c.sound;
    EXPECT_EQ(s->soundPlaying, 1);
    moveSpa(outside);
    EXPECT_EQ(rec->loopingIds().size(), c.everywhere ? 1u : 0u) << c.sound;
    moveSpa(inside);
    EXPECT_EQ(countEffect(c.sound), c.everywhere ? 1 : 2) << c.sound;
    release();
    EXPECT_TRUE(rec->loopingIds().empty()) << c.sound;
  }
}

// Pixels: what the strokes leave in the paint texture. Foam laid over foam by several
// soft stamps ends a few percent above the picture's own alpha, hence the tolerance.
class SpaStrokePixels : public SpaPixelTest {
 protected:
  void SetUp() override {
    SpaPixelTest::SetUp();
    if (IsSkipped()) return;
    wait(0.3f);
    // The foam picture alone, as the overlay blend draws it into empty holes.
    RefPtr<RenderTexture> ref(RenderTexture::create(768, 1024));
    ref->begin();
    s->soapFoam->setVisible(true);
    s->soapFoam->visit();
    s->soapFoam->setVisible(false);
    ref->end();
    foam = ref->readPixels();
  }
  std::array<uint8_t, 4> foamAt(Vec2 p) const {
    size_t i = ((1023 - static_cast<size_t>(p.y)) * 768 + static_cast<size_t>(p.x)) * 4;
    return {foam[i], foam[i + 1], foam[i + 2], foam[i + 3]};
  }
  static int diff(std::array<uint8_t, 4> a, std::array<uint8_t, 4> b) {
    int d = 0;
    for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[c] - b[c]));
    return d;
  }
  // Points of the row y, from x0 to x1 every 4 units, where the foam picture is solid.
  std::vector<float> foamedAlong(float y, float x0, float x1) const {
    std::vector<float> xs;
    for (float x = x0; x <= x1; x += 4)
      if (foamAt(Vec2(x, y))[3] > 200) xs.push_back(x);
    return xs;
  }
  std::vector<uint8_t> foam;
};

TEST_F(SpaStrokePixels, SoapLeavesFoamUnderTheStrokeOnly) {
  grab(s->soap);
  moveSpa(Vec2(250, 600));
  std::vector<uint8_t> copyOnly = s->paintTexture->readPixels();
  dragSpa(Vec2(250, 600), Vec2(480, 600));
  release();
  refresh();
  std::vector<float> xs = foamedAlong(600, 280, 450);
  ASSERT_GE(xs.size(), 5u) << "the foam picture barely covers the cheeks";
  for (float x : xs) {
    Vec2 p(x, 600);
    EXPECT_LE(diff(texel(p), foamAt(p)), 16) << "foam fills the erased copy at x " << x;
  }
  Vec2 untouched(360, 450);
  size_t i = ((1023 - 450) * 768 + 360) * 4;
  std::array<uint8_t, 4> before{copyOnly[i], copyOnly[i + 1], copyOnly[i + 2], copyOnly[i + 3]};
  EXPECT_GT(before[3], 200) << "no face copy under the mouth";
  EXPECT_EQ(texel(untouched), before) << "the copy stays where the soap did not pass";
  // Somewhere along the stroke the foam must look unlike the face, or nothing was shown.
  int unlike = 0;
  for (float x : xs) {
    size_t j = ((1023 - 600) * 768 + static_cast<size_t>(x)) * 4;
    std::array<uint8_t, 4> face{copyOnly[j], copyOnly[j + 1], copyOnly[j + 2], copyOnly[j + 3]};
    unlike = std::max(unlike, diff(face, foamAt(Vec2(x, 600))));
  }
  EXPECT_GT(unlike, 30) << "foam and face look alike all along the stroke";
}

// The shower only erases, where its water falls, and a touch's first move starts its
// line at the finger: no clean line runs towards the window's corner.
TEST_F(SpaStrokePixels, ShowerWashesOnlyWhereItPasses) {
  grab(s->soap);
  dragSpa(Vec2(200, 600), Vec2(520, 600));
  release();
  // The shower's water lands 100 above and 15 left of the finger: x 385..505 at y 600.
  grab(s->shower);
  dragSpa(Vec2(400, 500), Vec2(520, 500));
  release();
  refresh();
  for (float x : {400.f, 450.f, 500.f}) EXPECT_LT(texel(Vec2(x, 600))[3], 16) << "left at x " << x;
  std::vector<float> kept = foamedAlong(600, 210, 320);
  ASSERT_GE(kept.size(), 5u);
  for (float x : kept)
    EXPECT_LE(diff(texel(Vec2(x, 600)), foamAt(Vec2(x, 600))), 16) << "foam lost at x " << x;

  // A shower touch that starts above the foam: a line from its first stamp (385, 750)
  // to (-15, 100) would cross the foam near x 292.
  grab(s->shower);
  dragSpa(Vec2(400, 650), Vec2(400, 700));
  release();
  refresh();
  EXPECT_LT(texel(Vec2(385, 775))[3], 16) << "the second shower stroke washed nothing";
  for (float x : kept)
    EXPECT_LE(diff(texel(Vec2(x, 600)), foamAt(Vec2(x, 600))), 16) << "foam cut at x " << x;
}

TEST_F(SpaStrokePixels, ShowerCompletionClearsThePaintTexture) {
  grab(s->soap);
  dragSpa(Vec2(250, 600), Vec2(480, 600));
  release();
  grab(s->shower);
  for (Vec2 p : overEveryDot(s, Vec2(-15, 100))) moveSpa(p);
  EXPECT_EQ(countEffect("test4.mp3"), 1);
  refresh();
  std::vector<uint8_t> px = s->paintTexture->readPixels();
  // Everything drawn after the clear is the shower's own erasing, so nothing is left.
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t v) { return v == 0; }));
}

// The paint texture is drawn only where the stroke changed it since the snapshot (and on
// the face's see-through rims, where the foam fills in at the first stamp): elsewhere the
// snapshot is the face under it, and drawing it there would only blend her soft edges twice.
TEST_F(SpaStrokePixels, PaintTextureIsDrawnOnlyWhereTheStrokeWent) {
  grab(s->soap);
  dragSpa(Vec2(250, 600), Vec2(300, 600));
  release();
  const PictureMesh& shown = s->paintTexture->target()->mesh();
  ASSERT_TRUE(shown.built);
  auto drawnAt = [&](Vec2 p) {
    float fx = p.x / 768, fy = p.y / 1024;
    return std::any_of(shown.pieces.begin(), shown.pieces.end(), [&](const auto& q) {
      return q.x0 <= fx && fx <= q.x1 && q.y0 <= fy && fy <= q.y1;
    });
  };
  for (float x = 250; x <= 300; x += 10) EXPECT_TRUE(drawnAt(Vec2(x, 600))) << x;
  // Her other cheek, inside the face's opaque middle and under the foam picture.
  ASSERT_GT(foamAt(Vec2(440, 560))[3], 200);
  EXPECT_FALSE(drawnAt(Vec2(440, 560)));
  // And the frame there is what it is without the paint texture.
  std::vector<unsigned char> with = drawFrame();
  s->paintTexture->setVisible(false);
  std::vector<unsigned char> without = drawFrame();
  Vec2 v = toView(s->convertToWorldSpace(Vec2(440, 560)));
  size_t i = (size_t(v.y) * 768 + size_t(v.x)) * 3;
  EXPECT_TRUE(std::equal(&with[i], &with[i] + 3, &without[i]));
}

// Pixels: the paint texture is drawn only inside the overlays, where foam and masks can
// show; filled opaque, it leaves every pixel outside them as it was.
TEST_F(SpaPixelTest, PaintTextureShowsOnlyInsideTheOverlays) {
  s->paintTexture->setZOrder(1);
  s->paintTexture->clear(1, 0, 0, 1);
  s->paintTexture->target()->showAll();  // as if painted all over
  auto shown = drawFrame();
  s->paintTexture->setVisible(false);
  auto hidden = drawFrame();
  s->paintTexture->setVisible(true);
  auto world = [&](Sprite* n) { return s->nodeToWorldTransform().applyRect(n->boundingBox()); };
  Rect masks[3] = {world(s->soapFoam), world(s->faceMask1), world(s->faceMask2)};
  int outside = 0, inside = 0;
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 768; ++x) {
      size_t i = (size_t(1023 - y) * 768 + x) * 3;
      bool same = std::equal(&shown[i], &shown[i] + 3, &hidden[i]);
      Vec2 p(x + 0.5f, y + 0.5f);
      bool over = false;
      for (const Rect& r : masks) over = over || r.containsPoint(p);
      if (!over)
        outside += !same;
      else
        inside += !same;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 1000) << "the texture still shows over the face";
}
