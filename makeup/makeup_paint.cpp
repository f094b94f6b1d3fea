// SPDX-License-Identifier: MIT
// Painting with the make-up tools. At the held tool's first contact with its face layer
// the face without that layer is baked into the paint texture, which covers the face;
// the layer takes the chosen colour underneath, and every move stamps the erasing brush
// along the path so the colour shows where the tool went.
#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "makeup/make_over.h"
#include "shell/game_state.h"
#include "shell/layout.h"
#include "shell/picture_names.h"
#include "widgets/ve_scroll_view.h"

using namespace reef;

MakeOver::PaintSet MakeOver::paintSet(int mode) const {
  switch (mode) {
    case 1: return {lipstick, lipsLayer, {blusherLayer, eyeShadowLayer}, {0, 58}};
    case 2: return {eyeShadowBrush, eyeShadowLayer, {blusherLayer, lipsLayer}, {-70, 10}};
    case 3: return {blusherBrush, blusherLayer, {eyeShadowLayer, lipsLayer}, {-20, 25}};
    default: return {nullptr, nullptr, {nullptr, nullptr}, {0, 0}};
  }
}

void MakeOver::touchesBegan(const TouchSet& touches) {
  if (touches.empty()) return;
  // Another finger holds a tool: this one neither takes it over nor restarts its stroke.
  if (paintMode != 0) return;
  touchLocation = convertToNodeSpace(touches.front()->getLocation());
  const float m = (winScaleX + winScaleY) / 2;
  Sprite* tools[3] = {lipstick, eyeShadowBrush, blusherBrush};
  for (int i = 0; i < 3; ++i) {
    Sprite* tool = tools[i];
    if (!tool->boundingBox().containsPoint(touchLocation)) continue;
    tool->runAction(
        Sequence::create({ScaleTo::create(0.2f, m * 0.8f), ScaleTo::create(0.2f, m * 1)}));
    paintMode = i + 1;
    tool->setZOrder(101);
    // The tool's resting spot overlaps the item list: the touch that picks the tool up
    // is not also a tap on the icon under it.
    for (VEScrollView* list : itemLists) list->leaveTouch(touches.front());
    if (tool == blusherBrush) brush->setScale(1.1f);
    strokeOpen = false;
    holdingTouchId = touches.front()->getId();
  }
}

void MakeOver::touchesMoved(const TouchSet& touches) {
  if (touches.empty()) return;
  const Touch* touch = paintMode != 0 ? findTouch(touches, holdingTouchId) : touches.front();
  if (!touch) return;  // only other fingers moved
  // Screen coordinates, not the layer's: under the squeeze the held tool is drawn
  // nearer the middle line than the finger.
  touchLocation = touch->getLocation();
  strokePoint = touchLocation;
  PaintSet set = paintSet(paintMode);
  if (!set.tool) return;
  set.tool->setPosition(touchLocation);
  isScrollViewTouch = false;
  if (set.tool->boundingBox().intersectsRect(set.target->boundingBox()) &&
      set.tool->getTag() != 1) {
    set.tool->setTag(1);
    photo_init();
    if (paintMode == 2 || paintMode == 3) toolReachedTarget = 2;
  }
  stampStroke(set.stampOffset);
}

void MakeOver::stampStroke(Vec2 offset) {
  if (!strokeOpen) {
    // A drag's first move stamps at its own point; later moves continue the line.
    lastStrokePoint = strokePoint;
    strokeOpen = true;
  }
  paintTexture->begin();
  Renderer* r = Renderer::current();
  const float d = strokePoint.distance(lastStrokePoint);
  for (int i = 0; float(i) <= d; ++i) {
    const float t = d > 0 ? float(i) / d : 0;
    brush->setPosition(strokePoint + (lastStrokePoint - strokePoint) * t + offset);
    if (r) brush->draw(*r, brush->nodeToParentTransform());  // the brush is never shown
  }
  paintTexture->end();
  lastStrokePoint = strokePoint;
}

void MakeOver::photo_init() {
  paintTexture->setZOrder(1);
  paintTexture->beginWithClear(0, 0, 0, 0);
  character->visit();
  PaintSet set = paintSet(paintMode);
  if (set.target) {
    for (Sprite* other : set.others) other->visit();
  }
  paintTexture->end();
  snapshotTarget = set.target;
  if (!set.target) return;
  set.target->setVisible(true);
  switch (paintMode) {
    case 1: set.target->setTexture(pictures::picture("m_lips_%d.png", lips)); break;
    case 2: set.target->setTexture(pictures::picture("M_eyeShadow_%d.png", eyeShadow)); break;
    case 3: set.target->setTexture(pictures::picture("makeup_blusher_%d.png", faceshadow)); break;
  }
}

void MakeOver::touchesEnded(const TouchSet& touches) {
  if (touches.empty()) return;
  const Touch* touch = paintMode != 0 ? findTouch(touches, holdingTouchId) : touches.front();
  if (!touch) return;  // another finger lifted: the tool stays in hand
  touchLocation = touch->getLocation();
  log("x=%f y=%f", touchLocation.x, touchLocation.y);
  PaintSet set = paintSet(paintMode);
  if (!set.tool) return;
  brush->setPosition(layout::designPoint(-100, -100));
  switch (paintMode) {
    case 1: lipstick->setPosition(kToolGone); break;
    case 2:
      if (toolReachedTarget == 2) {
        eyeShadowBrush->setPosition(kToolGone);
        toolReachedTarget = 0;
      } else {
        eyeShadowBrush->setPosition(
            layout::designPoint(kEyeShadowBrushStart.x, kEyeShadowBrushStart.y));
      }
      break;
    case 3:
      brush->setScale(0.6f);
      if (toolReachedTarget == 2) {
        blusherBrush->setPosition(kToolGone);
        toolReachedTarget = 0;
      } else {
        blusherBrush->setPosition(layout::designPoint(kBlusherBrushStart.x, kBlusherBrushStart.y));
      }
      break;
  }
  paintMode = 0;
  set.tool->setTag(0);
  isScrollViewTouch = true;
  strokeOpen = false;
  holdingTouchId = -1;
}
