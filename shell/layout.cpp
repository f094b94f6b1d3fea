// SPDX-License-Identifier: MIT
#include "shell/layout.h"

#include "engine/actions/action.h"
#include "engine/scene/director.h"

namespace layout {

// Turns design units, 1024 x 768 in landscape and 768 x 1024 in portrait, into window units and
// applies the resulting factors to nodes.
reef::Size winSize() { return reef::Director::instance().getWinSize(); }

float winScaleX(reef::Size w) {
  return w.width > w.height ? w.width * 0.0009765625f : w.width / 768.0f;
}

float winScaleY(reef::Size w) {
  return w.width > w.height ? w.height / 768.0f : w.height * 0.0009765625f;
}

// A square window takes the landscape divisor here but the portrait one in winScaleX: 1024 x 1024
// gives 1 here and 1.33 there.
float POSX() {
  reef::Size w = winSize();
  return w.width / (w.width < w.height ? 768.0f : 1024.0f);
}

float POSY() {
  reef::Size w = winSize();
  return w.height / (w.width > w.height ? 768.0f : 1024.0f);
}

reef::Vec2 designPoint(float X, float Y) { return {POSX() * X, POSY() * Y}; }

float meanFactor() { return (POSX() + POSY()) / 2; }

void setScaleS(reef::Node* n, float s, float sx, float sy) {
  n->setScaleX(sx * s);
  n->setScaleY(sy * s);
}

// One factor on both axes keeps the picture's proportions: 1.5 and 1.3 with s = 0.8 give 1.12.
void setUniformScale(reef::Node* n, float s, float sx, float sy) { n->setScale((sx + sy) / 2 * s); }

void runWaves(reef::Node* n, float seconds) {
  n->runAction(reef::RepeatForever::create(
      reef::Waves::create(seconds, reef::Size(5, 5), 3, 3, true, false)));
}

}  // namespace layout
