// SPDX-License-Identifier: MIT
// The dress-up wardrobe: the heroine in every chosen part, the category and item lists,
// and the look carried to and from the make-up table.
#include "dressup/dress_up.h"
#include "engine/scene/particle_system.h"
#include "makeup/make_over.h"
#include "settings/setting_pannel.h"
#include "spa/spa.h"
#include "support/game_test.h"
#include "widgets/ve_scroll_view.h"

using namespace reef;

namespace {

// Drives the wardrobe screen mostly through its own touch handlers and checks what the heroine
// wears, which effects play and where lists and stars stand. open() starts the scene and points d
// at it, choose() taps a category and then an item, and other helpers read back pictures, sounds
// and stars. What she wears is held in globals such as crown1, dress1, tail and hair, which
// outlast a screen; that is how a look passes to and from the make-up table. Many changes come at
// the end of an animation, so tests step time before they check.
class DressUpTest : public testing_support::GameTest {
 protected:
  DressUp* open() {
    start(DressUp::scene());
    d = screen<DressUp>();
    return d;
  }
  static std::string picture(Sprite* s) {
    return s->getTexture() ? s->getTexture()->name() : std::string();
  }
  Node* cell(int list, int n) const {
    // List and item numbers start at 1, like the numbers in the picture names, hence the
    // subtractions.
    return d->itemLists[list - 1]->getAllCells().at(size_t(n - 1));
  }
  Node* button(int k) const { return d->categoryList->getAllCells().at(size_t(k - 1)); }
  void choose(int category, int item) {
    // The category tap comes first, as it does for a player, so the item tap arrives with its list
    // chosen. Both handlers are called directly, without waiting for the lists to move.
    d->rightScrollTouchHandler(button(category));
    d->leftScrollTouchHandler(cell(category, item));
  }
  int effects(const std::string& name) const {
    auto played = audio->effectsPlayed();
    return int(std::count(played.begin(), played.end(), name));
  }
  // Star effects (trails and bursts) on the layer, with their positions.
  std::vector<Vec2> stars() const {
    std::vector<Vec2> out;
    // Children come in drawing order, and equal z-orders in order of arrival, so the stars that
    // set off first come first in the result.
    for (Node* c : d->getChildren())
      if (dynamic_cast<ParticleSystem*>(c) && c->getZOrder() == 15) out.push_back(c->getPosition());
    return out;
  }
  static bool near(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].distance(b[i]) > 0.01f) return false;
    return true;
  }
  // Points into the screen of the last open(). A test that starts another scene has to open()
  // again before it uses d.
  DressUp* d = nullptr;
};

}  // namespace

