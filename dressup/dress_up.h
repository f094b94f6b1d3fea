// SPDX-License-Identifier: MIT
// The dress-up wardrobe: the whole heroine, swaying, in every part the look indices
// choose. Crown, dress, tail, earrings, hair and necklace are changed here through a
// category list on the right and an item list on the left; her make-up (eyes, eyelashes,
// lips, blusher, eye shadow) is shown as chosen at the make-up table.
//
// Files: dress_up.cpp (scene and layout, Back key, touches), dressup_panel.cpp (category
// list and item lists).
#pragma once
#include "engine/base/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

class SettingPannel;
class VEScrollView;

class DressUp : public reef::Layer {
 public:
  static reef::Scene* scene();
  static DressUp* create();

  bool init() override;
  void keyBackClicked() override;
  // Only record where the finger is; all choosing goes through the lists.
  void touchesBegan(const reef::TouchSet& touches) override;
  void touchesMoved(const reef::TouchSet& touches) override;
  void touchesEnded(const reef::TouchSet& touches) override;

  // Item panel.
  void rightScrollTouchHandler(reef::Node* button);
  void ShowLeftScroll();
  void leftScrollTouchHandler(reef::Node* item);
  void change_object();

  reef::Size winSize;
  float winScaleX = 0;
  float winScaleY = 0;
  reef::Vec2 touchLocation;
  int selectedCategory = 0;  // 1..6 once a category button was tapped
  int tappedItemTag = 0;
  int tappedButtonTag = 0;

  reef::Sprite* background = nullptr;
  reef::Sprite* fish[5] = {};
  reef::Sprite* character = nullptr;
  reef::Sprite* hand = nullptr;
  reef::Sprite* crownLayer = nullptr;
  reef::Sprite* dressLayer = nullptr;
  reef::Sprite* necklaceLayer = nullptr;
  reef::Sprite* earringLayer = nullptr;
  reef::Sprite* tailLayer = nullptr;
  reef::Sprite* hairLayer = nullptr;
  reef::Sprite* eyeLayer = nullptr;
  reef::Sprite* eyeLashLayer = nullptr;
  reef::Sprite* lipsLayer = nullptr;
  reef::Sprite* blusherLayer = nullptr;
  reef::Sprite* eyeShadowLayer = nullptr;
  reef::Sprite* leftPanel = nullptr;
  reef::Sprite* rightPanel = nullptr;
  VEScrollView* categoryList = nullptr;
  VEScrollView* itemLists[6] = {};
  reef::Node* tappedItem = nullptr;
  reef::Node* tappedButton = nullptr;
  SettingPannel* settingPanel = nullptr;

 private:
  void buildHeroine(reef::Layer* characterLayer);
  void buildItemPanel();
  VEScrollView* makeList(bool categories);
  void recordTouch(const reef::TouchSet& touches);
  // Two 0.1 s scale-to steps (uniform scales).
  void pulse(reef::Node* node, float to, float back);
};
