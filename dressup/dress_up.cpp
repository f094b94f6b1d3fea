// SPDX-License-Identifier: MIT
// The dress-up wardrobe's scene, layout, Back key and touches. Children of equal z draw
// in the order they are added, so the order of the steps below is part of the layout.
#include "dressup/dress_up.h"

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "settings/setting_pannel.h"
#include "shell/backdrop.h"
#include "shell/game_state.h"
#include "shell/layout.h"
#include "shell/navigation.h"
#include "shell/picture_names.h"

using namespace reef;
using pictures::picture;

Scene* DressUp::scene() {
  Scene* s = Scene::create();
  if (DressUp* layer = DressUp::create()) s->addChild(layer);
  return s;
}

DressUp* DressUp::create() { return createNode<DressUp>(); }

bool DressUp::init() {
  if (!Layer::init()) return false;
  setKeypadEnabled(true);
  setTouchEnabled(true);
  winSize = Director::instance().getWinSize();
  winScaleX = layout::winScaleX(winSize);
  winScaleY = layout::winScaleY(winSize);
  // A list left reporting taps at touch-down by an earlier screen would report this
  // screen's first category tap twice (at touch-down and again at touch-up).
  scolltouch = false;

  background = backdrop::addBackground(this, "dressup_background.png", winScaleX, winScaleY);
  backdrop::addBubbles(this);
  backdrop::addFishSchool(this, 0, fish, winScaleX, winScaleY);

  settingPanel = SettingPannel::create();
  if (settingPanel) addChild(settingPanel, 100);

  Layer* characterLayer = Layer::create();
  characterLayer->setPosition(20, 50);
  addChild(characterLayer, 0);
  buildHeroine(characterLayer);
  layout::runWaves(characterLayer, 10);

  leftPanel = Sprite::create("left_panel.png");
  leftPanel->setPosition(layout::designPoint(-187.53f, 531.88f));
  layout::setScaleS(leftPanel, 1, winScaleX, winScaleY);
  addChild(leftPanel, 0);
  rightPanel = Sprite::create("right_panel.png");
  rightPanel->setPosition(layout::designPoint(680.58f, 531.88f));
  layout::setScaleS(rightPanel, 1, winScaleX, winScaleY);
  addChild(rightPanel, 0);

  buildItemPanel();

  // Tall screens: squeeze the screen and the heroine towards the middle line; the
  // background and the panels are stretched back to cover their height.
  if (isIphone5) {
    setScaleY(0.75f);
    characterLayer->setScaleY(0.75f);
    background->setScaleY(1.35f);
    leftPanel->setScaleY(1.35f);
    rightPanel->setScaleY(1.35f);
  }
  return true;
}

void DressUp::buildHeroine(Layer* characterLayer) {
  auto part = [&](const std::string& name, float x, float y, int z) {
    Sprite* s = Sprite::create(name);
    s->setPosition(layout::designPoint(x, y));
    layout::setScaleS(s, 1, winScaleX, winScaleY);
    characterLayer->addChild(s, z);
    return s;
  };
  character = part("dressup_character.png", 468.88f, 473.10f, 0);
  crownLayer = part(picture("crown_%d.png", crown1), 359.09f, 872.28f, 1);
  hand = part("hand.png", 363.09f, 531.88f, 0);
  dressLayer = part(picture("dress_%d.png", dress1), 401.02f, 488.01f, 0);
  necklaceLayer = part(picture("necklace_%d.png", nackless1), 359.09f, 699.60f, 0);
  eyeShadowLayer = part(picture("d_eyeShadow_%d.png", eyeShadow), 349.15f, 814.57f, 0);
  log("eyeball %d", eyeBallNo);
  eyeLayer = part(picture("Dressup_eye_%d.png", eyeBallNo), 344.18f, 810.47f, 0);
  eyeLashLayer = part(picture("Dressup_eyeless_%d.png", eyeLesh), 345.15f, 813.49f, 0);
  lipsLayer = part(picture("Dressup_lips_%d.png", lips), 341.15f, 765.51f, 0);
  blusherLayer = part(picture("Dressup_blusher_%d.png", faceshadow), 357.15f, 791.45f, 0);
  hairLayer = part(picture("d_hair_%d.png", hair), 365.14f, 818.47f, 0);
  earringLayer = part(picture("earring_%d.png", earring1), 397.99f, 752.55f, 0);
  tailLayer = part(picture("Tail_%d.png", tail), 571.65f, 126.65f, 0);
}

void DressUp::keyBackClicked() {
  audio().playEffect("Tap_Sound.mp3");
  setKeypadEnabled(false);
  goToScreen(ScreenId::ActivitySelection);
}

void DressUp::recordTouch(const TouchSet& touches) {
  if (!touches.empty()) touchLocation = touches.front()->getLocation();
}

void DressUp::touchesBegan(const TouchSet& touches) { recordTouch(touches); }
void DressUp::touchesMoved(const TouchSet& touches) { recordTouch(touches); }
void DressUp::touchesEnded(const TouchSet& touches) {
  if (touches.empty()) return;
  recordTouch(touches);
  log("x=%f y=%f", touchLocation.x, touchLocation.y);
}
