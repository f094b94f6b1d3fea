// SPDX-License-Identifier: MIT
// The dress-up item panel: the category list in the right panel, one item list per
// category growing out of the left panel, and what choosing an item does. Icons are told
// apart by their tags (100 x category + item number), category buttons by 100 + category.
#include "dressup/dress_up.h"
#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/scene/particle_system.h"
#include "shell/game_state.h"
#include "shell/layout.h"
#include "shell/picture_names.h"
#include "shell/screen_pictures.h"
#include "widgets/ve_scroll_view.h"

using namespace reef;
using pictures::picture;

namespace {

struct Category {
  const char* icon;  // item icon picture, %d = item number
  int items;
  float cellDx;      // x of a cell before adding: w / 2 + cellDx, as is
  const char* part;  // the part's picture, %d = item number
  Sprite* DressUp::*layer;
  int* index;
  bool sparkle;   // sparkle sound at the tap
  int points;     // star trails / bursts
  Vec2 trail[2];  // trail targets, as is
  Vec2 burst[2];  // burst points, as is
};

// Categories 1..6: crown, dress, tail, earrings, hair, necklace.
const Category kCategories[6] = {
    {"icon_crown_%d.png",
     9,
     0,
     "crown_%d.png",
     &DressUp::crownLayer,
     &crown1,
     true,
     1,
     {{376.06f, 931.28f}},
     {{376.06f, 931.28f}}},
    {"icon_dress_%d.png",
     10,
     0,
     "dress_%d.png",
     &DressUp::dressLayer,
     &dress1,
     true,
     1,
     {{389.02f, 626.76f}},
     {{389.02f, 626.76f}}},
    {"icon_tail_%d.png",
     12,
     0,
     "Tail_%d.png",
     &DressUp::tailLayer,
     &tail,
     false,
     1,
     {{460.89f, 199.48f}},
     {{469.86f, 199.48f}}},
    {"icon_earring_%d.png",
     15,
     80,
     "earring_%d.png",
     &DressUp::earringLayer,
     &earring1,
     true,
     2,
     {{421.01f, 831.43f}, {331.21f, 831.43f}},
     {{421.01f, 831.43f}, {331.21f, 831.43f}}},
    {"icon_d_hair_%d.png",
     10,
     30,
     "d_hair_%d.png",
     &DressUp::hairLayer,
     &hair,
     true,
     1,
     {{374.11f, 921.34f}},
     {{374.11f, 921.34f}}},
    {"icon_necklace_%d.png",
     13,
     30,
     "necklace_%d.png",
     &DressUp::necklaceLayer,
     &nackless1,
     true,
     1,
     {{379.08f, 760.54f}},
     {{379.08f, 760.54f}}},
};

// Where the chosen category's item list is shown (design point).
constexpr Vec2 kListShown{-5, 465};

// Category of an icon tag (100 x k + 1 .. 100 x k + 99), or 0.
int categoryOfTag(int tag) {
  if (tag < 101 || tag > 699 || tag % 100 == 0) return 0;
  return tag / 100;
}

}  // namespace

VEScrollView* DressUp::makeList(bool categories) {
  VEScrollView* list = VEScrollView::create();
  list->setViewSize(Size(410, 530));
  list->setPosition(layout::designPoint(600, -400));
  list->scrollType = 2;
  list->clickTarget = this;
  if (categories)
    list->clickHandler = &DressUp::rightScrollTouchHandler;
  else
    list->clickHandler = &DressUp::leftScrollTouchHandler;
  return list;
}

