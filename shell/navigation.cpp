// SPDX-License-Identifier: MIT
#include "shell/navigation.h"

#include "engine/base/log.h"
#include "engine/scene/director.h"

namespace {
ScreenBuilder g_builder = nullptr;
}  // namespace

void setScreenBuilder(ScreenBuilder builder) { g_builder = builder; }

reef::Scene* makeScene(ScreenId id) {
  if (!g_builder) {
    reef::log("screens: no screen map installed; screen %d not built", int(id));
    return nullptr;
  }
  return g_builder(id);
}

bool screenChangePending() { return reef::Director::instance().getNextScene() != nullptr; }

bool goToScreen(ScreenId id, float fadeSeconds) {
  // Checked before the screen is built: building one has effects of its own (the
  // activity selection asks the host for an advertisement, an activity's settings panel
  // sets the volumes), which a screen that is never shown must not have.
  if (screenChangePending()) return false;
  reef::Scene* next = makeScene(id);
  if (!next) return false;
  reef::Director& director = reef::Director::instance();
  if (fadeSeconds > 0)
    director.replaceSceneWithFade(next, fadeSeconds);
  else
    director.replaceScene(next);
  return true;
}
