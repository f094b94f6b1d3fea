// SPDX-License-Identifier: MIT
// The screen map: the one place that knows every screen of the game. The application
// object installs it as the screen builder of shell/navigation.h.
#pragma once
#include "shell/navigation.h"

// A new scene holding the screen.
reef::Scene* buildScreen(ScreenId id);
