// SPDX-License-Identifier: MIT
#include "engine/base/assets.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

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

// The process id in a name the writer gave a temporary file (NAME.tmpPID), or 0.
long temporaryOwner(const char* name) {
  const char* mark = std::strstr(name, kTemporaryMark);
  if (!mark || mark == name) return 0;
  // The last mark counts: "a.tmp1.png.tmp22" belongs to process 22.
  for (const char* next; (next = std::strstr(mark + 1, kTemporaryMark));) mark = next;
  const char* digits = mark + std::strlen(kTemporaryMark);
  if (!*digits) return 0;
  long pid = 0;
  for (const char* c = digits; *c; ++c) {
    if (*c < '0' || *c > '9' || pid > INT_MAX / 10) return 0;
    pid = pid * 10 + (*c - '0');
  }
  return pid;
}

bool processAlive(long pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// A picture being written when its process died stays behind as NAME.tmpPID: removed here,
// unless its process still runs (another copy of the game writing into the same folder).
void removeDeadTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    long pid = temporaryOwner(e->d_name);
    if (pid <= 0 || pid == long(::getpid()) || processAlive(pid)) continue;
    std::string path = dir + e->d_name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0)
      log("writable folder: removed \"%s\", left half-written by an earlier run", e->d_name);
  }
  ::closedir(d);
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

void setWritableDir(const std::string& dir) {
  g_writable = withSlash(dir);
  if (!g_writable.empty()) removeDeadTemporaries(g_writable);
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
