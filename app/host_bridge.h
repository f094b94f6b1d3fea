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
};

// Installs the host's bridge (not owned); null means no host: requests are only logged.
void setHostBridge(HostBridge* bridge);
HostBridge* hostBridge();