void DressUp::buildItemPanel() {
  categoryList = makeList(true);
  addChild(categoryList, 9);
  for (int k = 1; k <= 6; ++k) {
    Sprite* button = Sprite::create(picture("dress_Button_%d.png", k));
    Size s = button->getContentSize();
    button->setPosition(s.width / 2 + 15, s.height / 2);
    layout::setUniformScale(button, 0.9f, winScaleX, winScaleY);
    button->setTag(100 + k);
    categoryList->addCell(button);
  }
  categoryList->runAction(
      Sequence::create({DelayTime::create(0.5f),
                        EaseBackOut::create(MoveTo::create(1, layout::designPoint(600, 465)))}));

  for (int k = 1; k <= 6; ++k) {
    const Category& c = kCategories[k - 1];
    VEScrollView* list = makeList(false);
    addChild(list, 100);
    for (int n = 1; n <= c.items; ++n) {
      Sprite* icon = Sprite::create(picture(c.icon, n));
      Size s = icon->getContentSize();
      icon->setPosition(s.width / 2 + c.cellDx, s.height / 2);
      layout::setUniformScale(icon, 1, winScaleX, winScaleY);
      icon->setTag(100 * k + n);
      list->addCell(icon);
    }
    // Icons whole inside the list's window and the screen, where the list is shown.
    list->keepCellsInView(layout::designPoint(kListShown.x, kListShown.y).x, winSize.width,
                          (winScaleX + winScaleY) / 2);
    // Parked below the window until a category is first chosen, the squeezed layer would
    // still show the top of its first icon at the window's bottom edge, cut there.
    // Visibility plays no part in a list's touches.
    list->setVisible(false);
    itemLists[k - 1] = list;
  }
}

void DressUp::pulse(Node* node, float to, float back) {
  const float m = (winScaleX + winScaleY) / 2;
  node->runAction(
      Sequence::create({ScaleTo::create(0.1f, m * to), ScaleTo::create(0.1f, m * back)}));
}

void DressUp::rightScrollTouchHandler(Node* button) {
  if (!button) return;
  tappedButton = button;
  tappedButtonTag = button->getTag();
  pulse(button, 0.7f, 0.8f);
  audio().playEffect("Tap_Sound.mp3");
  selectedCategory = tappedButtonTag - 100;
  ShowLeftScroll();
}

void DressUp::ShowLeftScroll() {
  leftPanel->setPosition(layout::designPoint(87.53f, 531.88f));
  log("left scroll");
  scolltouch = false;
  for (VEScrollView* list : itemLists) {
    // A list still growing from a quick earlier tap would otherwise keep moving on
    // from here (moves add up) and settle in the wrong place.
    list->stopAllActions();
    list->setVisible(true);
    list->runAction(ScaleTo::create(0, 0));
    list->setPosition(layout::designPoint(-300, 465));
  }
  if (selectedCategory < 1 || selectedCategory > 6) return;
  itemLists[selectedCategory - 1]->runAction(
      Spawn::create({ScaleTo::create(0.1f, (winScaleX + winScaleY) / 2),
                     MoveTo::create(0.1f, layout::designPoint(kListShown.x, kListShown.y))}));
}

void DressUp::leftScrollTouchHandler(Node* item) {
  if (!item) return;
  tappedItem = item;
  tappedItemTag = item->getTag();
  audio().playEffect("Tap_Sound.mp3");
  pulse(item, 0.6f, 1);
  if (int k = categoryOfTag(tappedItemTag)) {
    const Category& c = kCategories[k - 1];
    prefetchPicture(picture(c.part, tappedItemTag - 100 * k));  // worn in half a second
    if (c.sparkle) audio().playEffect("object_tap_sparkle.mp3");
    for (int i = 0; i < c.points; ++i) {
      ParticleSystem* trail = ParticleSystem::create("star_tails.plist");
      addChild(trail, 15);
      trail->setPosition(scrollX, scrollY);
      trail->runAction(MoveTo::create(0.5f, c.trail[i]));
    }
  }
  scheduleOnce(&DressUp::change_object, 0.5f);
}

void DressUp::change_object() {
  const int k = categoryOfTag(tappedItemTag);
  if (!k) return;
  const Category& c = kCategories[k - 1];
  const int n = tappedItemTag - 100 * k;
  for (int i = 0; i < c.points; ++i) {
    ParticleSystem* burst = ParticleSystem::create("level_tap_star_blast.plist");
    addChild(burst, 15);
    burst->setPosition(c.burst[i]);
  }
  (this->*c.layer)->setTexture(picture(c.part, n));
  *c.index = n;
  audio().playEffect("test4.mp3");
}
