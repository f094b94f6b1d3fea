// SPDX-License-Identifier: MIT
// Where the desktop program puts a shared picture: the user's pictures folder, a new file
// every time, never over an existing one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/assets.h"
#include "hosts/desktop/desktop_host.h"

namespace {

std::string fresh(const std::string& name) {
  std::string dir = std::string(TEST_WORK) + "/" + name;
  std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
  return dir;
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(DesktopShare, PicturesFolderComesFromUserDirsWhenItIsAPlainPath) {
  std::string config = fresh("userdirs");
  const struct {
    const char* line;
    std::string want;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/kid/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"relative/dir\"", "/home/kid/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/../../etc\"", "/home/kid/Pictures"},
      {"# XDG_PICTURES_DIR=\"/nope\"", "/home/kid/Pictures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::ofstream(config + "/user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
                                              << c.line << "\n";
    EXPECT_EQ(desktop::picturesDir("/home/kid", config), c.want);
  }
  EXPECT_EQ(desktop::picturesDir("/home/kid", config + "/missing"), "/home/kid/Pictures");
}

TEST(DesktopShare, CopiesNeverOverwrite) {
  std::string dir = fresh("share");
  std::string from = dir + "/Image_Save.png";
  std::ofstream(from, std::ios::binary) << "first";
  std::string pictures = dir + "/Pictures/deeper";
  std::string a = desktop::copyIntoFolder(from, pictures, "2026-01-02 10.00.00");
  EXPECT_EQ(a, pictures + "/Tidepool Salon 2026-01-02 10.00.00.png");
  std::ofstream(from, std::ios::binary) << "second";
  std::string b = desktop::copyIntoFolder(from, pictures, "2026-01-02 10.00.00");
  EXPECT_EQ(b, pictures + "/Tidepool Salon 2026-01-02 10.00.00 (2).png");
  EXPECT_EQ(read(a), "first");
  EXPECT_EQ(read(b), "second");
  // Written under a temporary name first; none is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(pictures)) ++entries, (void)e;
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(desktop::copyIntoFolder(dir + "/none.png", pictures, "x"), "");
}

// A process id that no longer runs: a child that has exited and been reaped.
long deadPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return long(pid);
}

TEST(DesktopShare, StartRemovesOnlyTheSharesOwnLeftoverTemporaries) {
  namespace fs = std::filesystem;
  std::string dir = fresh("leftovers");
  const std::string stamp = "2026-01-02 10.00.00";
  // The name copyIntoFolder writes under, with this process's id, then with others.
  const std::string ours = reef::temporaryPathFor(dir + "/.Tidepool Salon " + stamp + ".png");
  const std::string base = dir + "/.Tidepool Salon " + stamp + ".png.tmp";
  const std::string dead = base + std::to_string(deadPid());
  const std::string live = base + std::to_string(long(getppid()));
  const std::string kept[] = {
      live,                                       // another copy may be writing
      dir + "/Tidepool Salon " + stamp + ".png",  // a finished picture
      base,                                       // no writer
      base + "12x",                               // not a process id
      dir + "/.Tidepool Salon 2026-1-02 10.00.00.png.tmp" + std::to_string(deadPid()),
      dir + "/.Tidepool Salon " + stamp + " (2).png.tmp" + std::to_string(deadPid()),
      dir + "/holiday.png.tmp" + std::to_string(deadPid()),  // someone else's temporary
      dir + "/Image_Save.png.tmp" + std::to_string(deadPid()),
  };
  for (const std::string& f : {ours, dead}) std::ofstream(f) << "half";
  // This program's id on a file written before it started: an earlier run had that id.
  struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, ours.c_str(), hourAgo, 0), 0);
  for (const std::string& f : kept) std::ofstream(f) << "keep";
  // A folder and a link of a leftover's name are not files it wrote.
  const std::string folder = base + std::to_string(deadPid());
  fs::create_directory(folder);
  std::string target = fresh("leftover-target") + "/elsewhere.png";
  std::ofstream(target) << "elsewhere";
  const std::string link = base + std::to_string(deadPid());
  fs::create_symlink(target, link);

  EXPECT_EQ(desktop::removeLeftoverTemporaries(dir), 2);
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_FALSE(fs::exists(dead));
  for (const std::string& f : kept) EXPECT_EQ(read(f), "keep") << f;
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(target), "elsewhere");
  EXPECT_EQ(desktop::removeLeftoverTemporaries(dir + "/missing"), 0);
}

}  // namespace
