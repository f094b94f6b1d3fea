// SPDX-License-Identifier: MIT
// The scene-graph node: transform, appearance, children, actions, timers and updates.
//
// Ownership: a parent retains its children; removing a child releases it. Screens keep
// plain pointers to the nodes they build. A node's actions, timers and update end with
// the node (and when it is removed with cleanup).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/render/renderer.h"
#include "engine/scene/waves_grid.h"

namespace reef {

class Action;
class Scheduler;

// The tag of a node nobody tagged. Never 1.
constexpr int kTagInvalid = -1;

class Node : public Ref {
 public:
  static Node* create();
  Node();
  ~Node() override;
  // Two-phase construction: subclasses override init() and call their base's first.
  virtual bool init() { return true; }

  // --- transform ---------------------------------------------------------
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  virtual void setPosition(Vec2 p);
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

  // Anchor point as a fraction of the content size.
  virtual void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  }
  virtual void setContentSize(Size s);
  Size getContentSize() const { return contentSize_; }

  // Uniform scale sets both axes.
  void setScale(float s) {
    setScaleX(s);
    setScaleY(s);
  }
  void setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
  }
  void setScaleX(float s);
  void setScaleY(float s);
  // The horizontal scale; for a node with different axes, getScaleX/Y.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise on screen.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // Layers and scenes place their bottom-left corner at the position while still scaling
  // and rotating about the anchor point.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  // Kept from one call to the next until position, anchor, content size, scale or
  // rotation change.
  AffineTransform nodeToParentTransform() const;
  AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
  Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
  // The content rectangle through the node-to-parent transform, axis-aligned, in the
  // parent's space.
  virtual Rect boundingBox() const;

  // --- appearance --------------------------------------------------------
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }
  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }

  // --- tree --------------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int zOrder);
  void addChild(Node* child, int zOrder, int tag);
  // Removes and releases the child; with cleanup its actions and timers stop.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  Node* getParent() const { return parent_; }
  // Children in drawing order: by z order, then by order of arrival.
  const std::vector<Node*>& getChildren() const;
  size_t getChildrenCount() const { return children_.size(); }
  Node* getChildByTag(int tag) const;

  // Setting the z order, even to the value it has, moves the node in front of its
  // siblings of equal z.
  void setZOrder(int z);
  int getZOrder() const { return zOrder_; }
  void reorderChild(Node* child, int z) {
    if (child) child->setZOrder(z);
  }
  uint64_t orderOfArrival() const { return arrival_; }

  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

  // --- life --------------------------------------------------------------
  // True while the node is part of the running scene.
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  // Stops actions, timers and update of this node and all its descendants.
  void cleanup();

  // --- actions -----------------------------------------------------------
  // Starts the action on this node and returns it. Actions of a node that is not
  // running wait until it enters the running scene.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  int getNumberOfRunningActions() const;

  // --- scheduling --------------------------------------------------------
  // Per-frame update: calls update(dt) every frame while the node runs.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) {}

  // One-shot callback after a delay. A key that is already pending starts no second
  // timer: the pending one keeps its first delay.
  void scheduleOnce(const std::string& key, std::function<void()> fn, float delay);
  template <class T>
  void scheduleOnce(void (T::*method)(), float delay) {
    T* self = static_cast<T*>(this);
    scheduleOnce(
        methodKey(method), [self, method] { (self->*method)(); }, delay);
  }
  // Repeating callback every interval seconds (0 = every frame).
  void schedule(const std::string& key, std::function<void(float)> fn, float interval);
  void unschedule(const std::string& key);
  template <class T>
  void unschedule(void (T::*method)()) {
    unschedule(methodKey(method));
  }
  bool isScheduled(const std::string& key) const;
  template <class T>
  bool isScheduled(void (T::*method)()) const {
    return isScheduled(methodKey(method));
  }
  void unscheduleAllCallbacks();

  template <class M>
  static std::string methodKey(M method) {
    std::string k = "method:";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&method);
    static const char* hex = "0123456789abcdef";
    for (size_t i = 0; i < sizeof(method); ++i) {
      k += hex[p[i] >> 4];
      k += hex[p[i] & 15];
    }
    return k;
  }

  // --- drawing -----------------------------------------------------------
  // Draws the node and its subtree. The parent transform is the world transform of the
  // parent; visit() with no argument draws as if the parent stood at the origin unscaled
  // (used to draw a node into a render texture).
  virtual void visit(Renderer& r, const AffineTransform& parentWorld);
  void visit();
  // Draws this node alone (no children). world = node-to-world transform.
  virtual void draw(Renderer& r, const AffineTransform& world) {}

  // Waves grid effect state, set by the Waves action.
  WavesGrid* wavesGrid() { return waves_ ? &*waves_ : nullptr; }
  const WavesGrid* wavesGrid() const { return waves_ ? &*waves_ : nullptr; }
  WavesGrid& enableWavesGrid();
  // True when the node draws its own ripple (a single sprite tessellating its quad);
  // otherwise the subtree is drawn through the renderer's grid (see Renderer::beginGrid).
  virtual bool drawsOwnWaves() const { return false; }
  // True when everything draw() draws blends over what is under it the way the
  // renderer's warped grid needs (see Renderer::beginWarpedGrid). Only kinds of node known
  // to draw so say yes; a plain Node draws nothing.
  virtual bool drawsBlendedOver() const;
  // This node and every shown node under it draw blended over, and none under it ripples
  // of its own.
  bool subtreeDrawsBlendedOver() const;

  // Name of the node's class for diagnostics.
  std::string className() const;

 protected:
  friend class Scheduler;
  friend class Action;
  void sortChildrenIfNeeded() const;
  static uint64_t nextArrival();

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  float rotationSin_ = 0, rotationCos_ = 1;  // of rotation_, set with it
  bool ignoreAnchor_ = false;
  mutable bool toParentDirty_ = true;
  mutable AffineTransform toParent_;
  // Every setter of the transform's parts calls this.
  void transformChanged() { toParentDirty_ = true; }
  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  BlendFunc blend_;
  int zOrder_ = 0;
  int tag_ = kTagInvalid;
  uint64_t arrival_ = 0;
  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;  // retained
  mutable bool childrenDirty_ = false;
  bool running_ = false;
  std::optional<WavesGrid> waves_;

  // Scheduler bookkeeping.
  struct Timer {
    std::string key;
    std::function<void(float)> repeatFn;
    std::function<void()> onceFn;
    float interval = 0;
    float elapsed = 0;
    bool once = false;
    bool dead = false;
  };
  std::vector<RefPtr<Action>> actions_;
  std::vector<Timer> timers_;
  bool updateScheduled_ = false;
  bool inScheduler_ = false;
  void registerWithScheduler();
};

// Creates a node of type T: new, init(); on success hands it to the deferred release
// and returns it, on failure destroys it at once and returns null.
template <class T, class... Args>
T* createNode(Args&&... args) {
  T* n = new T(std::forward<Args>(args)...);
  if (!n->init()) {
    delete n;
    return nullptr;
  }
  n->autorelease();
  return n;
}

}  // namespace reef
