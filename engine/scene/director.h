// SPDX-License-Identifier: MIT
// The director: runs one scene at a time, owns the design resolution and the frame
// clock, dispatches input, and drives every frame when the host calls mainLoop().
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/touch.h"

namespace reef {

class Renderer;

enum class ResolutionPolicy { ExactFit };

class Director {
 public:
  static Director& instance();
  // Tears everything down (scenes, pool, input); for tests and host shutdown.
  void reset();

  // --- view ---------------------------------------------------------------
  // The frame (surface) size in pixels. Sizes of zero or less, or not finite, are refused
  // with a log line and leave the old size. Returns whether the size was taken.
  bool setFrameSize(float w, float h);
  Size getFrameSize() const { return frameSize_; }
  bool hasView() const { return hasView_; }
  // Design resolution: the window that screens lay out in, stretched over the frame.
  void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
  Size getDesignResolutionSize() const { return designSize_; }
  // Window size in design units (the design size once set, else the frame size).
  Size getWinSize() const;
  Size getVisibleSize() const { return getWinSize(); }
  // View (frame pixels, origin top left) to drawing coordinates (design units, origin
  // bottom left), and back.
  Vec2 convertToGL(Vec2 view) const;
  Vec2 convertToUI(Vec2 gl) const;
  // Design rectangle to frame pixels (origin bottom left), for scissors and viewports.
  Rect designToFrame(const Rect& r) const;

  // The host's whole drawing surface and where the frame sits in it (pixels, origin top
  // left); the frame size becomes the rectangle's size. Without a call the frame is the
  // whole surface. Refused (logged, nothing changes) unless the frame lies inside the surface.
  bool setSurface(Size surface, const Rect& frameInSurface);
  Size getSurfaceSize() const { return hasSurface_ ? surfaceSize_ : frameSize_; }
  Rect getFrameInSurface() const;
  // Surface pixels (origin top left) to frame pixels (origin top left), and back.
  Vec2 surfaceToFrame(Vec2 p) const;
  Vec2 frameToSurface(Vec2 p) const;
  // Draws what the surface shows around and under the frame, before each frame's scene, in
  // the frame's design units: `frame` is the design window (0, 0 to the design size) and
  // `surface` the whole surface in the same units (its origin is at or below zero).
  using MarginPainter = std::function<void(Renderer& r, const Rect& frame, const Rect& surface)>;
  void setMarginPainter(MarginPainter painter) { marginPainter_ = std::move(painter); }
  // The whole surface in design units (see the margin painter).
  Rect surfaceInDesign() const;

  // --- scenes -------------------------------------------------------------
  void runWithScene(Scene* scene);
  // Replaces the running scene at the start of the next frame. The old scene is
  // destroyed then; the caller's handler finishes safely.
  void replaceScene(Scene* scene);
  // Replaces the running scene through a fade to black and back, in `duration` seconds.
  // Input is blocked while the fade runs.
  void replaceSceneWithFade(Scene* scene, float duration);
  Scene* getRunningScene() const { return running_.get(); }
  // The scene that will run next (replacement pending), or null.
  Scene* getNextScene() const { return next_.get(); }
  bool isInTransition() const { return fadeDuration_ > 0; }

  // --- clock ----------------------------------------------------------------
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }
  // Game time advanced so far (seconds of frames run).
  double getTotalTime() const { return totalTime_; }
  uint64_t getFrameCount() const { return frames_; }

  // One frame: scene switch, actions, updates, timers, drawing, deferred releases.
  // Does nothing but release the pool while the animation is stopped.
  void mainLoop(float dt);
  // Draws the current frame (called by mainLoop; hosts may call it after a context loss).
  void drawScene();
  // Restores the drawing state the renderer expects (after code outside the engine drew
  // with the same context); the renderer also sets it at the start of every frame.
  void setGLDefaultValues();

  // --- input ------------------------------------------------------------
  // Touch events from the host, view coordinates. Unknown ids on move/end are ignored;
  // non-finite or absurd coordinates are logged and ignored.
  void handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& points);
  void handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& points);
  void handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& points);
  void handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& points);
  void handleKeyBack();
  int activeTouchCount() const { return static_cast<int>(touches_.size()); }
  // Cancels every touch the game holds, as when the application leaves the foreground: the
  // menu or layers that follow each one are told it was cancelled, as for a finger the
  // director ends itself, and the fingers' later events are dropped quietly.
  void cancelAllTouches();
  // The host knows that no finger is on the surface (all lifted, or a new gesture starts):
  // whatever touches the game still holds are cancelled and forgotten.
  void noFingerDown();

  // The screen's density in device pixels per density-independent pixel (1/160 inch: a
  // phone's display density, a browser's devicePixelRatio); 0 when the host does not know.
  // Values that are not finite and above 0 count as unknown.
  void setPixelDensity(float pixelsPerDip);
  float getPixelDensity() const { return pixelDensity_; }
  // Whether a finger that went from `from` to `to` (frame pixels) only wobbled, so that its
  // touch is still a tap: less than kTapDesignUnits in design units, or no farther than the
  // platform's touch slop of kTapSlopDips on a screen of known density. Every tap is judged
  // here (see Touch::isTap).
  bool isTapMove(Vec2 from, Vec2 to) const;
  static constexpr float kTapDesignUnits = 5;
  static constexpr float kTapSlopDips = 8;

  // Called whenever a scene starts running (after the trace line "scene: <class>").
  void setSceneStartedCallback(std::function<void(Scene*)> cb) { sceneStarted_ = std::move(cb); }

 private:
  Director() = default;
  void setNextScene();
  // Tells the renderer where the window target is: the frame's viewport, or the whole
  // surface while the margins draw.
  void applyView(bool margins);
  enum class Phase { Began, Moved, Ended, Cancelled };
  void dispatchTouches(Phase phase, const std::vector<int>& ids, const std::vector<Vec2>& points);
  bool acceptablePoint(Vec2 p) const;
  struct ActiveTouch;
  // A touch the director ends itself reaches its handlers as a cancel.
  void endAsCancelled(const ActiveTouch& t, const std::vector<RefPtr<Layer>>& layers,
                      std::vector<RefPtr<Touch>>& pendingForLayers);
  // Ends every touch held as a cancel; `forget` drops them, else they stay as strays.
  void cancelTouches(bool forget);

  Size frameSize_;
  Size designSize_;
  Size surfaceSize_;
  Vec2 frameOrigin_;  // in the surface, origin top left
  bool hasSurface_ = false;
  MarginPainter marginPainter_;
  bool hasView_ = false;
  bool hasDesign_ = false;
  RefPtr<Scene> running_;
  RefPtr<Scene> next_;
  RefPtr<Scene> fadingOut_;  // old scene during a fade
  float fadeDuration_ = 0;
  float pendingFade_ = 0;
  float fadeElapsed_ = 0;
  bool fadeSwitched_ = false;
  double animationInterval_ = 1.0 / 60;
  bool animating_ = true;
  bool displayStats_ = false;
  double totalTime_ = 0;
  uint64_t frames_ = 0;
  struct ActiveTouch {
    int id;
    RefPtr<Touch> touch;
    RefPtr<Node> menu;    // the menu that took it, if any
    bool orphan = false;  // began on a screen that has since been replaced
  };
  std::vector<ActiveTouch> touches_;
  float pixelDensity_ = 0;
  std::function<void(Scene*)> sceneStarted_;
};

}  // namespace reef
