// SPDX-License-Identifier: MIT
// The activity selection screen: the hub between the title and the three activities,
// with seaweed, fish, bubbles, the three activity pictures with their name plates and
// a Home button. Every build asks the host for a full-screen advertisement.
#pragma once
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

class Level_screen : public reef::Layer {
 public:
  static reef::Scene* scene();
  static Level_screen* create();
  bool init() override;

  // One-shot: leaves for the chosen activity with its departure sound.
  void go_to_play();
  // One-shot: back to the title screen.
  void go_to_home();

  void touchesBegan(const reef::TouchSet& touches) override;
  void touchesMoved(const reef::TouchSet& touches) override;
  void touchesEnded(const reef::TouchSet& touches) override;
  void keyBackClicked() override;

  reef::Size winSize;
  reef::Vec2 touchLocation;
  float winScaleX = 0;
  float winScaleY = 0;
  reef::Sprite* background = nullptr;
  reef::Sprite* homeButton = nullptr;
  // 1-based: [1] spa, [2] make-up, [3] dress-up; [0] stays null.
  reef::Sprite* activityThumbs[4] = {};
  reef::Sprite* activityNames[4] = {};
  reef::Sprite* grass[8] = {};
  reef::Sprite* fish[5] = {};
  // 0 until an activity picture is touched, then 1 (spa), 2 (make-up) or 3 (dress-up).
  int activityChoice = 0;

 private:
  bool readTouch(const reef::TouchSet& touches);
  void buildGrass();
  void buildActivities();
};
