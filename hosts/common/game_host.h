// SPDX-License-Identifier: MIT
// The host contract: the one sequence every host runs around the game, whatever the
// platform. A host is a thin pump: it fills a host::Platform (sound and the answers to the
// game's four requests), makes its drawing surface, and turns its platform's events into
// the calls of one host::GameHost, in this order:
//
//   MyPlatform platform;                    // : host::Platform
//   host::GameHost game(platform);
//   game.start(setup);                      // folders, trace, seed, audio engine, bridge
//   ... make the surface, make its GL ES 2.0 context current ...
//   game.setPixelDensity(density);          // any time; again when the screen changes
//   game.launch(surfaceW, surfaceH);        // renderer initialisation; the game starts
//   loop:
//     game.touchesBegan(ids, points) ...    // surface pixels, origin top left
//     game.noFingerDown();                  // the platform says no finger is down
//     game.back();                          // the Back key
//     game.resized(w, h);                   // the surface changed size, same context
//     game.pause(); game.resume();          // the app left / came back to the foreground
//     game.contextLost(stillValid);         // the context goes (true: it still works now)
//     game.contextRestored(w, h);           // a new context is current
//     game.frame(secondsSinceLastFrame);    // then the host shows the frame
//   game.shutdown();                        // with the context still current
//   ... destroy the surface ...
//
// Nothing here knows SDL, EGL, JNI or a browser. Every call is made on the thread that
// owns the drawing context. Calls out of order (a frame or a touch before launch, a size
// of zero) are refused with a log line and change nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

class HostBridge;
namespace reef {
class AudioEngine;
}

namespace host {

// What a platform gives the shared sequence. A new host implements this class.
class Platform {
 public:
  virtual ~Platform() = default;
  // The platform's sound engine, asked for once at start. Null: the game is silent.
  // The sequence wraps it so that every sound call is also a trace line.
  virtual std::unique_ptr<reef::AudioEngine> createAudio() = 0;
  // The answers to the game's four requests; must live as long as the GameHost.
  virtual HostBridge& bridge() = 0;
};

// Where the game reads and writes, and how it is seeded. Empty folders leave the ones
// set before (or the engine's defaults) in place.
struct Setup {
  std::string assets;    // the folder that holds the built game assets
  std::string writable;  // an existing folder the game may write into
  bool trace = false;    // write "scene:", "audio:" and "host:" trace lines
  bool seeded = false;   // seed the game's random source with `seed`, else with the clock
  uint64_t seed = 0;
};

class GameHost {
 public:
  explicit GameHost(Platform& platform);
  // Shuts down if the host has not.
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Folders, trace, random seed, then the platform's audio engine, then its bridge.
  // A second call does nothing.
  void start(const Setup& setup);
  // The surface exists and its context is current: the renderer is initialised and the
  // game launches. False (logged) before start, on a size of zero or less, or when the
  // game is already running.
  bool launch(int width, int height);
  bool launched() const;

  // One frame of `seconds` of game time (clamped to 0..0.1: after a stall the game goes
  // on instead of jumping ahead). The host shows the frame afterwards.
  void frame(double seconds);

  // Fingers on the surface: one id per finger, positions in surface pixels from the top
  // left. A finger is one id from its begin to its end or cancel. A finger that begins in
  // the margins around the game's frame is not the game's (all its events are dropped); one
  // that begins in the frame stays the game's wherever it goes.
  void touchesBegan(const std::vector<int>& ids, const std::vector<reef::Vec2>& points);
  void touchesMoved(const std::vector<int>& ids, const std::vector<reef::Vec2>& points);
  void touchesEnded(const std::vector<int>& ids, const std::vector<reef::Vec2>& points);
  void touchesCancelled(const std::vector<int>& ids, const std::vector<reef::Vec2>& points);
  // The platform knows that no finger is on the surface now: the desktop once the mouse
  // button is up and no touch-screen finger is down, a browser once all its pointers are
  // up, a phone at the start of every new gesture (before the touchesBegan of its first
  // finger). Fingers whose end the game never got are cancelled and forgotten, so that
  // nothing stays held by a finger that is gone.
  void noFingerDown();
  // The screen's density: device pixels per density-independent pixel (a phone's display
  // density, a browser's devicePixelRatio, a desktop display's dots per inch / 160). Taps
  // then tolerate the platform's touch slop, measured on the screen; 0 or no call: not
  // known, and taps keep to the game's own tolerance in design units.
  void setPixelDensity(double pixelsPerDip);
  void back();

  // The surface has a new size on the same context.
  void resized(int width, int height);

  // The application goes to the background (music and effects pause, frames stop) and
  // comes back. Both cancel every touch the game holds (the platform may never send the
  // end of a finger that was down), as a cancel from the platform would. A second pause
  // before a resume, or a resume without a pause, does nothing.
  void pause();
  void resume();
  bool paused() const { return paused_; }

  // The drawing context goes: `stillValid` when it still works at this call (what the GPU
  // holds is then saved first), false when it is already gone. Nothing is drawn until
  // contextRestored.
  void contextLost(bool stillValid);
  // A context is current again (a new one, or the old one after contextLost): everything
  // the GPU held is rebuilt and the game is told it is back in the foreground. The surface
  // may have a new size. A call without contextLost first counts the old context as gone.
  bool contextRestored(int width, int height);
  // True between contextLost and contextRestored.
  bool contextDropped() const { return dropped_; }

  // Ends the game while the context is still current: the bridge is removed, the scenes,
  // pictures and renderer go, then the audio engine. The host destroys its surface after.
  void shutdown();

 private:
  bool refuseBeforeLaunch(const char* what) const;
  void touches(int phase, const std::vector<int>& ids, const std::vector<reef::Vec2>& points);
  bool placeFrame(int width, int height);

  Platform& platform_;
  bool started_ = false;
  bool paused_ = false;
  bool dropped_ = false;
  mutable bool warnedEarlyFrame_ = false;
  std::vector<int> marginFingers_;  // fingers that began outside the frame and are still down
  float density_ = 0;
};

// Turns the trace lines on or off (hosts whose platform switches them at any time).
void setTrace(bool on);

// Where the game's frame sits in a surface of width x height pixels: the largest portrait
// rectangle of the game's 3:4 shape that fits, centred (pixels, origin top left, whole
// numbers). The rest of the surface is margin: the game draws its underwater world there
// and takes no touch that begins there.
reef::Rect gameFrame(int width, int height);

}  // namespace host
