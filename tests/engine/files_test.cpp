// SPDX-License-Identifier: MIT
// The asset folder and the writable folder: what an asset name may reach, what the picture
// writer leaves behind when its process dies, and why a write failed.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/property_list.h"
#include "engine/base/ref.h"
#include "engine/render/png_io.h"
#include "engine/render/texture.h"

namespace fs = std::filesystem;
using namespace reef;

namespace {

// Each test gets a new folder under /tmp and a list of the engine's log lines. The asset root, the
// writable folder and the log sink outlive a test object, so TearDown clears all three before the
// folder is removed.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/reef-files-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array, and
    // root is copied from it only afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    setLogSink([this](const std::string& l) { logs.push_back(l); });
  }
  void TearDown() override {
    TextureCache::instance().removeAll();
    AutoreleasePool::instance().drain();
    // The sink holds this fixture's address, so it must be gone before the fixture is.
    setLogSink({});
    setAssetRoot("");
    setWritableDir("");
    fs::remove_all(root);
  }
  void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the caller's next step reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  int logsMentioning(const std::string& what) const {
    int n = 0;
    for (const auto& l : logs) n += l.find(what) != std::string::npos;
    return n;
  }
  std::string root;
  std::vector<std::string> logs;
};

TEST_F(Files, AssetsResolveOnlyInsideTheAssetFolder) {
  // assets/ holds a picture, links that stay inside and links that lead out of it.
  const std::string assets = root + "/assets", outside = root + "/outside";
  std::vector<uint8_t> rgb(3, 200);
  std::string why;
  fs::create_directories(assets + "/real_sub");
  ASSERT_TRUE(writePNGFileRGB(assets + "/plain.png", 1, 1, rgb.data(), why)) << why;
  ASSERT_TRUE(writePNGFileRGB(assets + "/real_sub/deep.png", 1, 1, rgb.data(), why)) << why;
  writeFile(outside + "/secret.png", "not for the game");
  // A relative target counts from the folder the link is in: "../outside" climbs from assets/ to
  // root.
  fs::create_symlink("plain.png", assets + "/inside_link.png");
  fs::create_symlink("real_sub", assets + "/sub");
  fs::create_symlink("../outside/secret.png", assets + "/outside_link.png");
  fs::create_symlink("/etc/passwd", assets + "/main_baclground.png");
  fs::create_symlink("../outside", assets + "/out");
  fs::create_symlink("nothing_here.png", assets + "/dangling.png");
  fs::create_symlink(assets, root + "/linked_assets");

  const struct {
    const char* name;
    const char* resolvesTo;  // under assets/, or null
    // Separate from resolvesTo because an empty result has two causes: a missing file or dangling
    // link is simply not found, and must not be logged as an escape.
    bool refused;            // logged as leading outside
  } cases[] = {
      {"plain.png", "plain.png", false},
      {"inside_link.png", "plain.png", false},
      {"sub/deep.png", "real_sub/deep.png", false},
      {"outside_link.png", nullptr, true},
      {"main_baclground.png", nullptr, true},
      {"out/secret.png", nullptr, true},
      {"missing.png", nullptr, false},
      {"dangling.png", nullptr, false},
  };
  // The same through a root that is itself a link to the folder.
  for (const std::string& r : {assets, root + "/linked_assets"}) {
    setAssetRoot(r);
    for (const auto& c : cases) {
      SCOPED_TRACE(r + " " + c.name);
      logs.clear();
      std::string got = resolveAsset(c.name);
      // equivalent compares the files and not the spelling of their paths, so a result may keep
      // the link's name. It throws for a path that does not exist, hence the test for an empty one
      // first.
      if (c.resolvesTo)
        EXPECT_TRUE(!got.empty() && fs::equivalent(got, assets + "/" + c.resolvesTo)) << got;
      else
        EXPECT_EQ(got, "");
      EXPECT_EQ(logsMentioning(std::string("asset \"") + c.name + "\" refused: it leads outside"),
                c.refused ? 1 : 0);
    }
  }
  // A picture loader gets nothing from a link that leads out.
  EXPECT_TRUE(TextureCache::instance().addImage("outside_link.png")->empty());
  // The root is still linked_assets from the last pass, so this picture is reached through two
  // links.
  EXPECT_FALSE(TextureCache::instance().addImage("inside_link.png")->empty());
}

// A process id that no longer runs: a child that has exited and been reaped.
long deadPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return long(pid);
}

