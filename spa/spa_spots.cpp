// SPDX-License-Identifier: MIT
// Spot treatments in the spa: the tweezers pluck the stray brow hairs, the pimple remover
// bursts the pimples. The invisible brush is the tool tip's hit area; a spot is taken
// when its position lies inside the brush's box.
#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "shell/layout.h"
#include "spa/spa.h"

using namespace reef;

void spa::moveTweezers(Vec2 p) {
  tweezers->setPosition(p);
  brush->setPosition(p + layout::designPoint(75, -80));
  const Rect tip = brush->boundingBox();
  for (Sprite* hair : browHairs) {
    if (!tip.containsPoint(hair->getPosition()) || hair->getTag() == 1) continue;
    audio().playEffect("Twizzer.mp3");
    tweezers->runAction(Animate::create({"puker_2.png", "puker_1.png"}, 0.2f));
    hair->setTag(1);
    hair->setZOrder(10);
    hair->runAction(MoveTo::create(1, Vec2(hair->getPositionX(), -200)));
    pluckCount += 1;
    if (pluckCount == 10) {
      pluckCount = 0;
      completionBurst(false);
    }
  }
}

void spa::movePimpleRemover(Vec2 p) {
  pimpleRemover->setPosition(p);
  brush->setPosition(p + layout::designPoint(80, -70));
  const Rect tip = brush->boundingBox();
  for (Sprite* pimple : pimples) {
    if (!tip.containsPoint(pimple->getPosition()) || pimple->getTag() == 1) continue;
    audio().playEffect("Pimple Burst.mp3");
    audio().playEffect("object_tap_sparkle.mp3");
    pimple->setTag(1);
    pimple->setVisible(false);
    burstCount += 1;
    if (burstCount == 10) {
      burstCount = 0;
      ParticleSystem* stars = ParticleSystem::create("complete_star_running_particle.plist");
      stars->setPosition(layout::designPoint(365, 615));
      stars->setScale(layout::meanFactor());
      audio().playEffect("test4.mp3");
      addChild(stars, 1000);
    }
  }
}