TEST_F(DressUpTest, HeroineWearsTheLookAtCreation) {
  open();
  EXPECT_EQ(picture(d->crownLayer), "crown_9.png");
  EXPECT_EQ(picture(d->dressLayer), "dress_2.png");
  EXPECT_EQ(picture(d->necklaceLayer), "necklace_13.png");
  EXPECT_EQ(picture(d->earringLayer), "earring_15.png");
  EXPECT_EQ(picture(d->tailLayer), "Tail_1.png");
  EXPECT_EQ(picture(d->hairLayer), "d_hair_1.png");
  EXPECT_EQ(picture(d->eyeLayer), "Dressup_eye_1.png");
  EXPECT_EQ(picture(d->eyeLashLayer), "Dressup_eyeless_1.png");
  // The make-up defaults lie one past their lists and are real pictures.
  EXPECT_EQ(picture(d->lipsLayer), "Dressup_lips_8.png");
  EXPECT_EQ(picture(d->blusherLayer), "Dressup_blusher_8.png");
  EXPECT_EQ(picture(d->eyeShadowLayer), "d_eyeShadow_15.png");
  for (Sprite* s : {d->lipsLayer, d->blusherLayer, d->eyeShadowLayer})
    EXPECT_FALSE(s->getTexture()->empty()) << picture(s);
  EXPECT_EQ(logCount("eyeball 1"), 1);

  // The heroine sways inside her own squeezed layer; the crown draws over every part.
  Node* body = d->character->getParent();
  EXPECT_EQ(body->getParent(), d);
  EXPECT_EQ(body->getPosition(), Vec2(20, 50));
  // Her body hangs inside a layer that is squeezed as well, so her height comes to 0.75 times
  // 0.75, about 0.56.
  EXPECT_FLOAT_EQ(body->getScaleY(), 0.75f);
  EXPECT_FLOAT_EQ(d->getScaleY(), 0.75f);
  EXPECT_GT(body->getNumberOfRunningActions(), 0);
  // Children are in drawing order, the back one first, so moving an entry changes what covers
  // what.
  const std::vector<Node*> parts = {
      d->character,    d->hand,         d->dressLayer, d->necklaceLayer, d->eyeShadowLayer,
      d->eyeLayer,     d->eyeLashLayer, d->lipsLayer,  d->blusherLayer,  d->hairLayer,
      d->earringLayer, d->tailLayer,    d->crownLayer};
  EXPECT_EQ(body->getChildren(), parts);

  // The same order for the screen itself. The null keeps the bubbles' place: it counts toward the
  // size but is not compared.
  std::vector<Node*> layer = {d->background, nullptr /* bubbles */};
  for (Sprite* f : d->fish) layer.push_back(f);
  for (Node* n : std::initializer_list<Node*>{body, d->leftPanel, d->rightPanel, d->categoryList,
                                              d->settingPanel})
    layer.push_back(n);
  for (VEScrollView* l : d->itemLists) layer.push_back(l);
  const std::vector<Node*>& got = d->getChildren();
  ASSERT_EQ(got.size(), layer.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (layer[i]) {
      EXPECT_EQ(got[i], layer[i]) << i << ": " << got[i]->className();
    }
  }
  EXPECT_EQ(d->settingPanel->getZOrder(), 100);
}

TEST_F(DressUpTest, ListsRiseAndACategoryGrowsItsListOutOfTheLeftEdge) {
  scolltouch = true;  // as the make-up table leaves it after the lips list
  open();
  EXPECT_EQ(d->leftPanel->getPosition(), Vec2(-187.53f, 531.88f));
  for (VEScrollView* l : d->itemLists) EXPECT_EQ(l->getPosition(), Vec2(600, -400));
  seconds(1.6);
  ASSERT_EQ(d->categoryList->getPosition(), Vec2(600, 465));

  // A real finger on the tail button: one tap, one sound.
  Node* b = button(3);
  tap(b->getParent()->convertToWorldSpace(b->getPosition()));
  EXPECT_EQ(d->selectedCategory, 3);
  EXPECT_FALSE(scolltouch);
  EXPECT_TRUE(logged("left scroll"));
  EXPECT_EQ(d->leftPanel->getPosition(), Vec2(87.53f, 531.88f));
  seconds(0.2);
  // The chosen list stands at x -5 in full size; the other five wait at x -300 with a scale of
  // zero, whether or not they were shown before.
  for (int k = 1; k <= 6; ++k) {
    VEScrollView* l = d->itemLists[k - 1];
    EXPECT_EQ(l->getPosition(), k == 3 ? Vec2(-5, 465) : Vec2(-300, 465)) << k;
    EXPECT_FLOAT_EQ(l->getScaleY(), k == 3 ? 1.f : 0.f) << k;
  }
  EXPECT_FLOAT_EQ(b->getScale(), 0.8f);
  // Tapped again, the button shrinks through the same pulse and stays at 0.8.
  d->rightScrollTouchHandler(b);
  // At 0.05 s the pulse is under way and below the resting 0.8, which a button that ignored the
  // second tap would not be.
  seconds(0.05);
  EXPECT_LT(b->getScale(), 0.8f);
  seconds(0.3);
  EXPECT_FLOAT_EQ(b->getScale(), 0.8f);
  EXPECT_FLOAT_EQ(button(1)->getScale(), 0.9f);
  EXPECT_EQ(effects("Tap_Sound.mp3"), 2);
}