// Sets a file's last change to `seconds` since the epoch.
void setWritten(const std::string& path, long long seconds) {
  struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_F(Files, OnlyTheGamesOwnTemporariesOfGoneWritersAreRemoved) {
  const std::string dir = root + "/writable";
  const std::string dead = std::to_string(deadPid());
  // A process that runs through the test: its temporaries were written after it started.
  pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  const std::string live = std::to_string(long(running));
  const std::string ours = fs::path(temporaryPathFor(dir + "/Image_Save.png")).filename();
  const std::string gone[] = {
      "Image_Save.png.tmp" + dead,
      ours,                         // an earlier process with this one's id
      "Image_Save.png.tmp" + live,  // the id taken by a process started after the write
      "Image_Save.png.tmp1",        // written before the machine started
  };
  const std::string kept[] = {
      "thesis.docx.tmp99999",  // other programs' temporaries, whatever their ids
      "photo.jpg.tmp4000000",
      "notes.tmp123456",
      "Image_Save.png.tmp" + std::to_string(INT_MAX - 7) + "0",
      "photo.png.tmp" + dead,
      "xImage_Save.png.tmp" + dead,
      "Image_Save.png.tmp" + dead + "x",
      "Image_Save.png.tmp0" + dead,
      "Image_Save.png.tmp",
      "Image_Save.png",
      "Image_Save.png.tmp" + live + ".png.tmp" + dead,   // ends in another name's temporary
      "Image_Save.png.tmp" + std::to_string(deadPid()),  // a writer holds its lock
  };
  const std::string writing = "Image_Save.png.tmp" + live;  // by the running process
  for (const std::string& name : gone) writeFile(dir + "/" + name, "half");
  for (const std::string& name : kept) writeFile(dir + "/" + name, "keep");
  const long long now = (long long)time(nullptr);
  setWritten(dir + "/" + ours, now - 3600);
  setWritten(dir + "/" + gone[2], now - 3600);
  setWritten(dir + "/Image_Save.png.tmp1", 86400);
  // The locked one stands for a writer in another process-id namespace, whose id means
  // nothing here.
  int lock = open((dir + "/" + kept[std::size(kept) - 1]).c_str(), O_RDONLY);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  fs::create_directories(dir + "/Image_Save.png.tmp" + std::to_string(deadPid()));

  declareWrittenFile("Image_Save.png");
  setWritableDir(dir);
  for (const std::string& name : gone) {
    EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
    EXPECT_EQ(logsMentioning("writable folder: removed \"" + name + "\""), 1) << name;
  }
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir + "/" + name)) << name;
  EXPECT_EQ(logs.size(), std::size(gone));

  // The running process's own temporary, written while it runs, stays.
  writeFile(dir + "/" + writing, "half");
  setWritableDir(dir);
  EXPECT_TRUE(fs::exists(dir + "/" + writing));
  close(lock);
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
}

// The reason readPropertyList gives for `path`, read as a user that is not root (file
// permissions do not stop root), in a child process so that this one keeps its rights.
std::string readReasonAsAUser(const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(1);
    PlistDict dict;
    std::string why;
    if (readPropertyList(path, 1 << 20, dict, why)) why = "read";
    (void)!write(out[1], why.data(), why.size());
    _exit(0);
  }
  close(out[1]);
  std::string why;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) why.append(buf, size_t(n));
  close(out[0]);
  waitpid(pid, nullptr, 0);
  return why;
}

TEST_F(Files, APropertyListThatCannotBeReadSaysWhy) {
  const std::string dir = root + "/plists";
  const std::string good = "<plist><dict><key>a</key><real>1</real></dict></plist>";
  writeFile(dir + "/locked.plist", good);
  fs::permissions(dir + "/locked.plist", fs::perms::none);
  writeFile(dir + "/big.plist", good + std::string((1 << 20) + 1, ' '));
  writeFile(dir + "/broken.plist", "<plist><dict><key>a</key>");
  writeFile(dir + "/fine.plist", good);
  fs::create_directories(dir + "/folder.plist");
  ASSERT_EQ(mkfifo((dir + "/pipe.plist").c_str(), 0644), 0);
  fs::permissions(root, fs::perms::others_exec, fs::perm_options::add);
  const struct {
    const char* file;
    std::string why;
  } cases[] = {
      {"locked.plist", std::string("could not be read (") + std::strerror(EACCES) + ")"},
      {"missing.plist", "missing"},
      {"big.plist", "larger than 1 MiB"},
      {"broken.plist", "not well-formed XML (Start-end tags mismatch)"},
      {"folder.plist", "could not be read (not a regular file)"},
      {"pipe.plist", "could not be read (not a regular file)"},
      {"fine.plist", "read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(readReasonAsAUser(dir + "/" + c.file), c.why);
  }
}

TEST_F(Files, AFailedWriteSaysWhyAndLeavesNothing) {
  // A file-size limit stands in for a full disk: the system refuses the bytes past it.
  const std::string dir = root + "/out";
  fs::create_directories(dir);
  std::vector<uint8_t> noise(256 * 256 * 3);
  uint32_t s = 1;
  // Noise hardly compresses, so the 196608 bytes stay far above the 4096 allowed below. The fixed
  // seed gives the same picture every run.
  for (auto& b : noise) b = uint8_t((s = s * 1103515245 + 12345) >> 16);
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // Only the soft limit is lowered; an ordinary process could not raise the hard one again.
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, which is the
  // reason looked for below.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string why;
  bool ok = writePNGFileRGB(dir + "/big.png", 256, 256, noise.data(), why);
  // The limit covers every file this process writes, so it is lifted before any expectation can
  // print a failure.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(ok);
  EXPECT_NE(why.find(std::strerror(EFBIG)), std::string::npos) << why;
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
