// SPDX-License-Identifier: MIT
#include "shell/navigation.h"

#include "engine/base/log.h"
#include "engine/scene/director.h"

namespace {
ScreenBuilder g_builder = nullptr;
ScreenReadiness g_ready = nullptr;

// A change of screen that waits for its screen's files.
struct Waiting {
  bool active = false;
  ScreenId id = ScreenId::Splash;
  float fadeSeconds = 0;
};
Waiting g_waiting;

void show(ScreenId id, float fadeSeconds, reef::Scene* next) {
  reef::Director& director = reef::Director::instance();
  if (fadeSeconds > 0)
    director.replaceSceneWithFade(next, fadeSeconds);
  else
    director.replaceScene(next);
}

// Each frame of the running screen until the waiting one is ready, then built and shown.
void checkWaiting(reef::Scene* running) {
  running->schedule(
      "screen waits for its files",
      [running](float) {
        if (!g_waiting.active || (g_ready && !g_ready(g_waiting.id))) return;
        running->unschedule("screen waits for its files");
        g_waiting.active = false;
        if (reef::Scene* next = makeScene(g_waiting.id))
          show(g_waiting.id, g_waiting.fadeSeconds, next);
      },
      0);
}
}  // namespace

void setScreenBuilder(ScreenBuilder builder) { g_builder = builder; }

void setScreenReadiness(ScreenReadiness ready) { g_ready = ready; }

reef::Scene* makeScene(ScreenId id) {
  if (!g_builder) {
    reef::log("screens: no screen map installed; screen %d not built", int(id));
    return nullptr;
  }
  return g_builder(id);
}

bool screenChangePending() {
  return g_waiting.active || reef::Director::instance().getNextScene() != nullptr;
}

bool goToScreen(ScreenId id, float fadeSeconds) {
  // Checked before the screen is built: building one has effects of its own (the
  // activity selection asks the host for an advertisement, an activity's settings panel
  // sets the volumes), which a screen that is never shown must not have.
  if (screenChangePending()) return false;
  reef::Scene* running = reef::Director::instance().getRunningScene();
  if (g_ready && running && g_builder && !g_ready(id)) {
    g_waiting = {true, id, fadeSeconds};
    checkWaiting(running);
    return true;
  }
  reef::Scene* next = makeScene(id);
  if (!next) return false;
  show(id, fadeSeconds, next);
  return true;
}
