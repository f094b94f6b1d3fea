// SPDX-License-Identifier: MIT
// The host contract: the shared option parser's rules, and the order in which the shared
// sequence starts the game, answers calls made out of order, pauses, lets a drawing
// context go and takes a new one, and shuts down.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/lifecycle.h"
#include "engine/audio/recording/recording_audio.h"
#include "engine/base/log.h"
#include "engine/platform/surface.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "hosts/common/game_host.h"
#include "hosts/common/options.h"
#include "shell/host_bridge.h"

namespace {

// The sizes of a refused row stay 0 and are not compared: the test expects its own starting values
// back instead.
struct SizeCase {
  const char* text;
  bool ok;
  int w = 0, h = 0;
};

TEST(SharedOptions, SizeTakesOnlyTwoPlainWholeNumbers) {
  // The rows at the edges fix the range: 16384 is taken and 16385 refused, 1 is taken and 0
  // refused. "0x100" is therefore a width of 0 and a height of 100, not a hexadecimal number.
  const SizeCase cases[] = {
      {"768x1024", true, 768, 1024},
      {"64X48", true, 64, 48},
      {"1x1", true, 1, 1},
      {"16384x16384", true, 16384, 16384},
      {"64x64junk", false},
      {"64x", false},
      {"x64", false},
      {" 64x64", false},
      {"+64x64", false},
      {"64x-64", false},
      {"0x100", false},
      {"100x0", false},
      {"16385x10", false},
      {"99999999999x1", false},
      {"64*64", false},
      {"64x64x64", false},
      {"", false},
      {"6.5x64", false},
  };
  for (const SizeCase& c : cases) {
    // Starting from -1, which no accepted size can be, shows whether a refusal wrote anything. For
    // "64x" both must still be -1, although a width could be read before the text went wrong.
    int w = -1, h = -1;
    EXPECT_EQ(host::parseSize(c.text, w, h), c.ok) << c.text;
    std::pair<int, int> want = c.ok ? std::make_pair(c.w, c.h) : std::make_pair(-1, -1);
    EXPECT_EQ(std::make_pair(w, h), want) << c.text;
  }
}

// One command line, without the program's name, and what a single call of the reader must make of
// its first argument.
struct ArgsCase {
  std::vector<std::string> args;
  host::OptionRead result;
  int nextIndex;  // where the reader leaves i
};

TEST(SharedOptions, ReaderTakesRefusesOrLeavesEachArgument) {
  using R = host::OptionRead;
  // The two long seeds are the largest unsigned 64-bit number, 2^64 - 1, and the one after it,
  // which must be refused rather than wrap to 0. A value that is present but bad is still stepped
  // over (1), while a missing or empty one leaves the index on the option (0).
  const ArgsCase cases[] = {
      {{"--size", "480x800"}, R::Taken, 1},
      {{"--assets", "/a"}, R::Taken, 1},
      {{"--writable", "/w"}, R::Taken, 1},
      {{"--seed", "18446744073709551615"}, R::Taken, 1},
      {{"--seed", "18446744073709551616"}, R::Refused, 1},
      {{"--seed", "-1"}, R::Refused, 1},
      {{"--seed", "12abc"}, R::Refused, 1},
      {{"--size", "64x64junk"}, R::Refused, 1},
      {{"--density", "2.625"}, R::Taken, 1},
      {{"--density", "1"}, R::Taken, 1},
      {{"--density", "0"}, R::Refused, 1},
      {{"--density", "-2"}, R::Refused, 1},
      {{"--density", "1e1"}, R::Refused, 1},
      {{"--density", "nan"}, R::Refused, 1},
      {{"--density", "2.5.1"}, R::Refused, 1},
      {{"--density", "17"}, R::Refused, 1},
      {{"--size"}, R::Refused, 0},
      {{"--assets", ""}, R::Refused, 0},
      {{"--size=480x800"}, R::Taken, 0},
      {{"--assets=/a=b"}, R::Taken, 0},
      {{"--size="}, R::Refused, 0},
      {{"--size=64x64junk"}, R::Refused, 0},
      {{"--script", "x"}, R::NotShared, 0},
      {{"--sizes", "1x1"}, R::NotShared, 0},
      {{"--sizes=1x1"}, R::NotShared, 0},
  };
  for (const ArgsCase& c : cases) {
    // The argument vector needs writable char pointers, so they point into this copy of the row.
    // The copy must not grow or go away while argv is in use.
    std::vector<std::string> store = c.args;
    std::vector<char*> argv{const_cast<char*>("prog")};
    for (auto& a : store) argv.push_back(a.data());
    int i = 1;
    host::SharedOptions o;
    std::string why;
    EXPECT_EQ(host::readSharedOption(int(argv.size()), argv.data(), i, o, why), c.result)
        << c.args[0];
    // The reader stops on the last argument it used, not after it. "--size 480x800" starts at 1
    // and ends at 2, on the value, so a caller's loop can step on by one; "--size=480x800" stays
    // at 1.
    EXPECT_EQ(i, 1 + c.nextIndex) << c.args[0];
    // A reason is given exactly when an argument is refused. One that is not shared leaves it
    // empty, so a program can tell "not mine" from "wrong".
    EXPECT_EQ(why.empty(), c.result != R::Refused) << c.args[0];
  }
}

// A program's whole table: the shared rows, one switch and one valued option of its own.
struct ParseCase {
  std::vector<std::string> args;
  bool run;
  // Help and version also end without a run, but with status 0; a bad command line gives 2.
  int status;
  const char* out;  // a piece standard output must hold ("" for none)
  const char* err;  // a piece standard error must hold ("" for none)
  // These last values are compared only in rows that run.
  int w = 0, h = 0;
  const char* assets = "";
  bool fullscreen = false;
};

TEST(SharedOptions, ProgramTableTakesBothFormsHelpAndVersion) {
  // Kept in a named string because a row below holds its c_str(), which is valid only as long as
  // this string lives.
  const std::string version = std::string("tidepool-test (Tidepool Salon) ") + host::version();
  // Rows with two options fix the order: a repeated --size takes the later value, 3x4 over 1x2,
  // and a bad --size ends the parse before a following --version can print.
  const ParseCase cases[] = {
      {{}, true, 0, "", ""},
      {{"--size=480x800", "--fullscreen"}, true, 0, "", "", 480, 800, "", true},
      {{"--size", "480x800", "--assets=/a b"}, true, 0, "", "", 480, 800, "/a b"},
      {{"--size=1x2", "--size", "3x4"}, true, 0, "", "", 3, 4},
      {{"--help"}, false, 0, "usage: tidepool-test [--size WxH]", ""},
      {{"-h"}, false, 0, "  --fullscreen", ""},
      {{"--help"}, false, 0, "  --version", ""},
      {{"--version"}, false, 0, version.c_str(), ""},
      {{"--size=0x5", "--version"}, false, 2, "", "tidepool-test: --size wants WxH"},
      {{"--size=480x800x2"}, false, 2, "", "--size wants WxH"},
      {{"--size"}, false, 2, "", "--size wants a value (WxH)"},
      {{"--fullscreen=yes"}, false, 2, "", "--fullscreen takes no value"},
      {{"--version=2"}, false, 2, "", "unknown argument \"--version=2\""},
      {{"--speed", "2"}, false, 2, "", "unknown argument \"--speed\"\nusage: tidepool-test"},
      {{"-size", "2x2"}, false, 2, "", "unknown argument \"-size\""},
  };
  for (const ParseCase& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    host::SharedOptions shared;
    bool fullscreen = false;
    host::OptionTable table = host::sharedOptions(shared);
    // The empty second field marks a switch, which takes no value, and the empty string returned
    // means no complaint. The handler writes to the local flag by reference, so the table must not
    // be used after this pass of the loop.
    table.push_back({"--fullscreen", "", "covers the screen", [&](const std::string&) {
                       fullscreen = true;
                       return std::string();
                     }});
    std::vector<const char*> argv{"tidepool-test"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    host::ParseResult r = host::parseOptions(int(argv.size()), argv.data(),
                                             {"tidepool-test", "A test program."}, table);
    EXPECT_EQ(r.run, c.run) << label;
    EXPECT_EQ(r.status, c.status) << label;
    // Searching for "" succeeds in any text, so these two checks say nothing about a stream that
    // should be silent. The two emptiness checks below cover that case.
    EXPECT_NE(r.out.find(c.out), std::string::npos) << label << "\n" << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << label << "\n" << r.err;
    EXPECT_EQ(r.out.empty(), !*c.out) << label;
    EXPECT_EQ(r.err.empty(), !*c.err) << label;
    if (c.run) {
      EXPECT_EQ(std::make_pair(shared.width, shared.height), std::make_pair(c.w, c.h)) << label;
      EXPECT_EQ(shared.assets, c.assets) << label;
      EXPECT_EQ(fullscreen, c.fullscreen) << label;
    }
  }
}

// What the shared sequence must have done by the time the audio engine goes: the bridge
// removed and the game with its renderer gone, while the context was still there.
struct Teardown {
  bool audioGone = false;
  // Set only from the audio engine's destructor, so they also stay false if the engine is never
  // destroyed.
  bool bridgeWasRemoved = false, gameWasGone = false, rendererWasGone = false;
};

// Passes each call on to a recorder that it does not own, so the recorded lines can still be read
// after the host has destroyed the engine.
class WatchedAudio : public reef::AudioEngine {
 public:
  WatchedAudio(reef::RecordingAudio& rec, Teardown& t) : rec_(rec), t_(t) {}
  // The destructor is the one point where the order of a shutdown can be seen from inside: it
  // notes which globals are already cleared. Checked after shutdown returns, they would look the
  // same whatever the order had been.
  ~WatchedAudio() override {
    t_.audioGone = true;
    t_.bridgeWasRemoved = hostBridge() == nullptr;
    t_.gameWasGone = !lifecycle::launched();
    t_.rendererWasGone = reef::Renderer::current() == nullptr;
  }
  void playBackgroundMusic(const std::string& f, bool loop) override {
    rec_.playBackgroundMusic(f, loop);
  }
  void stopBackgroundMusic() override { rec_.stopBackgroundMusic(); }
  void pauseBackgroundMusic() override { rec_.pauseBackgroundMusic(); }
  void resumeBackgroundMusic() override { rec_.resumeBackgroundMusic(); }
  void setBackgroundMusicVolume(float v) override { rec_.setBackgroundMusicVolume(v); }
  float getBackgroundMusicVolume() const override { return rec_.getBackgroundMusicVolume(); }
  unsigned int playEffect(const std::string& f, bool loop) override {
    return rec_.playEffect(f, loop);
  }
  void stopEffect(unsigned int id) override { rec_.stopEffect(id); }
  void stopAllEffects() override { rec_.stopAllEffects(); }
  void pauseAllEffects() override { rec_.pauseAllEffects(); }
  void resumeAllEffects() override { rec_.resumeAllEffects(); }
  void setEffectsVolume(float v) override { rec_.setEffectsVolume(v); }
  float getEffectsVolume() const override { return rec_.getEffectsVolume(); }

 private:
  reef::RecordingAudio& rec_;
  Teardown& t_;
};

// Platform and bridge in one object, so a test can compare hostBridge() with the platform's own
// address and count the calls that arrive.
class TestPlatform : public host::Platform, public HostBridge {
 public:
  std::unique_ptr<reef::AudioEngine> createAudio() override {
    // Counts engines made, so a second start that built another one would show as 2.
    ++audioMade;
    return std::make_unique<WatchedAudio>(rec, teardown);
  }
  HostBridge& bridge() override { return *this; }
  void showFullAd() override {}
  void showExitDialog() override { ++exitDialogs; }
  void moreApps() override {}
  void showShareDialog() override {}

  reef::RecordingAudio rec;
  Teardown teardown;
  int audioMade = 0, exitDialogs = 0;
};

// One headless surface for the whole program; it stays until the process ends.
reef::Surface* surface() {
  // Released from its owner on purpose, so no destructor runs at exit. Made on the first call
  // only; if that fails, the null is kept and SetUp fails for each test after it.
  static reef::Surface* s = reef::createHeadlessSurface(768, 1024).release();
  return s;
}

// Gives each test its own platform, host and log, while the surface and the director are shared by
// the whole process and have to be put back in a known state.
class Contract : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here skips the test's body, but TearDown still runs, so shutdown must also
    // cope with a host that was never started.
    ASSERT_NE(surface(), nullptr) << "no headless drawing surface";
    ASSERT_TRUE(surface()->makeCurrent());
    reef::Director::instance().reset();
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the fixture
    // goes.
    reef::setLogSink([this](const std::string& l) { logs.push_back(l); });
    setup.assets = TIDEPOOL_ASSETS_DIR;
    setup.writable = std::string(TEST_WORK) + "/contract";
    std::system(("mkdir -p '" + setup.writable + "'").c_str());
    setup.seeded = true;
    setup.seed = 3;
    setup.trace = true;
  }
  void TearDown() override {
    // Shut down while the sink is still set and the log still alive. Left to the destructors, the
    // host would go after the log, since members are destroyed in reverse order.
    game.shutdown();
    reef::setLogSink({});
  }
  bool logged(const std::string& line) const {
    // Compares whole lines, so a test must give the complete text of a message, not a part of it.
    return std::find(logs.begin(), logs.end(), line) != logs.end();
  }
  int count(const std::string& line) const {
    auto lines = platform.rec.lines();
    return int(std::count(lines.begin(), lines.end(), line));
  }

