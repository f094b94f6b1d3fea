// SPDX-License-Identifier: MIT
// The world around the frame on a tall phone, a phone turned sideways and a landscape
// tablet, on every screen, through the headless runner: the margins are drawn art, not a
// copy of the frame (no band repeats itself when shifted, none mirrors the frame's edge),
// they meet the frame without a seam, hold no black pixel, and drawing them changes
// nothing inside the frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/png_io.h"
#include "hosts/common/game_host.h"
#include "tests/hosts/runner_command.h"

namespace {

// The screens, as shots of one journey (frame points of the 768 x 1024 design, from the
// top left).
struct Step {
  double t;
  const char* what;  // "shot NAME", or "tap X Y"
};
const Step kJourney[] = {
    {0.5, "shot splash"},
    {3.5, "shot title"},
    {4.0, "tap 485.85 752.4"},
    {6.5, "shot level"},
    {6.6, "tap 209.43 631.8"},
    {9.0, "shot spa"},
    {9.1, "tap 64 77"},
    {10.0, "shot settings"},
    {10.1, "back"},
    {10.6, "tap 591.64 478.3"},
    {13.0, "shot makeup"},
    {13.1, "tap 113 890"},
    {13.6, "shot makeup_list"},
    {13.7, "back"},
    {14.2, "tap 209.43 348.77"},
    {16.5, "shot dressup"},
    {16.6, "tap 675 408.9"},
    {17.1, "shot dressup_list"},
};
const char* const kShots[] = {"splash", "title",       "level",   "spa",         "settings",
                              "makeup", "makeup_list", "dressup", "dressup_list"};

struct Shape {
  int w, h;
};

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Journey {
  int status = -1;
  std::string log;
  std::vector<reef::Image> shots;
  reef::Rect frame;
};

Journey play(int w, int h) {
  const std::string dir = std::string(TEST_WORK) + "/margins-" + std::to_string(w) + "x" +
                          std::to_string(h) + "-" + std::to_string(getpid());
  std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
  Journey r;
  r.frame = host::gameFrame(w, h);
  const double scale = r.frame.size.width / 768.0;
  std::ostringstream script;
  for (const Step& s : kJourney) {
    std::string what = s.what;
    float x = 0, y = 0;
    if (std::sscanf(s.what, "tap %f %f", &x, &y) == 2) {
      script << s.t << " tap " << std::lround(r.frame.origin.x + x * scale) << " "
             << std::lround(r.frame.origin.y + y * scale) << "\n";
    } else if (what.rfind("shot ", 0) == 0) {
      script << s.t << " shot " << what.substr(5) << ".png\n";
    } else {
      script << s.t << " " << what << "\n";
    }
  }
  script << "17.2 quit\n";
  std::ofstream(dir + "/run.script") << script.str();
  const std::string cmd = runnerCommand() + " --assets '" + TIDEPOOL_ASSETS_DIR + "' --writable '" +
                          dir + "/w' --out '" + dir + "' --seed 3 --size " + std::to_string(w) +
                          "x" + std::to_string(h) + " --script '" + dir + "/run.script' --log '" +
                          dir + "/log' >'" + dir + "/output' 2>&1";
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.log = read(dir + "/log") + read(dir + "/output");
  for (const char* name : kShots) {
    reef::Image im;
    std::string why;
    reef::decodePNGFile(dir + "/" + name + ".png", 20000, im, why);
    r.shots.push_back(std::move(im));
  }
  if (r.status == 0) std::system(("rm -rf '" + dir + "'").c_str());
  return r;
}

// A rectangle of whole pixels of a shot.
struct Box {
  int x0, y0, x1, y1;  // x1, y1 past the end
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
};

int channel(const reef::Image& im, int x, int y, int c) {
  return im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4 + size_t(c)];
}

// Mean difference of a colour channel between two pixel rows (or columns) of a box.
double lineDifference(const reef::Image& im, bool rows, int a, int b, int from, int to) {
  double sum = 0;
  long n = 0;
  for (int i = from; i < to; ++i)
    for (int c = 0; c < 3; ++c, ++n)
      sum += rows ? std::abs(channel(im, i, a, c) - channel(im, i, b, c))
                  : std::abs(channel(im, a, i, c) - channel(im, b, i, c));
  return n ? sum / double(n) : 0;
}

