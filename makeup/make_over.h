// SPDX-License-Identifier: MIT
// The make-up table: the heroine's head and shoulders with six face layers (eyes, hair,
// lips, eye shadow, eyelashes, blusher) that show the chosen look, a category bar on the
// tool panel, one item list per category on the left panel, and three make-up tools.
//
// Eyes, hair and eyelashes change after a short star flight from the tapped icon.
// Lipstick, eye shadow and blusher are painted on: choosing a colour brings its tool out,
// dragging the tool onto the face bakes the face without that layer into the paint
// texture, and the brush stamped along the path erases the copy so the new colour shows
// through where the tool went.
//
// Files: make_over.cpp (scene and layout, Back key), makeup_panel.cpp (category bar and
// item lists), makeup_paint.cpp (tools and painting).
#pragma once
#include "engine/base/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

class SettingPannel;
class VEScrollView;

class MakeOver : public reef::Layer {
 public:
  static reef::Scene* scene();
  static MakeOver* create();

  bool init() override;
  void keyBackClicked() override;

  // Item panel.
  void rightScrollTouchHandler(reef::Node* button);
  void ShowLeftScroll();
  void leftScrollTouchHandler(reef::Node* item);
  void change_object();

  // Painting.
  void touchesBegan(const reef::TouchSet& touches) override;
  void touchesMoved(const reef::TouchSet& touches) override;
  void touchesEnded(const reef::TouchSet& touches) override;
  void photo_init();

  reef::Size winSize;
  float winScaleX = 0;
  float winScaleY = 0;
  reef::Vec2 touchLocation;
  reef::Vec2 strokePoint;
  reef::Vec2 lastStrokePoint;
  int selectedCategory = 0;  // 1..6 once a category button was tapped
  int paintMode = 0;         // 0 none, 1 lipstick, 2 eye-shadow brush, 3 blusher brush
  int tappedItemTag = 0;
  int tappedButtonTag = 0;
  int toolReachedTarget = 0;  // 2 once a brush took its snapshot during this drag

  reef::Sprite* background = nullptr;
  reef::Sprite* fish[5] = {};
  reef::Sprite* character = nullptr;
  reef::Sprite* eyeLayer = nullptr;
  reef::Sprite* hairLayer = nullptr;
  reef::Sprite* lipsLayer = nullptr;
  reef::Sprite* eyeShadowLayer = nullptr;
  reef::Sprite* eyeLashLayer = nullptr;
  reef::Sprite* blusherLayer = nullptr;
  reef::Sprite* lipstick = nullptr;
  reef::Sprite* eyeShadowBrush = nullptr;
  reef::Sprite* blusherBrush = nullptr;
  reef::Sprite* brush = nullptr;
  reef::RenderTexture* paintTexture = nullptr;
  // The layer the paint texture's snapshot hides until it is painted on (set with the
  // snapshot); elsewhere the snapshot matches the face under it.
  reef::Sprite* snapshotTarget = nullptr;
  reef::Sprite* leftPanel = nullptr;
  reef::Sprite* toolPanel = nullptr;
  reef::Layer* toolLayer = nullptr;
  VEScrollView* categoryList = nullptr;
  VEScrollView* itemLists[6] = {};
  reef::Node* tappedItem = nullptr;
  reef::Node* tappedButton = nullptr;
  SettingPannel* settingPanel = nullptr;

  // Where the tools stand when the screen is built (design points); a brush that never
  // reached its face layer goes back there at release.
  static constexpr reef::Vec2 kLipstickStart{27400.26f, 484.98f};
  static constexpr reef::Vec2 kEyeShadowBrushStart{48200.82f, 424.25f};
  static constexpr reef::Vec2 kBlusherBrushStart{4840.82f, 424.25f};
  // Where a chosen tool waits to be picked up (design point).
  static constexpr reef::Vec2 kToolRest{216.34f, 432.03f};
  // Where a released tool goes, taken as is: outside the window.
  static constexpr reef::Vec2 kToolGone{1230, 1200};

 private:
  void buildFace();
  void buildItemPanel();
  VEScrollView* makeList(reef::Size view, reef::Vec2 at, int type, bool categories);
  // The tool, its face layer and the two other layers baked with it, for a paint mode.
  struct PaintSet {
    reef::Sprite* tool;
    reef::Sprite* target;
    reef::Sprite* others[2];
    reef::Vec2 stampOffset;
  };
  PaintSet paintSet(int mode) const;
  // Stamps the brush from strokePoint back to lastStrokePoint in one pass.
  void stampStroke(reef::Vec2 offset);
  // A star trail from the list's touch-down point to `to`, taken as is.
  void flyStars(reef::Vec2 to);
  void burstAt(reef::Vec2 at);
  // Two 0.1 s scale-to steps (uniform scales).
  void pulse(reef::Node* node, float to, float back);

  // False until the held tool's first move: that move starts its stamp line at its own
  // point instead of where the previous drag ended.
  bool strokeOpen = false;
  // Id of the finger that picked up the held tool, -1 when none: only that finger drags
  // and puts it away, whatever other fingers do meanwhile.
  int holdingTouchId = -1;
};
