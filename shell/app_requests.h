// SPDX-License-Identifier: MIT
// The application's requests to the host, as the screens make them. GameApp (above
// the screens) implements them; a screen reaches them through the running application.
#pragma once

class AppRequests {
 public:
  virtual void ShowFullAd() = 0;
  virtual void ExitPopUp() = 0;
  virtual void MoreApps() = 0;
  virtual void ShowShareDailog() = 0;
  // The picture for the share dialog could not be written.
  virtual void SharePictureFailed() = 0;

 protected:
  ~AppRequests() = default;
};

// The running application's requests, or null while no application object exists.
AppRequests* appRequests();
