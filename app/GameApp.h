// The game's application object: launch configuration, background and foreground, and
// the four requests to the host application.
#pragma once
#include "engine/scene/application.h"

class GameApp : public reef::Application {
 public:
  GameApp();
  ~GameApp() override;
  // The shared application as a GameApp (null before the first renderer initialisation).
  static GameApp* shared();

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // Requests to the host; nothing comes back.
  void ShowFullAd();
  void ExitPopUp();
  void MoreApps();
  void ShowShareDailog();
  // The picture for the share dialog could not be written.
  void SharePictureFailed();
};
