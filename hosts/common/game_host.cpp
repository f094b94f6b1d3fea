#include "hosts/common/game_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/GameApp.h"
#include "app/host_bridge.h"
#include "app/lifecycle.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/trace_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/context.h"
#include "engine/scene/director.h"

namespace host {
namespace {
enum Phase { kBegan, kMoved, kEnded, kCancelled };
const char* const kPhaseNames[] = {"began", "moved", "ended", "cancelled"};
}  // namespace

void setTrace(bool on) { reef::setTraceEnabled(on); }

GameHost::GameHost(Platform& platform) : platform_(platform) {}

GameHost::~GameHost() { shutdown(); }

void GameHost::start(const Setup& s) {
  if (started_) return;
  if (!s.assets.empty()) reef::setAssetRoot(s.assets);
  if (!s.writable.empty()) reef::setWritableDir(s.writable);
  reef::setTraceEnabled(s.trace);
  reef::seedRandom(s.seeded ? s.seed
                            : uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
  reef::setAudioEngine(reef::withTrace(platform_.createAudio()));
  setHostBridge(&platform_.bridge());
  started_ = true;
}

bool GameHost::launch(int width, int height) {
  if (!started_) {
    reef::log("renderer init ignored: the host has not started");
    return false;
  }
  if (lifecycle::launched()) {
    reef::log("renderer init ignored: the game is already running");
    return false;
  }
  if (width <= 0 || height <= 0) {
    reef::log("renderer init ignored: surface size %d x %d", width, height);
    return false;
  }
  lifecycle::rendererInit(width, height);
  paused_ = dropped_ = false;
  return lifecycle::launched();
}

bool GameHost::launched() const { return started_ && lifecycle::launched(); }

bool GameHost::refuseBeforeLaunch(const char* what) const {
  if (launched()) return false;
  reef::log("%s ignored: the game has not started", what);
  return true;
}

void GameHost::frame(double seconds) {
  if (!launched()) {
    if (!warnedEarlyFrame_) reef::log("frame ignored: the renderer was not initialised yet");
    warnedEarlyFrame_ = true;
    return;
  }
  if (!std::isfinite(seconds)) seconds = 0;
  reef::Director::instance().mainLoop(float(std::clamp(seconds, 0.0, 0.1)));
}

void GameHost::touches(int phase, const std::vector<int>& ids,
                       const std::vector<reef::Vec2>& points) {
  if (!launched()) {
    reef::log("touches %s ignored: the game has not started", kPhaseNames[phase]);
    return;
  }
  reef::Director& d = reef::Director::instance();
  switch (phase) {
    case kBegan: d.handleTouchesBegin(ids, points); break;
    case kMoved: d.handleTouchesMove(ids, points); break;
    case kEnded: d.handleTouchesEnd(ids, points); break;
    case kCancelled: d.handleTouchesCancel(ids, points); break;
  }
}

void GameHost::touchesBegan(const std::vector<int>& ids, const std::vector<reef::Vec2>& p) {
  touches(kBegan, ids, p);
}
void GameHost::touchesMoved(const std::vector<int>& ids, const std::vector<reef::Vec2>& p) {
  touches(kMoved, ids, p);
}
void GameHost::touchesEnded(const std::vector<int>& ids, const std::vector<reef::Vec2>& p) {
  touches(kEnded, ids, p);
}
void GameHost::touchesCancelled(const std::vector<int>& ids, const std::vector<reef::Vec2>& p) {
  touches(kCancelled, ids, p);
}

void GameHost::back() {
  if (refuseBeforeLaunch("Back key")) return;
  reef::Director::instance().handleKeyBack();
}

void GameHost::resized(int width, int height) {
  if (refuseBeforeLaunch("surface size")) return;
  reef::Director::instance().setFrameSize(float(width), float(height));
}

void GameHost::pause() {
  if (!launched() || paused_) return;
  paused_ = true;
  if (GameApp* app = GameApp::shared()) app->applicationDidEnterBackground();
}

void GameHost::resume() {
  if (!launched() || !paused_) return;
  paused_ = false;
  if (GameApp* app = GameApp::shared()) app->applicationWillEnterForeground();
}

void GameHost::contextLost(bool stillValid) {
  if (!launched() || dropped_) return;
  reef::rendererContextLost(stillValid);
  dropped_ = true;
}

bool GameHost::contextRestored(int width, int height) {
  if (refuseBeforeLaunch("renderer init")) return false;
  if (width <= 0 || height <= 0) {
    reef::log("renderer init ignored: surface size %d x %d", width, height);
    return false;
  }
  if (!dropped_) reef::rendererContextLost(false);
  reef::Director::instance().setFrameSize(float(width), float(height));
  // The second renderer initialisation rebuilds the GPU's contents and tells the game.
  lifecycle::rendererInit(width, height);
  dropped_ = false;
  return true;
}

void GameHost::shutdown() {
  if (!started_) return;
  setHostBridge(nullptr);
  lifecycle::shutdown();
  reef::setAudioEngine(nullptr);
  started_ = paused_ = dropped_ = false;
}

}  // namespace host
