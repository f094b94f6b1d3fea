// SPDX-License-Identifier: MIT
#include "engine/scene/touch.h"

#include "engine/scene/director.h"

namespace reef {

// A finger's points are stored as view pixels and converted only when asked for, so each result
// follows the Director's mapping at that moment.
Vec2 Touch::getLocation() const { return Director::instance().convertToGL(point_); }
Vec2 Touch::getPreviousLocation() const { return Director::instance().convertToGL(prevPoint_); }
Vec2 Touch::getStartLocation() const { return Director::instance().convertToGL(startPoint_); }

bool Touch::isTap() const { return Director::instance().isTapMove(startPoint_, point_); }

Touch* findTouch(const TouchSet& touches, int id) {
  for (Touch* t : touches)
    if (t && t->getId() == id) return t;
  return nullptr;
}

void Touch::setTouchInfo(Vec2 viewPoint, bool start) {
  if (start) {
    startPoint_ = viewPoint;
    prevPoint_ = viewPoint;
  } else {
    // The last point must be saved before it is overwritten below; startPoint_ is left alone, so
    // isTap can still measure from the beginning.
    prevPoint_ = point_;
  }
  point_ = viewPoint;
}

}  // namespace reef
