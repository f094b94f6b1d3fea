// SPDX-License-Identifier: MIT
#include "hosts/desktop/desktop_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "hosts/common/host_paths.h"

namespace desktop {

// Carries out the game's requests to its host on a desktop: sharing copies a picture into the
// user's pictures folder, and questions and notices go through one dialog. A share runs from
// userPicturesDir to copyIntoFolder and ends in tell, which reports the result. Opening a dialog
// does not wait for the answer; pollDialog collects it later and uses asked_ to know which
// question it belongs to, so asked_ is set before each open. removeLeftoverTemporaries looks for
// the hidden names copyIntoFolder uses while writing.
std::string picturesDir(const std::string& home, const std::string& configHome) {
  std::string fallback = home.empty() ? "" : home + "/Pictures";
  std::ifstream in(configHome + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The line must be longer than the key, or the key's own opening quote would pass for the
    // closing one.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string v = line.substr(key.size(), line.size() - key.size() - 1);
    // "$HOME" is five characters, so substr(5) keeps the slash: "$HOME/Photos" becomes the home
    // path plus "/Photos".
    if (v.rfind("$HOME/", 0) == 0 && !home.empty())
      v = home + v.substr(5);
    else if (v.empty() || v[0] != '/')
      continue;
    // A plain folder path: no parent steps, no quoting games.
    if (v.find("/../") != std::string::npos || v.find('\\') != std::string::npos ||
        v.find('"') != std::string::npos || v.size() < 2)
      continue;
    // The first acceptable line wins. A rejected one only moves the search on, and the fallback is
    // used when none is left.
    return v;
  }
  return fallback;
}

namespace {
// The leading dot hides the file while it is being written. This prefix, the shape and the suffix
// must change together with copyIntoFolder and nowStamp, or leftovers are no longer recognised.
constexpr const char* kTemporaryPrefix = ".Tidepool Salon ";
// What nowStamp() writes, '#' for a digit.
constexpr const char* kStampShape = "####-##-## ##.##.##";
constexpr const char* kPictureSuffix = ".png";

// True when `base` is exactly the name copyIntoFolder writes a picture stamped by
// nowStamp() under, before its temporary mark.
bool isSharesTemporaryBase(const std::string& base) {
  const std::string prefix = kTemporaryPrefix, shape = kStampShape, suffix = kPictureSuffix;
  // Checking the exact length first keeps the indexing below inside `base`.
  if (base.size() != prefix.size() + shape.size() + suffix.size()) return false;
  if (base.compare(0, prefix.size(), prefix) != 0) return false;
  size_t at = prefix.size();
  for (char c : shape) {
    char n = base[at++];
    if (c == '#' ? (n < '0' || n > '9') : n != c) return false;
  }
  return base.compare(at, suffix.size(), suffix) == 0;
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t w = write(fd, data.data() + done, data.size() - done);
    // A signal before any byte was written is no failure, so the call is repeated. A short write
    // just continues from `done`, and a result of 0 counts as failure so the loop cannot spin.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += size_t(w);
  }
  return true;
}

// Moves `from` to `to` unless `to` exists (then EEXIST): never replaces a picture.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only errors that can mean "not supported here" go on to the link below. EEXIST returns at once
  // with errno intact, because copyIntoFolder reads it to try the next name.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A folder that cannot rename without replacing: a second name for the file, then the
  // temporary one goes.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  // The picture already has its final name at this point, so the result does not depend on this
  // call.
  unlink(from.c_str());
  return true;
}
}  // namespace

std::string copyIntoFolder(const std::string& from, const std::string& dir,
                           const std::string& stamp) {
  std::ifstream in(from, std::ios::binary);
  if (!in || !hostpaths::makeDirs(dir)) return "";
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty source counts as a failure, so no empty picture is ever saved.
  if (data.empty()) return "";
  // The whole picture goes to a hidden temporary file in the same folder and onto the disk
  // first; only then does it take its name, so the folder never shows half a picture.
  std::string tmp = reef::temporaryPathFor(dir + "/" + kTemporaryPrefix + stamp + kPictureSuffix);
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    reef::log("desktop: cannot write into \"%s\": %s", dir.c_str(), std::strerror(errno));
    return "";
  }
  // Locked before it is emptied, as the game's own writer does (see reef::lockTemporary).
  if (!reef::lockTemporary(fd)) {
    reef::log("desktop: another process is writing \"%s\"", tmp.c_str());
    // The temporary file is not removed here: the lock says another process is using it.
    close(fd);
    return "";
  }
  // The order matters: old content is cut off, the data written, then flushed to the disk, and the
  // first failure skips the rest.
  bool written = ftruncate(fd, 0) == 0 && writeAll(fd, data) && fsync(fd) == 0;
  // Saved now because close() may overwrite errno before it is logged.
  int err = errno;
  // An error reported only at close still spoils the copy. An earlier write error keeps its own
  // errno.
  if (close(fd) != 0 && written) written = false, err = errno;
  if (!written) {
    reef::log("desktop: cannot write into \"%s\": %s", dir.c_str(), std::strerror(err));
    unlink(tmp.c_str());
    return "";
  }
  // The first try has no number, then come " (2)", " (3)" and so on up to " (999)".
  for (int n = 1; n < 1000; ++n) {
    std::string path = dir + "/Tidepool Salon " + stamp +
                       (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".png";
    if (renameNoReplace(tmp, path)) {
      // Flushes the folder too, since the new name is stored there and not in the file. A failure
      // here is ignored: the picture already has its name.
      if (int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        fsync(d);
        close(d);
      }
      return path;
    }
    // Only a taken name is worth another number; any other error would most likely repeat.
    if (errno != EEXIST) {
      reef::log("desktop: cannot name the picture \"%s\": %s", path.c_str(), std::strerror(errno));
      break;
    }
  }
  // Reached when no name could be given, so the hidden copy must go.
  unlink(tmp.c_str());
  return "";
}

