// SPDX-License-Identifier: MIT
// SettingPannel: the settings overlay each activity screen adds to its own layer.
//
// One settings button near the top-left corner; touching it unfolds a hopping row of
// four buttons (back to the activity selection, sound effects on/off, music on/off,
// save and share a picture of the screen) and touching it again folds them back.
// Building a panel sets the effects volume to 1 and the music volume to 0.2.
//
//   addChild(SettingPannel::create(), 200);   // the activity never calls it again
//
// Only touches that begin on a visible, enabled button are taken (by panelMenu); all
// others reach the activity.
#pragma once
#include "engine/base/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"

class SettingPannel : public reef::Layer {
 public:
  // Item tags.
  static constexpr int kSettingTag = 1001;
  static constexpr int kLevelTag = 1002;
  static constexpr int kSoundTag = 1003;
  static constexpr int kShareTag = 1004;
  static constexpr int kMusicTag = 1005;
  // File written by the share button, in the writable directory.
  static constexpr const char* kShareFile = "Image_Save.png";

  static SettingPannel* create();
  bool init() override;

  // Handler of all five items, told apart by the sender's tag.
  void menuItemFunction(reef::Node* sender);

  // Only record touchLocation; nothing is consumed.
  void touchesBegan(const reef::TouchSet& touches) override;
  void touchesMoved(const reef::TouchSet& touches) override;
  void touchesEnded(const reef::TouchSet& touches) override;

  reef::Size winSize;
  reef::Vec2 touchLocation;
  float winScaleX = 0;
  float winScaleY = 0;
  bool isLandscape = false;
  int isPanelOpen = 0;   // 0 folded, 1 unfolded
  int isSoundMuted = 0;  // 0 effects on, 1 muted
  int isMusicMuted = 0;  // 0 music on, 1 muted

  reef::MenuItemImage* settingButton = nullptr;  // tag 1001
  reef::MenuItemImage* levelButton = nullptr;    // tag 1002
  reef::MenuItemImage* soundButton = nullptr;    // tag 1003
  reef::MenuItemImage* shareButton = nullptr;    // tag 1004
  reef::MenuItemImage* musicButton = nullptr;    // tag 1005
  reef::Menu* panelMenu = nullptr;               // level, sound, music, share, settings

 private:
  void pulse(reef::Node* item);
  void unfold();
  void fold();
  void toggleSound();
  void toggleMusic();
  void goToLevel();
  void share();
  void recordTouch(const reef::TouchSet& touches);
};
