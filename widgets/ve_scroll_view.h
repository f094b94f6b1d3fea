// SPDX-License-Identifier: MIT
// VEScrollView: a clipped, touch-scrolled list of cells (any nodes, usually item icons)
// in one row (scrollType 1) or one column (scrollType 2). It follows the finger, keeps
// gliding after release, springs back when dragged past an end, shows a scroll bar that
// fades after each touch, and reports a tapped cell to its owner.
//
// Typical owner code (MakeOver, DressUp):
//
//   VEScrollView* list = VEScrollView::create();
//   list->setViewSize(reef::Size(300, 500));
//   list->setPosition(layout::designPoint(-300, 570));
//   list->scrollType = 2;
//   list->clickTarget = this;
//   list->clickHandler = &MakeOver::leftScrollTouchHandler;   // void (MakeOver::*)(reef::Node*)
//   addChild(list, 100);
//   list->addCell(icon);
//
// The list's window is centred on its own position: in the list's space it spans
// (-w/2, -h/2) to (w/2, h/2). The container's position is the content offset: for a
// vertical list its y runs from 0 (first cell at the top) up to extent - view height;
// for a horizontal list its x runs from 0 (first cell at the left) down to
// -(extent - view width).
//
// The list follows one finger at a time: the first that lands inside its window, until it
// lifts or is cancelled. Every other finger's moves and lifts leave it alone (a tap below
// the window or on another list while a finger rests on this one chooses nothing here).
// A lift counts as a tap when the finger only wobbled (reef::Touch::isTap).
// The list never consumes a touch: its owner's touch handlers see the same touches.
// Visibility plays no part in touch handling; put a list out of use by moving it out
// of the window, scaling it to 0, or disabling its touch input.
#pragma once
#include <concepts>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "shell/game_state.h"  // scrollBarAtStart, shared by every list

class VEScrollView : public reef::Layer {
 public:
  // The tapped-cell handler: a member operation of the click target taking one node.
  // Assign a pointer to member of the target's class (`&MakeOver::rightScrollTouchHandler`;
  // its parameter may be reef::Node* or a node subclass pointer), or any callable taking
  // one reef::Node* (then the target is not consulted), or nullptr. The list calls it
  // only when both clickTarget and clickHandler are set; a target that is not of the
  // member's class, or a cell not of the parameter's class, is logged and skipped.
  class ClickHandler {
   public:
    ClickHandler() = default;
    ClickHandler(std::nullptr_t) {}
    template <class T, class U>
    requires std::derived_from<T, reef::Node> && std::derived_from<U, reef::Node>
    ClickHandler(void (T::*method)(U*)) {
      if (!method) return;
      fn_ = [method](reef::Node* target, reef::Node* cell) {
        T* t = dynamic_cast<T*>(target);
        U* u = dynamic_cast<U*>(cell);
        if (!t || !u) return false;
        (t->*method)(u);
        return true;
      };
    }
    template <class F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>> &&
             !std::is_same_v<std::decay_t<F>, ClickHandler> && std::is_invocable_v<F&, reef::Node*>)
        ClickHandler(F f) {
      fn_ = [f = std::move(f)](reef::Node*, reef::Node* cell) mutable {
        f(cell);
        return true;
      };
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    // Calls the handler; false when the target or cell was of the wrong class.
    bool operator()(reef::Node* target, reef::Node* cell) const { return fn_(target, cell); }

   private:
    std::function<bool(reef::Node*, reef::Node*)> fn_;
  };

  static VEScrollView* create();
  VEScrollView();
  ~VEScrollView() override;
  bool init() override;

  // Stores the window size, makes it the content size and puts the container's y at 0.
  void setViewSize(reef::Size size);
  // Adds the node to the container and lays the cells out again.
  void addCell(reef::Node* node);
  // Removes the cell (with cleanup) and lays the rest out again.
  void removeCell(reef::Node* node);
  void removeAllCells();
  // The container's children, in layout order.
  const std::vector<reef::Node*>& getAllCells() const;
  reef::Vec2 getContentOffset() const;
  void setContentOffset(reef::Vec2 offset);

