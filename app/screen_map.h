// The screens the game can switch to. Every change of screen replaces the running scene.
#pragma once
#include "engine/scene/scene.h"

enum class ScreenId { Splash, Title, ActivitySelection, Spa, MakeUp, DressUp };

// A new scene holding the screen, or null while that screen is not part of the build.
reef::Scene* makeScene(ScreenId id);
