// SPDX-License-Identifier: MIT
#include "settings/setting_pannel.h"

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/render_texture.h"
#include "shell/app_requests.h"
#include "shell/layout.h"
#include "shell/navigation.h"

using reef::Vec2;

namespace {
// Builds a settings button with four more buttons stacked at its position, and turns each tap into
// an animation, a volume change, a screen change or a shared picture. init places the items and
// sets the starting volumes; after that a tap enters through menuItemFunction, which picks the
// action by the sender's tag. unfold and fold play the same RowStep values in opposite directions,
// so the row returns to where it began. isPanelOpen tells a settings tap which of the two to run.
constexpr const char* kTapSound = "Tap_Sound.mp3";
constexpr float kItemScale = 0.8f;
constexpr float kMusicVolume = 0.2f;

// Outward step of each item of the row: delay before it starts, then its hop.
struct RowStep {
  float delay;
  // Design units. hop plays the pair twice, so an item travels 2 * (dx1 + dx2): 448 for share, 336
  // for music, 220 for sound and 112 for level.
  float dx1, dx2;
};
constexpr RowStep kShareStep{0.05f, 112, 112};
constexpr RowStep kMusicStep{0.10f, 84, 84};
constexpr RowStep kSoundStep{0.15f, 56, 54};
constexpr RowStep kLevelStep{0.20f, 28, 28};

// Twice an up-arc by dx1 and a down-arc by dx2, 0.8 s in all.
reef::Action* hop(float dx1, float dx2) {
  // Turns design units into window units: in a 1536 x 2048 window px is 1536 / 768 = 2, so a step
  // of 112 becomes 224. Both jumps have a vertical offset of 0, so the item ends at the height it
  // started from.
  float px = POSX(), py = POSY();
  return reef::Repeat::create(
      reef::Sequence::create({reef::JumpBy::create(0.2f, Vec2(dx1 * px, 0), 25 * py, 1),
                              reef::JumpBy::create(0.2f, Vec2(dx2 * px, 0), -25 * py, 1)}),
      2);
}
}  // namespace

SettingPannel* SettingPannel::create() { return reef::createNode<SettingPannel>(); }

bool SettingPannel::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  // The size and factors are taken once and must be set before makeItem runs, which scales each
  // item by them.
  winSize = reef::Director::instance().getWinSize();
  winScaleX = layout::winScaleX(winSize);
  winScaleY = layout::winScaleY(winSize);
  isLandscape = winSize.width > winSize.height;

  // The callback holds a bare pointer to the panel, so the items must not outlive it; they sit in
  // panelMenu, a child of this layer.
  auto onItem = [this](reef::Node* sender) { menuItemFunction(sender); };
  auto makeItem = [&](const char* picture, int tag) {
    reef::MenuItemImage* item = reef::MenuItemImage::create(picture, picture, onItem);
    item->setTag(tag);
    layout::setScaleS(item, kItemScale, winScaleX, winScaleY);
    return item;
  };

  settingButton = makeItem("setting.png", kSettingTag);
  settingButton->setPosition(isLandscape ? layout::designPoint(-440, 310)
                                         : layout::designPoint(-320, 580));
  levelButton = makeItem("level.png", kLevelTag);
  soundButton = makeItem("volume.png", kSoundTag);
  musicButton = makeItem("music_on.png", kMusicTag);
  shareButton = makeItem("share.png", kShareTag);
  // The hops are relative moves, so this shared starting point is what spreads the row out from
  // the settings button.
  for (reef::MenuItemImage* item : {levelButton, soundButton, musicButton, shareButton}) {
    item->setPosition(settingButton->getPosition());
    item->setVisible(false);
  }

  panelMenu = reef::Menu::create(
      {levelButton, soundButton, musicButton, shareButton, settingButton});
  addChild(panelMenu);

  // Every new panel starts with sound and music on.
  soundButton->setNormalImage("volume.png");
  soundButton->setSelectedImage("volume.png");
  // The mute flags belong to the panel and start at 0, while the audio engine is shared. Resetting
  // the volumes keeps the two in step, and a mute from an earlier panel does not carry over.
  reef::audio().setEffectsVolume(1);
  musicButton->setNormalImage("music_on.png");
  reef::audio().setBackgroundMusicVolume(kMusicVolume);

  // Only the settings button answers until unfold enables the rest.
  for (reef::MenuItemImage* item : {levelButton, soundButton, shareButton, musicButton})
    item->setEnabled(false);
  return true;
}

void SettingPannel::menuItemFunction(reef::Node* sender) {
  if (!sender) return;
  int tag = sender->getTag();
  // Played before the switch, so even a settings tap that is then ignored makes the sound.
  reef::audio().playEffect(kTapSound);
  switch (tag) {
    case kSettingTag:
      // Not while the row is still moving (or the share button still pulses).
      if (shareButton->getNumberOfRunningActions() != 0) return;
      pulse(settingButton);
      if (isPanelOpen == 0)
        unfold();
      else
        fold();
      break;
    case kLevelTag: goToLevel(); break;
    case kSoundTag: toggleSound(); break;
    case kShareTag: share(); break;
    case kMusicTag: toggleMusic(); break;
    default: break;
  }
}