  // Declared before the host that is built on it, so it is destroyed after it; the audio engine's
  // destructor writes into this object.
  TestPlatform platform;
  host::GameHost game{platform};
  host::Setup setup;
  std::vector<std::string> logs;
};

TEST_F(Contract, CallsBeforeTheGameRunsAreRefusedAndChangeNothing) {
  // Refused for want of a start. The calls after start are refused for another reason: the game
  // has not been launched yet.
  EXPECT_FALSE(game.launch(768, 1024));
  EXPECT_TRUE(logged("renderer init ignored: the host has not started"));
  game.start(setup);
  game.frame(0.016);
  game.touchesBegan({0}, {reef::Vec2(5, 5)});
  game.back();
  game.pause();
  game.contextLost(true);
  EXPECT_FALSE(game.contextRestored(768, 1024));
  EXPECT_FALSE(game.launch(0, 1024));
  EXPECT_FALSE(game.launch(768, -3));
  EXPECT_FALSE(game.launched());
  for (const char* line : {"frame ignored: the renderer was not initialised yet",
                           "touches began ignored: the game has not started",
                           "Back key ignored: the game has not started",
                           "renderer init ignored: surface size 0 x 1024"})
    EXPECT_TRUE(logged(line)) << line;
  EXPECT_TRUE(platform.rec.lines().empty()) << "no sound before the game starts";
  // Then the real start goes through as if nothing had been asked before.
  EXPECT_TRUE(game.launch(768, 1024));
  // The pause asked for before the launch must not have been remembered.
  EXPECT_FALSE(game.paused());
  EXPECT_FALSE(game.launch(768, 1024)) << "a second launch";
  EXPECT_EQ(platform.audioMade, 1);
}

