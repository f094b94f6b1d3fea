#include "app/screen_map.h"

#include "dressup/DressUp.h"
#include "engine/scene/director.h"
#include "makeup/MakeOver.h"
#include "menus/Level_screen.h"
#include "menus/Main_screen.h"
#include "menus/SplashScreen.h"
#include "spa/spa.h"

reef::Scene* makeScene(ScreenId id) {
  switch (id) {
    case ScreenId::Splash: return SplashScreen::scene();
    case ScreenId::Title: return Main_screen::scene();
    case ScreenId::ActivitySelection: return Level_screen::scene();
    case ScreenId::Spa: return spa::scene();
    case ScreenId::MakeUp: return MakeOver::scene();
    case ScreenId::DressUp: return DressUp::scene();
  }
  return nullptr;
}

bool screenChangePending() { return reef::Director::instance().getNextScene() != nullptr; }

bool goToScreen(ScreenId id, float fadeSeconds) {
  // Checked before the screen is built: building one has effects of its own (the
  // activity selection asks the host for an advertisement, an activity's settings panel
  // sets the volumes), which a screen that is never shown must not have.
  if (screenChangePending()) return false;
  reef::Scene* next = makeScene(id);
  reef::Director& director = reef::Director::instance();
  if (fadeSeconds > 0)
    director.replaceSceneWithFade(next, fadeSeconds);
  else
    director.replaceScene(next);
  return true;
}
