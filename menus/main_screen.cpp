// SPDX-License-Identifier: MIT
#include "menus/main_screen.h"

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "shell/app_requests.h"
#include "shell/backdrop.h"
#include "shell/game_state.h"
#include "shell/layout.h"
#include "shell/navigation.h"

using namespace reef;

namespace {
// Builds the title layer, whose parts enter by timed actions, and passes on the presses of its
// buttons. init works out the window factors before any sprite needs them and makes the
// tall-screen changes last, because they override scales set earlier. touchesBegan picks at most
// one target per touch; Play and More go through pressButton, which holds the action back until
// the pulse has been seen.
constexpr const char* kTapSound = "Tap_Sound.mp3";
constexpr const char* kTitleSound = "title.mp3";

// Forever: a small rock to the right and back.
Action* rocking() {
  // The two turns cancel out, so the angle does not drift over the 1.2 s rounds. Only rotation
  // changes, which lets this run beside slideIn on the same button.
  return RepeatForever::create(
      Sequence::create({RotateBy::create(0.6f, 8), RotateBy::create(0.6f, -8)}));
}

// After 1 s: a 1 s slide to the design point with a back-out settle.
Action* slideIn(float X, float Y) {
  return Sequence::create(
      {DelayTime::create(1), EaseBackOut::create(MoveTo::create(1, layout::designPoint(X, Y)))});
}

// A swimmer: after 1 s, a 6 s swim to `target` while hopping gently, rippling all along.
void swimIn(Sprite* swimmer, Vec2 target) {
  // Two actions work on the position side by side: MoveTo sets the destination, while JumpBy has
  // no displacement of its own and adds 10 hops, one every 0.6 s. Equal delays and lengths make
  // them start and stop together.
  swimmer->runAction(Sequence::create({DelayTime::create(1), MoveTo::create(6, target)}));
  swimmer->runAction(
      Sequence::create({DelayTime::create(1), JumpBy::create(6, Vec2(0, 0), 10, 10)}));
  layout::runWaves(swimmer, 5);
}
}  // namespace

Scene* Main_screen::scene() {
  Scene* s = Scene::create();
  if (Main_screen* layer = create()) s->addChild(layer);
  return s;
}

Main_screen* Main_screen::create() { return createNode<Main_screen>(); }

