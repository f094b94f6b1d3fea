// SPDX-License-Identifier: MIT
// The root of a screen's tree; the director runs one at a time.
#pragma once
#include "engine/scene/node.h"

namespace reef {

class Scene : public Node {
 public:
  static Scene* create() { return createNode<Scene>(); }
  Scene();
  bool init() override;
  // Class name of the scene's content (its first child), for traces: "Main_screen".
  std::string contentName() const;
};

}  // namespace reef
