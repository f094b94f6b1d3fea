// SPDX-License-Identifier: MIT
#include "engine/scene/director.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/scheduler.h"

namespace reef {
namespace {
// How long a frame gives to the renderer's work ahead while it has any: a splash frame is a
// few milliseconds, so its frames stay far from two refreshes of a display.
constexpr double kWarmUpMsPerFrame = 4;
}  // namespace

Director& Director::instance() {
  // Never destroyed: a host may end the process with a scene still running, and the scene's
  // nodes must not be torn down after the scheduler and caches they use are gone.
  static Director* d = new Director();
  return *d;
}

void Director::reset() {
  if (running_) {
    running_->onExit();
    running_->cleanup();
  }
  if (fadingOut_) fadingOut_->cleanup();
  running_ = nullptr;
  next_ = nullptr;
  fadingOut_ = nullptr;
  fadeDuration_ = fadeElapsed_ = 0;
  fadeSwitched_ = false;
  touches_.clear();
  pixelDensity_ = 0;
  AutoreleasePool::instance().drain();
  frameSize_ = designSize_ = surfaceSize_ = Size();
  frameOrigin_ = Vec2();
  hasView_ = hasDesign_ = hasSurface_ = false;
  marginPainter_ = nullptr;
  applyView(false);
  animating_ = true;
  displayStats_ = false;
  animationInterval_ = 1.0 / 60;
  totalTime_ = 0;
  frames_ = 0;
  sceneStarted_ = nullptr;
}

// --- view ------------------------------------------------------------------------------

bool Director::setFrameSize(float w, float h) {
  // Written as !(w > 0) so that NaN, for which every comparison is false, is refused too; isfinite
  // then catches infinity.
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
    log("frame size %gx%g refused: width and height must be positive", w, h);
    return false;
  }
  frameSize_ = Size(w, h);
  hasView_ = true;
  applyView(false);
  return true;
}

// The policy goes unread: width and height scale separately, so a design with another shape than
// the frame is stretched. May be called before or after setFrameSize, since each applies the view
// again.
void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
    log("design resolution %gx%g refused", w, h);
    return;
  }
  designSize_ = Size(w, h);
  hasDesign_ = true;
  applyView(false);
}

Size Director::getWinSize() const { return hasDesign_ ? designSize_ : frameSize_; }

// The size comparisons also refuse NaN, and the maxX and maxY limits refuse an infinite frame once
// the surface is known to be finite. A frame touching the surface's edges is accepted.
bool Director::setSurface(Size surface, const Rect& f) {
  auto finite = [](float v) { return std::isfinite(v); };
  bool ok = finite(surface.width) && finite(surface.height) && finite(f.origin.x) &&
            finite(f.origin.y) && f.size.width > 0 && f.size.height > 0 && f.origin.x >= 0 &&
            f.origin.y >= 0 && f.maxX() <= surface.width && f.maxY() <= surface.height;
  if (!ok) {
    log("surface %gx%g with a frame of %gx%g at (%g, %g) refused", surface.width, surface.height,
        f.size.width, f.size.height, f.origin.x, f.origin.y);
    return false;
  }
  // Stored before setFrameSize, which applies the view and reads the surface size and frame origin
  // while doing so.
  surfaceSize_ = surface;
  frameOrigin_ = f.origin;
  hasSurface_ = true;
  return setFrameSize(f.size.width, f.size.height);
}

Rect Director::getFrameInSurface() const {
  Vec2 o = hasSurface_ ? frameOrigin_ : Vec2();
  return Rect(o.x, o.y, frameSize_.width, frameSize_.height);
}

Vec2 Director::surfaceToFrame(Vec2 p) const {
  return hasSurface_ ? Vec2(p.x - frameOrigin_.x, p.y - frameOrigin_.y) : p;
}

Vec2 Director::frameToSurface(Vec2 p) const {
  return hasSurface_ ? Vec2(p.x + frameOrigin_.x, p.y + frameOrigin_.y) : p;
}

