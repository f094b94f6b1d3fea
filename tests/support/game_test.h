// SPDX-License-Identifier: MIT
// Shared test fixture for the game's screens: a director at 768 x 1024 design units,
// the recording audio backend, a recording host bridge, the built assets, captured log
// lines, and helpers that step frames and send touches in design coordinates.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/audio/recording/recording_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/surface.h"
#include "engine/render/context.h"
#include "engine/scene/director.h"
#include "shell/game_state.h"
#include "shell/host_bridge.h"

namespace testing_support {

// Counts and orders the host requests.
class RecordingHost : public HostBridge {
 public:
  void showFullAd() override { calls.push_back("showFullAd"); }
  void showExitDialog() override { calls.push_back("showExitDialog"); }
  void moreApps() override { calls.push_back("moreApps"); }
  void showShareDialog() override { calls.push_back("ShowShareDailog"); }
  int count(const std::string& name) const {
    return int(std::count(calls.begin(), calls.end(), name));
  }
  std::vector<std::string> calls;
};

inline std::string assetsDir() {
  if (const char* env = std::getenv("TIDEPOOL_ASSETS_DIR")) return env;
#ifdef TIDEPOOL_ASSETS_DIR
  return TIDEPOOL_ASSETS_DIR;
#else
  return "assets";
#endif
}

// A headless GL surface shared by every test of the process, created on first use.
// It is never closed: closing the last EGL display unloads the GL driver before the leak
// check at exit, which then reports the driver's own memory as leaks of unknown code.
inline reef::Surface* sharedSurface() {
  static reef::Surface* surface = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::unique_ptr<reef::Surface> s = reef::createHeadlessSurface(768, 1024);
    if (s && s->makeCurrent() && reef::initRendererForCurrentContext()) surface = s.release();
  }
  return surface;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& d = reef::Director::instance();
    d.reset();
    d.setFrameSize(768, 1024);
    d.setDesignResolutionSize(768, 1024, reef::ResolutionPolicy::ExactFit);
    audio = &reef::installRecordingAudio();
    setHostBridge(&host);
    app = std::make_unique<GameApp>();
    reef::setAssetRoot(assetsDir());
    reef::setLogSink([this](const std::string& line) { logs.push_back(line); });
    reef::seedRandom(1);
    resetGameState();
    isIphone5 = true;  // as the launch sets it
  }

  void TearDown() override {
    reef::Director::instance().reset();
    reef::setLogSink({});
    setHostBridge(nullptr);
    app.reset();
  }

  // Makes drawing real for this test (frames are drawn to the headless surface).
  // Returns false when no GL ES device is usable.
  bool useGL() { return sharedSurface() != nullptr; }
  reef::Surface* surface() { return sharedSurface(); }

  // Runs a scene as the first scene and steps one frame so it is running.
  void start(reef::Scene* scene) {
    reef::Director::instance().runWithScene(scene);
    frames(1);
  }
  reef::Scene* running() { return reef::Director::instance().getRunningScene(); }
  // The running screen's layer (the scene's first child) as T, or null.
  template <class T>
  T* screen() {
    reef::Scene* s = running();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(s->getChildren().front());
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) reef::Director::instance().mainLoop(1.0f / 60);
  }
  // Steps whole frames for the given game time.
  void seconds(double s) { frames(int(std::lround(s * 60))); }

  // Touches, in design coordinates (origin bottom left).
  static reef::Vec2 view(reef::Vec2 design) {
    return reef::Director::instance().convertToUI(design);
  }
  void down(reef::Vec2 p, int id = 0) {
    reef::Director::instance().handleTouchesBegin({id}, {view(p)});
  }
  void move(reef::Vec2 p, int id = 0) {
    reef::Director::instance().handleTouchesMove({id}, {view(p)});
  }
  void up(reef::Vec2 p, int id = 0) {
    reef::Director::instance().handleTouchesEnd({id}, {view(p)});
  }
  // Down, one frame, up.
  void tap(reef::Vec2 p, int id = 0) {
    down(p, id);
    frames(1);
    up(p, id);
  }
  // Down at a, moves every frame along the line for `steps` frames, up at b.
  void drag(reef::Vec2 a, reef::Vec2 b, int steps, int id = 0) {
    down(a, id);
    for (int i = 1; i <= steps; ++i) {
      frames(1);
      move(a + (b - a) * (float(i) / float(steps)), id);
    }
    frames(1);
    up(b, id);
  }
  void back() { reef::Director::instance().handleKeyBack(); }

  bool logged(const std::string& line) const {
    return std::find(logs.begin(), logs.end(), line) != logs.end();
  }
  int logCount(const std::string& line) const {
    return int(std::count(logs.begin(), logs.end(), line));
  }

  reef::RecordingAudio* audio = nullptr;
  RecordingHost host;
  std::unique_ptr<GameApp> app;
  std::vector<std::string> logs;
};

}  // namespace testing_support
