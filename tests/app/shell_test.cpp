// SPDX-License-Identifier: MIT
// The application shell: launch configuration, background and foreground, the second
// renderer initialisation after a lost drawing context, the design-space factors and
// the host requests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/lifecycle.h"
#include "app/screen_map.h"
#include "engine/audio/recording/recording_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/notification.h"
#include "engine/platform/surface.h"
#include "engine/scene/director.h"
#include "shell/game_state.h"
#include "shell/host_bridge.h"
#include "shell/layout.h"
#include "shell/navigation.h"
#include "support/game_test.h"

using namespace reef;

namespace {

// Each test starts with a reset director, a fresh recording audio engine, default game state and a
// recording host. No launch happens here: a test calls lifecycle::rendererInit itself, so it can
// choose the surface size and act before the game exists. Results are then read from the director,
// audio, host.calls and logs.
class Shell : public ::testing::Test {
 protected:
  // resetGameState leaves isIphone5 false, so a test that later finds it true knows the launch set
  // it.
  void SetUp() override {
    Director::instance().reset();
    // The shared audio slot owns this engine; the fixture only borrows it, and the pointer holds
    // until another engine is installed.
    audio = &installRecordingAudio();
    setAssetRoot(testing_support::assetsDir());
    setLogSink([this](const std::string& l) { logs.push_back(l); });
    setHostBridge(&host);
    resetGameState();
  }
  // The host bridge and the log sink both refer to members of this fixture, so they must be
  // detached before it is destroyed. The shutdown comes first, while both can still receive what
  // it reports.
  void TearDown() override {
    lifecycle::shutdown();
    setHostBridge(nullptr);
    setLogSink({});
  }
  // Time advances by a fixed 1/60 s a frame, not by the clock: frames(90) is 1.5 s of game time
  // however fast the machine runs.
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::instance().mainLoop(1.0f / 60);
  }
  // With no running scene this gives an empty string, so a comparison fails with a message instead
  // of crashing on null.
  std::string running() {
    Scene* s = Director::instance().getRunningScene();
    return s ? s->contentName() : "";
  }

  RecordingAudio* audio = nullptr;
  testing_support::RecordingHost host;
  std::vector<std::string> logs;
};

// w and h are the surface in pixels; designW and designH are the window the game should lay itself
// out in.
struct LaunchCase {
  int w, h;
  float designW, designH;
};

// Only the parameter interface is added, because Shell already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class Launch : public Shell, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, ConfiguresTheDirectorAndMusicThenRunsTheSplash) {
  const LaunchCase c = GetParam();
  lifecycle::rendererInit(c.w, c.h);
  Director& d = Director::instance();
  ASSERT_TRUE(lifecycle::launched());
  ASSERT_NE(GameApp::shared(), nullptr);
  EXPECT_EQ(d.getFrameSize(), Size(float(c.w), float(c.h)));
  EXPECT_EQ(d.getWinSize(), Size(c.designW, c.designH));
  // The whole list is compared, so an extra call, or the volume set before the music starts, fails
  // as well.
  EXPECT_EQ(audio->lines(),
            (std::vector<std::string>{"music \"BG.mp3\" loop", "music-volume 0.4"}));
  EXPECT_TRUE(isIphone5);
  EXPECT_FALSE(d.isDisplayStats());
  // An exact comparison with 1/60 as a double; an interval that had passed through a float would
  // differ.
  EXPECT_EQ(d.getAnimationInterval(), 0.016666666666666666);
  frames(1);
  EXPECT_EQ(running(), "SplashScreen");
  // A touch at the frame's top-right corner lands at the design window's top-right.
  Vec2 corner = d.convertToGL(Vec2(float(c.w), 0));
  // At 1080x2340 the touch (1080, 0) must become (768, 1024): each axis is stretched by its own
  // factor, and y is flipped because touches count from the top and the design from the bottom.
  EXPECT_NEAR(corner.x, c.designW, 1e-3);
  EXPECT_NEAR(corner.y, c.designH, 1e-3);
}

