// SPDX-License-Identifier: MIT
// The spa screen: construction and layout, the five tool pages, the face snapshot, the
// cucumber return and the Back key.
#include "spa/spa.h"

#include <algorithm>
#include <string>

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/random.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "settings/setting_pannel.h"
#include "shell/backdrop.h"
#include "shell/game_state.h"
#include "shell/layout.h"
#include "shell/navigation.h"
#include "widgets/clipping_node.h"

using namespace reef;

namespace {

// Paired by index with the brow hair pictures: the first place belongs to cut_1.png, the tenth to
// cut_10.png, so reordering the table moves hairs.
constexpr Vec2 kHairs[10] = {{242.28f, 696.79f}, {225.31f, 682.74f}, {220.34f, 704.57f},
                             {197.43f, 685.76f}, {197.43f, 699.60f}, {364.06f, 699.60f},
                             {392.05f, 681.66f}, {407.07f, 712.56f}, {428.04f, 685.76f},
                             {445.97f, 705.65f}};

constexpr Vec2 kPimples[10] = {{215.37f, 489.96f}, {378.11f, 531.88f}, {469.86f, 540.96f},
                               {406.96f, 478.07f}, {354.12f, 406.10f}, {310.25f, 693.76f},
                               {256.32f, 745.63f}, {239.36f, 540.96f}, {390.11f, 775.46f},
                               {499.90f, 548.96f}};

constexpr Vec2 kDrops[10] = {{299.22f, 775.46f}, {354.12f, 731.58f}, {288.20f, 647.73f},
                             {198.40f, 545.93f}, {256.32f, 550.90f}, {373.03f, 500.98f},
                             {445.97f, 553.93f}, {496.87f, 599.75f}, {413.99f, 502.92f},
                             {226.39f, 726.61f}};

constexpr Vec2 kDots[30] = {
    {481.85f, 695.71f}, {469.96f, 742.61f}, {433.98f, 775.46f}, {378.11f, 797.50f},
    {320.19f, 796.42f}, {251.35f, 784.53f}, {212.34f, 748.66f}, {258.27f, 700.68f},
    {288.20f, 664.80f}, {306.25f, 609.90f}, {295.23f, 550.04f}, {343.10f, 704.57f},
    {409.02f, 726.61f}, {204.35f, 568.84f}, {201.43f, 513.08f}, {249.30f, 442.19f},
    {290.26f, 389.24f}, {380.06f, 414.10f}, {439.92f, 453.00f}, {486.82f, 492.98f},
    {514.81f, 556.95f}, {519.78f, 634.76f}, {462.94f, 568.84f}, {399.07f, 489.09f},
    {376.06f, 539.88f}, {303.22f, 745.63f}, {246.27f, 547.88f}, {341.15f, 497.95f},
    {243.36f, 502.06f}, {309.17f, 384.27f}};

// The tables hold design coordinates; each point is converted only when a sprite is placed.
Vec2 at(Vec2 design) { return layout::designPoint(design.x, design.y); }

}  // namespace

// If the layer cannot be created, the result is an empty scene and not null.
Scene* spa::scene() {
  Scene* s = Scene::create();
  if (spa* layer = spa::create()) s->addChild(layer);
  return s;
}

spa* spa::create() { return createNode<spa>(); }

spa::~spa() = default;

