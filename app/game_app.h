// SPDX-License-Identifier: MIT
// The game's application object: launch configuration, background and foreground, and
// the four requests to the host application.
#pragma once
#include "engine/scene/application.h"
#include "shell/app_requests.h"

class GameApp : public reef::Application, public AppRequests {
 public:
  // Installs the screen map as the builder of every screen.
  GameApp();
  ~GameApp() override;
  // The shared application as a GameApp (null before the first renderer initialisation).
  static GameApp* shared();

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // Requests to the host; nothing comes back.
  void ShowFullAd() override;
  void ExitPopUp() override;
  void MoreApps() override;
  void ShowShareDailog() override;
  void SharePictureFailed() override;
};