// The mean difference between the box and itself shifted by s px along the axis that leads
// away from the frame, over what still overlaps, for every s from 8 px to half its length.
std::vector<double> shiftDifferences(const reef::Image& im, const Box& b, bool vertical) {
  const int length = vertical ? b.h() : b.w();
  std::vector<double> d;
  for (int s = 8; s <= length / 2; s += 2) {
    double sum = 0;
    long n = 0;
    for (int y = b.y0; y < b.y1 - (vertical ? s : 0); y += 2)
      for (int x = b.x0; x < b.x1 - (vertical ? 0 : s); x += 2)
        for (int c = 0; c < 3; ++c, ++n)
          sum += std::abs(channel(im, x, y, c) -
                          channel(im, x + (vertical ? 0 : s), y + (vertical ? s : 0), c));
    d.push_back(n ? sum / double(n) : 0);
  }
  return d;
}

// Whether the box comes back to itself: shifted by 16 px or more, it differs from itself
// by less than a third of what a smaller shift already made (art that runs on differs the
// more the farther it is shifted; a band repeated every P px drops to about 0 at P, and a
// mirrored one at twice the distance to its mirror line). The least such share, or 1 for a
// band too even to tell (smooth water, a plain tray).
double leastReturn(const std::vector<double>& d) {
  double most = 0, least = 1;
  for (size_t i = 0; i < d.size(); ++i) {
    if (i >= 4 && most >= 1.0) least = std::min(least, d[i] / most);  // shifts of 16 px on
    most = std::max(most, d[i]);
  }
  return least;
}

// How uneven a box is: the mean difference of its pixels from its mean colour.
double unevenness(const reef::Image& im, const Box& b) {
  double mean[3] = {0, 0, 0}, dev = 0;
  long n = 0;
  for (int y = b.y0; y < b.y1; y += 2)
    for (int x = b.x0; x < b.x1; x += 2, ++n)
      for (int c = 0; c < 3; ++c) mean[c] += channel(im, x, y, c);
  if (!n) return 0;
  for (double& m : mean) m /= double(n);
  for (int y = b.y0; y < b.y1; y += 2)
    for (int x = b.x0; x < b.x1; x += 2)
      for (int c = 0; c < 3; ++c) dev += std::fabs(channel(im, x, y, c) - mean[c]);
  return dev / double(n * 3);
}

// Mean difference between the margin next to an edge and the frame mirrored across that
// edge, over `depth` pixels: about zero for a margin made by mirroring the frame.
double mirrorDifference(const reef::Image& im, bool rows, int edgeOut, int step, int depth,
                        int from, int to) {
  double sum = 0;
  for (int d = 0; d < depth; ++d)
    sum += lineDifference(im, rows, edgeOut + step * d, edgeOut - step * (d + 1), from, to);
  return sum / depth;
}

class Margins : public ::testing::TestWithParam<Shape> {};

