// SPDX-License-Identifier: MIT
#include "hosts/common/script.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace headless {
namespace {

// Turns script text into a list of events ordered by frame, checking every word before it is used.
// parseScript cuts each line into words, converts the time to a frame with frameAt and expands the
// command into one or more events. The small readers at the top accept a word only when all of it
// is a number in range. Events gather in a local list and reach the caller only after the last
// line has passed, so a failed parse hands over no partial script.
bool number(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v)) return false;
  // strtod says ERANGE for a number too close to 0 as well (1e-320): still a number, and
  // as good as 0 for a time or a position. Only an overflow is refused.
  return errno == 0 || (errno == ERANGE && std::fabs(v) <= DBL_MIN);
}

// A finger position: a number a float holds.
bool coordinate(const std::string& s, double& v) {
  return number(s, v) && std::fabs(v) <= double(FLT_MAX);
}

bool integer(const std::string& s, int& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(s.c_str(), &end, 10);
  // ERANGE covers a value too big for long, and the INT limits cover platforms where long is wider
  // than int. A sign is allowed, so "-1" is a valid id.
  if (errno != 0 || !end || *end != '\0' || n < INT_MIN || n > INT_MAX) return false;
  v = int(n);
  return true;
}

// Game times run up to about ten days of frames; a time past that is a typo.
constexpr double kLongestTime = 1e6;

// Leaves `id` at 0, which makes 0 the finger of every tap and drag.
Event at(int64_t frame, Op op, double x = 0, double y = 0) {
  Event e;
  e.frame = frame;
  e.op = op;
  e.x = float(x);
  e.y = float(y);
  return e;
}

}  // namespace

// Rounds to the nearest frame: 0.01 s is 0.6 of a frame and becomes frame 1, 0.008 s is 0.48 and
// becomes frame 0.
int64_t frameAt(double seconds) { return int64_t(std::llround(seconds * kFrameRate)); }

bool isShotName(const std::string& name) {
  // The length test refuses a bare ".png", which has no name before the ending.
  if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
  if (name[0] == '.') return false;
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool parseScript(const std::string& text, Script& out, std::string& error) {
  out = Script();
  std::vector<Event> events;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Callers may pass `error` itself as `why`: the new text is built in full before it is assigned,
  // so the old one is still there to read.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    out = Script();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // Text functions would stop at a NUL and read the rest of the line as not there.
    if (raw.find('\0') != std::string::npos) return fail("a NUL byte inside the line");
    // A '#' starts a comment even inside a word, so a shot name cannot contain one.
    if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty()) continue;
    double t = 0;
    // The upper limit also keeps the frame number small: 1e6 s is 60,000,000 frames, far from
    // overflowing.
    if (!number(w[0], t) || t < 0 || t > kLongestTime)
      return fail("\"" + w[0] + "\" is not a time in seconds (0 or more)");
    if (w.size() < 2) return fail("a time with no command");
    const std::string& cmd = w[1];
    const size_t args = w.size() - 2;
    int64_t f = frameAt(t);
    auto add = [&](Event e) {
      // Sorting mixes the lines later on, so each event carries the line it came from.
      e.line = lineNo;
      events.push_back(std::move(e));
    };
    // Puts only the usage text into `error`; the caller passes it through fail() to get the line
    // number in front.
    auto wantArgs = [&](size_t n, const char* usage) {
      if (args == n) return true;
      error = std::string("usage: T ") + usage;
      return false;
    };
    if (cmd == "down" || cmd == "move" || cmd == "up") {
      if (!wantArgs(3, (cmd + " ID X Y").c_str())) return fail(error);
      Event e;
      double x, y;
      if (!integer(w[2], e.id)) return fail("\"" + w[2] + "\" is not a finger id");
      if (!coordinate(w[3], x) || !coordinate(w[4], y)) return fail("X and Y must be numbers");
      e.op = cmd == "down" ? Op::Down : cmd == "move" ? Op::Move : Op::Up;
      e.frame = f;
      e.x = float(x);
      e.y = float(y);
      add(e);
    } else if (cmd == "tap") {
      if (!wantArgs(2, "tap X Y")) return fail(error);
      double x, y;
      if (!coordinate(w[2], x) || !coordinate(w[3], y)) return fail("X and Y must be numbers");
      add(at(f, Op::Down, x, y));
      // The up comes a frame later, so the finger is down for one whole frame.
      add(at(f + 1, Op::Up, x, y));
    } else if (cmd == "drag") {
      if (!wantArgs(5, "drag X1 Y1 X2 Y2 D")) return fail(error);
      double v[5];
      // The first four words are positions and must fit a float; the fifth is a duration, so it
      // only has to be a number.
      for (int i = 0; i < 5; ++i)
        if (!(i < 4 ? coordinate(w[2 + i], v[i]) : number(w[2 + i], v[i])))
          return fail("\"" + w[2 + i] + "\" is not a number");
      if (v[4] < 0) return fail("the drag's duration D must be 0 or more");
      if (v[4] > kLongestDrag)
        return fail("the drag's duration D is longer than " + std::to_string(int(kLongestDrag)) +
                    " s");
      // At least one step, so a drag of 0 s still moves to its end and the division below never
      // sees 0. With D = 0.05 there are 3 steps: down at f, moves at f+1 to f+3, up at f+4.
      int64_t steps = std::max<int64_t>(1, frameAt(v[4]));
      add(at(f, Op::Down, v[0], v[1]));
      for (int64_t i = 1; i <= steps; ++i) {
        // `k` reaches exactly 1 on the last step. From x 0 to 30 in 3 steps the moves are at 10,
        // 20 and 30.
        double k = double(i) / double(steps);
        add(at(f + i, Op::Move, v[0] + (v[2] - v[0]) * k, v[1] + (v[3] - v[1]) * k));
      }
      add(at(f + steps + 1, Op::Up, v[2], v[3]));
    } else if (cmd == "back" || cmd == "background" || cmd == "foreground" ||
               cmd == "lose-context" || cmd == "no-fingers" || cmd == "quit") {
      if (!wantArgs(0, cmd.c_str())) return fail(error);
      // LoseContext is what remains when no other name matches, so a command added to the
      // condition above needs its own case here too.
      Op op = cmd == "back"         ? Op::Back
              : cmd == "background" ? Op::Background
              : cmd == "foreground" ? Op::Foreground
              : cmd == "quit"       ? Op::Quit
              : cmd == "no-fingers" ? Op::NoFingers
                                    : Op::LoseContext;
      add(at(f, op));
    } else if (cmd == "shot") {
      if (!wantArgs(1, "shot NAME.png")) return fail(error);
      if (!isShotName(w[2]))
        return fail("\"" + w[2] + "\" is not a plain file name ending in .png");
      Event e = at(f, Op::Shot);
      e.file = w[2];
      add(e);
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
    // One line adds at most a longest drag's events, so this bounds the memory a script takes.
    if (events.size() > kMostEvents)
      return fail("the script makes more than " + std::to_string(kMostEvents) +
                  " finger and other events");
  }
  // Lines may come in any time order, and a drag's events can overlap those of later lines. The
  // sort must be stable to keep script order within a frame.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  out.events = std::move(events);
  // The last event has the highest frame only because the list is sorted by now.
  out.lastFrame = out.events.empty() ? 0 : out.events.back().frame;
  error.clear();
  return true;
}

}  // namespace headless
