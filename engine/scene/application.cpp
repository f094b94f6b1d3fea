// SPDX-License-Identifier: MIT
#include "engine/scene/application.h"

namespace reef {

// Construction registers the object here, destruction clears the pointer only if it still names
// that object, and run() forwards to the launch hook.
Application* Application::shared_ = nullptr;

Application::Application() { shared_ = this; }

Application::~Application() {
  if (shared_ == this) shared_ = nullptr;
}

Application* Application::sharedApplication() { return shared_; }

bool Application::run() { return applicationDidFinishLaunching(); }

}  // namespace reef
