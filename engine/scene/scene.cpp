// SPDX-License-Identifier: MIT
#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace reef {

Scene::Scene() {
  ignoreAnchor_ = true;
  anchor_ = Vec2(0.5f, 0.5f);
}

bool Scene::init() {
  setContentSize(Director::instance().getWinSize());
  return true;
}

std::string Scene::contentName() const {
  const auto& kids = getChildren();
  if (kids.empty()) return "Scene";
  // The first child added is the screen's layer.
  const Node* first = kids.front();
  for (const Node* k : kids)
    if (k->orderOfArrival() < first->orderOfArrival()) first = k;
  return first->className();
}

}  // namespace reef