bool Main_screen::init() {
  if (!Layer::init()) return false;
  setKeypadEnabled(true);
  setTouchEnabled(true);
  winSize = layout::winSize();
  winScaleX = layout::winScaleX(winSize);
  winScaleY = layout::winScaleY(winSize);
  float W = winSize.width, H = winSize.height;

  audio().playEffect(kTitleSound);

  background = backdrop::addBackground(this, "main_baclground.png", winScaleX, winScaleY);
  backdrop::addBubbles(this);

  titleLogo = Sprite::create("title.png");
  titleLogo->setPosition(layout::designPoint(275, 1506));
  layout::setScaleS(titleLogo, 1, winScaleX, winScaleY);
  addChild(titleLogo);
  titleLogo->runAction(slideIn(275, 999));
  {
    // The title's bounce: both pauses are drawn once per build and kept for every round.
    float d1 = 0.1f + float(randomU32() % 2);
    float d2 = 1.0f + float(randomU32() % 3);
    float m = layout::meanFactor();
    titleLogo->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(d1),
         Spawn::create({JumpBy::create(1.3f, Vec2(0, 0), 20, 2), ScaleTo::create(1.3f, 0.8f * m)}),
         ScaleTo::create(0.4f, m), DelayTime::create(d2)})));
  }

  character2 = Sprite::create("character_2.png");
  character2->setPosition(layout::designPoint(545.72f, -800));
  layout::setScaleS(character2, 1, winScaleX, winScaleY);
  character2->setAnchorPoint(Vec2(0.5f, 0.1f));
  addChild(character2);
  // swimIn takes a finished position, where slideIn converts a design point itself, so the scaling
  // from 768 x 1024 is done here. A 1536 x 2048 window gives (1091.44, 462.94).
  swimIn(character2, Vec2(W / 768 * 545.72f, H / 1024 * 231.47f));

  character1 = Sprite::create("character_1.png");
  character1->setPosition(layout::designPoint(-300, 20));
  layout::setScaleS(character1, 0.98f, winScaleX, winScaleY);
  character1->setAnchorPoint(Vec2(0.5f, 0.1f));
  addChild(character1);
  swimIn(character1, Vec2(W / 768 * 229.31f, H / 1024 * 20));

  moreButton = Sprite::create("More.png");
  moreButton->setPosition(layout::designPoint(800, 191.49f));
  layout::setScaleS(moreButton, 0.9f, winScaleX, winScaleY);
  addChild(moreButton);
  moreButton->runAction(slideIn(672.47f, 191.49f));
  moreButton->runAction(rocking());

  playButton = Sprite::create("play.png");
  // Starts at the same point as More, beyond the right edge of the 768-wide design, and slides
  // further left.
  playButton->setPosition(layout::designPoint(800, 191.49f));
  layout::setScaleS(playButton, 0.9f, winScaleX, winScaleY);
  addChild(playButton);
  playButton->runAction(slideIn(485.85f, 191.49f));
  playButton->runAction(rocking());
  playButton->runAction(
      Sequence::create({DelayTime::create(1.1f), JumpBy::create(0.2f, Vec2(0, 0), 50, 2)}));

  resetLookIndices();

  if (isIphone5) {
    // Tall screens: the whole layer is squeezed about the window centre; the background
    // stretches back over the window and the swimmers keep their proportions.
    setScaleY(0.75f);
    // Replaces the y scale from addBackground; 0.75 x 1.35 = 1.0125 of the picture's own height
    // remains after the squeeze.
    background->setScaleY(1.35f);
    character1->setScaleY(0.75f);
    character2->setScaleY(0.75f);
  }
  return true;
}

void Main_screen::go_to_level() { goToScreen(ScreenId::ActivitySelection); }

void Main_screen::gotoMore() {
  if (AppRequests* app = appRequests())
    app->MoreApps();
  else
    log("host: moreApps skipped: no application object");
}

bool Main_screen::readTouch(const TouchSet& touches) {
  if (touches.empty() || !touches.front()) return false;
  touchLocation = convertToNodeSpace(touches.front()->getLocation());
  return true;
}

void Main_screen::pressButton(Sprite* button, void (Main_screen::*then)()) {
  audio().playEffect(kTapSound);
  button->runAction(Sequence::create({ScaleTo::create(0.1f, 0.7f), ScaleTo::create(0.1f, 0.9f)}));
  // The wait runs on the layer beside the button's pulse, which takes 0.2 s and so ends 0.2 s
  // before the call.
  runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create(this, then)}));
}

void Main_screen::touchesBegan(const TouchSet& touches) {
  if (!readTouch(touches)) return;
  // The order decides where boxes overlap: More wins over the title and Play, as while both
  // buttons still sit at their common starting point.
  if (moreButton->boundingBox().containsPoint(touchLocation)) {
    pressButton(moreButton, &Main_screen::gotoMore);
  } else if (titleLogo->boundingBox().containsPoint(touchLocation)) {
    // Silences a title sound that is still playing, so that taps restart it instead of layering
    // it; other effects are cut too.
    audio().stopAllEffects();
    audio().playEffect(kTitleSound);
  } else if (playButton->boundingBox().containsPoint(touchLocation)) {
    pressButton(playButton, &Main_screen::go_to_level);
  }
}

void Main_screen::touchesMoved(const TouchSet& touches) { readTouch(touches); }

void Main_screen::touchesEnded(const TouchSet& touches) {
  if (readTouch(touches)) log("x=%f y=%f", touchLocation.x, touchLocation.y);
}

void Main_screen::keyBackClicked() {
  audio().playEffect(kTapSound);
  // Back only asks the host for its exit dialog. The screen stays and the keypad stays enabled, so
  // Back can be pressed again.
  if (AppRequests* app = appRequests())
    app->ExitPopUp();
  else
    log("host: showExitDialog skipped: no application object");
}
