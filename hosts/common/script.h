// SPDX-License-Identifier: MIT
// The headless runner's script language (the browser host's test runs play it too): one
// command a line, `#` starts a comment.
//
//   T down|move|up ID X Y     a finger (X Y: frame pixels, origin top left)
//   T tap X Y                 finger 0 down at T, up one frame later
//   T drag X1 Y1 X2 Y2 D      finger 0 down, moved every frame, at X2 Y2 after D s, up
//   T back | background | foreground | lose-context | quit
//   T no-fingers              the platform says no finger is down (fingers still held by
//                             the game are cancelled: a lost finger-up)
//   T shot NAME.png           the frame as the player sees it, saved in the out folder
//
// T is game time in seconds. Commands run at the frame nearest to T (60 frames a second),
// in script order within a frame. A drag lasts at most kLongestDrag seconds, and a whole
// script makes at most kMostEvents events (a drag makes one a frame); positions must fit a
// float; a line with a NUL byte is malformed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace headless {

enum class Op { Down, Move, Up, Back, Background, Foreground, LoseContext, NoFingers, Shot, Quit };

// One step of the run, at a frame: taps and drags are already split into finger events.
struct Event {
  int64_t frame = 0;
  Op op = Op::Quit;
  int id = 0;
  float x = 0, y = 0;
  std::string file;  // shots
  int line = 0;      // script line it came from
};

struct Script {
  std::vector<Event> events;  // ordered by frame, then by script order
  int64_t lastFrame = 0;      // frame of the last event (0 without events)
};

constexpr double kFrameRate = 60;
constexpr double kLongestDrag = 600;     // ten minutes of one finger on the glass
constexpr size_t kMostEvents = 1000000;  // about 64 MB of events
int64_t frameAt(double seconds);

// Parses a whole script. On the first malformed line returns false with
// error = "line N: <what is wrong>" and leaves `out` empty.
bool parseScript(const std::string& text, Script& out, std::string& error);

// True for a shot name: a plain file name ending in ".png" (no folders).
bool isShotName(const std::string& name);

}  // namespace headless
