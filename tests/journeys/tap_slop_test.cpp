// SPDX-License-Identifier: MIT
// A tap survives a wobble: an item is chosen when the finger lifts having moved no farther
// than the platform's touch slop (8 density-independent pixels on the screen the runner
// stands in for, --density), and never less than 5 design units. Each run wobbles a finger
// on a row of the make-up eyes list just under and just over that tolerance, sideways (the
// list does not scroll that way).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "tests/journeys/journey_run.h"
#include "tests/journeys/journey_script.h"

using journeys::Activity;
using journeys::Journey;
using journeys::Script;

namespace {

struct SlopCase {
  const char* name;
  int width, height;
  const char* density;  // "" : not given
  double tolerancePx;   // the tolerance on this screen, in surface pixels
};

// 8 dips at the density; 5 design units where that is more (the frame is 768 units wide).
const SlopCase kSlopCases[] = {
    {"Tablet768Density1", 768, 1024, "1", 8},
    {"Phone1080Density2625", 1080, 2340, "2.625", 21},
    {"Phone1080DensityUnknown", 1080, 2340, "", 5 * 1080 / 768.0},
    {"Tablet768DensityHalf", 768, 1024, "0.5", 5},
};

void PrintTo(const SlopCase& c, std::ostream* os) { *os << c.name; }

class TapSlop : public ::testing::TestWithParam<SlopCase> {};

TEST_P(TapSlop, AWobbleUnderTheToleranceIsATapAndOneOverIsNot) {
  const SlopCase& c = GetParam();
  // Journey places are frame pixels at 768 x 1024; the frame is centred in the surface.
  const double scale = c.width / 768.0;
  const double top = (c.height - 1024 * scale) / 2;
  auto px = [&](int x, int y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f %.3f", x * scale, top + y * scale);
    return std::string(buf);
  };
  auto at = [&](journeys::Place p) { return px(p.x, p.y); };
  Script s;
  // The runner's taps and finger positions are surface pixels: the walk to the list too.
  s.at(3.8).cmd("tap " + at(journeys::kPlay)).wait(1.0);
  s.cmd("tap " + at(journeys::kMakeUpThumb)).wait(2.7);
  s.cmd("tap " + px(journeys::kCategoryX[0], journeys::kCategoryY)).wait(1.5);
  const journeys::Place row = {journeys::kListX, journeys::kListY[1]};
  const double under = c.tolerancePx - 0.4, over = c.tolerancePx + 0.4;
  double times[2];
  for (int k = 0; k < 2; ++k) {
    const double d = k == 0 ? under : over;
    times[k] = s.now();
    char moved[64];
    std::snprintf(moved, sizeof moved, "%.3f %.3f", row.x * scale + d, top + row.y * scale);
    s.cmd("down 0 " + at(row)).wait(1.0 / 60).cmd(std::string("move 0 ") + moved);
    s.wait(1.0 / 60).cmd(std::string("up 0 ") + moved).wait(1.0);
  }
  journeys::RunOptions opt;
  opt.size = std::to_string(c.width) + "x" + std::to_string(c.height);
  opt.density = c.density;
  Journey run = journeys::runJourney(std::string("TapSlop.") + c.name, s.text(), opt);
  ASSERT_EQ(run.status, 0) << run.dump();
  EXPECT_EQ(run.countBetween("click node *", times[0], times[1] - 0.01), 1)
      << "moved " << under << " px\n"
      << run.dump();
  EXPECT_EQ(run.countBetween("click node *", times[1], 1e9), 0) << "moved " << over << " px\n"
                                                                << run.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, TapSlop, ::testing::ValuesIn(kSlopCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
