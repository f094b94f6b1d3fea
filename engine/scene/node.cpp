// SPDX-License-Identifier: MIT
#include "engine/scene/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/scene/scheduler.h"

namespace reef {

namespace {
// One counter serves every node, so no two nodes share an arrival number and it can break ties
// between equal z orders.
uint64_t g_arrival = 0;
}  // namespace

uint64_t Node::nextArrival() { return ++g_arrival; }

Node* Node::create() { return createNode<Node>(); }

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() {
  for (auto& a : actions_) a->stop();
  actions_.clear();
  timers_.clear();
  if (inScheduler_) Scheduler::instance().remove(this);
  for (Node* c : children_) {
    // Someone else may still hold the child, so its parent pointer is cleared before the release
    // to keep it from dangling.
    c->parent_ = nullptr;
    c->release();
  }
  children_.clear();
}

// --- transform ------------------------------------------------------------

void Node::setPosition(Vec2 p) {
  position_ = p;
  transformChanged();
}
void Node::setAnchorPoint(Vec2 a) {
  anchor_ = a;
  transformChanged();
}
void Node::setContentSize(Size s) {
  contentSize_ = s;
  transformChanged();
}
void Node::setScaleX(float s) {
  scaleX_ = s;
  transformChanged();
}
void Node::setScaleY(float s) {
  scaleY_ = s;
  transformChanged();
}
void Node::setRotation(float d) {
  // The sine and cosine are worked out only when the angle changes; nodeToParentTransform reuses
  // the stored pair.
  if (d == rotation_) return;
  rotation_ = d;
  float rad = rotation_ * static_cast<float>(M_PI) / 180.0f;
  rotationCos_ = std::cos(rad);
  rotationSin_ = std::sin(rad);
  transformChanged();
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  transformChanged();
}

// The result is cached until a setter marks it dirty. For a 100 by 50 node with a centred anchor,
// scale 2, no rotation and position (200, 100), ap is (50, 25) and m is (100, 50), giving an
// origin of (100, 50). With the anchor ignored for position it is (150, 75).
AffineTransform Node::nodeToParentTransform() const {
  if (!toParentDirty_) return toParent_;
  // Clockwise rotation on a y-up plane.
  float c = rotationCos_, s = rotationSin_;
  AffineTransform t;
  t.a = c * scaleX_;
  t.b = -s * scaleX_;
  t.c = s * scaleY_;
  t.d = c * scaleY_;
  Vec2 ap = getAnchorPointInPoints();
  Vec2 m = t.applyVector(ap);
  Vec2 origin = ignoreAnchor_ ? position_ + ap - m : position_ - m;
  t.tx = origin.x;
  t.ty = origin.y;
  toParent_ = t;
  toParentDirty_ = false;
  return t;
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Each parent goes on the left, so the node's own transform applies first and the root's last.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Rect Node::boundingBox() const {
  return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- tree -------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int zOrder) {
  addChild(child, zOrder, child ? child->tag_ : kTagInvalid);
}

void Node::addChild(Node* child, int zOrder, int tag) {
  if (!child) {
    log("addChild: null child ignored");
    return;
  }
  if (child->parent_) {
    log("addChild: node already has a parent; ignored");
    return;
  }
  if (child == this) {
    log("addChild: a node cannot be its own child");
    return;
  }
  // This reference belongs to the children list and is given back by removeChild,
  // removeAllChildren or the destructor.
  child->retain();
  child->parent_ = this;
  child->zOrder_ = zOrder;
  child->tag_ = tag;
  child->arrival_ = nextArrival();
  children_.push_back(child);
  childrenDirty_ = true;
  // Entering comes last, so onEnter already sees the parent, z order and tag in place.
  if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool doCleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  RefPtr<Node> keep(child);
  // The child leaves the list before its handlers run, so a nested removeChild for it finds
  // nothing and cannot release it twice.
  children_.erase(it);
  if (child->running_) child->onExit();
  if (doCleanup) child->cleanup();
  child->parent_ = nullptr;
  child->release();
}

void Node::removeChildByTag(int tag, bool doCleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
  std::vector<Node*> kids;
  // The list is emptied first, so handlers that add or remove children do not disturb this loop.
  kids.swap(children_);
  for (Node* c : kids) {
    if (c->running_) c->onExit();
    if (doCleanup) c->cleanup();
    c->parent_ = nullptr;
    c->release();
  }
}

// The parent may hold the last reference, so the node can be gone when this returns.
void Node::removeFromParent(bool doCleanup) {
  if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::sortChildrenIfNeeded() const {
  if (!childrenDirty_) return;
  // std::sort is not stable, but arrival numbers differ between nodes, so siblings with equal z
  // order keep a definite order.
  std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
    return a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : getChildren())
    if (c->tag_ == tag) return c;
  return nullptr;
}

void Node::setZOrder(int z) {
  zOrder_ = z;
  // A fresh arrival number moves the node after its siblings of equal z order, even when z itself
  // is unchanged.
  arrival_ = nextArrival();
  if (parent_) parent_->childrenDirty_ = true;
}

// --- life -------------------------------------------------------------------

void Node::onEnter() {
  running_ = true;
  // onEnter may change the tree, so the loop runs over a copy that holds references. A child
  // removed meanwhile fails the parent check, and one added meanwhile is entered by addChild
  // because running_ is already true.
  std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
  for (auto& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
  running_ = false;
  std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
  for (auto& c : kids)
    if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  unscheduleUpdate();
  std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
  for (auto& c : kids) c->cleanup();
}

// --- actions ------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  actions_.emplace_back(action);
  action->startWithTarget(this);
  registerWithScheduler();
  return action;
}

void Node::stopAllActions() {
  // The actions are moved out first, so a stop() that starts or stops actions on this node works
  // on a separate list.
  auto acts = std::move(actions_);
  actions_.clear();
  for (auto& a : acts) a->stop();
}

void Node::stopAction(Action* action) {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  if (it == actions_.end()) return;
  // Erasing may drop the last reference, so this one keeps the action alive for stop().
  RefPtr<Action> keep = *it;
  actions_.erase(it);
  keep->stop();
}

void Node::stopActionByTag(int tag) {
  for (auto& a : actions_)
    if (a->getTag() == tag) {
      // Only the first match is stopped, and the loop must end here because stopAction erases from
      // the list it walks.
      stopAction(a.get());
      return;
    }
}

int Node::getNumberOfRunningActions() const { return static_cast<int>(actions_.size()); }

// --- scheduling ------------------------------------------------------------------

void Node::registerWithScheduler() {
  if (!inScheduler_) Scheduler::instance().add(this);
}

void Node::scheduleUpdate() {
  updateScheduled_ = true;
  registerWithScheduler();
}

// Only the flag is cleared; the node stays registered, as its actions and timers may still need
// the scheduler.
void Node::unscheduleUpdate() { updateScheduled_ = false; }

void Node::scheduleOnce(const std::string& key, std::function<void()> fn, float delay) {
  // A live timer with this key wins: the new function and delay are dropped and the pending one is
  // not restarted.
  if (isScheduled(key)) return;
  Timer t;
  t.key = key;
  t.onceFn = std::move(fn);
  t.interval = delay;
  t.once = true;
  timers_.push_back(std::move(t));
  registerWithScheduler();
}

// When the key is already live, only the interval is taken and the function passed in is
// discarded.
void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval) {
  for (auto& t : timers_)
    if (!t.dead && t.key == key) {
      t.interval = interval;  // a repeating callback keeps running with the new interval
      return;
    }
  Timer t;
  t.key = key;
  t.repeatFn = std::move(fn);
  t.interval = interval;
  timers_.push_back(std::move(t));
  registerWithScheduler();
}

void Node::unschedule(const std::string& key) {
  // Timers are marked dead rather than erased, so elements do not shift under a loop over them.
  // schedule and isScheduled treat a dead timer as absent, so its key can be used again at once.
  for (auto& t : timers_)
    if (t.key == key) t.dead = true;
}

bool Node::isScheduled(const std::string& key) const {
  for (auto& t : timers_)
    if (!t.dead && t.key == key) return true;
  return false;
}

void Node::unscheduleAllCallbacks() {
  for (auto& t : timers_) t.dead = true;
}

// --- drawing ------------------------------------------------------------------------

void Node::visit(Renderer& r, const AffineTransform& parentWorld) {
  if (!visible_) return;
  AffineTransform world = parentWorld * nodeToParentTransform();
  // The grid wraps the node and its whole subtree, so the begin and end calls must pair up; both
  // branch on the same warped value, taken before drawing.
  bool grid = waves_ && waves_->active && !drawsOwnWaves();
  bool warped = grid && subtreeDrawsBlendedOver();
  DisplacementGrid moves;
  if (grid) {
    moves = waves_->over(world, r.targetArea());
    warped ? r.beginWarpedGrid(moves) : r.beginGrid(moves);
  }
  sortChildrenIfNeeded();
  size_t i = 0;
  // Children with negative z order are drawn behind the node and the rest in front: with orders
  // -1, 0 and 2, the first is visited, then draw() runs, then the other two. This relies on the
  // sort just above.
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(r, world);
  draw(r, world);
  for (; i < children_.size(); ++i) children_[i]->visit(r, world);
  if (grid) warped ? r.endWarpedGrid(moves) : r.endGrid(moves);
}

// The exact type is tested because a subclass may draw something else; it has to override this to
// answer true.
bool Node::drawsBlendedOver() const { return typeid(*this) == typeid(Node); }

bool Node::subtreeDrawsBlendedOver() const {
  if (!drawsBlendedOver()) return false;
  for (const Node* c : children_) {
    // Hidden children are skipped because visit draws nothing for them. A visible descendant with
    // active waves of its own makes the answer false.
    if (!c->visible_) continue;
    if ((c->waves_ && c->waves_->active) || !c->subtreeDrawsBlendedOver()) return false;
  }
  return true;
}

void Node::visit() {
  if (Renderer* r = Renderer::current()) visit(*r, AffineTransform::identity());
}

WavesGrid& Node::enableWavesGrid() {
  // Enabling again keeps the existing grid and its settings and only turns it back on.
  if (!waves_) waves_.emplace();
  waves_->active = true;
  return *waves_;
}

std::string Node::className() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangled name is allocated with malloc, so it is freed here after copying; on failure d
  // is null, which free accepts, and the raw type name is returned.
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && d) ? d : mangled;
  std::free(d);
  return name;
}

}  // namespace reef
