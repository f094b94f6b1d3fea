// SPDX-License-Identifier: MIT
// The title screen: the game's name, the heroine and her friend swimming in, Play (to the
// activity selection) and More (the host's other apps). Building it resets the look.
#pragma once
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

class Main_screen : public reef::Layer {
 public:
  static reef::Scene* scene();
  static Main_screen* create();
  bool init() override;

  // Replaces the title with the activity selection screen.
  void go_to_level();
  // Asks the host for its page of other apps.
  void gotoMore();

  void touchesBegan(const reef::TouchSet& touches) override;
  void touchesMoved(const reef::TouchSet& touches) override;
  void touchesEnded(const reef::TouchSet& touches) override;
  void keyBackClicked() override;

  reef::Size winSize;
  reef::Vec2 touchLocation;
  float winScaleX = 0;
  float winScaleY = 0;
  reef::Sprite* background = nullptr;
  reef::Sprite* character1 = nullptr;
  reef::Sprite* character2 = nullptr;
  reef::Sprite* titleLogo = nullptr;
  reef::Sprite* moreButton = nullptr;
  reef::Sprite* playButton = nullptr;

 private:
  // Stores the first touch of the set in layer space; false for an empty set.
  bool readTouch(const reef::TouchSet& touches);
  // The press of a title button: sound, pulse, and `then` on the layer 0.4 s later.
  void pressButton(reef::Sprite* button, void (Main_screen::*then)());
};