TEST_P(Margins, AreDrawnArtThatMeetsTheFrame) {
  const Shape s = GetParam();
  Journey r = play(s.w, s.h);
  ASSERT_EQ(r.status, 0) << r.log;
  const int fx = int(r.frame.origin.x), fy = int(r.frame.origin.y);
  const int fw = int(r.frame.size.width), fh = int(r.frame.size.height);
  // The margins beside or above and below the frame, and for each: whether it runs away
  // from the frame vertically, the last row or column outside and inside the frame, and
  // the step away from the frame.
  struct Side {
    const char* name;
    Box box;
    bool rows;
    int out, in, step;
  };
  std::vector<Side> sides;
  if (fy > 0) {
    sides.push_back({"top", {0, 0, s.w, fy}, true, fy - 1, fy, -1});
    sides.push_back({"bottom", {0, fy + fh, s.w, s.h}, true, fy + fh, fy + fh - 1, 1});
  }
  if (fx > 0) {
    sides.push_back({"left", {0, 0, fx, s.h}, false, fx - 1, fx, -1});
    sides.push_back({"right", {fx + fw, 0, s.w, s.h}, false, fx + fw, fx + fw - 1, 1});
  }
  ASSERT_FALSE(sides.empty());
  for (size_t k = 0; k < r.shots.size(); ++k) {
    const reef::Image& im = r.shots[k];
    const std::string where = std::to_string(s.w) + "x" + std::to_string(s.h) + " " + kShots[k];
    ASSERT_EQ(im.width, s.w) << where;
    ASSERT_EQ(im.height, s.h) << where;
    // No black pixel anywhere.
    long black = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        black += channel(im, x, y, 0) + channel(im, x, y, 1) + channel(im, x, y, 2) < 40;
    EXPECT_EQ(black, 0) << where;
    for (const Side& side : sides) {
      const Box& b = side.box;
      const bool vertical = side.rows;
      // Along the edge: the margin's own extent across it.
      const int from = 0, to = vertical ? s.w : s.h;
      // No band repeats itself: shifted away from the frame by 16 px or more, it differs
      // from itself by more than the art's own smooth runs of water and sand do (a copy
      // of the frame repeated or mirrored every so often gives about 0 at its period).
      const double repeat = leastReturn(shiftDifferences(im, b, vertical));
      EXPECT_GT(repeat, 0.33) << where << " " << side.name << " repeats itself";
      // Not the frame's edge mirrored, where the frame's edge has anything to mirror.
      const int depth = std::min(vertical ? b.h() : b.w(), 96);
      const double mirror = mirrorDifference(im, vertical, side.out, side.step, depth, from, to);
      const Box inside = vertical ? (side.step < 0 ? Box{0, side.in, s.w, side.in + depth}
                                                   : Box{0, side.in - depth + 1, s.w, side.in + 1})
                                  : (side.step < 0 ? Box{side.in, 0, side.in + depth, s.h}
                                                   : Box{side.in - depth + 1, 0, side.in + 1, s.h});
      const double edge = unevenness(im, inside);
      // (a copy mirrored there differs by about 0; a plain tray running on, by little more
      // than the little its edge has)
      if (edge > 3.0) {
        EXPECT_GT(mirror, std::min(4.0, edge / 2))
            << where << " " << side.name << " mirrors the frame";
      }
      // No seam at the frame's edge: the step from the frame's last line to the margin's
      // first is no larger than the art's own steps between neighbouring lines on either side.
      const double seam = lineDifference(im, vertical, side.out, side.in, from, to);
      double own = 0;
      for (int d = 1; d <= 8; ++d) {
        own = std::max(own, lineDifference(im, vertical, side.out + side.step * d,
                                           side.out + side.step * (d - 1), from, to));
        own = std::max(own, lineDifference(im, vertical, side.in - side.step * d,
                                           side.in - side.step * (d - 1), from, to));
      }
      EXPECT_LE(seam, 2 * own + 3.0) << where << " " << side.name << " edge: seam " << seam
                                     << " against the art's own " << own;
      std::printf("%s %-6s returns %.2f, mirror %.1f (edge %.1f), seam %.2f (own %.2f)\n",
                  where.c_str(), side.name, repeat, mirror, edge, seam, own);
    }
  }

  // Inside the frame nothing changes: the same journey on a surface that is the frame alone
  // gives the same pixels (within the rounding of a colour step or two), but for the few
  // columns at its side edges that its ripple uncovers (there the margins' own strips lie
  // under it instead of the still picture).
  Journey alone = play(fw, fh);
  ASSERT_EQ(alone.status, 0) << alone.log;
  const int ripple = fx > 0 ? int(std::ceil(4 * fw / 768.0)) + 1 : 0;
  for (size_t k = 0; k < r.shots.size(); ++k) {
    long differ = 0;
    Box at{fw, fh, -1, -1};
    for (int y = 0; y < fh; ++y)
      for (int x = ripple; x < fw - ripple; ++x)
        for (int c = 0; c < 3; ++c)
          // (the frame's place on a larger surface may round a colour by a step or two)
          if (std::abs(channel(r.shots[k], fx + x, fy + y, c) - channel(alone.shots[k], x, y, c)) >
              2) {
            ++differ;
            at = {std::min(at.x0, x), std::min(at.y0, y), std::max(at.x1, x), std::max(at.y1, y)};
          }
    EXPECT_EQ(differ, 0) << s.w << "x" << s.h << " " << kShots[k] << ": the frame changed in "
                         << at.x0 << "," << at.y0 << " to " << at.x1 << "," << at.y1;
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, Margins,
                         ::testing::Values(Shape{1080, 2340}, Shape{2340, 1080}, Shape{2048, 1536}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