// Example: surface 1000x800, frame 800x600 at (100, 50), design 400x300. Both scales are 0.5 and
// 150 pixels lie below the frame, so the result starts at (-50, -75) and measures 500x400. Without
// a frame size there is no scale, and the window itself is returned.
Rect Director::surfaceInDesign() const {
  Size win = getWinSize();
  if (frameSize_.width <= 0 || frameSize_.height <= 0) return Rect(Vec2(), win);
  float sx = win.width / frameSize_.width, sy = win.height / frameSize_.height;
  Rect f = getFrameInSurface();
  Size surface = getSurfaceSize();
  // Design units grow upwards from the frame's bottom left corner.
  return Rect(-f.origin.x * sx, -(surface.height - f.maxY()) * sy, surface.width * sx,
              surface.height * sy);
}

// With margins the viewport is the whole surface and the drawing origin goes below zero, so (0, 0)
// is still the frame's bottom left corner and both passes share one set of design units.
void Director::applyView(bool margins) {
  if (margins) {
    Rect area = surfaceInDesign();
    Renderer::setView(getSurfaceSize(), area.size, Vec2(), area.origin);
    return;
  }
  // For a frame 600 high at y 50 in a surface 800 high, maxY is 650 and the viewport starts 150
  // rows from the bottom.
  Rect f = getFrameInSurface();
  // GL counts the viewport's rows from the bottom.
  Vec2 pixels(f.origin.x, hasSurface_ ? surfaceSize_.height - f.maxY() : 0);
  Renderer::setView(frameSize_, getWinSize(), pixels, Vec2());
}

// With an 800x600 frame and a 400x300 design, view point (200, 150) becomes (100, 225): scaled by
// 0.5, then flipped in y. With no frame size the point comes back unchanged.
Vec2 Director::convertToGL(Vec2 v) const {
  Size win = getWinSize();
  if (frameSize_.width <= 0 || frameSize_.height <= 0) return v;
  float sx = win.width / frameSize_.width, sy = win.height / frameSize_.height;
  return {v.x * sx, win.height - v.y * sy};
}

// Inverse of convertToGL. Here the window size is the divisor, so that is what gets checked for
// zero.
Vec2 Director::convertToUI(Vec2 g) const {
  Size win = getWinSize();
  if (win.width <= 0 || win.height <= 0) return g;
  float sx = frameSize_.width / win.width, sy = frameSize_.height / win.height;
  return {g.x * sx, (win.height - g.y) * sy};
}

// Scales without flipping y, since both sides measure from the bottom left corner.
Rect Director::designToFrame(const Rect& r) const {
  Size win = getWinSize();
  if (win.width <= 0 || win.height <= 0) return r;
  float sx = frameSize_.width / win.width, sy = frameSize_.height / win.height;
  return {r.origin.x * sx, r.origin.y * sy, r.size.width * sx, r.size.height * sy};
}

// --- scenes ----------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
  if (!scene) {
    log("runWithScene: no scene");
    return;
  }
  if (running_) {
    replaceScene(scene);
    return;
  }
  // Nothing is entered yet: the first mainLoop does that. A second call before then simply takes
  // the place of this scene.
  next_ = scene;
  fadeDuration_ = 0;
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log("replaceScene: no scene");
    return;
  }
  // Of several requests made before the next frame the last one wins, and a plain replace also
  // drops a fade requested earlier.
  next_ = scene;
  pendingFade_ = 0;
}

void Director::replaceSceneWithFade(Scene* scene, float duration) {
  if (!scene) {
    log("replaceScene: no scene");
    return;
  }
  next_ = scene;
  // A zero, negative or NaN duration gives a plain cut.
  pendingFade_ = duration > 0 ? duration : 0;
}

