// SPDX-License-Identifier: MIT
#include "menus/level_screen.h"

#include <string>

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/scene/particle_system.h"
#include "shell/app_requests.h"
#include "shell/backdrop.h"
#include "shell/game_state.h"
#include "shell/layout.h"
#include "shell/navigation.h"
#include "shell/screen_pictures.h"

using namespace reef;

namespace {
// Builds the activity selection layer and turns touches on it into a change of screen. init reads
// the window factors first, because the builders size everything from them, then adds the scenery
// and the activities. A touch on a picture stores its number in activityChoice and schedules
// go_to_play, which uses that number to index the sound and screen tables. Home leaves through its
// own delayed call, while Back leaves at once.
constexpr const char* kTapSound = "Tap_Sound.mp3";

// How a blade of seaweed sways.
enum class Sway { Squash, Tilt, Bob, Stretch, Still };
// Scaling and turning happen about the anchor, so an anchor y of 0 keeps a blade's root still
// while its tip moves.
struct Blade {
  Vec2 design;
  Vec2 anchor;
  Sway sway;
};
constexpr Blade kGrass[8] = {
    {{169.44f, 101.54f}, {0.5f, 0}, Sway::Squash},
    {{352.07f, 566.78f}, {0.5f, 0}, Sway::Squash},
    {{609.69f, 352.28f}, {0.5f, 0.3f}, Sway::Tilt},
    {{63.65f, 601.91f}, {0.5f, 0.2f}, Sway::Tilt},
    {{255.24f, 160.58f}, {0.5f, 0.2f}, Sway::Tilt},
    {{678.52f, 341.36f}, {0.5f, 0.1f}, Sway::Bob},
    {{280.21f, 135.67f}, {0.5f, 0.1f}, Sway::Stretch},
    {{651.51f, 68.73f}, {0.5f, 0.5f}, Sway::Still},
};

struct Thumb {
  Vec2 design;
  float rest;  // seconds of the last, slow step of its pulse
};
// Three pulse steps of 0.5 s come before the rest step, so the rounds last 4.5, 5.5 and 6.5 s and
// the pictures drift out of step with each other.
constexpr Thumb kThumbs[3] = {
    {{209.43f, 352.28f}, 3}, {{591.64f, 556.95f}, 4}, {{209.43f, 729.64f}, 5}};
constexpr Vec2 kBubbles[3] = {{291.23f, 223.47f}, {537.83f, 421.23f}, {259.24f, 586.78f}};

struct Plate {
  Vec2 design;
  Vec2 anchor;
  float flipAfter;
  float waves;
};
constexpr Plate kNames[3] = {{{537.72f, 230}, {0.6f, 0}, 0.5f, 5},
                             {{325.16f, 416.26f}, {0.4f, 0}, 0.7f, 7},
                             {{505.84f, 685.76f}, {0.6f, 0}, 0.9f, 7}};

// This table and kActivity are both indexed by the activity number, 1 to 3. Entry 0 is padding,
// and go_to_play returns before looking it up.
constexpr const char* kDepartureSound[4] = {nullptr, "spa.mp3", "makeup.mp3", "dressup_s.mp3"};
constexpr ScreenId kActivity[4] = {ScreenId::ActivitySelection, ScreenId::Spa, ScreenId::MakeUp,
                                   ScreenId::DressUp};

// File numbers start at 1 while the grass array starts at 0: numbered("grass_", 1) gives
// "grass_1.png", which is kept in grass[0].
Sprite* numbered(const char* stem, int n) {
  return Sprite::create(std::string(stem) + std::to_string(n) + ".png");
}
}  // namespace

Scene* Level_screen::scene() {
  Scene* s = Scene::create();
  if (Level_screen* layer = create()) s->addChild(layer);
  return s;
}

Level_screen* Level_screen::create() { return createNode<Level_screen>(); }