// Builds every sprite first and shows page 1 last. The order matters because next_item runs Reset,
// which touches the drops, overlays, cucumbers, soap, brush and paint texture without checking
// that they exist.
bool spa::init() {
  if (!Layer::init()) return false;
  currentPage = 1;
  setKeypadEnabled(true);
  setTouchEnabled(true);

  winSize = Director::instance().getWinSize();
  winScaleX = layout::winScaleX(winSize);
  winScaleY = layout::winScaleY(winSize);
  const float sx = winScaleX, sy = winScaleY;

  background = backdrop::addBackground(this, "spa_background.png", sx, sy);
  backdrop::addBubbles(this);
  backdrop::addFishSchool(this, 0, fish, sx, sy);

  settingPanel = SettingPannel::create();
  if (settingPanel) addChild(settingPanel, 200);

  character = Sprite::create("spa_character.png");
  character->setPosition(layout::designPoint(366.12f, 484.12f));
  layout::setScaleS(character, 1, sx, sy);
  addChild(character, 0);

  for (int i = 0; i < 10; ++i) {
    browHairs[i] = Sprite::create("cut_" + std::to_string(i + 1) + ".png");
    layout::setScaleS(browHairs[i], 1, sx, sy);
    addChild(browHairs[i], 0);
  }
  for (int i = 0; i < 10; ++i) browHairs[i]->setPosition(at(kHairs[i]));

  // Tools are children of this layer, so their positions and slide targets are in its coordinates,
  // 150 units off those of the face sprites. Comparing a tool with the face needs a conversion.
  toolLayer = Layer::create();
  addChild(toolLayer, 100);
  toolLayer->setPosition(0, -150);

  toolPanel = Sprite::create("tool_panel.png");
  toolPanel->setPosition(layout::designPoint(383.08f, 18.79f));
  layout::setScaleS(toolPanel, 1, sx, sy);
  toolLayer->addChild(toolPanel, 10);

  nextArrow = Sprite::create("next.png");
  nextArrow->setPosition(layout::designPoint(712, 350));
  nextArrow->setAnchorPoint(Vec2(0.7f, 0.5f));
  layout::setScaleS(nextArrow, 1, sx, sy);
  toolLayer->addChild(nextArrow, 10);
  prevArrow = Sprite::create("prev.png");
  prevArrow->setPosition(layout::designPoint(58, 350));
  prevArrow->setAnchorPoint(Vec2(0.28f, 0.5f));
  layout::setScaleS(prevArrow, 1, sx, sy);
  toolLayer->addChild(prevArrow, 10);

  // Each row names the member its sprite is stored in, so the tools that Reset and the cucumber
  // methods use get their sprites here.
  for (const ToolRow& row : kToolTable) {
    Sprite* tool = Sprite::create(row.picture);
    tool->setPosition(at(row.rest));
    layout::setScaleS(tool, row.scale, sx, sy);
    toolLayer->addChild(tool, 10);
    this->*row.sprite = tool;
  }

  steam = ParticleSystem::create("smoke1.plist");
  steam->setPosition(layout::designPoint(450, 216));
  layout::setUniformScale(steam, 0.4f, sx, sy);
  steam->setVisible(false);
  toolLayer->addChild(steam, 5);

  // Pointers to the three separate members let one loop create and store them.
  Sprite** dirtSlots[3] = {&dirt1, &dirt2, &dirt3};
  for (int i = 0; i < 3; ++i) {
    Sprite* d = Sprite::create("dirty_" + std::to_string(i + 1) + ".png");
    d->setPosition(layout::designPoint(360.06f, 592.83f));
    layout::setScaleS(d, 1, sx, sy);
    addChild(d, 10);
    *dirtSlots[i] = d;
  }

  for (int i = 0; i < 10; ++i) {
    pimples[i] = Sprite::create("spasection_pimple.png");
    layout::setScaleS(pimples[i], 1, sx, sy);
    addChild(pimples[i], 10);
  }
  for (int i = 0; i < 10; ++i) pimples[i]->setPosition(at(kPimples[i]));

  struct Overlay {
    Sprite** slot;
    const char* picture;
    Vec2 pos;
  };
  // The overlays start hidden; photo_init shows the one belonging to the held tool, and Reset
  // hides them again.
  const Overlay overlays[3] = {{&soapFoam, "soap_mask.png", {362.06f, 591.83f}},
                               {&faceMask1, "mask_1.png", {362.12f, 588.94f}},
                               {&faceMask2, "mask_2.png", {362.12f, 588.94f}}};
  for (const Overlay& o : overlays) {
    Sprite* s = Sprite::create(o.picture);
    s->setPosition(at(o.pos));
    layout::setScaleS(s, 1, sx, sy);
    s->setVisible(false);
    addChild(s, 0);
    *o.slot = s;
  }

  for (int i = 0; i < 10; ++i) {
    drops[i] = Sprite::create("drop.png");
    layout::setUniformScale(drops[i], 1, sx, sy);
    addChild(drops[i], 2);
  }
  for (int i = 0; i < 10; ++i) drops[i]->setPosition(at(kDrops[i]));
  // Must follow the loop that places the drops, because each animation is built around the
  // position read here. The moves go to fixed points, 10 below and 10 above it, so endless repeats
  // do not drift.
  for (int i = 0; i < 10; ++i) {
    uint32_t r = randomU32();
    Vec2 p = drops[i]->getPosition();
    // Integer division gives ten steps, from 0 to 1.8 seconds, so the drops fall out of step. With
    // r = 37, 37 % 20 is 17, 17 / 2 is 8, and the fall takes 1.6 seconds.
    float fall = static_cast<float>((r % 20) / 2) * 0.2f;
    drops[i]->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(fall, Vec2(p.x, p.y - 10)), ScaleTo::create(0.3f, 0),
                          MoveTo::create(0.01f, Vec2(p.x, p.y + 10)), ScaleTo::create(0.3f, 1)})));
  }

  headTowel = Sprite::create("spa_head_towel_.png");
  headTowel->setPosition(layout::designPoint(404.05f, 774.59f));
  layout::setScaleS(headTowel, 1, sx, sy);
  addChild(headTowel, 10);

  brush = Sprite::create("Brush_100.png");
  layout::setUniformScale(brush, 1, sx, sy);
  brush->setPosition(layout::designPoint(-100, -100));
  brush->setVisible(false);  // drawn only into the paint texture
  addChild(brush, -1000);

  paintTexture = RenderTexture::create(static_cast<int>(winSize.width),
                                       static_cast<int>(winSize.height), PixelFormat::RGBA8888);
  paintTexture->setPosition(winSize.width / 2, winSize.height / 2);
  addChild(paintTexture, 0);
  // Sized in the texture's own pixels, not in window units, so the texture has to be created
  // first.
  refill = OverlayRefill(paintTexture->pixelsWide(), paintTexture->pixelsHigh());
  // Foam and masks are drawn only inside their overlays; elsewhere the snapshot is the
  // face itself, so it is drawn inside the overlays alone (which saves the fill).
  clipRenderTexture(paintTexture, [this] {
    return unionOf({soapFoam->boundingBox(), faceMask1->boundingBox(), faceMask2->boundingBox()});
  });

  // Turns the brush into an eraser: its colour counts for nothing, and what is already painted is
  // multiplied by one minus the brush's alpha. At alpha 0.25 one stroke leaves 75 percent, and a
  // second over the same spot about 56.
  brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});

  showerSpray = ParticleSystem::create("water_shower1.plist");
  showerSpray->setPosition(100, 100);
  layout::setScaleS(showerSpray, 1.5f, sx, sy);
  showerSpray->setVisible(false);
  addChild(showerSpray, 20);

  wipeProbe = Sprite::create("Brush_100.png");
  layout::setUniformScale(wipeProbe, 1, sx, sy);
  wipeProbe->setPosition(layout::designPoint(600, -550));
  wipeProbe->setVisible(false);  // only its box is used, to find the face
  addChild(wipeProbe, -200);

  for (int i = 0; i < 30; ++i) {
    checkDots[i] = Sprite::create("spasection_pimple.png");
    layout::setScaleS(checkDots[i], 1, sx, sy);
    checkDots[i]->setColor(Color3B::black());
    checkDots[i]->setVisible(false);
    addChild(checkDots[i], 100);
  }
  for (int i = 0; i < 30; ++i) checkDots[i]->setPosition(at(kDots[i]));

  resetLookIndices();
  // There is no page before the first, so the left arrow starts dimmed; tapNextArrow restores it.
  prevArrow->setOpacity(150);
  next_item();

  // Squashes the whole layer, children included. The background's own factor makes up for it: 0.75
  // × 1.35 = 1.0125, so its height stays about full while the rest is flattened.
  setScaleY(0.75f);
  background->setScaleY(1.35f);
  return true;
}

