// SPDX-License-Identifier: MIT
// Whole-game journeys through the headless runner: real drawing, the real audio engine on a
// silent output, and the trace lines it writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/journeys/journey_run.h"
#include "tests/journeys/journey_script.h"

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

namespace {

using journeys::Activity;
using journeys::Script;

struct Visit {
  Activity activity;
  const char* scene;
  const char* departureSound;
};
const Visit kVisits[] = {
    {Activity::Spa, "spa", "audio: effect \"spa.mp3\""},
    {Activity::MakeUp, "MakeOver", "audio: effect \"makeup.mp3\""},
    {Activity::DressUp, "DressUp", "audio: effect \"dressup_s.mp3\""},
};

// Every arrival at the activity selection asks for one advertisement, before the screen runs.
void expectAdvertisementOnEveryArrival(const Journey& run) {
  int arrivals = 0;
  double last = -1;
  for (const auto& l : run.lines) {
    if (l.text == "scene: Level_screen") {
      ++arrivals;
      EXPECT_EQ(run.countBetween("host: showFullAd", last + 0.001, l.t), 1)
          << "arrival at " << l.t << "\n"
          << run.dump();
      last = l.t;
    }
  }
  EXPECT_EQ(run.count("host: showFullAd"), arrivals);
}

// The background tune is started once, at launch, and never stopped or restarted.
void expectMusicUnbroken(const Journey& run) {
  EXPECT_EQ(run.count("audio: music *"), 1) << run.dump();
  EXPECT_EQ(run.count("audio: music-stop"), 0);
}

}  // namespace

// Title -> selection -> each activity -> Back, three rounds; then Back to the title, where
// Back asks for the exit dialog each time and stays.
TEST(Journey, EveryActivityAndBackByTheBackKey) {
  Script s;
  s.toTitle().play();
  for (int round = 0; round < 3; ++round)
    for (const Visit& v : kVisits) s.enter(v.activity).back().wait(1.0);
  s.back().wait(3.0).back().wait(0.5).back().wait(0.5);
  Journey run = runJourney(testName(), s.text());
  ASSERT_EQ(run.status, 0) << run.dump();

  std::vector<std::string> want = {"SplashScreen", "Main_screen", "Level_screen"};
  for (int round = 0; round < 3; ++round)
    for (const Visit& v : kVisits) {
      want.push_back(v.scene);
      want.push_back("Level_screen");
    }
  want.push_back("Main_screen");
  EXPECT_EQ(run.scenes(), want) << run.dump();
  expectAdvertisementOnEveryArrival(run);
  expectMusicUnbroken(run);
  for (const Visit& v : kVisits) EXPECT_EQ(run.count(v.departureSound), 3) << v.scene;
  EXPECT_EQ(run.count("host: showExitDialog"), 2);
  // Each activity builds its panel, which sets the effects to 1 and the music to 0.2.
  EXPECT_EQ(run.count("audio: music-volume 0.2"), 9);
}

// Each activity left by the settings panel's level button, through the fade, twice over;
// Back pressed twice quickly while leaving, and during the fade, changes nothing.
TEST(Journey, EveryActivityAndBackByTheLevelButton) {
  Script s;
  s.toTitle().play();
  for (int round = 0; round < 2; ++round)
    for (const Visit& v : kVisits) {
      s.enter(v.activity).tap(journeys::kSettings).wait(1.0).tap(journeys::kLevel);
      if (round == 0) s.wait(0.5).shot(std::string("fade_") + v.scene + ".png").wait(1.1);
      if (round == 1) s.wait(0.3).back().wait(1.0 / 60).back().wait(1.3);
    }
  // Back pressed twice while the activity is being left (before the next frame) leaves it once.
  s.enter(Activity::MakeUp).back().back().wait(1.0);
  Journey run = runJourney(testName(), s.text());
  ASSERT_EQ(run.status, 0) << run.dump();

  std::vector<std::string> want = {"SplashScreen", "Main_screen", "Level_screen"};
  for (int round = 0; round < 2; ++round)
    for (const Visit& v : kVisits) {
      want.push_back(v.scene);
      want.push_back("Level_screen");
    }
  want.push_back("MakeOver");
  want.push_back("Level_screen");
  EXPECT_EQ(run.scenes(), want) << run.dump();
  expectAdvertisementOnEveryArrival(run);
  expectMusicUnbroken(run);
  // The level button stops every effect, then plays the tap.
  EXPECT_EQ(run.count("audio: stop-all"), 6);
  for (const auto& l : run.lines) {
    if (l.text != "audio: stop-all") continue;
    EXPECT_EQ(run.countBetween("audio: effect \"Tap_Sound.mp3\"", l.t, l.t), 2) << l.t;
  }
  // Half-way through the fade the screen is dark.
  for (const Visit& v : kVisits) {
    reef::Image mid = run.shot(std::string("fade_") + v.scene + ".png");
    ASSERT_EQ(mid.width, 768) << v.scene;
    journeys::Rgb m = journeys::meanColour(mid, 0, 0, 768, 1024);
    EXPECT_LT(m.r + m.g + m.b, 3 * 40) << v.scene;
  }
}

