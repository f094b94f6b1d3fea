// SPDX-License-Identifier: MIT
#include "engine/scene/layer.h"

#include "engine/scene/director.h"

namespace reef {

// With the anchor ignored for position, nodeToParentTransform adds its offset back, so position
// places the corner.
Layer::Layer() {
  ignoreAnchor_ = true;
  anchor_ = Vec2(0.5f, 0.5f);
}

bool Layer::init() {
  setContentSize(Director::instance().getWinSize());
  return true;
}

}  // namespace reef