// --- tool pages ------------------------------------------------------------------

void spa::tapNextArrow() {
  nextArrow->runAction(Sequence::create({ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1),
                                         ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1)}));
  // Touch stays off until showPage's timer turns it on, about half a second after the tap (0.3 +
  // 0.2), so no touch lands while tools are sliding between pages.
  setTouchEnabled(false);
  prevArrow->setOpacity(255);
  audio().playEffect("Tap_Sound.mp3");
  // Tested before currentPage moves: 4 means the tap is leading to page 5, the last one.
  if (currentPage == 4) nextArrow->setOpacity(150);
  // Has to run while currentPage still names the page being left. The slides take 0.1 + 0.2
  // seconds, which is the delay after which next_item brings in the new tools.
  for (const ToolRow* row : pageTools(currentPage)) {
    Sprite* tool = this->*row->sprite;
    slideTool(tool, 0.1f, Vec2(POSX() * -200, tool->getPositionY()));
  }
  // Run on page 5, this stays at 5, and next_item slides the same tools back in.
  currentPage = std::min(currentPage + 1, 5);
  scheduleOnce(&spa::next_item, 0.3f);
}

void spa::tapPrevArrow() {
  prevArrow->runAction(Sequence::create({ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1),
                                         ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1)}));
  audio().playEffect("Tap_Sound.mp3");
  setTouchEnabled(false);
  nextArrow->setOpacity(255);
  if (currentPage == 2) prevArrow->setOpacity(150);
  // The mirror of tapNextArrow: the old tools leave to the right, and prev_item brings the new
  // ones in from the left.
  for (const ToolRow* row : pageTools(currentPage)) {
    Sprite* tool = this->*row->sprite;
    slideTool(tool, 0.1f, Vec2(POSX() * 1200, tool->getPositionY()));
  }
  currentPage = std::max(currentPage - 1, 1);
  scheduleOnce(&spa::prev_item, 0.3f);
}

