// SPDX-License-Identifier: MIT
// The towel and the steamer in the spa. Steam fogs the water drops on the face one step a
// move until they are fully opaque; the towel dries them one step a move until they are
// faint enough to vanish, and rubs off the dirt of a page whose painting is finished.
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "shell/layout.h"
#include "spa/spa.h"

using namespace reef;

namespace {
// Opacities step within 8 bits, wrapping as a byte does.
void stepOpacity(Sprite* s, int delta) {
  s->setOpacity(static_cast<uint8_t>(s->getOpacity() + delta));
}
}  // namespace

void spa::moveTowel(Vec2 p) {
  wipeProbe->setPosition(touchLocation + Vec2(0, 60));
  towel->setPosition(touchLocation);
  if (wipeProbe->boundingBox().intersectsRect(faceBox())) {
    if (drops[0]->getOpacity() > 30)
      for (Sprite* d : drops) stepOpacity(d, -1);
    if (drops[0]->getOpacity() == 30) completionBurst(true);
    if (drops[0]->getOpacity() == 30)
      for (Sprite* d : drops) d->setOpacity(0);
    wipeDirt();
  }
  if (faceBox().containsPoint(touchLocation))
    startLoopSound("towel touch.mp3");
  else
    stopLoopSound();
}

void spa::wipeDirt() {
  struct Layer {
    Sprite* dirt;
    int state;
    int stage;
    const char* format;
  };
  const Layer layers[3] = {{dirt1, dirt1State, 1, "di1 -> %d"},
                           {dirt2, dirt2State, 2, "di2 -> %d"},
                           {dirt3, dirt3State, 3, "di3 -> %d"}};
  for (const Layer& l : layers) {
    if (l.state != 2 || maskStage != l.stage) continue;
    if (l.dirt->getOpacity() > 10) {
      stepOpacity(l.dirt, -1);
      log(l.format, l.dirt->getOpacity() - 1);
    }
    if (l.dirt->getOpacity() == 1) l.dirt->setOpacity(0);
  }
}

void spa::moveSteamer(Vec2 p) {
  brush->setPosition(p.x, POSY() * p.y);
  steam->setPosition(p + layout::designPoint(0, 60));
  steamer->setPosition(p);
  const bool overFace = brush->boundingBox().intersectsRect(faceMask1->boundingBox());
  if (overFace && drops[0]->getOpacity() <= 244) {
    for (Sprite* d : drops) stepOpacity(d, 1);
    if (drops[0]->getOpacity() > 239) {
      for (Sprite* d : drops) d->setOpacity(255);
      audio().playEffect("object_tap_sparkle.mp3");
    }
  }
  if (steamer->boundingBox().intersectsRect(faceMask2->boundingBox()))
    startLoopSound("p3_steam face.mp3");
  else
    stopLoopSound();
  if (overFace) knockOffCucumbers();
}