// The share picture is written and the request sent from each activity; the picture shows
// the activity without the panel's buttons.
TEST(Journey, SharePictureFromEachActivity) {
  Script s;
  s.toTitle().play();
  for (const Visit& v : kVisits) {
    s.enter(v.activity).share();
    s.shot(std::string(v.scene) + ".png").back().wait(1.0);
  }
  Journey run = runJourney(testName(), s.text());
  ASSERT_EQ(run.status, 0) << run.dump();
  EXPECT_EQ(run.count("host: ShowShareDailog"), 3) << run.dump();

  reef::Image saved;
  std::string why;
  ASSERT_TRUE(reef::decodePNGFile(run.writableDir + "/Image_Save.png", 8192, saved, why)) << why;
  EXPECT_EQ(saved.width, 768);
  EXPECT_EQ(saved.height, 1024);
  // The last one is the dress-up screen: its heroine stands where the shot shows her.
  reef::Image shot = run.shot("DressUp.png");
  ASSERT_EQ(shot.width, 768);
  EXPECT_LT(journeys::differingShare(saved, shot, 300, 200, 150, 300, 40), 0.2);
  // The settings button is on screen but not in the picture.
  EXPECT_GT(journeys::differingShare(saved, shot, 34, 47, 60, 60, 40), 0.3);
}

// ---- Faults in the middle of real play ------------------------------------------------

namespace {

using journeys::Place;

const Place kCheekLeft{230, 520}, kCheekRight{420, 540}, kForehead{330, 430};

// Spa: the soap picked up and a stroke half done over the face; finger 0 stays down.
void halfSoapStroke(Script& s) {
  s.down(0, journeys::kSoap).stroke(0, journeys::kSoap, kCheekLeft, 20);
  s.stroke(0, kCheekLeft, kCheekRight, 30);
}
void finishSoapStroke(Script& s) {
  s.stroke(0, kCheekRight, kForehead, 20).stroke(0, kForehead, kCheekLeft, 20);
  s.wait(1.0 / 60).up(0, kCheekLeft).wait(0.5);
}

// Make-up: a lipstick colour chosen and the lips half painted; finger 0 stays down.
void halfLipstick(Script& s) {
  s.chooseMakeUp(2, 1);
  s.down(0, journeys::kLipstick).stroke(0, journeys::kLipstick, journeys::kLips, 20);
  s.stroke(0, journeys::kLips, {journeys::kLips.x + 40, journeys::kLips.y}, 10);
}

int countLines(const Journey& run, const std::string& text, double from) {
  return run.countBetween(text, from, 1e9);
}

}  // namespace

