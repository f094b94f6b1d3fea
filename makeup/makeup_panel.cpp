// SPDX-License-Identifier: MIT
// The make-up item panel: the category bar on the tool panel, one item list per category
// on the left panel, and what choosing an item does. Icons are told apart by their tags
// (100 x category + item number), category buttons by 100 + category.
#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/scene/particle_system.h"
#include "makeup/make_over.h"
#include "shell/game_state.h"
#include "shell/layout.h"
#include "shell/picture_names.h"
#include "shell/screen_pictures.h"
#include "widgets/ve_scroll_view.h"

using namespace reef;

namespace {

struct Category {
  const char* icon;  // item icon picture, %d = item number
  int items;
  float cellDx;  // x of a cell before adding: w / 2 + cellDx, as is
  float cellScale;
  bool perAxis;  // scale s on each axis instead of a uniform one
};

// Categories 1..6: eyes, hair, lips, eyelashes, eye shadow, blusher.
constexpr Category kCategories[6] = {
    {"icon_m_eye_%d.png", 10, -20, 0.8f, false},
    {"icon_m_hair_%d.png", 10, 10, 1, false},
    {"icon_m_lips_%d.png", 7, 20, 1, false},
    {"icon_m_eyeless_%d.png", 7, 20, 0.8f, true},
    {"icon_m_eyeshadow_%d.png", 14, 1, 1, false},
    {"icon_makeup_bluser_%d.png", 7, -15, 0.8f, false},
};

// The picture an item of each category puts on the heroine or into its tool, %d = item
// number.
constexpr const char* kItemPictures[6] = {"m_eye_%d.png",       "m_hair_%d.png",
                                          "m_lips_%d.png",      "M_eyeLess_%d.png",
                                          "M_eyeShadow_%d.png", "makeup_blusher_%d.png"};

// Where the star trails of eyes, hair and eyelashes fly, and where their bursts go
// (taken as is).
constexpr Vec2 kEyeTargets[2] = {{278.26f, 592.83f}, {453.97f, 591.97f}};
constexpr Vec2 kHairTarget{401.99f, 815.44f};
constexpr Vec2 kLashTargets[2] = {{282.26f, 613.79f}, {478.93f, 609.90f}};

// Where the chosen category's item list is shown (design point).
constexpr Vec2 kListShown{20, 520};

// Category of an icon tag (100 x k + 1 .. 100 x k + 99), or 0.
int categoryOfTag(int tag) {
  if (tag < 101 || tag > 699 || tag % 100 == 0) return 0;
  return tag / 100;
}

}  // namespace

VEScrollView* MakeOver::makeList(Size view, Vec2 at, int type, bool categories) {
  VEScrollView* list = VEScrollView::create();
  list->setViewSize(view);
  list->setPosition(layout::designPoint(at.x, at.y));
  list->scrollType = type;
  list->clickTarget = this;
  if (categories)
    list->clickHandler = &MakeOver::rightScrollTouchHandler;
  else
    list->clickHandler = &MakeOver::leftScrollTouchHandler;
  return list;
}

void MakeOver::buildItemPanel() {
  categoryList = makeList(Size(640, 600), {220, -400}, 1, true);
  toolLayer->addChild(categoryList, 9);
  for (int k = 1; k <= 6; ++k) {
    Sprite* button = Sprite::create(pictures::picture("m_btn_%d.png", k));
    Size s = button->getContentSize();
    button->setPosition(s.width / 2 + 15, s.height / 2);
    layout::setUniformScale(button, 1, winScaleX, winScaleY);
    button->setTag(100 + k);
    categoryList->addCell(button);
  }
  categoryList->runAction(
      Sequence::create({DelayTime::create(0.5f),
                        EaseBackOut::create(MoveTo::create(1, layout::designPoint(380, 80)))}));

  for (int k = 1; k <= 6; ++k) {
    const Category& c = kCategories[k - 1];
    VEScrollView* list = makeList(Size(300, 500), {-300, 570}, 2, false);
    addChild(list, 100);
    for (int n = 1; n <= c.items; ++n) {
      Sprite* icon = Sprite::create(pictures::picture(c.icon, n));
      Size s = icon->getContentSize();
      icon->setPosition(s.width / 2 + c.cellDx, s.height / 2);
      if (c.perAxis)
        layout::setScaleS(icon, c.cellScale, winScaleX, winScaleY);
      else
        layout::setUniformScale(icon, c.cellScale, winScaleX, winScaleY);
      icon->setTag(100 * k + n);
      list->addCell(icon);
    }
    // Icons whole inside the list's window and the screen, where the list is shown.
    list->keepCellsInView(layout::designPoint(kListShown.x, kListShown.y).x, winSize.width,
                          (winScaleX + winScaleY) / 2);
    itemLists[k - 1] = list;
  }
}

