// SPDX-License-Identifier: MIT
#include "app/screen_map.h"

#include "dressup/dress_up.h"
#include "makeup/make_over.h"
#include "menus/level_screen.h"
#include "menus/main_screen.h"
#include "menus/splash_screen.h"
#include "shell/screen_pictures.h"
#include "spa/spa.h"

reef::Scene* buildScreenAlone(ScreenId id) {
  switch (id) {
    case ScreenId::Splash: return SplashScreen::scene();
    case ScreenId::Title: return Main_screen::scene();
    case ScreenId::ActivitySelection: return Level_screen::scene();
    case ScreenId::Spa: return spa::scene();
    case ScreenId::MakeUp: return MakeOver::scene();
    case ScreenId::DressUp: return DressUp::scene();
  }
  // Reached only for an id outside the cases above. With no default label, compilers can warn when
  // a new ScreenId lacks a case.
  return nullptr;
}

// Building runs between the two policy calls; screenBuilt gets the result even when it is null.
reef::Scene* buildScreen(ScreenId id) {
  screenBuilding(id);
  reef::Scene* scene = buildScreenAlone(id);
  screenBuilt(id, scene);
  return scene;
}