TEST_F(DressUpTest, QuickCategoryTapsStillSettleTheListInThePanel) {
  open();
  scolltouch = true;  // as the make-up table may have left it
  // Three taps follow each other within a few frames, two on one category and one on another.
  // Moves that added up or finished late would leave list 4 open or list 2 out of place.
  d->rightScrollTouchHandler(button(4));
  EXPECT_FALSE(scolltouch);
  frames(3);
  d->rightScrollTouchHandler(button(4));
  frames(2);
  d->rightScrollTouchHandler(button(2));
  seconds(0.3);
  for (int k = 1; k <= 6; ++k) {
    VEScrollView* l = d->itemLists[k - 1];
    EXPECT_EQ(l->getPosition(), k == 2 ? Vec2(-5, 465) : Vec2(-300, 465)) << k;
    EXPECT_FLOAT_EQ(l->getScaleX(), k == 2 ? 1.f : 0.f) << k;
  }
}

TEST_F(DressUpTest, EachCategoryFliesStarsThenChangesItsPart) {
  // The part is a pointer to member because each case opens a new screen, and d->*c.part looks the
  // sprite up on that one. The index is the address of a global, which stays the same. Trails and
  // bursts hold where the stars end up, one entry per star.
  struct Case {
    int category, item;
    Sprite* DressUp::*part;
    int* index;
    const char* picture;
    bool sparkle;
    std::vector<Vec2> trails, bursts;
  } cases[] = {
      {1,
       4,
       &DressUp::crownLayer,
       &crown1,
       "crown_4.png",
       true,
       {{376.06f, 931.28f}},
       {{376.06f, 931.28f}}},
      {2,
       10,
       &DressUp::dressLayer,
       &dress1,
       "dress_10.png",
       true,
       {{389.02f, 626.76f}},
       {{389.02f, 626.76f}}},
      {3,
       12,
       &DressUp::tailLayer,
       &tail,
       "Tail_12.png",
       false,
       {{460.89f, 199.48f}},
       {{469.86f, 199.48f}}},
      {4,
       2,
       &DressUp::earringLayer,
       &earring1,
       "earring_2.png",
       true,
       {{421.01f, 831.43f}, {331.21f, 831.43f}},
       {{421.01f, 831.43f}, {331.21f, 831.43f}}},
      {5,
       7,
       &DressUp::hairLayer,
       &hair,
       "d_hair_7.png",
       true,
       {{374.11f, 921.34f}},
       {{374.11f, 921.34f}}},
      {6,
       13,
       &DressUp::necklaceLayer,
       &nackless1,
       "necklace_13.png",
       true,
       {{379.08f, 760.54f}},
       {{379.08f, 760.54f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    resetLookIndices();
    open();
    // The stars set off from these globals, so right after the tap each trail is expected at (60,
    // 400).
    scrollX = 60, scrollY = 400;
    audio->clear();
    choose(c.category, c.item);
    EXPECT_EQ(effects("object_tap_sparkle.mp3"), c.sparkle ? 1 : 0);
    EXPECT_EQ(stars(), std::vector<Vec2>(c.trails.size(), Vec2(60, 400)));
    // Nothing is applied at 0.45 s and the change is done at 0.55 s, so it belongs to the end of
    // the star flight and not to the tap.
    seconds(0.45);
    EXPECT_EQ(effects("test4.mp3"), 0);
    seconds(0.1);
    // Necklace 13 is also the one the creation test finds, so in that case the stars and sounds
    // are what show that the tap was carried out.
    EXPECT_EQ(*c.index, c.item);
    EXPECT_EQ(picture(d->*c.part), c.picture);
    EXPECT_EQ(effects("test4.mp3"), 1);
    std::vector<Vec2> all = stars();
    // The trails are still there when the bursts appear, and come before them. Earrings give two
    // trails and two bursts: four stars, split at index 2.
    ASSERT_EQ(all.size(), 2 * c.trails.size());
    const auto mid = all.begin() + long(c.trails.size());
    EXPECT_TRUE(near({all.begin(), mid}, c.trails)) << "the trails reached their targets";
    EXPECT_TRUE(near({mid, all.end()}, c.bursts));
  }
}

TEST_F(DressUpTest, QuickTapsApplyTheLastAndTheWornItemReplaysItsEffects) {
  open();
  choose(2, 5);
  seconds(0.2);
  d->leftScrollTouchHandler(cell(2, 8));
  // The check comes 0.52 s after dress 5 and 0.32 s after dress 8. As a flight takes about half a
  // second, dress 8 can only have come at the end of the first tap's wait: a later tap changes
  // what is applied, not when, and test4.mp3 sounds once.
  seconds(0.32);
  EXPECT_EQ(dress1, 8);
  EXPECT_EQ(picture(d->dressLayer), "dress_8.png");
  seconds(1);
  EXPECT_EQ(effects("test4.mp3"), 1);

  // The crown already worn: trails, burst and sound again, the same picture.
  audio->clear();
  // Counted beforehand, since stars of the dress may still be on the layer; the crown adds one
  // trail and one burst.
  const size_t before = stars().size();
  choose(1, crown1);
  seconds(0.6);
  EXPECT_EQ(stars().size(), before + 2);
  EXPECT_EQ(effects("object_tap_sparkle.mp3"), 1);
  EXPECT_EQ(effects("test4.mp3"), 1);
  EXPECT_EQ(picture(d->crownLayer), "crown_9.png");
}

TEST_F(DressUpTest, LookCarriesBetweenMakeUpAndDressUpUntilTheSpa) {
  // Make-up table: eyes 4 (after the star flight) and lipstick 3.
  start(MakeOver::scene());
  MakeOver* m = screen<MakeOver>();
  m->rightScrollTouchHandler(m->categoryList->getAllCells().at(0));
  m->leftScrollTouchHandler(m->itemLists[0]->getAllCells().at(3));
  // The eyes change at the end of their star flight, so time has to pass. The lipstick below
  // carries over without such a wait.
  seconds(0.6);
  m->rightScrollTouchHandler(m->categoryList->getAllCells().at(2));
  m->leftScrollTouchHandler(m->itemLists[2]->getAllCells().at(2));

  open();
  EXPECT_EQ(picture(d->eyeLayer), "Dressup_eye_4.png");
  EXPECT_EQ(picture(d->lipsLayer), "Dressup_lips_3.png");
  EXPECT_TRUE(logged("eyeball 4"));
  choose(5, 6);
  seconds(0.6);

  // Hair chosen here shows at the make-up table's next build.
  start(MakeOver::scene());
  EXPECT_EQ(picture(screen<MakeOver>()->hairLayer), "m_hair_6.png");
  EXPECT_EQ(picture(screen<MakeOver>()->eyeLayer), "m_eye_4.png");

  // The spa starts a fresh heroine.
  start(spa::scene());
  EXPECT_EQ(eyeBallNo, 1);
  EXPECT_EQ(lips, 8);
  EXPECT_EQ(hair, 1);
  open();
  EXPECT_EQ(picture(d->eyeLayer), "Dressup_eye_1.png");
  EXPECT_EQ(picture(d->hairLayer), "d_hair_1.png");
}

TEST_F(DressUpTest, TouchesOnlyRecordAndBackLeaves) {
  open();
  down(Vec2(400, 300));
  EXPECT_EQ(d->touchLocation, Vec2(400, 300)) << "screen coordinates, not the layer's";
  move(Vec2(410, 320));
  EXPECT_EQ(d->touchLocation, Vec2(410, 320));
  up(Vec2(420, 330));
  EXPECT_TRUE(logged("x=420.000000 y=330.000000"));
  EXPECT_EQ(d->selectedCategory, 0);

  back();
  EXPECT_EQ(effects("Tap_Sound.mp3"), 1);
  // With the keypad off, a second back press does not reach a screen that is already leaving.
  EXPECT_FALSE(d->isKeypadEnabled());
  EXPECT_NE(Director::instance().getNextScene(), nullptr);
}

// Pixels: while she sways, the parts that reach below her layer's own bottom edge (the
// tail's fin) are still drawn.
TEST_F(DressUpTest, SwayingHeroineKeepsHerWholeTail) {
  if (!useGL()) GTEST_SKIP() << "no EGL device";
  open();
  seconds(2.3);
  Node* body = d->character->getParent();
  // Without an active wave grid the frames below would say nothing about how the swaying heroine
  // is drawn.
  ASSERT_TRUE(body->wavesGrid() && body->wavesGrid()->active);
  const Rect tail = body->nodeToWorldTransform().applyRect(d->tailLayer->boundingBox());
  const float edge = body->convertToWorldSpace(Vec2(0, 0)).y;
  ASSERT_LT(tail.minY(), edge - 20) << "the tail no longer reaches below the layer";
  auto frame = [&] {
    Director::instance().drawScene();
    return surface()->readRGB();
  };
  // No time is stepped between the two frames, so the sway stands still and the tail's visibility
  // is what differs.
  auto shown = frame();
  d->tailLayer->setVisible(false);
  auto hidden = frame();
  int differing = 0;
  for (int y = std::max(0, int(tail.minY())); y < int(edge); ++y) {
    // World y grows upward and image rows downward, so y 0 is row 1023, the last of 1024.
    const int row = 1023 - y;
    for (int x = std::max(0, int(tail.minX())); x < std::min(768, int(tail.maxX())); ++x) {
      size_t i = size_t(row * 768 + x) * 3;
      if (!std::equal(&shown[i], &shown[i] + 3, &hidden[i])) ++differing;
    }
  }
  EXPECT_GT(differing, 200) << "the fin below the layer's edge is missing";
}

// Seven lists (the category list and six item lists), one "wrong scroll type" line each
// from its first layout.
TEST_F(DressUpTest, BuildingTheWardrobeLogsOneWrongScrollTypeLinePerList) {
  open();
  EXPECT_EQ(logCount("wrong scroll type"), 7);
}

// Every item icon of both screens sits whole inside its list's window and the screen,
// with the list where its category shows it, at two frame sizes.
TEST_F(DressUpTest, ItemIconsSitWholeInsideTheirListAndTheWindow) {
  auto world = [](Node* n) {
    // boundingBox() is in the parent's coordinates, so it is the parent's transform that takes it
    // to the screen.
    return n->getParent()->nodeToWorldTransform().applyRect(n->boundingBox());
  };
  struct Frame {
    float w, h;
  };
  for (Frame f : {Frame{768, 1024}, Frame{480, 800}}) {
    for (bool makeUp : {true, false}) {
      SCOPED_TRACE(std::to_string(int(f.w)) + (makeUp ? " make-up" : " dress-up"));
      Director& dir = Director::instance();
      dir.reset();
      dir.setFrameSize(f.w, f.h);
      // ExactFit keeps the design at 768 by 1024 whatever the frame, so 768 is the right edge at
      // 480 by 800 too.
      dir.setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
      start(makeUp ? MakeOver::scene() : DressUp::scene());
      seconds(2);
      for (int k = 1; k <= 6; ++k) {
        VEScrollView* list;
        if (makeUp) {
          auto* m = screen<MakeOver>();
          m->rightScrollTouchHandler(m->categoryList->getAllCells().at(size_t(k - 1)));
          list = m->itemLists[k - 1];
        } else {
          // button() reads d, so d has to point at this screen first.
          d = screen<DressUp>();
          d->rightScrollTouchHandler(button(k));
          list = d->itemLists[k - 1];
        }
        seconds(0.5);
        const Rect window = world(list);
        // A list that reaches past the screen is cut at the screen's edge, so an icon inside the
        // list but off the screen fails too.
        const float lo = std::max(0.0f, window.minX()), hi = std::min(768.0f, window.maxX());
        for (Node* c : list->getAllCells()) {
          Rect r = world(c);
          EXPECT_GE(r.minX(), lo - 0.01f) << "category " << k << " icon " << c->getTag();
          EXPECT_LE(r.maxX(), hi + 0.01f) << "category " << k << " icon " << c->getTag();
        }
      }
    }
  }
}
