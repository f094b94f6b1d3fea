// SPDX-License-Identifier: MIT
#include "engine/scene/menu.h"

#include "engine/scene/director.h"

namespace reef {

// --- items ---------------------------------------------------------------------------

MenuItemImage::MenuItemImage() { anchor_ = Vec2(0.5f, 0.5f); }
MenuItemImage::~MenuItemImage() = default;

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
  MenuItemImage* item = createNode<MenuItemImage>();
  if (!item) return nullptr;
  item->normal_ = Sprite::create(normal);
  // A zero anchor puts the picture's lower-left corner on the item's own origin, so the picture
  // covers the box that rect() tests for touches.
  item->normal_->setAnchorPoint({0, 0});
  item->addChild(item->normal_);
  if (!selected.empty()) {
    item->selectedImg_ = Sprite::create(selected);
    item->selectedImg_->setAnchorPoint({0, 0});
    item->addChild(item->selectedImg_);
  }
  item->callback_ = std::move(callback);
  item->layoutImages();
  return item;
}

void MenuItemImage::setNormalImage(const std::string& picture) {
  normal_->setTexture(picture);
  layoutImages();
}

void MenuItemImage::setSelectedImage(const std::string& picture) {
  // An item created with an empty selected name has no second picture yet, so the sprite is made
  // on first use.
  if (!selectedImg_) {
    selectedImg_ = Sprite::create(picture);
    selectedImg_->setAnchorPoint({0, 0});
    addChild(selectedImg_);
  } else {
    selectedImg_->setTexture(picture);
  }
  layoutImages();
}

void MenuItemImage::setSelected(bool s) {
  selected_ = s;
  layoutImages();
}

// The size follows the normal picture even while the selected one shows, so the touch area stays
// the same during a press. Without a selected picture the normal one stays visible.
void MenuItemImage::layoutImages() {
  setContentSize(normal_->getContentSize());
  bool showSelected = selected_ && selectedImg_;
  normal_->setVisible(!showSelected);
  if (selectedImg_) selectedImg_->setVisible(showSelected);
}

void MenuItemImage::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove this item from its menu or call setCallback on it. The extra reference
  // keeps the item alive, and the copy keeps the running function intact.
  RefPtr<MenuItemImage> keep(this);
  auto cb = callback_;
  cb(this);
}

void MenuItemImage::setOpacity(uint8_t o) {
  Node::setOpacity(o);
  normal_->setOpacity(o);
  if (selectedImg_) selectedImg_->setOpacity(o);
}

void MenuItemImage::setColor(Color3B c) {
  Node::setColor(c);
  normal_->setColor(c);
  if (selectedImg_) selectedImg_->setColor(c);
}

// --- menu ------------------------------------------------------------------------------

Menu* Menu::create() { return createNode<Menu>(); }

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
  Menu* m = createNode<Menu>();
  if (!m) return nullptr;
  for (MenuItemImage* i : items)
    if (i) m->addChild(i);
  return m;
}

bool Menu::init() {
  if (!Layer::init()) return false;
  Size w = Director::instance().getWinSize();
  // The menu's origin stands at the window centre; items are placed relative to it.
  setPosition(w.width / 2, w.height / 2);
  return true;
}

namespace {
// A node's own flag says nothing about its ancestors, so the walk goes up to the root and one
// hidden parent is enough to fail.
bool visibleChain(const Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}
}  // namespace

// Children are walked from last drawn to first, so where items overlap the one on top wins. The
// point is converted to the menu's space because rect() is in the item's parent space.
MenuItemImage* Menu::itemForTouch(Touch* t) {
  Vec2 p = convertToNodeSpace(t->getLocation());
  const auto& kids = getChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItemImage*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(p))
      return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch* t) {
  // A tracked id of -1 means no finger is held; a second finger is refused until the first ends or
  // is cancelled.
  if (!enabled_ || !isRunning() || !visibleChain(this) || trackedTouch_ != -1) return false;
  MenuItemImage* item = itemForTouch(t);
  if (!item) return false;
  selectedItem_ = item;
  item->setSelected(true);
  trackedTouch_ = t->getId();
  return true;
}

void Menu::touchMoved(Touch* t) {
  if (t->getId() != trackedTouch_ || !selectedItem_) return;
  // Sliding off the item deselects it and sliding back selects it again; passing over another item
  // never selects that one.
  selectedItem_->setSelected(itemForTouch(t) == selectedItem_.get());
}

void Menu::touchEnded(Touch* t) {
  if (t->getId() != trackedTouch_) return;
  // The tracking state is cleared before activate(), since the callback may start other work or
  // drop this menu. The local reference keeps the item valid, and no member is used after the
  // call.
  trackedTouch_ = -1;
  RefPtr<MenuItemImage> item = selectedItem_;
  selectedItem_ = nullptr;
  if (!item) return;
  item->setSelected(false);
  if (itemForTouch(t) == item.get()) item->activate();
}

void Menu::touchCancelled(Touch* t) {
  if (t->getId() != trackedTouch_) return;
  trackedTouch_ = -1;
  if (selectedItem_) selectedItem_->setSelected(false);
  selectedItem_ = nullptr;
}

}  // namespace reef