TEST_F(Contract, StartsInOrderAndShutsDownInTheReverseOrder) {
  game.start(setup);
  game.start(setup);
  EXPECT_EQ(platform.audioMade, 1);
  EXPECT_EQ(hostBridge(), &platform) << "the bridge is in place before the game launches";
  ASSERT_TRUE(game.launch(768, 1024));
  EXPECT_NE(reef::Renderer::current(), nullptr);
  EXPECT_EQ(platform.rec.lines().front(), "music \"BG.mp3\" loop")
      << "the game sounds through the platform";
  // 100 frames of 1/60 s are about 1.67 s, enough to get past the splash, which gives way to the
  // title at 1.5 s.
  for (int i = 0; i < 100; ++i) game.frame(1.0 / 60);
  EXPECT_EQ(reef::Director::instance().getRunningScene()->contentName(), "Main_screen");
  game.back();
  EXPECT_EQ(platform.exitDialogs, 1) << "Back on the title reaches the platform's bridge";

  game.shutdown();
  EXPECT_TRUE(platform.teardown.audioGone);
  EXPECT_TRUE(platform.teardown.bridgeWasRemoved);
  EXPECT_TRUE(platform.teardown.gameWasGone);
  EXPECT_TRUE(platform.teardown.rendererWasGone);
  EXPECT_FALSE(game.launched());
  game.shutdown();  // twice is harmless
  EXPECT_FALSE(game.launch(768, 1024)) << "a shut-down host starts again only through start";
}

