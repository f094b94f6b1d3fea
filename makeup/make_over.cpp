// SPDX-License-Identifier: MIT
// The make-up table's scene, layout and Back key. Children of equal z draw in the order
// they are added, so the order of the steps below is part of the layout.
#include "makeup/make_over.h"

#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/director.h"
#include "settings/setting_pannel.h"
#include "shell/backdrop.h"
#include "shell/game_state.h"
#include "shell/layout.h"
#include "shell/navigation.h"
#include "shell/picture_names.h"
#include "widgets/clipping_node.h"
#include "widgets/ve_scroll_view.h"

using namespace reef;

Scene* MakeOver::scene() {
  Scene* s = Scene::create();
  if (MakeOver* layer = MakeOver::create()) s->addChild(layer);
  return s;
}

MakeOver* MakeOver::create() { return createNode<MakeOver>(); }

bool MakeOver::init() {
  if (!Layer::init()) return false;
  setKeypadEnabled(true);
  setTouchEnabled(true);
  winSize = Director::instance().getWinSize();
  winScaleX = layout::winScaleX(winSize);
  winScaleY = layout::winScaleY(winSize);
  // A list left reporting taps at touch-down by an earlier screen would report this
  // screen's first category tap twice (at touch-down and again at touch-up).
  scolltouch = false;

  background = backdrop::addBackground(this, "m_background.png", winScaleX, winScaleY);
  backdrop::addBubbles(this);
  backdrop::addFishSchool(this, 0, fish, winScaleX, winScaleY);

  settingPanel = SettingPannel::create();
  if (settingPanel) addChild(settingPanel, 200);

  character = Sprite::create("Makup_character.png");
  character->setPosition(layout::designPoint(423.16f, 463.08f));
  layout::setScaleS(character, 1, winScaleX, winScaleY);
  addChild(character, 0);

  // The stamp that erases the paint texture; drawn only into the texture.
  brush = Sprite::create("Brush_100.png");
  layout::setUniformScale(brush, 0.6f, winScaleX, winScaleY);
  brush->setPosition(layout::designPoint(-100, -100));
  brush->setVisible(false);
  addChild(brush, -500);

  paintTexture = RenderTexture::create(int(winSize.width), int(winSize.height),
                                       PixelFormat::RGBA8888);
  paintTexture->setPosition(winSize.width / 2, winSize.height / 2);
  addChild(paintTexture, 0);

  brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});

  buildFace();
  // The snapshot is the face without the layer being painted: it differs from the face
  // under it only on that layer, so it is drawn there alone (it never covers the left
  // panel, and costs no fill elsewhere). Before any snapshot, on the three painted layers.
  clipRenderTexture(paintTexture, [this] {
    if (snapshotTarget) return snapshotTarget->boundingBox();
    return unionOf(
        {lipsLayer->boundingBox(), eyeShadowLayer->boundingBox(), blusherLayer->boundingBox()});
  });

  leftPanel = Sprite::create("left_panel.png");
  leftPanel->setPosition(layout::designPoint(-188.61f, 569.92f));
  layout::setScaleS(leftPanel, 1, winScaleX, winScaleY);
  addChild(leftPanel, 0);

  toolLayer = Layer::create();
  addChild(toolLayer, 100);
  toolLayer->setPositionY(-150);

  toolPanel = Sprite::create("tool_panel.png");
  toolPanel->setPosition(layout::designPoint(382.00f, 1.95f));
  layout::setScaleS(toolPanel, 1, winScaleX, winScaleY);
  toolLayer->addChild(toolPanel, 9);

  buildItemPanel();

  // Tall screens: squeeze the screen towards its middle line; the background and the
  // left panel are stretched back so they still cover their height.
  if (isIphone5) {
    setScaleY(0.75f);
    background->setScaleY(1.35f);
    leftPanel->setScaleY(1.35f);
  }
  return true;
}

void MakeOver::buildFace() {
  struct Part {
    Sprite** node;
    std::string picture;
    Vec2 at;
    int z;
  };
  const Part parts[] = {
      {&eyeShadowLayer, pictures::picture("M_eyeShadow_%d.png", eyeShadow), {381.23f, 605.72f}, 0},
      {&eyeLayer, pictures::picture("m_eye_%d.png", eyeBallNo), {371.29f, 592.76f}, 2},
      {&lipstick, pictures::picture("m_lips_%d.png", lips), kLipstickStart, 0},
      {&lipsLayer, pictures::picture("m_lips_%d.png", lips), {365.26f, 434.98f}, 0},
      {&eyeShadowBrush, "icon_eyeshadow_Brush.png", kEyeShadowBrushStart, 0},
      {&blusherBrush, "blusher_brush.png", kBlusherBrushStart, 0},
      {&eyeLashLayer, pictures::picture("M_eyeLess_%d.png", eyeLesh), {381.23f, 605.72f}, 2},
      {&blusherLayer,
       pictures::picture("makeup_blusher_%d.png", faceshadow),
       {443.15f, 540.89f},
       0},
      {&hairLayer, pictures::picture("m_hair_%d.png", hair), {489.85f, 606.88f}, 2},
  };
  for (const Part& p : parts) {
    Sprite* s = Sprite::create(p.picture);
    s->setPosition(layout::designPoint(p.at.x, p.at.y));
    layout::setScaleS(s, 1, winScaleX, winScaleY);
    addChild(s, p.z);
    *p.node = s;
  }
}

void MakeOver::keyBackClicked() {
  audio().playEffect("Tap_Sound.mp3");
  setKeypadEnabled(false);
  goToScreen(ScreenId::ActivitySelection);
}
