// SPDX-License-Identifier: MIT
// The application object a game derives from: launch, background and foreground hooks.
#pragma once

namespace reef {

class Application {
 public:
  Application();
  virtual ~Application();
  // The one application of the process (the last one created), or null.
  static Application* sharedApplication();

  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // Runs the launch hook. Returns its result.
  bool run();

 private:
  static Application* shared_;
};

}  // namespace reef