// Where the frame has a design's shape, the sizes are equal. Otherwise a taller frame takes
// 768x1024 and a wider one 1024x768; the square 900x900 settles the tie in favour of portrait.
INSTANTIATE_TEST_SUITE_P(Frames, Launch,
                         ::testing::Values(LaunchCase{768, 1024, 768, 1024},
                                           LaunchCase{1024, 768, 1024, 768},
                                           LaunchCase{1080, 2340, 768, 1024},
                                           LaunchCase{2340, 1080, 1024, 768},
                                           LaunchCase{900, 900, 768, 1024}));

// One bad dimension is enough to refuse the launch: first a zero width, then a negative height.
TEST_F(Shell, BadSurfaceSizeLaunchesNothingUntilAGoodOne) {
  lifecycle::rendererInit(0, 1024);
  lifecycle::rendererInit(768, -5);
  EXPECT_FALSE(lifecycle::launched());
  EXPECT_TRUE(audio->calls().empty());
  frames(2);  // frames and input before the launch do nothing
  Director::instance().handleTouchesBegin({3}, {Vec2(10, 10)});
  Director::instance().handleKeyBack();
  EXPECT_EQ(Director::instance().getRunningScene(), nullptr);
  // The refused calls must not count as the launch, or this good size would start nothing.
  lifecycle::rendererInit(768, 1024);
  frames(1);
  EXPECT_EQ(running(), "SplashScreen");
}

TEST_F(Shell, BackgroundStopsDrawingAndPausesAudioForegroundResumes) {
  lifecycle::rendererInit(768, 1024);
  frames(10);
  // Drops the launch's own music calls, so the next list holds only what going to the background
  // caused.
  audio->clear();
  GameApp::shared()->applicationDidEnterBackground();
  EXPECT_FALSE(Director::instance().isAnimating());
  EXPECT_EQ(audio->lines(), (std::vector<std::string>{"music-pause", "pause-all"}));
  // While in the background no game time passes: the splash does not give way.
  double t = Director::instance().getTotalTime();
  // 200 frames would be over 3.3 s, more than twice the splash's 1.5 s, if they counted.
  frames(200);
  EXPECT_EQ(Director::instance().getTotalTime(), t);
  EXPECT_EQ(running(), "SplashScreen");
  audio->clear();
  GameApp::shared()->applicationWillEnterForeground();
  EXPECT_TRUE(Director::instance().isAnimating());
  // The music is resumed, not started again: a restart would add a line beginning with music and
  // the file name.
  EXPECT_EQ(audio->lines(), (std::vector<std::string>{"music-resume", "resume-all"}));
  EXPECT_TRUE(audio->musicLoops());
  EXPECT_EQ(audio->music(), "BG.mp3");
  // With the 10 frames from before the pause this makes 100, about 1.67 s, just past the splash's
  // 1.5 s.
  frames(90);
  EXPECT_EQ(running(), "Main_screen");
}