// Parks every tool at parkX, outside the page, then slides in those of the current page. Reset has
// to come first because it sets maskStage to 0, which is given its new value further down.
void spa::showPage(float parkX) {
  Reset();
  scheduleOnce(&spa::touch_on_off, 0.2f);
  for (const ToolRow& row : kToolTable) {
    Sprite* tool = this->*row.sprite;
    // The slide that took the old tools out may still be running when this is called; left alone,
    // it would pull a tool away from its parking place.
    tool->stopActionByTag(kSlideTag);
    tool->stopActionByTag(kFallTag);
    tool->setPosition(POSX() * parkX, POSY() * row.rest.y);
  }
  // Pages 1 to 3 use their own number as the stage; pages 4 and 5 keep the 0 that Reset left.
  if (currentPage >= 1 && currentPage <= 3) maskStage = currentPage;
  // The tweezers' voice line waits for the first visit of their page.
  if (currentPage == 4 && browVoiceState == 0) browVoiceState = 1;
  // With no delay these slides last 0.2 seconds, the same as the touch timer above, so touch
  // returns about when the tools reach their resting places.
  for (const ToolRow* row : pageTools(currentPage)) slideTool(this->*row->sprite, 0, at(row->rest));
}

void spa::slideTool(Sprite* tool, float delay, Vec2 to) {
  // Moves compose, so two slides at once, or a slide under the finger, would end off
  // their mark: the newer slide replaces the older, and the last step places exactly.
  tool->stopActionByTag(kSlideTag);
  tool->stopActionByTag(kFallTag);
  Action* slide = Sequence::create(
      {DelayTime::create(delay), MoveTo::create(0.2f, to), Place::create(to)});
  // The tag is how a later slide, or showPage, finds this one to stop it.
  slide->setTag(kSlideTag);
  tool->runAction(slide);
}

// Going forward, the new tools enter from the right, since the old ones left to the left.
void spa::next_item() { showPage(1100); }

void spa::prev_item() { showPage(-200); }

