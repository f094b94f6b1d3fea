// SPDX-License-Identifier: MIT
#include "engine/scene/touch.h"

#include "engine/scene/director.h"

namespace reef {

Vec2 Touch::getLocation() const { return Director::instance().convertToGL(point_); }
Vec2 Touch::getPreviousLocation() const { return Director::instance().convertToGL(prevPoint_); }
Vec2 Touch::getStartLocation() const { return Director::instance().convertToGL(startPoint_); }

void Touch::setTouchInfo(Vec2 viewPoint, bool start) {
  if (start) {
    startPoint_ = viewPoint;
    prevPoint_ = viewPoint;
  } else {
    prevPoint_ = point_;
  }
  point_ = viewPoint;
}

}  // namespace reef
