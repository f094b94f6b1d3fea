// SPDX-License-Identifier: MIT
// A finger on the screen. Locations in view coordinates are frame pixels with the origin
// at the top left (as a touch screen reports); getLocation() gives design units with the
// origin at the bottom left.
#pragma once
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace reef {

class Touch : public Ref {
 public:
  explicit Touch(int id) : id_(id) {}
  int getId() const { return id_; }
  // Design units (drawing coordinates).
  Vec2 getLocation() const;
  Vec2 getPreviousLocation() const;
  Vec2 getStartLocation() const;
  // Frame pixels, origin top left.
  Vec2 getLocationInView() const { return point_; }
  Vec2 getPreviousLocationInView() const { return prevPoint_; }
  Vec2 getStartLocationInView() const { return startPoint_; }

  // Still a tap: the finger is where it began but for a wobble (Director::isTapMove).
  bool isTap() const;

  void setTouchInfo(Vec2 viewPoint, bool start);

 private:
  int id_;
  Vec2 point_, prevPoint_, startPoint_;
};

using TouchSet = std::vector<Touch*>;

// The touch of the set with this id, or null.
Touch* findTouch(const TouchSet& touches, int id);

}  // namespace reef