// Going to the background with a soap stroke half done: the stroke ends there (a platform
// need not send the lift of a finger that was down when the game left), and the soap's
// loop stops before the music and the effects pause; they come back in that order. The old
// finger's moves after coming back do nothing; a new stroke washes on.
TEST(Fault, BackgroundAndBackDuringASoapStroke) {
  Script s;
  s.toTitle().play().enter(Activity::Spa);
  halfSoapStroke(s);
  s.wait(1.0 / 60).shot("before.png").cmd("background").wait(2.0).shot("asleep.png");
  double away = s.now();
  s.cmd("foreground");
  double back = s.now();
  finishSoapStroke(s);
  double again = s.now();
  halfSoapStroke(s);
  s.wait(1.0 / 60).up(0, kCheekRight).wait(0.5);
  s.back().wait(1.0);
  Journey run = runJourney(testName(), s.text());
  ASSERT_EQ(run.status, 0) << run.dump();
  double paused = run.first("audio: music-pause");
  ASSERT_GE(paused, 0) << run.dump();
  EXPECT_EQ(run.first("audio: pause-all", paused), paused);
  EXPECT_EQ(run.first("audio: stop *", paused - 0.001), paused) << run.dump();
  double resumed = run.first("audio: music-resume");
  EXPECT_NEAR(resumed, back, 0.02);
  EXPECT_EQ(run.first("audio: resume-all", resumed), resumed);
  // Nothing moved while the game was away.
  EXPECT_EQ(run.countBetween("*", paused + 0.01, away), 0) << run.dump();
  reef::Image before = run.shot("before.png"), asleep = run.shot("asleep.png");
  EXPECT_EQ(journeys::differingShare(before, asleep, 0, 0, 768, 1024, 0), 0);
  // The cancelled finger's moves and lift are dropped quietly; the next stroke washes.
  EXPECT_EQ(run.countBetween("*", resumed + 0.01, again - 0.01), 0) << run.dump();
  EXPECT_EQ(run.count("touch *"), 0) << run.dump();
  EXPECT_GT(countLines(run, "flag -> *", again), 0) << run.dump();
  EXPECT_EQ(run.scenes().back(), "Level_screen");
}

// The drawing context lost and made anew in the middle of a soap stroke, a lipstick half
// painted, a list scrolling, and a fade running: the frame is the same, pixel for pixel.
TEST(Fault, LostContextKeepsThePaintingInProgress) {
  Script s;
  s.toTitle().play().enter(Activity::Spa);
  halfSoapStroke(s);
  s.wait(1.0 / 60).shot("soap_a.png").cmd("lose-context").shot("soap_b.png");
  double soapLost = s.now();
  finishSoapStroke(s);
  s.back().wait(1.0).enter(Activity::MakeUp);
  halfLipstick(s);
  s.wait(1.0 / 60).shot("lips_a.png").cmd("lose-context").shot("lips_b.png");
  s.stroke(0, {journeys::kLips.x + 40, journeys::kLips.y},
           {journeys::kLips.x - 40, journeys::kLips.y}, 20);
  s.wait(1.0 / 60).up(0, {journeys::kLips.x - 40, journeys::kLips.y}).wait(1.0);
  // The hair list, dragged and let go: it is gliding when the context goes.
  s.tap({journeys::kCategoryX[1], journeys::kCategoryY}).wait(1.5);
  s.down(0, {journeys::kListX, journeys::kListY[2]})
      .stroke(0, {journeys::kListX, journeys::kListY[2]}, {journeys::kListX, journeys::kListY[0]},
              6);
  s.wait(1.0 / 60).up(0, {journeys::kListX, journeys::kListY[0]}).wait(2.0 / 60);
  s.shot("list_a.png").cmd("lose-context").shot("list_b.png").wait(1.0);
  // Half-way through the level button's fade.
  s.tap(journeys::kSettings).wait(1.0).tap(journeys::kLevel).wait(0.4);
  s.shot("fade_a.png").cmd("lose-context").shot("fade_b.png").wait(1.5);
  Journey run = runJourney(testName(), s.text());
  ASSERT_EQ(run.status, 0) << run.dump();
  EXPECT_EQ(run.count("notification: event_come_to_foreground"), 4) << run.dump();
  for (const char* name : {"soap", "lips", "list", "fade"}) {
    reef::Image a = run.shot(std::string(name) + "_a.png"),
                b = run.shot(std::string(name) + "_b.png");
    ASSERT_EQ(a.width, 768) << name;
    EXPECT_EQ(journeys::differingShare(a, b, 0, 0, 768, 1024, 0), 0) << name;
  }
  EXPECT_GT(countLines(run, "flag -> *", soapLost), 0) << run.dump();
  std::vector<std::string> scenes = run.scenes();
  EXPECT_EQ(scenes.back(), "Level_screen");
  EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "MakeOver"), 1);
}

// A finger that lands while the level button's fade runs belongs to no screen: it is held
// past the fade, moved and lifted over an activity picture, and nothing happens, quietly.
TEST(Fault, FingerLandingDuringTheFade) {
  Script s;
  s.toTitle().play().enter(Activity::Spa);
  s.tap(journeys::kSettings).wait(1.0).tap(journeys::kLevel).wait(0.2);
  s.down(1, journeys::kSpaThumb).stroke(1, journeys::kSpaThumb, {220, 640}, 90);
  s.wait(1.0 / 60).up(1, {220, 640}).wait(1.5);
  Journey run = runJourney(testName(), s.text());
  ASSERT_EQ(run.status, 0) << run.dump();
  EXPECT_EQ(run.count("touch *"), 0) << run.dump();
  EXPECT_EQ(run.scenes().back(), "Level_screen") << run.dump();
  EXPECT_EQ(run.count("scene: spa"), 1);
}