// Runs only with next_ set. The local references keep both scenes alive through the hooks below;
// without a fade, the old one loses the director's last hold on it when this returns, after the
// new one has entered.
void Director::setNextScene() {
  RefPtr<Scene> old = running_;
  RefPtr<Scene> incoming = next_;
  // Cleared before the hooks run, so a scene that one of them requests is kept for the next frame
  // and not wiped here.
  next_ = nullptr;
  // A fade still running is cut short by a newer change.
  if (fadingOut_) {
    fadingOut_->cleanup();
    fadingOut_ = nullptr;
  }
  fadeDuration_ = 0;
  fadeElapsed_ = 0;
  fadeSwitched_ = false;
  if (old) {
    if (old->isRunning()) old->onExit();
    old->cleanup();
  }
  // The first scene has nothing to fade from, so it starts at once.
  if (pendingFade_ > 0 && old) {
    fadingOut_ = old;  // drawn, frozen, during the first half of the fade
    fadeDuration_ = pendingFade_;
  }
  pendingFade_ = 0;
  running_ = incoming;
  // Touches in progress belong to the old screen: their remaining events are dropped.
  // A menu that held one lets it go, so that it answers again if it is ever shown anew.
  for (auto& t : touches_) {
    // The cast holds because dispatchTouches is the only place that fills this field, and it
    // stores a Menu.
    if (auto* m = static_cast<Menu*>(t.menu.get())) m->touchCancelled(t.touch.get());
    // The entry stays in the list so that the finger's later events are recognised and dropped
    // without a log line; its end or cancel removes it.
    t.orphan = true;
    t.menu = nullptr;
  }
  running_->onEnter();
  trace("scene: %s", running_->contentName().c_str());
  if (sceneStarted_) sceneStarted_(running_.get());
}

// --- clock -------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
  // While stopped, time and frame count stand still and a requested scene keeps waiting.
  if (!animating_) {
    AutoreleasePool::instance().drain();
    return;
  }
  // A bad time step becomes zero, and the frame still runs and draws.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  if (next_) setNextScene();
  totalTime_ += dt;
  ++frames_;
  Scheduler::instance().update(dt);
  // With a 1 second fade and steps of 0.25, the second frame switches scenes at full black and the
  // fourth ends the fade. The two checks are separate, so one very long step can do both in the
  // same frame.
  if (fadeDuration_ > 0) {
    fadeElapsed_ += dt;
    if (!fadeSwitched_ && fadeElapsed_ >= fadeDuration_ / 2) {
      fadeSwitched_ = true;
      fadingOut_ = nullptr;  // the old screen is destroyed here
    }
    if (fadeElapsed_ >= fadeDuration_) {
      fadeDuration_ = 0;
      fadeElapsed_ = 0;
      fadeSwitched_ = false;
    }
  }
  drawScene();
  AutoreleasePool::instance().drain();
}

void Director::drawScene() {
  Renderer* r = Renderer::current();
  if (!r) return;
  // A share of the renderer's work ahead (its first frames), before the frame begins.
  r->warmUp(kWarmUpMsPerFrame);
  // What lies around and under the frame first, over the whole surface; then the frame's
  // own viewport for the scene.
  if (marginPainter_ && frameSize_.width > 0 && frameSize_.height > 0) {
    applyView(true);
    r->beginFrame();
    marginPainter_(*r, Rect(Vec2(), getWinSize()), surfaceInDesign());
    applyView(false);
    r->restartFrameTarget();
  } else {
    r->beginFrame();
  }
  Scene* s = (fadeDuration_ > 0 && !fadeSwitched_ && fadingOut_) ? fadingOut_.get()
                                                                 : running_.get();
  if (s) s->visit(*r, AffineTransform::identity());
  if (fadeDuration_ > 0) {
    float half = fadeDuration_ / 2;
    float a = fadeElapsed_ < half ? fadeElapsed_ / half : 1 - (fadeElapsed_ - half) / half;
    a = std::fmin(1.f, std::fmax(0.f, a));
    Size w = getWinSize();
    r->drawSolidRect(Rect(0, 0, w.width, w.height), Color4F{0, 0, 0, a},
                     BlendFunc{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha});
  }
  r->endFrame();
}

void Director::setGLDefaultValues() {
  if (Renderer* r = Renderer::current()) r->resetState();
}

// --- input -------------------------------------------------------------------------------

