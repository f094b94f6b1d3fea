// SPDX-License-Identifier: MIT
// Cucumber slices in the spa: a slice dragged onto a free eye settles there and stays;
// steam over the face knocks the slices off, and they fall and return to the tray unless
// a finger catches one on its way.
#include "engine/actions/action.h"
#include "engine/audio/audio_engine.h"
#include "shell/layout.h"
#include "spa/spa.h"

using namespace reef;

namespace {
constexpr Vec2 kLeftEye(225.31f, 745.74f);
constexpr Vec2 kRightEye(397.99f, 745.74f);

Rect eyeBox(Vec2 origin) {
  Vec2 o = layout::designPoint(origin.x, origin.y);
  Vec2 size = layout::designPoint(30, 30);
  return Rect(o.x, o.y, size.x, size.y);
}
}  // namespace

void spa::moveCucumber(int which, Vec2 p) {
  Sprite* slice = which == 1 ? cucumber1 : cucumber2;
  int& eye = which == 1 ? cucumber1Eye : cucumber2Eye;
  const int otherEye = which == 1 ? cucumber2Eye : cucumber1Eye;

  slice->setPosition(p);
  brush->setPosition(p);
  if (brush->boundingBox().intersectsRect(eyeBox(kLeftEye)) && otherEye != 1) {
    audio().playEffect("cucumber_eye.mp3");
    activeTool = kNoTool;
    eye = 1;
    slice->setTag(1);
    slice->setPosition(layout::designPoint(kLeftEye.x, kLeftEye.y));
  }
  if (brush->boundingBox().intersectsRect(eyeBox(kRightEye)) && slice->getTag() != 1 &&
      otherEye != 2) {
    audio().playEffect("cucumber_eye.mp3");
    eye = 2;
    activeTool = kNoTool;
    slice->setTag(1);
    slice->setPosition(layout::designPoint(kRightEye.x, kRightEye.y));
  }
}

void spa::knockOffCucumbers() {
  if (cucumber1Eye == 1)
    knockOff(1, 1);
  else if (cucumber2Eye == 1)
    knockOff(2, 1);
  if (cucumber1Eye == 2)
    knockOff(1, 2);
  else if (cucumber2Eye == 2)
    knockOff(2, 2);
}

void spa::knockOff(int which, int eye) {
  Sprite* slice = which == 1 ? cucumber1 : cucumber2;
  (which == 1 ? cucumber1Eye : cucumber2Eye) = 0;
  slice->setTag(2);
  slice->setZOrder(10);
  // Landing points just before the return: by slice and by the eye it fell from.
  const Vec2 landing = eye == 1 ? (which == 1 ? Vec2(191, 148) : Vec2(291, 148))
                                : (which == 1 ? Vec2(141, 188) : Vec2(241, 188));
  CallFunc* back = which == 1 ? CallFunc::create([this] { useCumcumbar(); })
                              : CallFunc::create([this] { useCumcumbar2(); });
  // A page change before the slice is back ends the fall: the slice then goes with its
  // page's tools, so it returns only to its own tray, on its own page.
  Action* fall = Sequence::create(
      {MoveTo::create(0.7f, Vec2(slice->getPositionX(), -200)), DelayTime::create(0.3f),
       ScaleTo::create(0, 0), MoveTo::create(0, layout::designPoint(landing.x, landing.y)), back});
  fall->setTag(kFallTag);
  slice->runAction(fall);
  audio().playEffect("cucumber_eye.mp3");
}

void spa::catchSlice(Sprite* slice) {
  // Left running, the fall would pull the held slice down from under the finger, take
  // it back to the tray while it is held and so leave an eye it settled on taken with
  // nothing on it.
  if (slice->getTag() != 2) return;
  slice->stopActionByTag(kFallTag);
  slice->setTag(0);
}
