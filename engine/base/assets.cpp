#include "engine/base/assets.h"

#include <sys/stat.h>

#include "engine/base/log.h"

namespace reef {
namespace {
std::string g_root;
std::string g_writable;

std::string withSlash(std::string d) {
  if (!d.empty() && d.back() != '/') d += '/';
  return d;
}
}  // namespace

void setAssetRoot(const std::string& dir) { g_root = withSlash(dir); }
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
  return path;
}

void setWritableDir(const std::string& dir) { g_writable = withSlash(dir); }
const std::string& writableDir() { return g_writable; }

std::string writablePath(const std::string& name) {
  if (g_writable.empty() || name.empty() || name.find('/') != std::string::npos ||
      name == "." || name == "..")
    return "";
  return g_writable + name;
}

}  // namespace reef