// The centre pixel of the frame drawn last.
std::vector<unsigned char> centre(Surface& s) {
  // Three bytes a pixel, row by row: on 768x1024 the centre is row 512, column 384, so pixel
  // 393600 and byte 1180800. A readback too short for that gives an empty result, which the
  // caller's size check catches.
  std::vector<unsigned char> rgb = s.readRGB();
  size_t i = (size_t(s.height() / 2) * s.width() + s.width() / 2) * 3;
  if (rgb.size() < i + 3) return {};
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

TEST_F(Shell, SecondRendererInitRestoresPicturesAndPostsBeforeTheNextFrame) {
  Surface* surface = testing_support::sharedSurface();
  if (!surface || !surface->makeCurrent()) GTEST_SKIP() << "no headless GL ES device";
  lifecycle::rendererInit(768, 1024);
  frames(5);
  std::vector<unsigned char> before = centre(*surface);
  ASSERT_EQ(before.size(), 3u);
  // A black pixel here would also match a black one after the context is lost, and the test would
  // pass without any texture restored.
  ASSERT_GT(int(before[0]) + before[1] + before[2], 30) << "the splash should show";
  Scene* scene = Director::instance().getRunningScene();

  uint64_t postedAtFrame = 0;
  int posts = 0;
  // The lambda writes to locals by reference, so the observer has to be removed before the test
  // ends; the fixture's address serves as the key for that.
  NotificationCenter::instance().addObserver(this, "event_come_to_foreground", [&] {
    ++posts;
    postedAtFrame = Director::instance().getFrameCount();
  });
  ASSERT_TRUE(surface->recreateContext());
  lifecycle::rendererInit(768, 1024);
  // Read after rendererInit and before another frame runs, so equality with postedAtFrame shows
  // that the post came inside that call.
  uint64_t framesBefore = Director::instance().getFrameCount();
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(postedAtFrame, framesBefore);
  frames(1);
  NotificationCenter::instance().removeObserver(this);

  EXPECT_EQ(Director::instance().getRunningScene(), scene) << "the running scene survives";
  EXPECT_EQ(centre(*surface), before) << "textures are back after the new context";
  // Launch ran once: music was started once only.
  int starts = 0;
  // rfind at position 0 is a starts-with test; the quote in the prefix keeps music-volume and
  // music-pause lines out of the count.
  for (const auto& l : audio->lines()) starts += l.rfind("music \"", 0) == 0;
  EXPECT_EQ(starts, 1);
}

struct FactorCase {
  float w, h;
  float winScaleX, winScaleY, posX, posY;
};

// Which size divides which depends on the orientation: 1280x720 is measured against 1024x768,
// giving 1280 / 1024 = 1.25 and 720 / 768 = 0.9375.
TEST(Layout, FactorsAndDesignPointsFollowTheWindow) {
  const FactorCase cases[] = {
      {768, 1024, 1, 1, 1, 1},
      {1024, 768, 1, 1, 1, 1},
      {600, 800, 600.f / 768, 800.f / 1024, 600.f / 768, 800.f / 1024},
      {1280, 720, 1.25f, 0.9375f, 1.25f, 0.9375f},
      // A square window: the two tests give the factors different divisors.
      {1024, 1024, 1024.f / 768, 1, 1, 1},
  };
  Director& d = Director::instance();
  for (const FactorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    d.reset();
    d.setFrameSize(c.w, c.h);
    // Frame and design get the same size, so the window layout sees is exactly the case's own.
    d.setDesignResolutionSize(c.w, c.h, ResolutionPolicy::ExactFit);
    Size win = layout::winSize();
    EXPECT_FLOAT_EQ(layout::winScaleX(win), c.winScaleX);
    EXPECT_FLOAT_EQ(layout::winScaleY(win), c.winScaleY);
    EXPECT_FLOAT_EQ(POSX(), c.posX);
    EXPECT_FLOAT_EQ(POSY(), c.posY);
    // At 1280x720 the point (100, -50) becomes (125, -46.875); a negative offset is scaled like
    // any other, not clamped.
    Vec2 p = layout::designPoint(100, -50);
    EXPECT_FLOAT_EQ(p.x, 100 * c.posX);
    EXPECT_FLOAT_EQ(p.y, -50 * c.posY);
    EXPECT_FLOAT_EQ(layout::meanFactor(), (c.posX + c.posY) / 2);
    Node* n = Node::create();
    layout::setScaleS(n, 0.8f, c.winScaleX, c.winScaleY);
    EXPECT_FLOAT_EQ(n->getScaleX(), 0.8f * c.winScaleX);
    EXPECT_FLOAT_EQ(n->getScaleY(), 0.8f * c.winScaleY);
    // Both axes get the value times the mean of the factors: at 1280x720, 2 * (1.25 + 0.9375) / 2
    // = 2.1875. setScaleS above keeps the axes apart, giving 1.0 and 0.75.
    layout::setUniformScale(n, 2, c.winScaleX, c.winScaleY);
    EXPECT_FLOAT_EQ(n->getScaleX(), c.winScaleX + c.winScaleY);
    EXPECT_FLOAT_EQ(n->getScaleY(), c.winScaleX + c.winScaleY);
  }
  d.reset();
}

TEST_F(Shell, HostRequestsReachTheBridgeOrAreLoggedWithoutOne) {
  lifecycle::rendererInit(768, 1024);
  GameApp* app = GameApp::shared();
  app->ShowFullAd();
  app->ExitPopUp();
  app->MoreApps();
  app->ShowShareDailog();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"showFullAd", "showExitDialog", "moreApps",
                                                  "ShowShareDailog"}));
  // From here a request has nowhere to go: the host's count must stay at four and the log must
  // name the request.
  setHostBridge(nullptr);
  app->MoreApps();
  EXPECT_EQ(host.calls.size(), 4u);
  EXPECT_EQ(logs.back(), "host: moreApps skipped: no host application");
}

