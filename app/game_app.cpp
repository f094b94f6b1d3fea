// SPDX-License-Identifier: MIT
#include "app/game_app.h"

#include "app/screen_map.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "settings/setting_pannel.h"
#include "shell/backdrop.h"
#include "shell/game_state.h"
#include "shell/host_bridge.h"

namespace {
// Hands one request to the host's bridge; the bridge writes the line naming it.
void askHost(void (HostBridge::*request)(), const char* method) {
  HostBridge* bridge = hostBridge();
  if (!bridge) {
    reef::log("host: %s skipped: no host application", method);
    return;
  }
  (bridge->*request)();
}
}  // namespace

GameApp::GameApp() { setScreenBuilder(&buildScreen); }
GameApp::~GameApp() = default;

GameApp* GameApp::shared() {
  return dynamic_cast<GameApp*>(reef::Application::sharedApplication());
}

bool GameApp::applicationDidFinishLaunching() {
  reef::Director& director = reef::Director::instance();
  // The host has given the view its frame size; the director draws into it from now on.
  if (!director.hasView()) reef::log("launch: the host gave no drawing surface size yet");
  reef::Size frame = director.getWinSize();
  if (frame.width > frame.height)
    director.setDesignResolutionSize(1024, 768, reef::ResolutionPolicy::ExactFit);
  else
    director.setDesignResolutionSize(768, 1024, reef::ResolutionPolicy::ExactFit);
  // The one file the game writes; what a share killed mid-write left of it goes now.
  reef::declareWrittenFile(SettingPannel::kShareFile);
  reef::audio().playBackgroundMusic("BG.mp3", true);
  reef::audio().setBackgroundMusicVolume(0.4f);
  isIphone5 = true;
  director.setDisplayStats(false);
  director.setMarginPainter(backdrop::drawMargins);
  director.setAnimationInterval(0.016666666666666666);
  director.runWithScene(makeScene(ScreenId::Splash));
  return true;
}

void GameApp::applicationDidEnterBackground() {
  reef::Director::instance().stopAnimation();
  reef::audio().pauseBackgroundMusic();
  reef::audio().pauseAllEffects();
}

void GameApp::applicationWillEnterForeground() {
  reef::Director::instance().startAnimation();
  reef::audio().resumeBackgroundMusic();
  reef::audio().resumeAllEffects();
}

void GameApp::ShowFullAd() { askHost(&HostBridge::showFullAd, "showFullAd"); }
void GameApp::ExitPopUp() { askHost(&HostBridge::showExitDialog, "showExitDialog"); }
void GameApp::MoreApps() { askHost(&HostBridge::moreApps, "moreApps"); }
void GameApp::ShowShareDailog() { askHost(&HostBridge::showShareDialog, "ShowShareDailog"); }
void GameApp::SharePictureFailed() {
  if (HostBridge* bridge = hostBridge()) bridge->sharePictureFailed();
}