// Several fingers at once on every activity, and a finger that never lifts: the game goes
// on, and the next screens answer as usual.
TEST(Fault, SeveralFingersAndAFingerThatNeverLifts) {
  Script s;
  s.toTitle().play().enter(Activity::Spa);
  // Soap on the face while a second finger presses the next arrow and a third the towel.
  s.down(0, journeys::kSoap).stroke(0, journeys::kSoap, kCheekLeft, 10);
  s.down(1, {690, 745}).down(2, {630, 880}).stroke(0, kCheekLeft, kCheekRight, 10);
  s.stroke(2, {630, 880}, kForehead, 10).up(1, {690, 745}).wait(1.0 / 60).up(0, kCheekRight);
  s.wait(1.0 / 60).up(2, kForehead).wait(1.0);
  // A finger lands on the soap and is never lifted; Back leaves the spa meanwhile.
  s.down(3, journeys::kSoap).stroke(3, journeys::kSoap, kCheekLeft, 10).wait(0.5).back().wait(1.0);
  s.enter(Activity::MakeUp);
  // Lipstick painted while another finger scrolls the list, then both lift together.
  s.chooseMakeUp(2, 1);
  s.down(0, journeys::kLipstick).down(1, {journeys::kListX, journeys::kListY[2]});
  for (int i = 1; i <= 20; ++i) {
    s.wait(1.0 / 60);
    s.move(0, {journeys::kLipstick.x + (journeys::kLips.x - journeys::kLipstick.x) * i / 20,
               journeys::kLips.y});
    s.move(1, {journeys::kListX, journeys::kListY[2] - 10 * i});
  }
  s.wait(1.0 / 60).up(0, journeys::kLips).up(1, {journeys::kListX, journeys::kListY[0]}).wait(1.0);
  // The make-up screen still answers: the hair list opens and a hair is chosen.
  s.chooseMakeUp(1, 1).back().wait(1.0).enter(Activity::DressUp);
  s.down(0, {675, 388}).down(1, {675, 483}).wait(2.0 / 60).up(1, {675, 483}).up(0, {675, 388});
  s.wait(1.0).back().wait(1.0);
  Journey run = runJourney(testName(), s.text());
  ASSERT_EQ(run.status, 0) << run.dump();
  std::vector<std::string> want = {"SplashScreen", "Main_screen",  "Level_screen",
                                   "spa",          "Level_screen", "MakeOver",
                                   "Level_screen", "DressUp",      "Level_screen"};
  EXPECT_EQ(run.scenes(), want) << run.dump();
  double hair = run.first("left scroll 2");
  EXPECT_GT(hair, 0) << run.dump();
  EXPECT_GT(run.count("click node *"), 2) << run.dump();
}

// The writable folder cannot take the picture: the failure is logged naming the file, no
// share request goes out for a picture that is not there, and the activity goes on.
TEST(Fault, ShareIntoAnUnwritableFolder) {
  namespace fs = std::filesystem;
  journeys::RunOptions opt;
  // Root writes into a folder whatever its mode; /proc takes no new file from anyone.
  if (geteuid() == 0) {
    opt.writable = "/proc";
  } else {
    opt.writable = journeys::workDir() + "/read-only";
    fs::create_directories(opt.writable);
    fs::permissions(opt.writable, fs::perms::owner_read | fs::perms::owner_exec);
  }
  Script s;
  s.toTitle().play().enter(Activity::Spa);
  halfSoapStroke(s);
  s.wait(1.0 / 60).up(0, kCheekRight).share().back().wait(1.0);
  Journey run = runJourney(testName(), s.text(), opt);
  ASSERT_EQ(run.status, 0) << run.dump();
  EXPECT_EQ(run.count("host: ShowShareDailog"), 0) << run.dump();
  EXPECT_EQ(run.count("host: sharePictureFailed"), 1) << "the host is told, to tell the player";
  bool named = false;
  for (const auto& l : run.lines) named |= l.text.find("Image_Save.png") != std::string::npos;
  EXPECT_TRUE(named) << run.dump();
  EXPECT_FALSE(fs::exists(opt.writable + "/Image_Save.png"));
  EXPECT_EQ(run.scenes().back(), "Level_screen");
}

