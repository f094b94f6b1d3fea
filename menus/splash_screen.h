// SPDX-License-Identifier: MIT
// The first screen of the process: the studio picture for a moment, then the title.
#pragma once
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

class SplashScreen : public reef::Layer {
 public:
  static reef::Scene* scene();
  static SplashScreen* create();
  bool init() override;

  // One-shot: replaces the splash with the title screen.
  void OpenLevel();

  reef::Size winSize;
  float winScaleX = 0;
  float winScaleY = 0;
  reef::Sprite* splash = nullptr;
};
