// Where the game's asset files are read from and where it may write.
#pragma once
#include <string>

namespace reef {

void setAssetRoot(const std::string& dir);
const std::string& assetRoot();
// Full path of an asset file, or "" when the name is refused (absolute, "..", a
// path that leads out of the asset folder, empty) or the file does not exist.
// Refusals are logged.
std::string resolveAsset(const std::string& name);
// True when the name is a plain relative name that stays inside the asset folder.
bool isSafeAssetName(const std::string& name);

void setWritableDir(const std::string& dir);
// The game's writable directory, with a trailing '/', or "" when none is set.
const std::string& writableDir();
// writableDir() + name for a plain file name; "" when the name is not a plain file name.
std::string writablePath(const std::string& name);

}  // namespace reef
