// SPDX-License-Identifier: MIT
// Spa touch handling shared by every tool: reading the finger, the arrow and tool tests
// of a new touch, picking a tool up, the per-move dispatch and putting the tool back.
#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "shell/layout.h"
#include "spa/spa.h"

using namespace reef;

// Turns touch sets into tool actions. A new touch tests the arrows, then picks up a tool and
// stores its finger's id in holdingTouchId; that finger's moves go to the move method chosen by
// activeTool, and its lift runs endStroke, which puts the tool back. readTouch comes before any
// use of a position, because it refreshes touchLocation in this node's space and returns the same
// point in toolLayer's space. releaseTool picks its case from activeTool, so nothing may clear
// that field earlier in a release.
Vec2 spa::readTouch(const Touch* touch, bool toolSpace) {
  Vec2 gl = touch->getLocation();
  touchLocation = gl;
  // A caller that passes false gets a zero vector and can use touchLocation alone, as touchesEnded
  // does.
  Vec2 p = toolSpace ? toolLayer->convertToNodeSpace(gl) : Vec2();
  touchLocation = convertToNodeSpace(gl);
  return p;
}

const Touch* spa::followedTouch(const TouchSet& touches) const {
  if (touches.empty()) return nullptr;
  if (holdingTouchId < 0) return touches.front();
  return findTouch(touches, holdingTouchId);
}

void spa::touchesBegan(const TouchSet& touches) {
  if (touches.empty()) return;
  const Touch* touch = touches.front();
  // The holding finger landing again means its lift was lost: that tool goes back first.
  if (touch->getId() == holdingTouchId) endStroke();
  // Another finger holds a tool: this one neither turns the page under it nor picks up a
  // second tool; the held tool goes only where its own finger takes it.
  if (holdingTouchId >= 0 && activeTool != kNoTool) return;
  Vec2 p = readTouch(touch, true);

  if (nextArrow->boundingBox().containsPoint(p) && nextArrow->getOpacity() == 255) tapNextArrow();
  if (prevArrow->boundingBox().containsPoint(p) && prevArrow->getOpacity() == 255) tapPrevArrow();

  strokeOpen = false;

  for (const ToolRow& row : kToolTable) {
    if (row.number == kNoTool) continue;
    Sprite* tool = this->*row.sprite;
    if (!tool->boundingBox().containsPoint(p)) continue;
    if (row.settles && tool->getTag() == 1) continue;
    pickUp(row);
    holdingTouchId = touch->getId();
    if (!row.passOn) break;
  }
}

namespace {
// Tag of the pick-up pulse, so a slice's release can end it without its other actions.
constexpr int kPulseTag = 0x5053;
}  // namespace

// Shrinks the tool to 80% of the mean factor and grows it back, 0.2 s each way: with a factor of
// 1.25 it goes to 1.0 and ends at 1.25. The end size does not depend on the size before, so a
// slice at 0.6 grows to full size.
void spa::pickUpPulse(Node* tool) {
  float m = layout::meanFactor();
  Action* pulse = Sequence::create({ScaleTo::create(0.2f, m * 0.8f), ScaleTo::create(0.2f, m)});
  pulse->setTag(kPulseTag);
  tool->runAction(pulse);
}

void spa::endPulse(Node* tool) { tool->stopActionByTag(kPulseTag); }

void spa::pickUp(const ToolRow& row) {
  Sprite* tool = this->*row.sprite;
  // A tool taken during its slide stays under the finger.
  tool->stopActionByTag(kSlideTag);
  if (row.beforePickUp) row.beforePickUp(*this);
  if (row.pot) pickUpPulse(this->*row.pot);
  pickUpPulse(tool);
  if (row.pickUpSound) audio().playEffect(row.pickUpSound);
  if (row.heldPicture) tool->setTexture(row.heldPicture);
  if (row.brushScale > 0) brush->setScale(layout::meanFactor() * row.brushScale);
  activeTool = row.number;
  tool->setZOrder(10);
  if (row.freshCount) coverCount = 0;
  if (row.afterPickUp) row.afterPickUp(*this);
}

void spa::touchesMoved(const TouchSet& touches) {
  const Touch* touch = followedTouch(touches);
  if (!touch) return;
  Vec2 p = readTouch(touch, true);
  strokePoint = touchLocation;
  if (const ToolRow* row = heldRow()) row->move(*this, p);
}

void spa::touchesEnded(const TouchSet& touches) {
  const Touch* touch = followedTouch(touches);
  if (!touch) return;
  readTouch(touch, false);
  log("ccp(POSX* %f, POSY* %f)", static_cast<double>(touchLocation.x),
      static_cast<double>(touchLocation.y));
  endStroke();
}

// Shared by a normal lift and by touchesBegan when the holding finger lands again. Clearing
// holdingTouchId lets the next finger take a tool.
void spa::endStroke() {
  strokePoint = Vec2(0, 0);
  lastStrokePoint = Vec2(0, 0);
  strokeOpen = false;
  holdingTouchId = -1;
  stopLoopSound();
  releaseTool();
}

// The callers zero coverCount beside this call, so the count and the dots' tags start again
// together.
void spa::freeCheckDots() {
  for (Sprite* dot : checkDots) dot->setTag(0);
}

void spa::releaseTool() {
  const ToolRow* row = heldRow();
  if (!row) return;
  Sprite* tool = this->*row->sprite;
  if (row->settles && tool->getTag() == 1) return;
  if (row->loops) stopLoopSound();
  if (row->forgetsCover) {
    coverCount = 0;
    freeCheckDots();
  }
  if (row->overlay) (this->*row->overlay)->setTag(0);
  if (row->onRelease) row->onRelease(*this);
  if (row->heldPicture) tool->setTexture(row->picture);
  tool->setZOrder(10);
  tool->setPosition(layout::designPoint(row->rest.x, row->rest.y));
  if (row->releaseScale > 0) tool->setScale(row->releaseScale);
  activeTool = kNoTool;
}

// Can be called on each move: while soundPlaying is set, further requests are ignored, even for
// another effect.
void spa::startLoopSound(const char* effect) {
  if (soundPlaying != 0) return;
  loopSoundId = audio().playEffect(effect, true);
  soundPlaying = 1;
}

// Runs without a check, also when no loop plays: endStroke calls it and releaseTool may call it
// again with the same id.
void spa::stopLoopSound() {
  audio().stopEffect(loopSoundId);
  soundPlaying = 0;
}

// The tweezers pass false for a burst without the sparkle sound, the towel passes true. Depth 1000
// puts the stars above the tools, which sit at 10.
void spa::completionBurst(bool sparkle) {
  if (sparkle) audio().playEffect("object_tap_sparkle.mp3");
  ParticleSystem* stars = ParticleSystem::create("complete_star_running_particle.plist");
  stars->setPosition(layout::designPoint(365, 615));
  stars->setScale(layout::meanFactor());
  addChild(stars, 1000);
  audio().playEffect("test4.mp3");
}

// The foam's box stands for the face, so moving or scaling soapFoam also changes where the towel
// works.
Rect spa::faceBox() const { return soapFoam->boundingBox(); }
