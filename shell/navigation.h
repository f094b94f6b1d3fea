// SPDX-License-Identifier: MIT
// The screens the game can switch to, and the one way to switch between them: every
// change of screen replaces the running scene, at the start of the next frame. Screens
// name each other by ScreenId only; the screen map above them (app/screen_map.h) builds
// them and is installed here by the application object.
#pragma once
#include "engine/scene/scene.h"

enum class ScreenId { Splash, Title, ActivitySelection, Spa, MakeUp, DressUp };

// What builds a new scene holding a screen.
using ScreenBuilder = reef::Scene* (*)(ScreenId);
void setScreenBuilder(ScreenBuilder builder);

// A new scene holding the screen, or null (logged) while no builder is installed.
reef::Scene* makeScene(ScreenId id);

// Whether a change of screen has been decided and waits for the next frame (or for its
// screen's files, see setScreenReadiness).
bool screenChangePending();

// A host whose asset files arrive while the game runs (the browser's) says through this
// whether a screen's files are all there. A change of screen to one that is not ready waits:
// it counts as decided (screenChangePending is true, later changes are refused), the running
// screen goes on, and the screen is built and shown in the first frame in which it is ready.
// Null (the default): every screen is ready.
using ScreenReadiness = bool (*)(ScreenId);
void setScreenReadiness(ScreenReadiness ready);

// Replaces the running scene with a new one holding the screen, at once or through a
// fade of `fadeSeconds`. The first change decided in a frame wins: while one waits,
// a later one builds nothing and returns false.
bool goToScreen(ScreenId id, float fadeSeconds = 0);