TEST_F(Contract, PauseAndResumeReachTheGameOnceEach) {
  game.start(setup);
  ASSERT_TRUE(game.launch(768, 1024));
  // Were this passed on, the count of "resume-all" at the end would be 2.
  game.resume();  // not paused: nothing
  game.pause();
  game.pause();
  EXPECT_TRUE(game.paused());
  EXPECT_FALSE(reef::Director::instance().isAnimating());
  game.resume();
  game.resume();
  EXPECT_TRUE(reef::Director::instance().isAnimating());
  EXPECT_EQ(count("pause-all"), 1);
  EXPECT_EQ(count("resume-all"), 1);
}

TEST_F(Contract, LostContextIsLetGoAndRebuiltOnTheNewOne) {
  game.start(setup);
  ASSERT_TRUE(game.launch(768, 1024));
  // 20 frames are a third of a second, so the splash is still up and its picture is what gets
  // compared.
  for (int i = 0; i < 20; ++i) game.frame(1.0 / 60);
  std::vector<unsigned char> before = surface()->readRGB();

  // Let go before the old context is replaced, so the renderer is already gone when the new
  // context is made.
  game.contextLost(true);
  EXPECT_TRUE(game.contextDropped());
  EXPECT_EQ(reef::Renderer::current(), nullptr);
  ASSERT_TRUE(surface()->recreateContext());
  ASSERT_TRUE(game.contextRestored(768, 1024));
  EXPECT_FALSE(game.contextDropped());
  EXPECT_NE(reef::Renderer::current(), nullptr);
  EXPECT_TRUE(logged("notification: event_come_to_foreground"));
  // Draws through the director rather than game.frame, so the host is given no further time step
  // before the pictures are compared.
  reef::Director::instance().drawScene();
  EXPECT_EQ(surface()->readRGB(), before) << "the same frame on the new context";

  // A context gone without warning: the restore alone is enough.
  ASSERT_TRUE(surface()->recreateContext());
  ASSERT_TRUE(game.contextRestored(768, 1024));
  reef::Director::instance().drawScene();
  EXPECT_EQ(surface()->readRGB(), before);
}

}  // namespace