void SettingPannel::pulse(reef::Node* item) {
  // The mean gives one scale for both axes: factors 1.5 and 1.3 make 1.4, so the item dips to 0.98
  // and returns to 1.12. The closing 0.8 has to follow kItemScale, or a tap would leave the button
  // at another size.
  float s2 = (winScaleX + winScaleY) / 2;
  item->runAction(reef::Sequence::create(
      {reef::ScaleTo::create(0.2f, 0.7f * s2), reef::ScaleTo::create(0.2f, 0.8f * s2)}));
}

void SettingPannel::unfold() {
  auto out = [](reef::MenuItemImage* item, const RowStep& step) {
    // Show comes after the delay, so an item stays hidden until its own turn to move.
    item->runAction(reef::Sequence::create(
        {reef::DelayTime::create(step.delay), reef::Show::create(), hop(step.dx1, step.dx2)}));
    item->setEnabled(true);
  };
  out(shareButton, kShareStep);
  out(musicButton, kMusicStep);
  out(soundButton, kSoundStep);
  out(levelButton, kLevelStep);
  // Changes as the animations are started, not when they finish.
  isPanelOpen = 1;
}

void SettingPannel::fold() {
  auto back = [](reef::MenuItemImage* item, const RowStep& step) {
    // Disabled before the trip back, so a button on its way in takes no taps.
    item->setEnabled(false);
    // The negated steps cancel the outward trip as long as the window factors are unchanged in
    // between. Hide must come last, or the item would vanish before hopping home.
    item->runAction(reef::Sequence::create(
        {reef::DelayTime::create(step.delay), hop(-step.dx1, -step.dx2), reef::Hide::create()}));
  };
  back(shareButton, kShareStep);
  back(musicButton, kMusicStep);
  back(soundButton, kSoundStep);
  back(levelButton, kLevelStep);
  isPanelOpen = 0;
}

void SettingPannel::goToLevel() {
  // This also cuts the tap sound that menuItemFunction has just started, which is why it is played
  // again.
  reef::audio().stopAllEffects();
  reef::audio().playEffect(kTapSound);
  pulse(levelButton);
  // goToScreen refuses a request while another change is pending, so repeated taps start only one
  // 1 s fade.
  goToScreen(ScreenId::ActivitySelection, 1);
}

void SettingPannel::toggleSound() {
  pulse(soundButton);
  // Reads the old flag, so it must come before the flip: 0 picks mute.png and the flag then
  // becomes 1.
  const char* picture = isSoundMuted == 0 ? "mute.png" : "volume.png";
  isSoundMuted = isSoundMuted == 0 ? 1 : 0;
  soundButton->setNormalImage(picture);
  soundButton->setSelectedImage(picture);
  reef::audio().setEffectsVolume(isSoundMuted ? 0.0f : 1.0f);
}

void SettingPannel::toggleMusic() {
  pulse(musicButton);
  const char* picture = isMusicMuted == 0 ? "music_off.png" : "music_on.png";
  isMusicMuted = isMusicMuted == 0 ? 1 : 0;
  musicButton->setNormalImage(picture);
  musicButton->setSelectedImage(picture);
  // Unmuting goes back to 0.2, the level init sets, not to full volume.
  reef::audio().setBackgroundMusicVolume(isMusicMuted ? 0.0f : kMusicVolume);
}

void SettingPannel::share() {
  pulse(shareButton);
  int w = static_cast<int>(winSize.width), h = static_cast<int>(winSize.height);
  reef::RenderTexture* target = reef::RenderTexture::create(w, h);
  if (!target) {
    reef::log("share: no picture could be made; nothing to share");
    return;
  }
  target->setPosition(winSize.width / 2, winSize.height / 2);
  // The whole activity with this panel, but without its buttons.
  reef::Node* activity = getParent() ? getParent() : this;
  target->begin();
  // Hidden only for the single visit into the target. It must be shown again before returning,
  // since nothing else in the panel makes the menu visible.
  panelMenu->setVisible(false);
  activity->visit();
  panelMenu->setVisible(true);
  target->end();
  // saveToFile writes a temporary file and renames it into place, so the host never
  // reads half a picture; on failure there is nothing fresh to share.
  if (!target->saveToFile(kShareFile)) {
    reef::log("share: \"%s\" could not be written; no share request", kShareFile);
    if (AppRequests* app = appRequests()) app->SharePictureFailed();
    return;
  }
  if (AppRequests* app = appRequests())
    app->ShowShareDailog();
  else
    reef::log("share: no application to ask for the share dialog");
}

void SettingPannel::recordTouch(const reef::TouchSet& touches) {
  // Keeps only the first touch of a set; an empty set leaves the last location as it was.
  if (!touches.empty()) touchLocation = touches.front()->getLocation();
}
void SettingPannel::touchesBegan(const reef::TouchSet& touches) { recordTouch(touches); }
void SettingPannel::touchesMoved(const reef::TouchSet& touches) { recordTouch(touches); }
void SettingPannel::touchesEnded(const reef::TouchSet& touches) { recordTouch(touches); }
