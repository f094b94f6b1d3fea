// SPDX-License-Identifier: MIT
#include "shell/app_requests.h"

#include "engine/scene/application.h"

// Finds the request interface by cast; an application without it gives null.
AppRequests* appRequests() {
  return dynamic_cast<AppRequests*>(reef::Application::sharedApplication());
}