TEST(GameState, LookIndicesStartAndResetToTheirInitialValues) {
  int* look[] = {&tail, &earring1,   &nackless1, &hair,    &crown1,   &dress1,
                 &lips, &faceshadow, &eyeShadow, &eyeLesh, &eyeBallNo};
  const int initial[] = {1, 15, 13, 1, 9, 2, 8, 8, 15, 1, 1};
  // Values from 40 to 50 match no initial value and differ from each other, so an index left alone
  // shows. Both arrays share one order, so a new index needs an entry in each and a larger count.
  for (int i = 0; i < 11; ++i) *look[i] = 40 + i;
  resetLookIndices();
  for (int i = 0; i < 11; ++i) EXPECT_EQ(*look[i], initial[i]) << i;
}

// What the fixtures rely on: one call puts every shared variable back as a fresh process
// has it, whatever an earlier screen left.
TEST(GameState, ResetGameStateRestoresEverySharedVariable) {
  for (int* v : {&tail, &earring1, &nackless1, &hair, &crown1, &dress1, &lips, &faceshadow,
                 &eyeShadow, &eyeLesh, &eyeBallNo})
    *v = 77;
  scrollX = scrollY = 12;
  // Every flag is set to the opposite of its expected reset value; a flag already false would
  // prove nothing.
  scolltouch = isScrollViewTouch = scrollBarAtStart = isIphone5 = true;
  resetGameState();
  EXPECT_EQ(lips, 8);
  EXPECT_EQ(earring1, 15);
  EXPECT_EQ(eyeShadow, 15);
  EXPECT_EQ(scrollX, 0);
  EXPECT_EQ(scrollY, 0);
  EXPECT_FALSE(scolltouch);
  EXPECT_FALSE(isScrollViewTouch);
  EXPECT_FALSE(scrollBarAtStart);
  EXPECT_FALSE(isIphone5);
}

// The screens reach each other through the builder GameApp installs; without one a change
// of screen builds nothing and the running scene stays.
TEST(Navigation, WithoutAScreenBuilderNoScreenIsBuilt) {
  std::vector<std::string> logs;
  setLogSink([&](const std::string& l) { logs.push_back(l); });
  Director::instance().reset();
  setScreenBuilder(nullptr);
  EXPECT_FALSE(goToScreen(ScreenId::Title));
  EXPECT_FALSE(screenChangePending());
  // The builder is process-wide, so it is put back for the tests that follow.
  setScreenBuilder(&buildScreen);
  // The sink is removed before the assertion below, which can return early and would leave it
  // holding a reference to a dead local.
  setLogSink({});
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.back(), "screens: no screen map installed; screen 1 not built");
}

}  // namespace

namespace {
bool g_titleFilesIn = false;
// Only the title waits; other screens are ready at once. The refusal of ActivitySelection below
// therefore comes from the pending change, not from its files.
bool titleWaits(ScreenId id) { return id != ScreenId::Title || g_titleFilesIn; }
}  // namespace

// A host whose files arrive while the game runs holds a change of screen back until that
// screen's files are in: the running screen goes on meanwhile, no other change is taken,
// and the screen is shown in the first frame after they came.
TEST_F(Shell, AChangeOfScreenWaitsForTheScreensFiles) {
  g_titleFilesIn = false;
  setScreenReadiness(titleWaits);
  lifecycle::rendererInit(768, 1024);
  frames(120);  // the splash has asked for the title after 1.5 s
  EXPECT_EQ(running(), "SplashScreen");
  EXPECT_TRUE(screenChangePending());
  EXPECT_FALSE(goToScreen(ScreenId::ActivitySelection));
  frames(30);
  EXPECT_EQ(running(), "SplashScreen");
  g_titleFilesIn = true;
  frames(2);
  EXPECT_EQ(running(), "Main_screen");
  EXPECT_FALSE(screenChangePending());
  // TearDown does not clear this process-wide hook, so the test does.
  setScreenReadiness(nullptr);
}