bool Level_screen::init() {
  if (!Layer::init()) return false;
  setKeypadEnabled(true);
  setTouchEnabled(true);
  winSize = layout::winSize();
  winScaleX = layout::winScaleX(winSize);
  winScaleY = layout::winScaleY(winSize);

  // Asked before a single node of the screen exists.
  if (AppRequests* app = appRequests())
    app->ShowFullAd();
  else
    log("host: showFullAd skipped: no application object");

  background = backdrop::addBackground(this, "Level_background.png", winScaleX, winScaleY);
  backdrop::addBubbles(this);
  homeButton = Sprite::create("home.png");
  homeButton->setPosition(layout::designPoint(61, 962));
  layout::setScaleS(homeButton, 0.8f, winScaleX, winScaleY);
  addChild(homeButton, 0);
  buildGrass();
  backdrop::addFishSchool(this, 10, fish, winScaleX, winScaleY);

  if (isIphone5) homeButton->setPosition(layout::designPoint(61, 1130));

  buildActivities();

  if (isIphone5) {
    // Tall screens: the layer is squeezed about the window centre, the background
    // stretched back over the window, and two name plates lifted clear of the pictures.
    setScaleY(0.75f);
    // This replaces the y scale left by addBackground. Together with the layer's squeeze it gives
    // 0.75 x 1.35 = 1.0125 of the picture's own height.
    background->setScaleY(1.35f);
    // Must follow buildActivities, which fills activityNames. Only y changes: plate 1 goes from
    // 230 to 230.69, plate 2 from 416.26 to 446.26.
    activityNames[1]->setPosition(layout::designPoint(537.72f, 230.69f));
    activityNames[2]->setPosition(layout::designPoint(325.16f, 446.26f));
  }
  return true;
}

void Level_screen::buildGrass() {
  const float sx = winScaleX, sy = winScaleY;
  for (int i = 0; i < 8; ++i) {
    const Blade& b = kGrass[i];
    Sprite* g = numbered("grass_", i + 1);
    g->setPosition(layout::designPoint(b.design.x, b.design.y));
    layout::setScaleS(g, 1, sx, sy);
    g->setAnchorPoint(b.anchor);
    addChild(g, 10);
    grass[i] = g;
    switch (b.sway) {
      case Sway::Squash:
        // The targets are absolute scales, so each carries sx and sy. The round ends at (sx, sy),
        // where the next one starts, so it repeats without a jump.
        g->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(0.3f, sx, 0.95f * sy),
                                                             ScaleTo::create(0.3f, 0.95f * sx, sy),
                                                             ScaleTo::create(0.3f, sx, sy)})));
        break;
      case Sway::Tilt:
        // The angles are absolute: the first swing goes from 0 to 2 degrees, later ones cover the
        // 4 degrees between 2 and -2.
        g->runAction(RepeatForever::create(
            Sequence::create({RotateTo::create(1, 2), RotateTo::create(1, -2)})));
        break;
      case Sway::Bob:
        g->runAction(RepeatForever::create(Sequence::create(
            {ScaleTo::create(0.8f, sx, 0.98f * sy), ScaleTo::create(0.8f, sx, sy)})));
        break;
      case Sway::Stretch:
        g->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(1, sx, 0.92f * sy), ScaleTo::create(1, sx, sy)})));
        break;
      case Sway::Still: break;
    }
  }
}

void Level_screen::buildActivities() {
  const float sx = winScaleX, sy = winScaleY;
  for (int i = 1; i <= 3; ++i) {
    const Thumb& t = kThumbs[i - 1];
    Sprite* thumb = numbered("thumb_", i);
    thumb->setPosition(layout::designPoint(t.design.x, t.design.y));
    layout::setScaleS(thumb, 1, sx, sy);
    addChild(thumb, 0);
    thumb->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.5f, sx, 0.98f * sy), ScaleTo::create(0.5f, 0.98f * sx, sy),
         ScaleTo::create(0.5f, sx, sy), ScaleTo::create(t.rest, 1)})));
    activityThumbs[i] = thumb;
  }
  for (Vec2 p : kBubbles) {
    ParticleSystem* bubbles = ParticleSystem::create("bubble_level.plist");
    bubbles->setPosition(p);
    addChild(bubbles, 0);
  }
  for (int i = 1; i <= 3; ++i) {
    const Plate& p = kNames[i - 1];
    Sprite* name = numbered("name_", i);
    name->setPosition(layout::designPoint(p.design.x, p.design.y));
    name->setScale(sx, -sy);  // upside down until it flips upright
    name->setAnchorPoint(p.anchor);
    addChild(name, 0);
    // The y scale runs from -sy through 0 to 1, which reads as a flip. With anchor y 0 the bottom
    // edge is the hinge: the plate first hangs below its position, then stands above it.
    name->runAction(Sequence::create({DelayTime::create(p.flipAfter), ScaleTo::create(0.3f, 1)}));
    layout::runWaves(name, p.waves);
    activityNames[i] = name;
  }
}

