// SPDX-License-Identifier: MIT
// Every surface shape through the headless runner: the game keeps its 3:4 portrait frame,
// centred and as large as fits, the same picture as at 768 x 1024 only scaled, with the
// underwater world in the margins (never black), and touches that land in the margins are
// not the game's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/png_io.h"
#include "hosts/common/game_host.h"
#include "tests/hosts/runner_command.h"

namespace {

struct Shape {
  int w, h;            // the surface
  int fx, fy, fw, fh;  // where the frame must be
};

// A phone, a small phone, a tall phone, a tablet, a landscape tablet, a landscape window.
const Shape kShapes[] = {
    {768, 1024, 0, 0, 768, 1024},     {480, 800, 0, 80, 480, 640},
    {1080, 2340, 0, 450, 1080, 1440}, {1536, 2048, 0, 0, 1536, 2048},
    {2048, 1536, 448, 0, 1152, 1536}, {1000, 600, 275, 0, 450, 600},
};

// Each test program runs alone in its own folder (CTest runs the cases side by side).
std::string dirFor(const Shape& s, bool reference) {
  return std::string(TEST_WORK) + "/shape-" + std::to_string(s.w) + "x" + std::to_string(s.h) +
         (reference ? "-reference-" : "-") + std::to_string(getpid());
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A point of the 768 x 1024 design frame (origin top left) on the surface.
struct Mapper {
  Shape s;
  double scale() const { return double(s.fw) / 768; }
  int x(double dx) const { return int(std::lround(s.fx + dx * scale())); }
  int y(double dy) const { return int(std::lround(s.fy + dy * scale())); }
  std::string at(double dx, double dy) const {
    return std::to_string(x(dx)) + " " + std::to_string(y(dy));
  }
  // The surface pixel that holds the design point.
  int pixelX(double dx) const { return int(std::floor(s.fx + dx * scale())); }
  int pixelY(double dy) const { return int(std::floor(s.fy + dy * scale())); }
};

// The journey every shape plays: the splash, a tap in the margin, Play, the spa picture, a
// soap stroke on her face, the settings gear.
std::string script(const Mapper& m, bool reference) {
  const Shape& s = m.s;
  if (reference) return "0.5 shot splash.png\n3.8 shot title.png\n3.9 quit\n";
  std::string margin = s.fx > 0   ? "5 " + std::to_string(s.h / 2)
                       : s.fy > 0 ? std::to_string(s.w / 2) + " 5"
                                  : "";
  std::ostringstream o;
  o << "0.5 shot splash.png\n";
  o << "3.8 shot title.png\n";
  if (!margin.empty()) o << "3.9 tap " << margin << "\n";
  o << "4.2 tap " << m.at(486, 752) << "\n";     // Play
  o << "5.2 tap " << m.at(209, 632) << "\n";     // the spa picture
  o << "7.5 down 0 " << m.at(118, 868) << "\n";  // the soap, to her cheeks
  o << "7.8 move 0 " << m.at(230, 520) << "\n";
  o << "8.0 move 0 " << m.at(420, 540) << "\n";
  o << "8.2 up 0 " << m.at(420, 540) << "\n";
  o << "9.0 tap " << m.at(64, 77) << "\n";  // the settings gear
  o << "10 quit\n";
  return o.str();
}

struct ShapeRun {
  int status = -1;
  std::string log;
  reef::Image splash, title;
};

ShapeRun play(const Shape& s, bool reference = false) {
  Mapper m{s};
  std::string dir = dirFor(s, reference);
  std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
  std::ofstream(dir + "/run.script") << script(m, reference);
  std::string cmd = runnerCommand() + " --assets '" + TIDEPOOL_ASSETS_DIR + "' --writable '" + dir +
                    "/w' --out '" + dir + "' --seed 7 --size " + std::to_string(s.w) + "x" +
                    std::to_string(s.h) + " --script '" + dir + "/run.script' --log '" + dir +
                    "/log' >'" + dir + "/output' 2>&1";
  ShapeRun r;
  int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.log = read(dir + "/log");
  // What the runner itself printed (a sanitizer's report, say) goes with a failed run.
  if (r.status != 0) r.log += "runner output:\n" + read(dir + "/output");
  std::string why;
  reef::decodePNGFile(dir + "/splash.png", 20000, r.splash, why);
  reef::decodePNGFile(dir + "/title.png", 20000, r.title, why);
  return r;
}

const uint8_t* px(const reef::Image& im, int x, int y) {
  return &im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4];
}

// Lines of the log written at or after game time `from` and before `to`.
std::string linesBetween(const std::string& log, double from, double to) {
  std::istringstream in(log);
  std::string line, out;
  while (std::getline(in, line)) {
    double t = 0;
    if (std::sscanf(line.c_str(), "[%lf]", &t) == 1 && t >= from - 1e-9 && t < to - 1e-9)
      out += line + "\n";
  }
  return out;
}

// Along a line from (x0, y0) to (x1, y1) in design units, the design position of the
// brightest red: where the splash's big circle crosses it.
double brightest(const reef::Image& im, const Mapper& m, double x0, double y0, double x1,
                 double y1) {
  double best = -1, at = 0;
  for (int i = 0; i <= 400; ++i) {
    double t = i / 400.0, dx = x0 + (x1 - x0) * t, dy = y0 + (y1 - y0) * t;
    int x = m.x(dx), y = m.y(dy);
    if (x < 0 || y < 0 || x >= im.width || y >= im.height) continue;
    if (px(im, x, y)[0] > best) best = px(im, x, y)[0], at = x0 != x1 ? double(x) : double(y);
  }
  return at;
}

class Shapes : public ::testing::TestWithParam<Shape> {
 protected:
  static void SetUpTestSuite() { reference_ = play(kShapes[0], true); }
  static ShapeRun reference_;
};
ShapeRun Shapes::reference_;

TEST_P(Shapes, FrameIsTheSamePictureScaledWithTheSeaAroundIt) {
  const Shape s = GetParam();
  const Mapper m{s};
  reef::Rect frame = host::gameFrame(s.w, s.h);
  ASSERT_EQ(frame, reef::Rect(float(s.fx), float(s.fy), float(s.fw), float(s.fh)));
  ShapeRun r = play(s);
  ASSERT_EQ(r.status, 0) << r.log;
  ASSERT_EQ(r.splash.width, s.w) << "a shot is the whole surface";
  ASSERT_EQ(r.splash.height, s.h);
  ASSERT_EQ(reference_.splash.width, 768);

  // The splash's big circle stays round: its width over its height (a stretched frame
  // gives 0.69 on the tall phone and 2.2 in the wide window).
  double left = brightest(r.splash, m, 100, 419, 145, 419),
         right = brightest(r.splash, m, 622, 419, 667, 419);
  double top = brightest(r.splash, m, 383, 136, 383, 181),
         bottom = brightest(r.splash, m, 383, 657, 383, 702);
  double roundness = (right - left) / (bottom - top);
  EXPECT_NEAR(roundness, 1.0, 0.03) << s.w << "x" << s.h;
  std::printf("%dx%d: circle width/height %.3f\n", s.w, s.h, roundness);

  // The frame against the 768 x 1024 shot, sampled at every fourth design pixel: the mean
  // difference of a colour channel stays within 4 of 255 (0 at 768 x 1024; scaling moves edges by a
  // pixel; a shifted or stretched frame differs by 20 or more).
  for (const auto* pair : {&r.splash, &r.title}) {
    const reef::Image& ref = pair == &r.splash ? reference_.splash : reference_.title;
    double sum = 0;
    long n = 0;
    for (int dy = 2; dy < 1024; dy += 4) {
      for (int dx = 2; dx < 768; dx += 4) {
        const uint8_t* a = px(*pair, m.pixelX(dx + 0.5), m.pixelY(dy + 0.5));
        const uint8_t* b = px(ref, dx, dy);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(a[c]) - int(b[c]));
        n += 3;
      }
    }
    EXPECT_LT(sum / double(n), 4.0)
        << s.w << "x" << s.h << (pair == &r.splash ? " splash" : " title");
    std::printf("%dx%d: %s differs from the 768 x 1024 shot by %.2f a channel\n", s.w, s.h,
                pair == &r.splash ? "splash" : "title", sum / double(n));
  }

