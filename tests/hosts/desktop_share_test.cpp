// Where the desktop program puts a shared picture: the user's pictures folder, a new file
// every time, never over an existing one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
