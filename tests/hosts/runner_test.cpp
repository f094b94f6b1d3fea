// SPDX-License-Identifier: MIT
// The headless runner as tools use it: a script in, shots and a timed trace out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/hosts/runner_command.h"

namespace {

std::string work() {
  return std::string(TEST_WORK) + "/" +
         testing::UnitTest::GetInstance()->current_test_info()->name();
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Runs the runner with the arguments in the test's own folder, after `before` has filled
// it; returns its exit status.
int runner(const std::string& args,
           const std::function<void(const std::string& dir)>& before = nullptr) {
  std::string dir = work();
  std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/out'").c_str());
  if (before) before(dir);
  std::string cmd = runnerCommand() + " --assets '" + TIDEPOOL_ASSETS_DIR + "' --writable '" + dir +
                    "/w' --out '" + dir + "/out' --seed 7 " + args + " >'" + dir + "/stdout' 2>'" +
                    dir + "/stderr'";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](size_t at) {
    return int((unsigned char)png[at]) << 24 | int((unsigned char)png[at + 1]) << 16 |
           int((unsigned char)png[at + 2]) << 8 | int((unsigned char)png[at + 3]);
  };
  return {be(16), be(20)};
}

TEST(Runner, ShortRunMakesShotsAndTimedTraceLines) {
  std::string script = std::string(TEST_WORK) + "/short.script";
  std::system(("mkdir -p '" + std::string(TEST_WORK) + "'").c_str());
  write(script,
        "0.5 shot splash.png\n"
        "0.6 lose-context\n"
        "0.7 shot splash_again.png\n"
        "1.8 back\n"
        "2 quit\n");
  ASSERT_EQ(runner("--script '" + script + "' --log '" + work() + "/log'"), 0)
      << read(work() + "/stderr");
  std::string log = read(work() + "/log");
  for (const char* line :
       {"[0.000] audio: music \"BG.mp3\" loop\n", "[0.000] audio: music-volume 0.4\n",
        "[0.000] scene: SplashScreen\n", "[1.500] scene: Main_screen\n",
        "[1.483] audio: effect \"title.mp3\"\n", "[1.800] audio: effect \"Tap_Sound.mp3\"\n",
        "[1.800] host: showExitDialog\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.find("scene: Level_screen"), std::string::npos);
  std::string a = read(work() + "/out/splash.png"), b = read(work() + "/out/splash_again.png");
  EXPECT_EQ(pngSize(a), std::make_pair(768, 1024));
  EXPECT_EQ(a, b) << "the splash looks the same after the drawing context was replaced";
}

TEST(Runner, LandscapeFrameAndDefaultLength) {
  std::string script = std::string(TEST_WORK) + "/wide.script";
  std::system(("mkdir -p '" + std::string(TEST_WORK) + "'").c_str());
  write(script, "0.25 shot wide.png\n");
  ASSERT_EQ(runner("--size 1024x768 --script '" + script + "' --log '" + work() + "/log'"), 0);
  EXPECT_EQ(pngSize(read(work() + "/out/wide.png")), std::make_pair(1024, 768));
  // One second after the last command: the splash is still up at 1.25 s.
  std::string log = read(work() + "/log");
  EXPECT_EQ(log.find("Main_screen"), std::string::npos) << log;
}

// A run killed while it saved a shot leaves NAME.png.tmpPID in the out folder; the next
// run removes those of its own shots whose writer is gone, and nothing else.
TEST(Runner, ShotTemporariesOfAKilledRunAreRemoved) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(long(gone));
  const std::string removed = "a.png.tmp" + dead;
  const std::string kept[] = {"b.png.tmp" + dead, "photo.jpg.tmp" + dead,
                              "a.png.tmp" + std::to_string(long(getpid())), "a.png.tmp"};
  std::string script = std::string(TEST_WORK) + "/leftovers.script";
  std::system(("mkdir -p '" + std::string(TEST_WORK) + "'").c_str());
  write(script, "0.1 shot a.png\n");
  ASSERT_EQ(runner("--script '" + script + "' --log '" + work() + "/log'",
                   [&](const std::string& dir) {
                     for (const std::string& f : kept) write(dir + "/out/" + f, "keep");
                     write(dir + "/out/" + removed, "half");
                   }),
            0)
      << read(work() + "/stderr");
  EXPECT_FALSE(exists(work() + "/out/" + removed));
  EXPECT_NE(read(work() + "/log").find("out folder: removed \"" + removed + "\""),
            std::string::npos);
  for (const std::string& f : kept) EXPECT_EQ(read(work() + "/out/" + f), "keep") << f;
  EXPECT_EQ(pngSize(read(work() + "/out/a.png")), std::make_pair(768, 1024));
}

TEST(Runner, MalformedScriptStopsBeforeAnythingRuns) {
  std::string script = std::string(TEST_WORK) + "/bad.script";
  std::system(("mkdir -p '" + std::string(TEST_WORK) + "'").c_str());
  write(script, "0.5 shot a.png\n1 tap 10\n");
  EXPECT_EQ(runner("--script '" + script + "' --log '" + work() + "/log'"), 2);
  EXPECT_NE(read(work() + "/stderr").find("line 2: usage: T tap X Y"), std::string::npos);
  EXPECT_FALSE(exists(work() + "/out/a.png"));
  EXPECT_FALSE(exists(work() + "/log"));
}

TEST(Runner, UnreadableScriptAndBadFlagsExitTwo) {
  EXPECT_EQ(runner("--script /nonexistent/none.script"), 2);
  EXPECT_NE(read(work() + "/stderr").find("cannot read the script"), std::string::npos);
  EXPECT_EQ(runner("--size 0x100"), 2);
  EXPECT_EQ(runner("--frobnicate"), 2);
}

// A tool stops a long run with SIGTERM (a test's time limit, say): the runner ends at once,
// as a process does that handles no signals.
TEST(Runner, StopsOnSigterm) {
  std::string dir = work();
  std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
  std::string cmd = "exec " + runnerCommand() + " --assets '" + TIDEPOOL_ASSETS_DIR +
                    "' --writable '" + dir + "/w' --out '" + dir +
                    "/out' --seconds 100000 --log '" + dir + "/log' >'" + dir + "/stdout' 2>'" +
                    dir + "/stderr'";
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // Once the title is up the sound code has long been started.
  while (read(dir + "/log").find("scene: Main_screen") == std::string::npos) {
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, WNOHANG), 0) << "the runner ended early\n" << read(dir + "/stderr");
    usleep(20000);
  }
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  // Either the runner itself, or the sanitizer build's wrapper that passes the signal on.
  bool stopped = (WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM) ||
                 (WIFEXITED(st) && WEXITSTATUS(st) == 128 + SIGTERM);
  EXPECT_TRUE(stopped) << "status " << st;
}

}  // namespace
