// SPDX-License-Identifier: MIT
#include "menus/splash_screen.h"

#include "shell/layout.h"
#include "shell/navigation.h"

using namespace reef;

Scene* SplashScreen::scene() {
  Scene* s = Scene::create();
  if (SplashScreen* layer = create()) s->addChild(layer);
  return s;
}

SplashScreen* SplashScreen::create() { return createNode<SplashScreen>(); }

bool SplashScreen::init() {
  if (!Layer::init()) return false;
  // No touch and no Back key here: the splash cannot be skipped or left.
  winSize = layout::winSize();
  winScaleX = layout::winScaleX(winSize);
  winScaleY = layout::winScaleY(winSize);
  splash = Sprite::create("Potrait.png");
  splash->setPosition(winSize.width / 2, winSize.height / 2);
  addChild(splash);
  scheduleOnce(&SplashScreen::OpenLevel, 1.5f);
  return true;
}

void SplashScreen::OpenLevel() { goToScreen(ScreenId::Title); }