// A copy of the asset folder with files missing and files broken: each is logged by name
// and every screen is still reached.
TEST(Fault, MissingAndBrokenAssets) {
  namespace fs = std::filesystem;
  std::string copy = journeys::workDir() + "/broken-assets";
  fs::remove_all(copy);
  fs::create_directories(copy);
  // Hard links (or copies): a symbolic link out of the asset folder is refused.
  for (const auto& e : fs::directory_iterator(journeys::assetsDir())) {
    if (!e.is_regular_file()) continue;
    std::string to = copy + "/" + e.path().filename().string();
    std::error_code ec;
    fs::create_hard_link(e.path(), to, ec);
    if (ec) fs::copy_file(e.path(), to);
  }
  const char* missing[] = {"Tap_Sound.mp3", "m_hair_1.png", "home.png", "tool_panel.png"};
  const char* broken[] = {"spa_character.png", "bubble_level.plist", "title.mp3",
                          "icon_crown_1.png"};
  for (const char* m : missing) fs::remove(copy + "/" + m);
  for (const char* b : broken) {
    fs::remove(copy + "/" + b);
    std::ofstream(copy + "/" + b) << "not what the name says\n";
  }
  journeys::RunOptions opt;
  opt.assets = copy;
  Script s;
  s.toTitle().play();
  for (const Visit& v : kVisits) s.enter(v.activity).back().wait(1.0);
  s.enter(Activity::DressUp).tap({675, 388}).wait(1.0).back().wait(1.0);
  Journey run = runJourney(testName(), s.text(), opt);
  ASSERT_EQ(run.status, 0) << run.dump();
  std::vector<std::string> scenes = run.scenes();
  for (const Visit& v : kVisits)
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), v.scene), scenes.end()) << v.scene;
  EXPECT_EQ(scenes.back(), "Level_screen");
  for (const char* name : missing) {
    bool named = false;
    for (const auto& l : run.lines)
      named |= l.text.find(name) != std::string::npos && l.text.rfind("audio:", 0) != 0;
    EXPECT_TRUE(named) << name << "\n" << run.dump();
  }
  for (const char* name : broken) {
    bool named = false;
    for (const auto& l : run.lines)
      named |= l.text.find(name) != std::string::npos && l.text.rfind("audio:", 0) != 0;
    EXPECT_TRUE(named) << name << "\n" << run.dump();
  }
}

// The look chosen in make-up is worn in dress-up; the title screen and the spa start a
// fresh heroine. Dress-up shots are taken at the same moment after each arrival, and the
// heroine's hair and face are compared.
TEST(Journey, LookCarriedFromMakeUpToDressUpAndResetByTitleAndSpa) {
  Script s;
  auto dressUpShot = [&](const std::string& name) {
    s.enter(Activity::DressUp).shot(name).back().wait(1.0);
  };
  auto blondeInMakeUp = [&] { s.enter(Activity::MakeUp).chooseMakeUp(1, 1).back().wait(1.0); };
  s.toTitle().play();
  dressUpShot("fresh.png");
  blondeInMakeUp();
  dressUpShot("blonde.png");
  s.back().wait(3.0).play();  // the title resets the look
  dressUpShot("after_title.png");
  blondeInMakeUp();
  s.enter(Activity::Spa).back().wait(1.0);  // so does the spa
  dressUpShot("after_spa.png");
  Journey run = runJourney(testName(), s.text());
  ASSERT_EQ(run.status, 0) << run.dump();
  reef::Image fresh = run.shot("fresh.png"), blonde = run.shot("blonde.png");
  reef::Image afterTitle = run.shot("after_title.png"), afterSpa = run.shot("after_spa.png");
  ASSERT_EQ(fresh.width, 768);
  const int x = 305, y = 195, w = 140, h = 140;  // hair and face
  EXPECT_GT(journeys::differingShare(fresh, blonde, x, y, w, h, 24), 0.25);
  EXPECT_LT(journeys::differingShare(fresh, afterTitle, x, y, w, h, 24), 0.05);
  EXPECT_LT(journeys::differingShare(fresh, afterSpa, x, y, w, h, 24), 0.05);
}
