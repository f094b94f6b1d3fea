// SPDX-License-Identifier: MIT
// Image buttons in a menu. A touch that begins on a visible, enabled item of a visible
// menu is taken by the menu and reaches no other handler; the item fires when the touch
// ends on it (it shows its selected picture while held).
#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace reef {

class MenuItemImage : public Node {
 public:
  using Callback = std::function<void(Node* sender)>;
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               Callback callback);
  MenuItemImage();
  ~MenuItemImage() override;

  void setNormalImage(const std::string& picture);
  void setSelectedImage(const std::string& picture);
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  void setSelected(bool s);
  bool isSelected() const { return selected_; }
  void setCallback(Callback cb) { callback_ = std::move(cb); }
  // Calls the callback with this item (when enabled).
  void activate();
  // The rectangle that takes touches, in the parent's space.
  Rect rect() const { return boundingBox(); }

  void setOpacity(uint8_t o) override;
  void setColor(Color3B c) override;

 private:
  void layoutImages();
  Sprite* normal_ = nullptr;       // child
  Sprite* selectedImg_ = nullptr;  // child
  bool enabled_ = true;
  bool selected_ = false;
  Callback callback_;
};

class Menu : public Layer {
 public:
  // Placed at the window centre; items keep the positions given relative to it.
  static Menu* create(std::initializer_list<MenuItemImage*> items);
  static Menu* create();
  bool init() override;
  void addItem(MenuItemImage* item) { addChild(item); }
  // Called by the touch dispatcher: true if the menu takes this touch.
  bool touchBegan(Touch* t);
  void touchMoved(Touch* t);
  void touchEnded(Touch* t);
  void touchCancelled(Touch* t);
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  // True while a finger that began on an item is down; the menu takes no other meanwhile.
  bool isHoldingTouch() const { return trackedTouch_ != -1; }

 private:
  MenuItemImage* itemForTouch(Touch* t);
  RefPtr<MenuItemImage> selectedItem_;
  int trackedTouch_ = -1;
  bool enabled_ = true;
};

}  // namespace reef
