// SPDX-License-Identifier: MIT
#include "hosts/common/game_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/game_app.h"
#include "app/lifecycle.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/trace_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/context.h"
#include "engine/scene/director.h"
#include "shell/host_bridge.h"

namespace host {
namespace {
// Carries a host's calls into the game: start sets up the surroundings, launch places the frame
// and initialises the renderer, and later events go on to the Director, the app object or the
// renderer. The four touch calls meet in one function, which drops fingers that began in the
// margins and shifts the others into frame coordinates. The started, paused and dropped flags,
// together with the lifecycle's own launched state, decide which calls take effect, so repeated or
// early ones do no harm.
enum Phase { kBegan, kMoved, kEnded, kCancelled };
// Indexed by Phase, so both lists must keep the same order.
const char* const kPhaseNames[] = {"began", "moved", "ended", "cancelled"};
}  // namespace

void setTrace(bool on) { reef::setTraceEnabled(on); }

reef::Rect gameFrame(int width, int height) {
  if (width <= 0 || height <= 0) return reef::Rect();
  // 3 wide for 4 high, rounded to whole pixels, never larger than the surface.
  long w = width, h = height;
  // Full width is tried first, with the height rounded to the nearest pixel: 1080 x 1920 gives a
  // 1080 x 1440 frame at (0, 240). If that is too high, the height rules instead: 1920 x 1080
  // gives 810 x 1080 at (555, 0).
  long fw = w, fh = (w * 4 + 1) / 3;
  if (fh > h) {
    fh = h;
    fw = std::min(w, (h * 3 + 2) / 4);
  }
  fw = std::max(1L, fw);
  fh = std::max(1L, fh);
  return reef::Rect(float((w - fw) / 2), float((h - fh) / 2), float(fw), float(fh));
}

bool GameHost::placeFrame(int width, int height) {
  return reef::Director::instance().setSurface(reef::Size(float(width), float(height)),
                                               gameFrame(width, height));
}

GameHost::GameHost(Platform& platform) : platform_(platform) {}

GameHost::~GameHost() { shutdown(); }

void GameHost::start(const Setup& s) {
  if (started_) return;
  if (!s.assets.empty()) reef::setAssetRoot(s.assets);
  if (!s.writable.empty()) reef::setWritableDir(s.writable);
  reef::setTraceEnabled(s.trace);
  // Without a given seed the clock makes each run differ; a fixed seed lets a run be repeated.
  reef::seedRandom(
      s.seeded ? s.seed : uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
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
  if (!placeFrame(width, height)) return false;
  // Hands over a density that was set before launch.
  reef::Director::instance().setPixelDensity(density_);
  reef::Size frame = reef::Director::instance().getFrameSize();
  lifecycle::rendererInit(int(frame.width), int(frame.height));
  paused_ = dropped_ = false;
  marginFingers_.clear();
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
  // clamp would let a NaN through, so non-finite times become 0 first. A stall of 2.5 seconds then
  // counts as 0.1.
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
  if (ids.size() != points.size()) {
    d.handleTouchesBegin(ids, points);  // refused there, with its log line
    return;
  }
  const reef::Rect frame = d.getFrameInSurface();
  std::vector<int> gameIds;
  std::vector<reef::Vec2> gamePoints;
  for (size_t i = 0; i < ids.size(); ++i) {
    auto margin = std::find(marginFingers_.begin(), marginFingers_.end(), ids[i]);
    if (phase == kBegan) {
      const reef::Vec2 p = points[i];
      // The left and top edges belong to the frame, the right and bottom ones do not: with a frame
      // 1440 high at y 240, a finger at 240 is the game's and one at 1680 is in the margin.
      bool inFrame = p.x >= frame.minX() && p.x < frame.maxX() && p.y >= frame.minY() &&
                     p.y < frame.maxY();
      // An id still listed here began before without its end arriving; the new begin is judged by
      // its own position.
      if (margin != marginFingers_.end()) marginFingers_.erase(margin);
      if (!inFrame && p.isFinite()) {
        marginFingers_.push_back(ids[i]);
        continue;
      }
    } else if (margin != marginFingers_.end()) {
      // A move keeps the finger listed, so its later events are dropped too; an end or cancel
      // frees the id for reuse.
      if (phase != kMoved) marginFingers_.erase(margin);
      continue;
    }
    gameIds.push_back(ids[i]);
    gamePoints.push_back(d.surfaceToFrame(points[i]));
  }
  if (gameIds.empty()) return;
  switch (phase) {
    case kBegan: d.handleTouchesBegin(gameIds, gamePoints); break;
    case kMoved: d.handleTouchesMove(gameIds, gamePoints); break;
    case kEnded: d.handleTouchesEnd(gameIds, gamePoints); break;
    case kCancelled: d.handleTouchesCancel(gameIds, gamePoints); break;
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

void GameHost::noFingerDown() {
  // Done even before launch, since the list belongs to this class and not to the Director.
  marginFingers_.clear();
  if (launched()) reef::Director::instance().noFingerDown();
}

void GameHost::setPixelDensity(double pixelsPerDip) {
  // Anything not finite, not positive, or 1000 and above is stored as 0, meaning unknown.
  density_ = std::isfinite(pixelsPerDip) && pixelsPerDip > 0 && pixelsPerDip < 1000
                 ? float(pixelsPerDip)
                 : 0;
  reef::Director::instance().setPixelDensity(density_);
}

void GameHost::back() {
  if (refuseBeforeLaunch("Back key")) return;
  reef::Director::instance().handleKeyBack();
}

void GameHost::resized(int width, int height) {
  if (refuseBeforeLaunch("surface size")) return;
  placeFrame(width, height);
}

void GameHost::pause() {
  if (!launched() || paused_) return;
  paused_ = true;
  // Before the sound pauses: what a cancel makes heard is stopped with the rest.
  reef::Director::instance().cancelAllTouches();
  if (GameApp* app = GameApp::shared()) app->applicationDidEnterBackground();
}

void GameHost::resume() {
  if (!launched() || !paused_) return;
  paused_ = false;
  // Touches are not refused while paused, so some may have begun since pause cancelled the earlier
  // ones.
  reef::Director::instance().cancelAllTouches();
  if (GameApp* app = GameApp::shared()) app->applicationWillEnterForeground();
}

void GameHost::contextLost(bool stillValid) {
  // Only the first loss counts: when a host reports the context lost while still valid at a pause,
  // and then lost for good, the second call must not discard what the first one saved.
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
  // The new surface is placed before the renderer is initialised again.
  placeFrame(width, height);
  // The second renderer initialisation rebuilds the GPU's contents and tells the game.
  lifecycle::rendererInit(width, height);
  dropped_ = false;
  return true;
}

void GameHost::shutdown() {
  if (!started_) return;
  // The bridge goes first, so nothing run during the teardown can send the host a request. The
  // audio engine goes after the game that plays through it.
  setHostBridge(nullptr);
  lifecycle::shutdown();
  reef::setAudioEngine(nullptr);
  started_ = paused_ = dropped_ = false;
}

}  // namespace host
