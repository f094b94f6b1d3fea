// SPDX-License-Identifier: MIT
// Where the game's asset files are read from and where it may write.
#pragma once
#include <functional>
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

// Also removes what the game's writer left half-written there when it died, for the
// names declared with declareWrittenFile.
void setWritableDir(const std::string& dir);
// The game's writable directory, with a trailing '/', or "" when none is set.
const std::string& writableDir();
// writableDir() + name for a plain file name; "" when the name is not a plain file name.
std::string writablePath(const std::string& name);
// A plain file name the game writes into the writable directory: the temporaries its
// writer left there when it died are removed now and whenever the directory is set.
// Nothing else in the folder is ever touched.
void declareWrittenFile(const std::string& name);

// Where a file is written before it is renamed to `path`: beside it, named for this
// process (PATH.tmpPID), so that one left by a process that died can be told. A writer
// holds lockTemporary on it while it writes.
std::string temporaryPathFor(const std::string& path);
// Takes the writer's lock on an open temporary (see removeDeadTemporaries). False when
// another process holds it.
bool lockTemporary(int fd);
// Removes from `dir` each regular file named exactly NAME.tmpPID (as temporaryPathFor
// names them) whose NAME `written` accepts and whose writer is gone: no process holds its
// lock, and the machine has started again since it was last written, or no process has
// that id in this process-id namespace, or the process that has it now started after the
// file was last written. `what` names the folder in the log line of each removal. Returns
// how many were removed.
int removeDeadTemporaries(const std::string& dir,
                          const std::function<bool(const std::string& name)>& written,
                          const char* what);

}  // namespace reef