namespace {

TEST_F(Contract, FingersThatBeginInTheMarginsAreNotTheGames) {
  game.start(setup);
  // The 768 x 1024 design is 3:4, so the height of 600 allows a width of 450, and the 550 left
  // over is split into margins of 275. The frame covers x from 275 to 725.
  ASSERT_TRUE(game.launch(1000, 600));  // the frame: 450 x 600 at (275, 0)
  game.frame(1.0 / 60);                 // the splash runs
  reef::Director& d = reef::Director::instance();
  EXPECT_EQ(d.getFrameSize(), reef::Size(450, 600));
  EXPECT_EQ(d.getWinSize(), reef::Size(768, 1024)) << "the design space stays portrait";
  game.touchesBegan({1}, {reef::Vec2(100, 300)});
  EXPECT_EQ(d.activeTouchCount(), 0) << "a finger in the left margin";
  // x = 500 lies inside the frame, yet the finger still does not count: where it began decides,
  // not where it is now.
  game.touchesMoved({1}, {reef::Vec2(500, 300)});
  game.touchesEnded({1}, {reef::Vec2(500, 300)});
  EXPECT_FALSE(logged("touch 1 ignored: it never began")) << "its later events are dropped quietly";

  // A finger that begins in the frame stays the game's when it slides into the margin.
  game.touchesBegan({2}, {reef::Vec2(500, 300)});
  EXPECT_EQ(d.activeTouchCount(), 1);
  // x = 990 is beyond the frame's right edge at 725, but this finger began inside it.
  game.touchesMoved({2}, {reef::Vec2(990, 300)});
  EXPECT_EQ(d.activeTouchCount(), 1);
  game.touchesEnded({2}, {reef::Vec2(990, 300)});
  EXPECT_EQ(d.activeTouchCount(), 0);

  // The window becomes a tall phone: the frame moves and so do the margins.
  game.resized(480, 800);  // the frame: 480 x 640 at (0, 80)
  EXPECT_EQ(d.getFrameInSurface(), reef::Rect(0, 80, 480, 640));
  game.touchesBegan({3}, {reef::Vec2(240, 40)});
  EXPECT_EQ(d.activeTouchCount(), 0) << "a finger in the top margin";
  // This finger is never lifted, so TearDown shuts the game down with a touch still active.
  game.touchesBegan({4}, {reef::Vec2(240, 400)});
  EXPECT_EQ(d.activeTouchCount(), 1);
}

}  // namespace