void MakeOver::pulse(Node* node, float to, float back) {
  const float m = (winScaleX + winScaleY) / 2;
  node->runAction(
      Sequence::create({ScaleTo::create(0.1f, m * to), ScaleTo::create(0.1f, m * back)}));
}

void MakeOver::rightScrollTouchHandler(Node* button) {
  if (!button) return;
  eyeShadowBrush->setPosition(12001, 1222200);
  blusherBrush->setPosition(12210, 12022);
  lipstick->setPosition(12133, 121565);
  tappedButton = button;
  tappedButtonTag = button->getTag();
  pulse(button, 0.9f, 1);
  audio().playEffect("Tap_Sound.mp3");
  selectedCategory = tappedButtonTag - 100;
  ShowLeftScroll();
}

void MakeOver::ShowLeftScroll() {
  leftPanel->setPosition(layout::designPoint(88.61f, 569.92f));
  log("left scroll %d", selectedCategory);
  for (VEScrollView* list : itemLists) {
    list->runAction(ScaleTo::create(0, 0));
    list->setPosition(layout::designPoint(-300, 520));
  }
  scolltouch = selectedCategory == 3;
  if (selectedCategory < 1 || selectedCategory > 6) return;
  VEScrollView* shown = itemLists[selectedCategory - 1];
  shown->runAction(ScaleTo::create(0, (winScaleX + winScaleY) / 2));
  shown->setPosition(layout::designPoint(kListShown.x, kListShown.y));
}

void MakeOver::flyStars(Vec2 to) {
  ParticleSystem* trail = ParticleSystem::create("star_tails.plist");
  addChild(trail, 15);
  trail->setPosition(scrollX, scrollY);
  trail->runAction(MoveTo::create(0.5f, to));
}

void MakeOver::burstAt(Vec2 at) {
  ParticleSystem* burst = ParticleSystem::create("level_tap_star_blast.plist");
  addChild(burst, 15);
  burst->setPosition(at);
}

void MakeOver::leftScrollTouchHandler(Node* item) {
  if (!item) return;
  tappedItem = item;
  tappedItemTag = item->getTag();
  audio().playEffect("Tap_Sound.mp3");
  const int n = tappedItemTag % 100;
  // Worn (or loaded into its tool) half a second from now: decoded meanwhile.
  if (int k = categoryOfTag(tappedItemTag))
    prefetchPicture(pictures::picture(kItemPictures[k - 1], n));
  switch (categoryOfTag(tappedItemTag)) {
    case 1:
      pulse(item, 0.7f, 0.8f);
      for (Vec2 t : kEyeTargets) flyStars(t);
      break;
    case 2:
      pulse(item, 0.6f, 1);
      flyStars(kHairTarget);
      break;
    case 3:
      pulse(item, 0.6f, 1);
      lips = n;
      lipstick->setTexture(pictures::picture("icon_m_lips_%d.png", lips));
      lipstick->setPosition(layout::designPoint(kToolRest.x, kToolRest.y));
      lipstick->setZOrder(20);
      break;
    case 4:
      pulse(item, 0.7f, 0.8f);
      for (Vec2 t : kLashTargets) flyStars(t);
      break;
    case 5:
      pulse(item, 0.6f, 1);
      eyeShadow = n;
      eyeShadowBrush->setPosition(layout::designPoint(kToolRest.x, kToolRest.y));
      eyeShadowBrush->setZOrder(20);
      break;
    case 6:
      pulse(item, 0.7f, 0.8f);
      faceshadow = n;
      blusherBrush->setPosition(layout::designPoint(kToolRest.x, kToolRest.y));
      blusherBrush->setZOrder(20);
      break;
    default: break;
  }
  scheduleOnce(&MakeOver::change_object, 0.5f);
}

void MakeOver::change_object() {
  const int n = tappedItemTag % 100;
  switch (categoryOfTag(tappedItemTag)) {
    case 1:
      for (Vec2 t : kEyeTargets) burstAt(t);
      eyeLayer->setTexture(pictures::picture("m_eye_%d.png", n));
      eyeBallNo = n;
      log("eyeball %d", eyeBallNo);
      break;
    case 2:
      burstAt(kHairTarget);
      hairLayer->setTexture(pictures::picture("m_hair_%d.png", n));
      hair = n;
      break;
    case 4:
      for (Vec2 t : kLashTargets) burstAt(t);
      eyeLashLayer->setTexture(pictures::picture("M_eyeLess_%d.png", n));
      eyeLesh = n;
      break;
    default: return;  // lips, eye shadow and blusher act through their tools
  }
  audio().playEffect("test4.mp3");
}
