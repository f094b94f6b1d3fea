// SPDX-License-Identifier: MIT
// Where the game's asset files are read from and where it may write.
#pragma once
#include <string>

namespace reef {

void setAssetRoot(const std::string& dir);
const std::string& assetRoot();
// Full path of an asset file (links resolved), or "" when the name is refused (absolute,
// "..", empty, or a symbolic link that leads out of the asset folder) or the file does
// not exist. Refusals are logged.
std::string resolveAsset(const std::string& name);
// True when the name is a plain relative name that stays inside the asset folder.
bool isSafeAssetName(const std::string& name);

// Also removes what a writer left half-written there when its process died (see
// temporaryPathFor).
void setWritableDir(const std::string& dir);
// The game's writable directory, with a trailing '/', or "" when none is set.
const std::string& writableDir();
// writableDir() + name for a plain file name; "" when the name is not a plain file name.
std::string writablePath(const std::string& name);
// Where a file is written before it is renamed to `path`: beside it, named for this
// process (PATH.tmpPID), so that one left by a process that died can be told.
std::string temporaryPathFor(const std::string& path);

}  // namespace reef