// Runs at every page change and drops unfinished foam, mask and cucumber work. Dirt, pimples and
// brow hairs are left alone, so what was done to them carries over from page to page.
void spa::Reset() {
  for (Sprite* d : drops) d->setOpacity(0);
  soapFoam->setVisible(false);
  faceMask1->setVisible(false);
  faceMask2->setVisible(false);
  cucumber1->initWithFile("cucumber_2.png");
  cucumber2->initWithFile("cucumber_2.png");
  cucumber1->setScale(0.6f, 0.6f);
  cucumber2->setScale(0.6f, 0.6f);
  maskStage = 0;
  cucumber1->setTag(0);
  cucumber2->setTag(0);
  // Clearing changes the whole texture, so all of it is reported to refill before showPainted
  // runs.
  paintTexture->clear(0, 0, 0, 0);
  refill.changedAll();
  showPainted();
  // Puts the emptied texture below the face, which is at 0, until photo_init raises it again.
  paintTexture->setZOrder(-1);
  soapFoam->setTag(0);
  layout::setUniformScale(brush, 1, winScaleX, winScaleY);
  coverCount = 0;
  soap->setTag(0);
}

// --- snapshot, cucumber return, touch switch, Back ----------------------------------

void spa::photo_init() {
  coverCount = 0;
  // Above the face and the overlays, which are at 0, but below the drops at 2 and the dirt and
  // pimples at 10. Those stay visible over the snapshot and are not drawn into it.
  paintTexture->setZOrder(1);
  paintTexture->begin();
  // Drawn from back to front: the face, then the hairs, then the towel over both.
  character->visit();
  for (Sprite* hair : browHairs) hair->visit();
  headTowel->visit();
  paintTexture->end();
  // The face is opaque over most of the overlays: there the fresh snapshot has no holes.
  refill.changedAllBut(OverlayRefill::opaqueParts(character));
  showPainted();

  const ToolRow* row = heldRow();
  // With no tool held, or one that has no overlay, the snapshot is still taken but no overlay is
  // shown.
  if (!row || !row->overlay) return;
  Sprite* overlay = this->*row->overlay;
  overlay->setVisible(true);
  // The overlay fills only what is missing in the target it is drawn on: where the target's alpha
  // is 1 it adds nothing, where it is 0 it adds its full colour, and at 0.25 it adds 75 percent.
  overlay->setBlendFunc({BlendFactor::OneMinusDstAlpha, BlendFactor::One});
}

Sprite* spa::useCumcumbar() {
  cucumber1->setTag(0);
  // The place is written here and not read from the tool's row, so changing the row does not move
  // this return point.
  cucumber1->setPosition(layout::designPoint(131, 178));
  cucumber1->initWithFile("cucumber_2.png");
  // Shrinks or grows from whatever scale it has now; with a mean factor of 1.5 it ends at 0.9.
  cucumber1->runAction(ScaleTo::create(0.3f, layout::meanFactor() * 0.6f));
  return cucumber1;
}

// The same return for the second cucumber, 100 design units to the right of the first. A change to
// one method usually belongs in both.
Sprite* spa::useCumcumbar2() {
  cucumber2->setTag(0);
  cucumber2->setPosition(layout::designPoint(231, 178));
  cucumber2->initWithFile("cucumber_2.png");
  cucumber2->runAction(ScaleTo::create(0.3f, layout::meanFactor() * 0.6f));
  return cucumber2;
}

// Despite the name it only turns touch on; the arrow taps turn it off, and showPage schedules this
// to end that pause.
void spa::touch_on_off() { setTouchEnabled(true); }

void spa::onExit() {
  // The screen can be left while a tool's looping sound is playing, so the loop is stopped here,
  // before the layer exits.
  if (soundPlaying != 0) stopLoopSound();
  Layer::onExit();
}

void spa::keyBackClicked() {
  audio().playEffect("Tap_Sound.mp3", false);
  // The change of screen happens at the next frame at the earliest, and this screen keeps running
  // until then. Turning the keys off first keeps a second press from repeating the sound and the
  // request.
  setKeypadEnabled(false);
  goToScreen(ScreenId::ActivitySelection);
}