  // Lays the cells out along the list's axis and computes cellsExtent.
  virtual void reArrange();
  // Vertical lists: for the list shown with its centre at x = shownX of its parent (a
  // screen `parentWidth` wide) at uniform scale `scale`, moves the column of cells across,
  // as little as needed, so that every cell lies whole inside both the list's window and
  // the screen (a column wider than that room is centred in it). Cells keep their own x:
  // the container moves, which a vertical list never scrolls across.
  void keepCellsInView(float shownX, float parentWidth, float scale);
  // Creates, sizes and shows the scroll bar (or hides it when everything fits).
  virtual void makeScrollBar();
  // Starts a 1 s fade-out of the scroll bar, if there is one.
  void fadeScrollBar();
  // One spring-back step towards the target coordinate along the axis; true on arrival.
  bool easing(float target);
  // Finds the cell under the point (drawing coordinates), logs it, calls the handler,
  // and returns it (null when no cell is there).
  reef::Node* touchCheck(reef::Vec2 point);

  // The owner keeps this touch for itself (it picked up a tool with it): the list neither
  // scrolls with it nor reports a cell for it. An owner sees a touch before its lists do,
  // so its touch-began may hand over the touch it is handling; a touch not met by the
  // next frame is forgotten.
  void leaveTouch(const reef::Touch* touch) { leftTouch_ = touch; }

  // Also stores isEnabled and lays the cells out again.
  void setTouchEnabled(bool enabled) override;

  void update(float dt) override;
  // Draws clipped to the window.
  void visit(reef::Renderer& r, const reef::AffineTransform& parentWorld) override;
  using reef::Node::visit;
  // The window (-w/2, -h/2, w, h) through the node-to-parent transform.
  reef::Rect boundingBox() const override;

  // Single-touch operations. The multi-touch callbacks offer every new touch of a set to
  // touchBegan, and pass moves, lifts and cancels of the followed finger only.
  virtual bool touchBegan(reef::Touch* touch);
  virtual void touchMoved(reef::Touch* touch);
  virtual void touchEnded(reef::Touch* touch);
  void touchesBegan(const reef::TouchSet& touches) override;
  void touchesMoved(const reef::TouchSet& touches) override;
  void touchesEnded(const reef::TouchSet& touches) override;
  // A cancelled touch ends the drag but never counts as a tap.
  void touchesCancelled(const reef::TouchSet& touches) override;

  // --- state (owners set scrollType, clickTarget and clickHandler directly) ---
  int scrollType = 0;               // 1 horizontal, 2 vertical
  reef::Node* container = nullptr;  // child; its position is the content offset
  reef::Size viewSize;
  reef::Size cellsExtent;
  bool isTouching = false;
  bool reportedAtTouchDown = false;  // the current touch's cell was reported when it began
  bool isEnabled = true;
  float scrollSpeed = 0;  // drag: last movement along the axis; glide: remaining speed
  int scrollDirection = 0;
  float overshoot = 0;
  reef::NineSliceSprite* scrollBar = nullptr;  // child, created on demand
  float scrollBarRatio = 0;
  reef::Size scrollBarSize;
  reef::Node* clickTarget = nullptr;  // not owned
  ClickHandler clickHandler;

 private:
  // Spans of the content offset, unclamped (extent minus view along the axis).
  float spanX() const { return cellsExtent.width - viewSize.width; }
  float spanY() const { return cellsExtent.height - viewSize.height; }
  void updateScrollBar();
  void endTouch(reef::Touch* touch, bool mayTap);
  const reef::Touch* leftTouch_ = nullptr;  // compared only, never followed
  int followedTouch_ = -1;                  // id of the finger that scrolls the list
};
