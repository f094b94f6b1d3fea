// SPDX-License-Identifier: MIT
// A finger that is down when the game leaves for the background, or whose end the platform
// never sends, holds nothing afterwards: finger 7 lands on something that follows it and is
// never lifted; then the game goes to the background and back, or loses its drawing context
// on the way, or the platform says that no finger is down (a new gesture). Afterwards a
// single finger works the settings panel (the gear, then share) and what finger 7 held.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/journeys/journey_run.h"
#include "tests/journeys/journey_script.h"

using journeys::Activity;
using journeys::Journey;
using journeys::Place;
using journeys::Script;

namespace {

constexpr int kLost = 7;  // the finger whose end never comes
constexpr Place kEyesButton{journeys::kCategoryX[0], journeys::kCategoryY};
constexpr Place kEyesRow{journeys::kListX, journeys::kListY[1]};
constexpr Place kCheek{230, 520};
// Around where a held tool is left: the soap on her cheek, the lipstick on her lips.
struct Box {
  int x, y, w, h;
};

struct Held {
  const char* name;
  Activity activity;
  void (*hold)(Script& s);  // finger kLost lands and stays, from the arrival at the activity
  // What finger 0 does afterwards with the same thing, and its check (null: the gear alone).
  void (*again)(Script& s);
  void (*check)(const Journey& run, double after);
  Box tool;  // where the held tool lies when the finger is lost (w 0: no tool)
};

const Held kHeld[] = {
    {"Gear",
     Activity::Spa,
     [](Script& s) { s.down(kLost, journeys::kSettings).wait(0.5); },
     nullptr,
     nullptr,
     {}},
    {"List",
     Activity::MakeUp,
     [](Script& s) { s.tap(kEyesButton).wait(1.5).down(kLost, kEyesRow).wait(0.5); },
     [](Script& s) {
       s.tap({journeys::kListX, journeys::kListY[0]}).wait(1.0);
     },
     [](const Journey& run, double after) {
       EXPECT_GT(run.countBetween("click node 0 *", after, 1e9), 0) << run.dump();
     },
     {}},
    {"SpaTool",
     Activity::Spa,
     [](Script& s) {
       s.down(kLost, journeys::kSoap).stroke(kLost, journeys::kSoap, kCheek, 20).wait(0.2);
     },
     [](Script& s) {
       s.down(0, journeys::kSoap).stroke(0, journeys::kSoap, kCheek, 20);
       s.stroke(0, kCheek, {420, 540}, 30).wait(1.0 / 60).up(0, {420, 540}).wait(1.0);
     },
     [](const Journey& run, double after) {
       EXPECT_GT(run.countBetween("flag -> *", after, 1e9), 0) << run.dump();
     },
     {kCheek.x - 60, kCheek.y - 40, 120, 80}},
    {"MakeUpTool",
     Activity::MakeUp,
     [](Script& s) {
       s.chooseMakeUp(2, 1);
       s.down(kLost, journeys::kLipstick).stroke(kLost, journeys::kLipstick, journeys::kLips, 20);
       s.wait(0.2);
     },
     nullptr,
     nullptr,
     {journeys::kLips.x - 60, journeys::kLips.y - 40, 120, 80}},
};

struct Loss {
  const char* name;
  const char* commands;  // script commands, one a line, 0.5 s apart
};

const Loss kLosses[] = {
    {"BackgroundAndBack", "background\nforeground"},
    {"BackgroundNewContextAndBack", "background\nlose-context\nforeground"},
    {"NewGesture", "no-fingers"},
};

struct HeldFingerCase {
  const Held* held;
  const Loss* loss;
};

std::vector<HeldFingerCase> allCases() {
  std::vector<HeldFingerCase> out;
  for (const Held& h : kHeld)
    for (const Loss& l : kLosses) out.push_back({&h, &l});
  return out;
}

void PrintTo(const HeldFingerCase& c, std::ostream* os) {
  *os << c.held->name << " + " << c.loss->name;
}

class HeldFingers : public ::testing::TestWithParam<HeldFingerCase> {};

TEST_P(HeldFingers, NothingStaysHeldAndOneFingerWorksAfterwards) {
  const Held& h = *GetParam().held;
  const Loss& l = *GetParam().loss;
  Script s;
  s.toTitle().play().enter(h.activity);
  h.hold(s);
  s.shot("held.png");
  std::string commands = l.commands;
  for (size_t at = 0; at < commands.size();) {
    size_t end = commands.find('\n', at);
    if (end == std::string::npos) end = commands.size();
    s.cmd(commands.substr(at, end - at)).wait(0.5);
    at = end + 1;
  }
  s.wait(0.5).shot("after.png");
  double after = s.now();
  if (h.again) h.again(s);
  s.share();
  Journey run = journeys::runJourney(std::string("HeldFingers.") + h.name + "." + l.name, s.text());
  ASSERT_EQ(run.status, 0) << run.dump();
  EXPECT_EQ(run.countBetween("host: ShowShareDailog", after, 1e9), 1) << run.dump();
  if (h.check) h.check(run, after);
  if (h.tool.w > 0) {
    // The tool went home when its finger was let go: it no longer lies where it was left.
    reef::Image held = run.shot("held.png"), later = run.shot("after.png");
    ASSERT_EQ(held.width, 768);
    EXPECT_GT(journeys::differingShare(held, later, h.tool.x, h.tool.y, h.tool.w, h.tool.h, 24),
              0.2);
  }
  // The lost finger's later lift would be dropped quietly; nothing was logged as stray.
  EXPECT_EQ(run.count("touch *"), 0) << run.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldFingers, ::testing::ValuesIn(allCases()), [](const auto& info) {
  return std::string(info.param.held->name) + "_" + info.param.loss->name;
});

}  // namespace