std::string userPicturesDir() {
  std::string home = hostpaths::homeDir();
  const char* xdgConfig = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, the same rule host_paths.cpp applies to XDG_DATA_HOME.
  std::string config = xdgConfig && *xdgConfig == '/' ? xdgConfig : home + "/.config";
  return picturesDir(home, config);
}

int removeLeftoverTemporaries(const std::string& dir) {
  return reef::removeDeadTemporaries(dir, isSharesTemporaryBase, "pictures folder");
}

}  // namespace desktop

void DesktopHost::tell(SDL_Window*, const char* title, const std::string& text) {
  // The text is kept because the dialog can still fail after opening; pollDialog then writes it to
  // the log, so the message is not lost.
  note_ = std::string(title) + ": " + text;
  asked_ = Asked::Note;
  if (!dialog_.open(title, text, {"OK"})) reef::log("desktop: %s", note_.c_str());
}

void DesktopHost::pollDialog() {
  if (!dialog_.isUp()) return;
  int answer = dialog_.poll();
  if (answer == desktop::Dialog::kUp) return;
  if (asked_ == Asked::Exit) {
    if (answer == desktop::Dialog::kFailed) reef::log("desktop: the exit dialog cannot be shown");
    // Answer 1 stands for "Leave", the second button showExitDialog passes. Any other answer, a
    // failed dialog included, leaves the game running.
    if (answer == 1) leaving_ = true;
  } else if (answer == desktop::Dialog::kFailed) {
    reef::log("desktop: %s", note_.c_str());
  }
}

namespace {
// Local time to the second. Two shares within one second get the same stamp, and the numbering in
// copyIntoFolder keeps their names apart.
std::string nowStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H.%M.%S", &tm);
  return buf;
}
}  // namespace

void DesktopHost::showFullAd() {
  // A children's game on a computer shows no advertisements.
  reef::log("host: showFullAd (no advertisements on the desktop)");
}

// Only asks; leaving_ is set in pollDialog once the answer is there.
void DesktopHost::showExitDialog() {
  reef::log("host: showExitDialog");
  asked_ = Asked::Exit;
  if (!dialog_.open("Tidepool Salon", "Leave Tidepool Salon?", {"Stay", "Leave"}))
    reef::log("desktop: the exit dialog cannot be shown");
}

void DesktopHost::moreApps() {
  reef::log("host: moreApps");
  tell(window_, "More games", "There are no other Tidepool games yet.");
}

void DesktopHost::showShareDialog() {
  reef::log("host: ShowShareDailog");
  std::string dir = desktop::userPicturesDir();
  // With no pictures folder known the copy is not tried, and the empty result leads to the same
  // failure message.
  std::string saved = dir.empty() ? ""
                                  : desktop::copyIntoFolder(reef::writablePath("Image_Save.png"),
                                                            dir, nowStamp());
  if (saved.empty()) {
    reef::log("desktop: the picture could not be saved into \"%s\"", dir.c_str());
    tell(window_, "Picture", "The picture could not be saved.");
    return;
  }
  reef::log("desktop: picture saved as \"%s\"", saved.c_str());
  // Shows the path copyIntoFolder returned, so a number added to the name is included.
  tell(window_, "Picture saved", "Your picture is saved in:\n" + saved);
}

// Only tells the player and copies nothing. The message names the game's own folder, not the
// pictures folder.
void DesktopHost::sharePictureFailed() {
  tell(window_, "Picture",
       "The picture could not be saved: the game's folder \"" + reef::writableDir() +
           "\" cannot be written.");
}
