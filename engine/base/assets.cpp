// SPDX-License-Identifier: MIT
#include "engine/base/assets.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/base/log.h"

namespace reef {
namespace {
std::string g_root;
std::string g_realRoot;  // g_root with every link resolved, with a trailing '/'
std::string g_writable;

constexpr const char* kTemporaryMark = ".tmp";

std::string withSlash(std::string d) {
  if (!d.empty() && d.back() != '/') d += '/';
  return d;
}

// The path with every symbolic link, "." and ".." resolved; "" when it does not exist.
std::string realPath(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return "";
  std::string out = r;
  std::free(r);
  return out;
}

std::vector<std::string> g_writtenFiles;  // what declareWrittenFile named

// The process id when `name` is exactly BASE.tmpPID (as temporaryPathFor writes it: no
// sign, no leading zero) and `written` accepts BASE; else 0.
long temporaryWriter(const std::string& name,
                     const std::function<bool(const std::string&)>& written) {
  const size_t markLength = std::strlen(kTemporaryMark);
  size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return 0;
  const std::string digits = name.substr(mark + markLength);
  if (digits.empty() || digits.size() > 10 || digits[0] == '0') return 0;
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  if (pid > INT_MAX || !written(name.substr(0, mark))) return 0;
  return pid;
}

// When the machine started, in seconds since the epoch (0 when unknown).
long long bootTime() {
  std::ifstream in("/proc/stat");
  for (std::string key; in >> key;) {
    if (key == "btime") {
      long long t = 0;
      in >> t;
      return t;
    }
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return 0;
}

// When the process with this id started, in seconds since the epoch (0 when unknown).
long long processStart(long pid, long long boot) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold anything; the fields after it are numbers. The start
  // time is the 22nd field, in clock ticks after boot.
  size_t close = stat.rfind(')');
  if (boot <= 0 || close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int n = 3; n <= 22 && fields >> field; ++n)
    if (n == 22) return boot + std::atoll(field.c_str()) / ::sysconf(_SC_CLK_TCK);
  return 0;
}

// The clocks above count whole seconds; a writer is gone only when the times differ by more.
constexpr long long kClockSlack = 2;

// True when the process that wrote a file last changed at `written` (seconds since the
// epoch) and named for `pid` can no longer be running.
bool writerGone(long pid, long long written) {
  const long long boot = bootTime();
  if (boot > 0 && written + kClockSlack < boot) return true;  // before the machine started
  if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return true;
  // That id belongs to a process now; if it started after the file was written, the
  // writer was another one that had the id before.
  const long long start = processStart(pid, boot);
  return start > 0 && start > written + kClockSlack;
}

// True when some process holds the writer's lock on the file at `path` (which must still
// be the file `st` describes); false when the lock could be taken, kept in `fd`.
bool heldByAWriter(const std::string& path, const struct stat& st, int& fd) {
  fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;  // gone already, or not ours to open: leave it
  struct stat now;
  if (::fstat(fd, &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) return true;
  // A folder whose file system has no locks leaves the process rule alone to decide.
  return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}
}  // namespace

// With no root set, names are relative to the working directory.
static std::string realRoot() { return withSlash(realPath(g_root.empty() ? "." : g_root)); }

void setAssetRoot(const std::string& dir) {
  g_root = withSlash(dir);
  g_realRoot = realRoot();
}
const std::string& assetRoot() { return g_root; }

bool isSafeAssetName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  if (name.find('\0') != std::string::npos) return false;
  // Refuse any ".." component.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string resolveAsset(const std::string& name) {
  if (!isSafeAssetName(name)) {
    log("asset name refused: \"%s\"", name.c_str());
    return "";
  }
  std::string path = g_root + name;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  // A symbolic link may lead anywhere; the file it reaches must lie in the asset folder.
  if (g_realRoot.empty()) g_realRoot = realRoot();
  std::string real = realPath(path);
  if (real.empty() || g_realRoot.empty() || real.compare(0, g_realRoot.size(), g_realRoot) != 0) {
    log("asset \"%s\" refused: it leads outside the asset folder", name.c_str());
    return "";
  }
  return real;
}

int removeDeadTemporaries(const std::string& dir,
                          const std::function<bool(const std::string& name)>& written,
                          const char* what) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  const std::string folder = withSlash(dir);
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    long pid = temporaryWriter(name, written);
    if (pid <= 0) continue;
    const std::string path = folder + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!writerGone(pid, (long long)st.st_mtime)) continue;
    int fd = -1;
    bool held = heldByAWriter(path, st, fd);
    if (!held && ::unlink(path.c_str()) == 0) {
      ++removed;
      log("%s: removed \"%s\", left half-written by an earlier run", what, name.c_str());
    }
    if (fd >= 0) ::close(fd);
  }
  ::closedir(d);
  return removed;
}

bool lockTemporary(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

namespace {
void removeDeadWrittenFiles(const std::vector<std::string>& names) {
  if (g_writable.empty() || names.empty()) return;
  removeDeadTemporaries(
      g_writable,
      [&](const std::string& base) {
        return std::find(names.begin(), names.end(), base) != names.end();
      },
      "writable folder");
}
}  // namespace

void setWritableDir(const std::string& dir) {
  g_writable = withSlash(dir);
  removeDeadWrittenFiles(g_writtenFiles);
}

void declareWrittenFile(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return;
  if (std::find(g_writtenFiles.begin(), g_writtenFiles.end(), name) != g_writtenFiles.end()) return;
  g_writtenFiles.push_back(name);
  removeDeadWrittenFiles({name});
}
const std::string& writableDir() { return g_writable; }

std::string writablePath(const std::string& name) {
  if (g_writable.empty() || name.empty() || name.find('/') != std::string::npos || name == "." ||
      name == "..")
    return "";
  return g_writable + name;
}

std::string temporaryPathFor(const std::string& path) {
  return path + kTemporaryMark + std::to_string(long(::getpid()));
}

}  // namespace reef
