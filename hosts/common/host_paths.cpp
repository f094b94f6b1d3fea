// SPDX-License-Identifier: MIT
#include "hosts/common/host_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace hostpaths {

// Finds the game's assets by testing a list of candidate folders, and works out a per-user folder
// to write into from the environment. findAssets builds its first candidate from programDir and
// accepts a folder only through isAssetFolder, while defaultWritableDir falls back on homeDir. Of
// these functions only makeDirs changes the disk.
std::string programDir(const char* argv0) {
  std::vector<char> buf(4096);
  // readlink writes no terminating NUL, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  std::string exe = n > 0 ? std::string(buf.data(), size_t(n)) : std::string(argv0 ? argv0 : "");
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

bool isAssetFolder(const std::string& dir) {
  struct stat st;
  return !dir.empty() && stat((dir + "/Potrait.png").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string findAssets(const std::string& chosen, const char* argv0) {
  // A chosen folder is final: without the assets the answer is "", with no fallback to the places
  // below.
  if (!chosen.empty()) return isAssetFolder(chosen) ? chosen : "";
  // An installed program (also one staged or moved elsewhere) reads its own copy first.
  std::vector<std::string> places{programDir(argv0) + "/../share/tidepool-salon/assets"};
#ifdef TIDEPOOL_BUILD_TREE_ASSETS
  places.push_back(TIDEPOOL_BUILD_TREE_ASSETS);
#endif
#ifdef TIDEPOOL_INSTALLED_ASSETS
  places.push_back(TIDEPOOL_INSTALLED_ASSETS);
#endif
  for (const std::string& p : places)
    if (isAssetFolder(p)) return p;
  return "";
}

bool makeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::string path;
  size_t pos = 0;
  // Creates each prefix in turn: "/a/b" gives "/a", then "/a/b" once no slash is left.
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    path = dir.substr(0, pos);
    if (path.empty()) continue;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back for a plain file of that name, so the end result is checked here.
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string homeDir() {
  if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return "";
}

std::string defaultWritableDir() {
  // Only an absolute XDG_DATA_HOME counts, as the XDG rules say.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
    return std::string(x) + "/tidepool-salon";
  std::string home = homeDir();
  return home.empty() ? "" : home + "/.local/share/tidepool-salon";
}

}  // namespace hostpaths