  // No margin pixel is black.
  long black = 0, margin = 0;
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      if (x >= s.fx && x < s.fx + s.fw && y >= s.fy && y < s.fy + s.fh) continue;
      ++margin;
      const uint8_t* p = px(r.title, x, y);
      black += p[0] + p[1] + p[2] < 40;
    }
  }
  EXPECT_EQ(black, 0) << "of " << margin << " margin pixels";
  // Nor is the frame's edge, while the backdrop ripples sideways.
  long blackEdge = 0;
  for (int y = s.fy; y < s.fy + s.fh; ++y) {
    for (int x : {s.fx, s.fx + 1, s.fx + 2, s.fx + s.fw - 3, s.fx + s.fw - 2, s.fx + s.fw - 1}) {
      const uint8_t* p = px(r.title, x, y);
      blackEdge += p[0] + p[1] + p[2] < 40;
    }
  }
  EXPECT_EQ(blackEdge, 0) << "black pixels at the frame's left and right edges";

  // The tap in the margin does nothing; Play, the spa picture, the soap and the gear work.
  EXPECT_EQ(linesBetween(r.log, 3.9, 4.2), "") << r.log;
  EXPECT_NE(linesBetween(r.log, 4.2, 5.2).find("scene: Level_screen"), std::string::npos) << r.log;
  EXPECT_NE(linesBetween(r.log, 5.2, 7.5).find("scene: spa"), std::string::npos) << r.log;
  EXPECT_NE(linesBetween(r.log, 7.5, 9.0).find("flag -> "), std::string::npos)
      << "the soap reached her face\n"
      << r.log;
  EXPECT_NE(linesBetween(r.log, 9.0, 10).find("audio: effect \"Tap_Sound.mp3\""), std::string::npos)
      << r.log;
  if (!HasFailure()) std::system(("rm -rf '" + dirFor(s, false) + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(Surfaces, Shapes, ::testing::ValuesIn(kShapes), [](const auto& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
});

TEST(TinySurface, OnePixelRunsAndIsShot) {
  Shape one{1, 1, 0, 0, 1, 1};
  EXPECT_EQ(host::gameFrame(1, 1), reef::Rect(0, 0, 1, 1));
  ShapeRun r = play(one);
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(r.splash.width, 1);
  EXPECT_EQ(r.splash.height, 1);
}

}  // namespace
