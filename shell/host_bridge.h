// SPDX-License-Identifier: MIT
// What the game asks of the application that hosts it. Each host (phone library,
// desktop program, headless runner, tests) supplies one bridge.
#pragma once

class HostBridge {
 public:
  virtual ~HostBridge() = default;
  virtual void showFullAd() = 0;
  virtual void showExitDialog() = 0;
  virtual void moreApps() = 0;
  virtual void showShareDialog() = 0;
  // The picture to share could not be made (the game's writable folder takes no file): a
  // host that tells the player about shares says so. No share request follows.
  virtual void sharePictureFailed() {}
};

// Installs the host's bridge (not owned); null means no host: requests are only logged.
void setHostBridge(HostBridge* bridge);
HostBridge* hostBridge();
