// SPDX-License-Identifier: MIT
// The soak's player: plans gestures against what the running screen shows (its sprites,
// found by picture name) and plays them out frame by frame through the director's input
// entry points, plus the host's faults (background, lost drawing context), all through the
// host contract as a host pumps them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace reef {
class Surface;
class Node;
}  // namespace reef
namespace host {
class GameHost;
}

namespace soak {

// Every screen the soak must reach.
inline constexpr const char* kScreens[] = {"SplashScreen", "Main_screen", "Level_screen",
                                           "spa",          "MakeOver",    "DressUp"};

class Monkey {
 public:
  Monkey(uint64_t seed, host::GameHost& game, reef::Surface& surface);
  // Runs what is due this frame and plans the next gesture when the last one is done.
  void step();
  // Lifts every finger still down and brings the game back to the foreground.
  void finish();
  // What was done, per screen and per tool.
  void report(std::FILE* out) const;
  // Tools (picture-name prefixes) of visited screens that were never touched.
  std::vector<std::string> untouchedTools() const;
  // Frames on which a menu of the running screen still held a finger although none was
  // down: such a menu takes no touch again.
  long deadMenuFrames() const { return deadMenuFrames_; }

 private:
  enum class Kind { Down, Move, Up, Cancel, Back, Background, Foreground, LoseContext };
  struct Event {
    long frame;
    Kind kind;
    int id = 0;
    reef::Vec2 view;  // surface pixels, origin top left
  };
  struct Target {
    std::string picture;
    reef::Vec2 world;  // design units
  };
  enum class Gesture { Tap, DragToFace, Scroll, Hold };

  void plan();
  void planOnScreen(const std::string& screen);
  void planFault();
  void planLostFingerUps(long at);
  void checkMenusAnswer();
  void run(const Event& e);
  void schedule(long frame, Kind kind, int id = 0, reef::Vec2 view = {});
  void gesture(Gesture g, reef::Vec2 world, const std::string& picture);
  void tapWorld(long at, reef::Vec2 world, int id);
  void dragWorld(long at, reef::Vec2 from, reef::Vec2 to, int frames, int id);
  std::vector<Target> targets() const;
  void collect(const reef::Node* node, std::vector<Target>& out) const;
  const Target* pick(const std::vector<Target>& ts, const std::string& prefix);
  reef::Vec2 toView(reef::Vec2 world) const;
  reef::Vec2 faceArea();
  reef::Vec2 anywhere();
  int freeId();
  double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::mt19937_64 rng_;
  host::GameHost& game_;
  reef::Surface& surface_;
  long frame_ = 0;
  long busyUntil_ = 0;  // no new gesture before this frame
  std::vector<Event> events_;
  std::set<int> reserved_;  // finger ids with a planned or running touch
  std::set<int> down_;      // finger ids down right now
  bool background_ = false;
  std::string screen_;
  long screenSince_ = 0;
  double leaveAfter_ = 0;  // seconds on an activity before the monkey heads back

  // Statistics.
  std::map<std::string, long> gesturesOnScreen_;
  std::map<std::string, long> framesOnScreen_;
  std::map<std::string, std::map<std::string, long>> toolTouches_;  // screen -> prefix -> n
  long backs_ = 0, backgrounds_ = 0, contextLosses_ = 0, multiTouches_ = 0, strandedFingers_ = 0,
       cancels_ = 0, lostFingerUps_ = 0, deadMenuFrames_ = 0;
};

}  // namespace soak
