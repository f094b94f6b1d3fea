// The screens the game can switch to, and the one way to switch between them: every
// change of screen replaces the running scene, at the start of the next frame.
#pragma once
#include "engine/scene/scene.h"

enum class ScreenId { Splash, Title, ActivitySelection, Spa, MakeUp, DressUp };

// A new scene holding the screen.
reef::Scene* makeScene(ScreenId id);

// Whether a change of screen has been decided and waits for the next frame.
bool screenChangePending();

// Replaces the running scene with a new one holding the screen, at once or through a
// fade of `fadeSeconds`. The first change decided in a frame wins: while one waits,
// a later one builds nothing and returns false.
bool goToScreen(ScreenId id, float fadeSeconds = 0);
