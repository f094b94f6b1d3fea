// SPDX-License-Identifier: MIT
// A layer fills the window, has its origin at the window origin, and scales and rotates
// about its centre. Layers receive touches and the Back key when they enable them.
#pragma once
#include <typeinfo>

#include "engine/scene/node.h"
#include "engine/scene/touch.h"

namespace reef {

class Layer : public Node {
 public:
  static Layer* create() { return createNode<Layer>(); }
  Layer();
  bool init() override;

  // All-touches input: every enabled layer of the running scene receives each set of
  // touches that no menu took.
  virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  virtual void touchesBegan(const TouchSet& touches) {}
  virtual void touchesMoved(const TouchSet& touches) {}
  virtual void touchesEnded(const TouchSet& touches) {}
  // A cancelled touch ends like a lifted finger unless a layer says otherwise.
  virtual void touchesCancelled(const TouchSet& touches) { touchesEnded(touches); }

  // Back key.
  void setKeypadEnabled(bool enabled) { keypadEnabled_ = enabled; }
  bool isKeypadEnabled() const { return keypadEnabled_; }
  virtual void keyBackClicked() {}

  bool drawsBlendedOver() const override { return typeid(*this) == typeid(Layer); }

 private:
  bool touchEnabled_ = false;
  bool keypadEnabled_ = false;
};

}  // namespace reef