bool Director::acceptablePoint(Vec2 p) const {
  if (!p.isFinite()) return false;
  // Fingers may lie well outside the frame, on either side: an 800x600 frame allows up to 80000
  // pixels. The inner minimum of 1 leaves a limit of 100 before any frame size is set.
  float limit = 100.0f * std::fmax(1.f, std::fmax(frameSize_.width, frameSize_.height));
  return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit;
}

namespace {
// Touch-enabled layers and menus of a tree, parents before children, in drawing order.
void collectInput(Node* n, std::vector<RefPtr<Layer>>& layers, std::vector<RefPtr<Menu>>& menus,
                  bool keypad) {
  // Menus are tested first, so a node that is both a menu and a layer counts as a menu only. In
  // keypad mode it is left out, but its children are still searched.
  if (auto* m = dynamic_cast<Menu*>(n)) {
    if (!keypad) menus.emplace_back(m);
  } else if (auto* l = dynamic_cast<Layer*>(n)) {
    if (keypad ? l->isKeypadEnabled() : l->isTouchEnabled()) layers.emplace_back(l);
  }
  for (Node* c : n->getChildren()) collectInput(c, layers, menus, keypad);
}
}  // namespace

void Director::handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& pts) {
  dispatchTouches(Phase::Began, ids, pts);
}
void Director::handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& pts) {
  dispatchTouches(Phase::Moved, ids, pts);
}
void Director::handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& pts) {
  dispatchTouches(Phase::Ended, ids, pts);
}
void Director::handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& pts) {
  dispatchTouches(Phase::Cancelled, ids, pts);
}

// Tells whoever received the touch: the menu that took it, or else the running, touch-enabled
// layers. An orphan has nobody left to tell.
void Director::endAsCancelled(const ActiveTouch& t, const std::vector<RefPtr<Layer>>& layers,
                              std::vector<RefPtr<Touch>>& pendingForLayers) {
  if (t.orphan) return;
  if (t.menu) {
    RefPtr<Menu> menu(static_cast<Menu*>(t.menu.get()));
    menu->touchCancelled(t.touch.get());
    return;
  }
  // Layers that have not yet been told it began (same batch) are simply not told.
  auto pending = std::find(pendingForLayers.begin(), pendingForLayers.end(), t.touch);
  if (pending != pendingForLayers.end()) {
    pendingForLayers.erase(pending);
    return;
  }
  TouchSet set{t.touch.get()};
  for (auto& l : layers)
    if (l->isRunning() && l->isTouchEnabled()) l->touchesCancelled(set);
}

void Director::cancelTouches(bool forget) {
  std::vector<ActiveTouch> held;
  for (const ActiveTouch& t : touches_)
    if (!t.orphan) held.push_back(t);
  if (forget) {
    touches_.clear();
  } else {
    for (ActiveTouch& t : touches_) {
      t.orphan = true;
      t.menu = nullptr;
    }
  }
  if (held.empty()) return;
  std::vector<RefPtr<Layer>> layers;
  std::vector<RefPtr<Menu>> menus;
  if (RefPtr<Scene> scene = running_) collectInput(scene.get(), layers, menus, false);
  std::vector<RefPtr<Touch>> none;
  for (const ActiveTouch& t : held) endAsCancelled(t, layers, none);
}

void Director::cancelAllTouches() { cancelTouches(false); }
void Director::noFingerDown() { cancelTouches(true); }

void Director::setPixelDensity(float pixelsPerDip) {
  pixelDensity_ = std::isfinite(pixelsPerDip) && pixelsPerDip > 0 ? pixelsPerDip : 0;
}

bool Director::isTapMove(Vec2 from, Vec2 to) const {
  if (pixelDensity_ > 0 && from.distance(to) <= kTapSlopDips * pixelDensity_) return true;
  return convertToGL(from).distance(convertToGL(to)) < kTapDesignUnits;
}

