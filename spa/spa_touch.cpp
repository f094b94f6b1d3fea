// SPDX-License-Identifier: MIT
// Spa touch handling shared by every tool: reading the finger, the arrow and tool tests
// of a new touch, picking a tool up, the per-move dispatch and putting the tool back.
#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "shell/layout.h"
#include "spa/spa.h"

using namespace reef;

Vec2 spa::readTouch(const Touch* touch, bool toolSpace) {
  Vec2 gl = touch->getLocation();
  touchLocation = gl;
  Vec2 p = toolSpace ? toolLayer->convertToNodeSpace(gl) : Vec2();
  touchLocation = convertToNodeSpace(gl);
  return p;
}

const Touch* spa::followedTouch(const TouchSet& touches) const {
  if (touches.empty()) return nullptr;
  if (holdingTouchId < 0) return touches.front();
  for (const Touch* t : touches)
    if (t->getId() == holdingTouchId) return t;
  return nullptr;
}

void spa::touchesBegan(const TouchSet& touches) {
  if (touches.empty()) return;
  const Touch* touch = touches.front();
  // The holding finger landing again means its lift was lost: that tool goes back first.
  if (touch->getId() == holdingTouchId) endStroke();
  Vec2 p = readTouch(touch, true);

  if (nextArrow->boundingBox().containsPoint(p) && nextArrow->getOpacity() == 255) tapNextArrow();
  if (prevArrow->boundingBox().containsPoint(p) && prevArrow->getOpacity() == 255) tapPrevArrow();

  // Another finger holds a tool: this one picks up nothing, so that tool is never
  // stranded where the other finger left it.
  if (holdingTouchId >= 0 && activeTool != kNoTool) return;
  strokeOpen = false;

  Sprite* order[10] = {soap,     shower,        towel,     maskBrush1, maskBrush2,
                       tweezers, pimpleRemover, cucumber1, cucumber2,  steamer};
  for (Sprite* tool : order) {
    if (!tool->boundingBox().containsPoint(p)) continue;
    if ((tool == cucumber1 || tool == cucumber2) && tool->getTag() == 1) continue;
    pickUp(tool);
    holdingTouchId = touch->getId();
    // The shower lies over the soap's corner: a touch there takes the shower.
    if (tool != soap) break;
  }
}

namespace {
// Tag of the pick-up pulse, so a slice's release can end it without its other actions.
constexpr int kPulseTag = 0x5053;
}  // namespace

void spa::pickUpPulse(Node* tool) {
  float m = layout::meanFactor();
  Action* pulse = Sequence::create({ScaleTo::create(0.2f, m * 0.8f), ScaleTo::create(0.2f, m)});
  pulse->setTag(kPulseTag);
  tool->runAction(pulse);
}

void spa::pickUp(Sprite* tool) {
  const float m = layout::meanFactor();
  // A tool taken during its slide stays under the finger.
  tool->stopActionByTag(kSlideTag);
  if (tool == soap) {
    pickUpPulse(soap);
    activeTool = kSoap;
    soap->setZOrder(10);
    coverCount = 0;
  } else if (tool == shower) {
    Vec2 off = layout::designPoint(-60, 80);
    showerSpray->setPosition(shower->getPosition() + off);
    pickUpPulse(shower);
    shower->setTexture("shower_2.png");
    activeTool = kShower;
    showerSpray->setVisible(true);
    shower->setZOrder(10);
    coverCount = 0;
  } else if (tool == towel) {
    pickUpPulse(towel);
    audio().playEffect("Tap_Sound.mp3");
    towel->setTexture("towel_1.png");
    towel->setZOrder(10);
    activeTool = kTowel;
    coverCount = 0;
  } else if (tool == maskBrush1) {
    audio().stopAllEffects();
    audio().playEffect("25_a facial mask is my favourite.mp3");
    pickUpPulse(maskPot1);
    pickUpPulse(maskBrush1);
    audio().playEffect("Tap_Sound.mp3");
    activeTool = kMaskBrush1;
    maskBrush1->setZOrder(10);
    coverCount = 0;
  } else if (tool == maskBrush2) {
    audio().playEffect("09_wonderful.mp3");
    pickUpPulse(maskPot2);
    pickUpPulse(maskBrush2);
    audio().playEffect("Tap_Sound.mp3");
    activeTool = kMaskBrush2;
    maskBrush2->setZOrder(10);
    coverCount = 0;
  } else if (tool == tweezers) {
    if (browVoiceState == 1) {
      audio().playEffect("26_time to get my eyebrows trimmed now.mp3");
      browVoiceState = 2;
    }
    pickUpPulse(tweezers);
    audio().playEffect("Tap_Sound.mp3");
    brush->setScale(m * 0.3f);
    activeTool = kTweezers;
    tweezers->setZOrder(10);
  } else if (tool == pimpleRemover) {
    if (pimpleVoiceCount == 1) {
      audio().stopAllEffects();
      audio().playEffect("23_the pimples are gone.mp3");
    }
    pimpleVoiceCount += 1;
    pickUpPulse(pimpleRemover);
    audio().playEffect("Tap_Sound.mp3");
    activeTool = kPimpleRemover;
    brush->setScale(m * 0.3f);
    pimpleRemover->setZOrder(10);
  } else if (tool == cucumber1 || tool == cucumber2) {
    pickUpPulse(tool);
    audio().playEffect("tap.mp3");
    tool->setTexture("cucumber_1.png");
    activeTool = tool == cucumber1 ? kCucumber1 : kCucumber2;
    tool->setZOrder(10);
  } else if (tool == steamer) {
    pickUpPulse(steamer);
    audio().playEffect("tap.mp3");
    brush->setScale(m);
    activeTool = kSteamer;
    steam->setPosition(touchLocation + layout::designPoint(0, 50));
    steam->setVisible(true);
    steamer->setZOrder(10);
    steam->setZOrder(11);
  }
}

