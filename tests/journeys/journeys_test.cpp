// Whole-game journeys through the headless runner: real drawing, the real audio engine on a
// silent output, and the trace lines it writes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/journeys/journey_run.h"

using journeys::Journey;
using journeys::runJourney;

namespace {

std::string testName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string n = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : n)
    if (c == '/') c = '_';
  return n;
}

}  // namespace

TEST(Journey, LaunchShowsTheSplashThenTheTitle) {
  Journey run = runJourney(testName(), "launch.txt");
  ASSERT_EQ(run.status, 0) << run.dump();
  EXPECT_EQ(run.first("audio: music \"BG.mp3\" loop"), 0);
  EXPECT_EQ(run.first("audio: music-volume 0.4"), 0);
  std::vector<std::string> scenes = run.scenes();
  ASSERT_EQ(scenes.size(), 2u) << run.dump();
  EXPECT_EQ(scenes[0], "SplashScreen");
  EXPECT_EQ(scenes[1], "Main_screen");
  EXPECT_NEAR(run.first("scene: Main_screen"), 1.5, 0.02);
  // The Back key and touches on the splash do nothing.
  EXPECT_EQ(run.countBetween("audio: effect \"Tap_Sound.mp3\"", 0, 1.45), 0) << run.dump();
  EXPECT_EQ(run.countBetween("host: *", 0, 1.45), 0) << run.dump();

  reef::Image splash = run.shot("splash.png"), title = run.shot("title.png");
  ASSERT_EQ(splash.width, 768);
  ASSERT_EQ(title.width, 768);
  EXPECT_GT(journeys::differingShare(splash, title, 0, 0, 768, 1024), 0.5);
}