// Reads the choice when it fires, not when it was scheduled: spa touched at 0 s and dress-up at
// 0.6 s leave for dress-up at 1 s. The pending check comes before the sound, so a change that goes
// elsewhere is not announced with a departure sound.
void Level_screen::go_to_play() {
  if (activityChoice < 1 || activityChoice > 3) return;
  // Another change of screen decided in this frame (Home, Back) wins; then no departure.
  if (screenChangePending()) return;
  audio().playEffect(kDepartureSound[activityChoice]);
  goToScreen(kActivity[activityChoice]);
}

void Level_screen::go_to_home() { goToScreen(ScreenId::Title); }

// Maps the first touch into the layer's space, where the children's bounding boxes lie, so hit
// tests also hold under the tall-screen squeeze. An empty set or a null touch gives false and
// leaves touchLocation as it was.
bool Level_screen::readTouch(const TouchSet& touches) {
  if (touches.empty() || !touches.front()) return false;
  touchLocation = convertToNodeSpace(touches.front()->getLocation());
  return true;
}

void Level_screen::touchesBegan(const TouchSet& touches) {
  if (!readTouch(touches)) return;
  for (int i = 1; i <= 3; ++i) {
    Sprite* thumb = activityThumbs[i];
    if (!thumb->boundingBox().containsPoint(touchLocation)) continue;
    ParticleSystem* burst = ParticleSystem::create("tap_level.plist");
    burst->setAutoRemoveOnFinish(true);
    addChild(burst);
    burst->setPosition(thumb->getPosition());
    activityChoice = i;
    prefetchScreen(kActivity[i]);  // decoded in the second before it is built
    audio().playEffect(kTapSound);
    float m = layout::meanFactor();
    thumb->runAction(Sequence::create({ScaleTo::create(0.2f, 1.2f * m), ScaleTo::create(0.2f, m)}));
    // A pick within the second changes the choice; the departure keeps its first time.
    scheduleOnce(&Level_screen::go_to_play, 1);
    break;
  }
  if (homeButton->boundingBox().containsPoint(touchLocation)) {
    audio().playEffect(kTapSound);
    homeButton->runAction(
        Sequence::create({ScaleTo::create(0.1f, 0.7f), ScaleTo::create(0.1f, 0.8f)}));
    scheduleOnce(&Level_screen::go_to_home, 1);
  }
  // Tall screens: a touch 190 units below the Home button counts for it as well.
  if (!isIphone5) return;
  // The member itself is shifted and stays so until the next readTouch. A touch at y 900 is tested
  // as y 1090.
  touchLocation.y += 190;
  if (homeButton->boundingBox().containsPoint(touchLocation)) {
    audio().playEffect(kTapSound);
    float s2 = (winScaleX + winScaleY) / 2;
    homeButton->runAction(
        Sequence::create({ScaleTo::create(0.2f, 0.7f * s2), ScaleTo::create(0.2f, 0.8f * s2)}));
    scheduleOnce(&Level_screen::go_to_home, 0.5f);
  }
}

void Level_screen::touchesMoved(const TouchSet& touches) { readTouch(touches); }

void Level_screen::touchesEnded(const TouchSet& touches) {
  if (readTouch(touches)) log("x=%f y=%f", touchLocation.x, touchLocation.y);
}

void Level_screen::keyBackClicked() {
  audio().playEffect(kTapSound);
  // Keeps a second Back press from repeating the sound and the request while the change is under
  // way.
  setKeypadEnabled(false);
  goToScreen(ScreenId::Title);
}
