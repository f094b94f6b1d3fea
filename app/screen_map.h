// SPDX-License-Identifier: MIT
// The screen map: the one place that knows every screen of the game. The application
// object installs it as the screen builder of shell/navigation.h.
#pragma once
#include "shell/navigation.h"

// A new scene holding the screen, with the picture policy around it (shell/screen_pictures.h).
reef::Scene* buildScreen(ScreenId id);
// The same without that policy: what the build uses to record the pictures each screen loads,
// the lists the policy reads.
reef::Scene* buildScreenAlone(ScreenId id);
