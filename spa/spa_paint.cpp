// SPDX-License-Identifier: MIT
// Face painting in the spa: the soap and the two mask brushes spread their overlay into
// the paint texture under the stroke; the shower washes it off again. Progress is the
// number of hidden check dots the brush has met.
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/render/render_target.h"
#include "shell/layout.h"
#include "spa/spa.h"

using namespace reef;

void spa::stampAlongStroke(Vec2 o, Sprite* overlay) {
  const bool first = !strokeOpen;
  if (first) {
    // A new touch starts its line where the finger is, not where the last touch ended.
    lastStrokePoint = strokePoint;
    strokeOpen = true;
  }
  paintTexture->begin();
  Renderer* r = Renderer::current();
  const float d = strokePoint.distance(lastStrokePoint);
  const float s = brush->getContentSize().width / 6;
  auto stampAt = [&](Vec2 q) {
    if (!(lastStampPoint.distance(q) > s)) return;
    brush->setPosition(q);
    lastStampPoint = q;
    // The brush is never shown (it would only darken what the backdrop covers): it is
    // drawn into the paint texture alone.
    if (r) brush->draw(*r, brush->nodeToParentTransform());
    refill.changed(brush->boundingBox());
    if (overlay) refill.draw(overlay);
  };
  if (first) {
    stampAt(strokePoint + o);
  } else if (d > 0) {
    for (int i = 0; static_cast<float>(i) <= d; ++i) {
      float t = static_cast<float>(i) / d;
      stampAt(strokePoint + (lastStrokePoint - strokePoint) * t + o);
    }
  }
  paintTexture->end();
  showPainted();
  lastStrokePoint = strokePoint;
}

void spa::showPainted() {
  // Elsewhere it holds the snapshot of her face, which matches the face drawn under it.
  if (RenderTarget* t = paintTexture->target()) t->showOnly(refill.differingParts());
}

void spa::countCoveredDots(int target, const char* format, const std::function<void()>& complete) {
  const Rect brushBox = brush->boundingBox();
  for (Sprite* dot : checkDots) {
    if (!brushBox.intersectsRect(dot->boundingBox()) || dot->getTag() == 1) continue;
    dot->setTag(1);
    coverCount += 1;
    log(format, coverCount);
    if (coverCount == target) complete();
  }
}

void spa::moveSoap(Vec2 p) {
  soap->setPosition(p);
  if (soapFoam->getTag() != 1) {
    soapFoam->setTag(1);
    photo_init();
  }
  stampAlongStroke(Vec2(0, 0), soapFoam);
  countCoveredDots(30, "flag -> %d", [this] {
    completionBurst(true);
    dirt1State = 2;  // the towel may now wipe the first dirt layer
  });
  if (faceBox().containsPoint(touchLocation))
    startLoopSound("soap_mask.mp3");
  else
    stopLoopSound();
}

void spa::moveShower(Vec2 p) {
  showerSpray->setZOrder(500);
  showerSpray->setPosition(p - Vec2(48, 50));
  wipeProbe->setPosition(p);
  shower->setPosition(p);
  stampAlongStroke(Vec2(-15, 100), nullptr);
  countCoveredDots(28, "flag-> %d", [this] {
    audio().playEffect("object_tap_sparkle.mp3");
    ParticleSystem* stars = ParticleSystem::create("complete_star_running_particle.plist");
    paintTexture->clear(0, 0, 0, 0);
    refill.changedAll();
    showPainted();
    stars->setPosition(layout::designPoint(365, 615));
    stars->setScale(layout::meanFactor());
    addChild(stars, 1000);
    audio().playEffect("test4.mp3");
  });
  startLoopSound("Shower.mp3");
}

void spa::moveMaskBrush(int which, Vec2 p) {
  Sprite* tool = which == 1 ? maskBrush1 : maskBrush2;
  Sprite* mask = which == 1 ? faceMask1 : faceMask2;
  auto complete = [this, which] {
    completionBurst(true);
    // The towel may now wipe this page's dirt layer.
    if (which == 1)
      dirt2State = 2;
    else
      dirt3State = 2;
  };
  tool->setPosition(p);
  if (mask->getTag() != 1) {
    mask->setTag(1);
    photo_init();
  }
  if (which == 1) {
    stampAlongStroke(Vec2(-35, 54), mask);
    countCoveredDots(28, "flag-> %d", complete);
  } else {
    // The second brush counts where its previous move left the brush, then stamps.
    countCoveredDots(28, "flag -> %d", complete);
    stampAlongStroke(Vec2(-35, 54), mask);
  }
  if (faceBox().containsPoint(touchLocation))
    startLoopSound("Mask.mp3");
  else
    stopLoopSound();
}