void Director::dispatchTouches(Phase phase, const std::vector<int>& ids,
                               const std::vector<Vec2>& pts) {
  if (ids.size() != pts.size()) {
    log("touch event ignored: %zu ids for %zu points", ids.size(), pts.size());
    return;
  }
  RefPtr<Scene> scene = running_;
  if (!scene) {
    if (!ids.empty()) log("touch ignored: no scene is running");
    return;
  }
  bool blocked = isInTransition();
  std::vector<RefPtr<Touch>> forLayers;
  std::vector<std::pair<RefPtr<Menu>, RefPtr<Touch>>> forMenus;
  std::vector<RefPtr<Layer>> layers;
  std::vector<RefPtr<Menu>> menus;
  collectInput(scene.get(), layers, menus, false);

  for (size_t i = 0; i < ids.size(); ++i) {
    int id = ids[i];
    Vec2 p = pts[i];
    if (!acceptablePoint(p)) {
      log("touch %d ignored: bad location (%g, %g)", id, p.x, p.y);
      continue;
    }
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [id](const ActiveTouch& a) { return a.id == id; });
    if (phase == Phase::Began) {
      if (it != touches_.end() && it->orphan) {
        touches_.erase(it);  // a finger the game already let go of lands again
      } else if (it != touches_.end()) {
        log("touch %d began twice; the first is ended", id);
        ActiveTouch first = *it;
        touches_.erase(it);
        endAsCancelled(first, layers, forLayers);
      }
      RefPtr<Touch> t(new Touch(id));
      t->release();  // RefPtr holds the only reference
      t->setTouchInfo(p, true);
      // A finger that lands during a fade belongs to no screen: it is kept, so that its
      // moves and its end are dropped quietly, like those of a replaced screen.
      if (blocked) {
        touches_.push_back(ActiveTouch{id, t, nullptr, true});
        continue;
      }
      ActiveTouch at{id, t, nullptr, false};
      // The topmost menu that has a visible, enabled item under the finger takes it.
      for (auto m = menus.rbegin(); m != menus.rend(); ++m) {
        if ((*m)->touchBegan(t.get())) {
          at.menu = m->get();
          forMenus.emplace_back(*m, t);
          break;
        }
      }
      if (!at.menu) forLayers.push_back(t);
      touches_.push_back(at);
    } else {
      if (it == touches_.end()) {
        log("touch %d ignored: it never began", id);
        continue;
      }
      RefPtr<Touch> t = it->touch;
      t->setTouchInfo(p, false);
      if (it->orphan) {
        if (phase != Phase::Moved) touches_.erase(it);
        continue;
      }
      if (it->menu) {
        forMenus.emplace_back(RefPtr<Menu>(static_cast<Menu*>(it->menu.get())), t);
      } else {
        forLayers.push_back(t);
      }
      if (phase != Phase::Moved) touches_.erase(it);
    }
  }

  for (auto& [menu, t] : forMenus) {
    switch (phase) {
      case Phase::Moved: menu->touchMoved(t.get()); break;
      case Phase::Ended: menu->touchEnded(t.get()); break;
      case Phase::Cancelled: menu->touchCancelled(t.get()); break;
      case Phase::Began: break;
    }
  }
  if (forLayers.empty() || (blocked && phase == Phase::Began)) return;
  TouchSet set;
  for (auto& t : forLayers) set.push_back(t.get());
  for (auto& l : layers) {
    // A handler before may have disabled input, removed the layer or changed the scene.
    if (!l->isRunning() || !l->isTouchEnabled()) continue;
    switch (phase) {
      case Phase::Began: l->touchesBegan(set); break;
      case Phase::Moved: l->touchesMoved(set); break;
      case Phase::Ended: l->touchesEnded(set); break;
      case Phase::Cancelled: l->touchesCancelled(set); break;
    }
  }
}

// Ignored during a fade, like new touches. Every keypad-enabled layer hears the key, parents
// first, and each is checked again just before its call because an earlier handler may have
// removed or disabled it.
void Director::handleKeyBack() {
  RefPtr<Scene> scene = running_;
  if (!scene || isInTransition()) return;
  std::vector<RefPtr<Layer>> layers;
  std::vector<RefPtr<Menu>> menus;
  collectInput(scene.get(), layers, menus, true);
  for (auto& l : layers)
    if (l->isRunning() && l->isKeypadEnabled()) l->keyBackClicked();
}

}  // namespace reef