void spa::touchesMoved(const TouchSet& touches) {
  const Touch* touch = followedTouch(touches);
  if (!touch) return;
  Vec2 p = readTouch(touch, true);
  strokePoint = touchLocation;
  switch (activeTool) {
    case kSoap: moveSoap(p); break;
    case kShower: moveShower(p); break;
    case kTowel: moveTowel(p); break;
    case kMaskBrush1: moveMaskBrush(1, p); break;
    case kMaskBrush2: moveMaskBrush(2, p); break;
    case kTweezers: moveTweezers(p); break;
    case kPimpleRemover: movePimpleRemover(p); break;
    case kCucumber1: moveCucumber(1, p); break;
    case kCucumber2: moveCucumber(2, p); break;
    case kSteamer: moveSteamer(p); break;
    default: break;
  }
}

void spa::touchesEnded(const TouchSet& touches) {
  const Touch* touch = followedTouch(touches);
  if (!touch) return;
  readTouch(touch, false);
  log("ccp(POSX* %f, POSY* %f)", static_cast<double>(touchLocation.x),
      static_cast<double>(touchLocation.y));
  endStroke();
}

void spa::endStroke() {
  strokePoint = Vec2(0, 0);
  lastStrokePoint = Vec2(0, 0);
  strokeOpen = false;
  holdingTouchId = -1;
  stopLoopSound();
  releaseTool();
}

void spa::placeAtRest(Sprite* tool) {
  Vec2 rest = restDesignPoint(toolIndex(tool));
  tool->setPosition(layout::designPoint(rest.x, rest.y));
}

void spa::freeCheckDots() {
  for (Sprite* dot : checkDots) dot->setTag(0);
}

void spa::releaseTool() {
  switch (activeTool) {
    case kSoap:
      stopLoopSound();
      coverCount = 0;
      freeCheckDots();
      soapFoam->setTag(0);
      activeTool = kNoTool;
      soap->setZOrder(10);
      placeAtRest(soap);
      break;
    case kShower:
      stopLoopSound();
      showerSpray->setPosition(102100, 1542);
      shower->setTexture("shower_1.png");
      shower->setZOrder(10);
      placeAtRest(shower);
      activeTool = kNoTool;
      break;
    case kTowel:
      stopLoopSound();
      coverCount = 0;
      freeCheckDots();
      activeTool = kNoTool;
      towel->setZOrder(10);
      towel->setTexture("towel.png");
      placeAtRest(towel);
      break;
    case kMaskBrush1:
    case kMaskBrush2: {
      Sprite* mask = activeTool == kMaskBrush1 ? faceMask1 : faceMask2;
      Sprite* brushTool = activeTool == kMaskBrush1 ? maskBrush1 : maskBrush2;
      stopLoopSound();
      coverCount = 0;
      freeCheckDots();
      mask->setTag(0);
      activeTool = kNoTool;
      brushTool->setZOrder(10);
      placeAtRest(brushTool);
      break;
    }
    case kTweezers:
      tweezers->setScale(1);
      placeAtRest(tweezers);
      activeTool = kNoTool;
      tweezers->setZOrder(10);
      break;
    case kPimpleRemover:
      pimpleRemover->setScale(1);
      placeAtRest(pimpleRemover);
      activeTool = kNoTool;
      pimpleRemover->setZOrder(10);
      break;
    case kCucumber1:
    case kCucumber2: {
      Sprite* slice = activeTool == kCucumber1 ? cucumber1 : cucumber2;
      if (slice->getTag() == 1) break;
      // A quick tap would otherwise let the pulse end at full size on the tray.
      slice->stopActionByTag(kPulseTag);
      slice->setTexture("cucumber_2.png");
      activeTool = kNoTool;
      slice->setZOrder(10);
      placeAtRest(slice);
      slice->setScale(0.6f);
      break;
    }
    case kSteamer:
      stopLoopSound();
      steam->setVisible(false);
      placeAtRest(steamer);
      activeTool = kNoTool;
      steamer->setZOrder(10);
      break;
    default: break;
  }
}

void spa::startLoopSound(const char* effect) {
  if (soundPlaying != 0) return;
  loopSoundId = audio().playEffect(effect, true);
  soundPlaying = 1;
}

void spa::stopLoopSound() {
  audio().stopEffect(loopSoundId);
  soundPlaying = 0;
}

void spa::completionBurst(bool sparkle) {
  if (sparkle) audio().playEffect("object_tap_sparkle.mp3");
  ParticleSystem* stars = ParticleSystem::create("complete_star_running_particle.plist");
  stars->setPosition(layout::designPoint(365, 615));
  stars->setScale(layout::meanFactor());
  addChild(stars, 1000);
  audio().playEffect("test4.mp3");
}

Rect spa::faceBox() const { return soapFoam->boundingBox(); }
