// The screen map: the one place that knows every screen of the game. The application
// object installs it as the screen builder of app/navigation.h.
#pragma once
#include "app/navigation.h"

// A new scene holding the screen.
reef::Scene* buildScreen(ScreenId id);
