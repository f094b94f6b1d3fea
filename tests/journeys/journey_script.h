// SPDX-License-Identifier: MIT
// Builds journey scripts for the headless runner at 768 x 1024: the places a finger lands on
// each screen (frame pixels, origin top left), and the waits the screens need.
#pragma once
#include <cstdio>
#include <string>

namespace journeys {

struct Place {
  int x, y;
};

// Title: Play has slid in 2.2 s after the title starts.
inline constexpr Place kPlay{486, 752};
// Activity selection: the three activity pictures and Home.
inline constexpr Place kSpaThumb{209, 632};
inline constexpr Place kMakeUpThumb{592, 478};
inline constexpr Place kDressUpThumb{209, 349};
// Settings panel (every activity): the button and, once unfolded, its row.
inline constexpr Place kSettings{64, 77};
inline constexpr Place kLevel{176, 77};
inline constexpr Place kShare{512, 77};
// Spa, page 1: the soap on the tool panel, and the cheeks.
inline constexpr Place kSoap{118, 868};
// Make-up: the category bar (eyes, hair, lips, lashes, shadow, blusher) and list rows.
inline constexpr int kCategoryY = 893;
inline constexpr int kCategoryX[6] = {112, 218, 323, 432, 537, 643};
inline constexpr int kListX = 100;
inline constexpr int kListY[3] = {370, 490, 610};
// Make-up: where the lipstick waits once a colour is chosen, and the lips.
inline constexpr Place kLipstick{215, 572};
inline constexpr Place kLips{365, 572};

enum class Activity { Spa, MakeUp, DressUp };

class Script {
 public:
  double now() const { return t_; }
  Script& at(double t) {
    t_ = t;
    return *this;
  }
  Script& wait(double s) {
    t_ += s;
    return *this;
  }
  Script& cmd(const std::string& c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f ", t_);
    text_ += buf + c + "\n";
    return *this;
  }
  Script& comment(const std::string& c) {
    text_ += "# " + c + "\n";
    return *this;
  }
  Script& tap(Place p) { return cmd("tap " + xy(p)); }
  Script& down(int id, Place p) { return cmd("down " + std::to_string(id) + " " + xy(p)); }
  Script& move(int id, Place p) { return cmd("move " + std::to_string(id) + " " + xy(p)); }
  Script& up(int id, Place p) { return cmd("up " + std::to_string(id) + " " + xy(p)); }
  // Finger `id` moves from a to b, one step a frame, over `frames` frames (the finger stays down).
  Script& stroke(int id, Place a, Place b, int frames) {
    for (int i = 1; i <= frames; ++i) {
      wait(1.0 / 60);
      move(id, {a.x + (b.x - a.x) * i / frames, a.y + (b.y - a.y) * i / frames});
    }
    return *this;
  }
  Script& back() { return cmd("back"); }
  Script& shot(const std::string& name) { return cmd("shot " + name); }

  // From launch to the title with Play in place.
  Script& toTitle() { return at(3.8); }
  // Title -> activity selection (0.4 s after the touch), settled.
  Script& play() { return tap(kPlay).wait(1.0); }
  // Activity selection -> the activity (1 s after the touch), with its tools in place (the
  // make-up category bar settles 1.5 s after the screen starts).
  Script& enter(Activity a) {
    tap(a == Activity::Spa ? kSpaThumb : a == Activity::MakeUp ? kMakeUpThumb : kDressUpThumb);
    return wait(a == Activity::MakeUp ? 2.7 : 2.0);
  }
  // Activity -> activity selection by the settings panel (unfold, level, 1 s fade).
  Script& leaveByLevel() { return tap(kSettings).wait(1.0).tap(kLevel).wait(1.6); }
  // Unfold the panel and share; the panel is left open.
  Script& share() { return tap(kSettings).wait(1.0).tap(kShare).wait(0.6); }
  // Make-up: open category (0-based) and choose row `row` of its list.
  Script& chooseMakeUp(int category, int row) {
    tap({kCategoryX[category], kCategoryY}).wait(1.5);
    return tap({kListX, kListY[row]}).wait(1.5);
  }

  const std::string& text() const { return text_; }

 private:
  static std::string xy(Place p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
  double t_ = 0;
  std::string text_ = "# built by the journey test\n";
};

}  // namespace journeys
