// SPDX-License-Identifier: MIT
#include "widgets/ve_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "shell/game_state.h"

using reef::Node;
using reef::Rect;
using reef::Size;
using reef::Vec2;

namespace {
// Scrolls a row or column of cells behind a fixed window. The cells are children of one container,
// laid out by reArrange, and scrolling moves the container alone. A touch that begins in the
// window is followed by its id: moves shift the container, and the lift leaves a speed that update
// turns into a glide, or into a spring-back past an end. A tap goes through touchCheck to the
// owner's handler. The horizontal offset rests between -spanX() and 0, the vertical one between 0
// and spanY(). Several touch and bar flags are globals shared by the lists.
constexpr int kHorizontal = 1;
constexpr int kVertical = 2;
constexpr float kCellGap = 20;  // between cells of a vertical list
constexpr float kMinBarLength = 30;
constexpr int kBarZ = 2;

void wrongType() { reef::log("wrong scroll type"); }
// Drag factor past an end: 1 - 2 x overshoot / length, never below 0.
float dragFactor(float overshoot, float length) {
  // With a length of 200, an overshoot of 20 gives 0.8; from 100 on the content no longer follows
  // the finger.
  if (!(overshoot > 0) || !(length > 0)) return 1;
  return std::max(0.0f, 1 - 2 * overshoot / length);
}
// Bar squeeze at the ends, never below 0.
float squeeze(float past, float length) {
  if (!(length > 0)) return 1;
  return std::max(0.0f, 1 - past / length);
}
}  // namespace

VEScrollView* VEScrollView::create() { return reef::createNode<VEScrollView>(); }

VEScrollView::VEScrollView() = default;
VEScrollView::~VEScrollView() = default;

bool VEScrollView::init() {
  if (!Layer::init()) return false;
  scrollType = 0;
  isTouching = false;
  scrollSpeed = 0;
  overshoot = 0;
  scrollBar = nullptr;
  cellsExtent = Size();
  container = Node::create();
  addChild(container);
  scheduleUpdate();
  // Must come after the container is made: this override ends in reArrange, which walks the
  // container's children.
  setTouchEnabled(true);
  clickHandler = nullptr;
  // Tall screens: the list is drawn a little flatter.
  if (isIphone5) setScaleY(0.9f);
  return true;
}

// Does not lay the cells out again: their places and cellsExtent follow the new size at the next
// reArrange. Only the vertical offset is reset.
void VEScrollView::setViewSize(Size size) {
  viewSize = size;
  setContentSize(size);
  container->setPositionY(0);
}

void VEScrollView::addCell(Node* node) {
  if (!node) return;
  container->addChild(node);
  reArrange();
}

void VEScrollView::removeCell(Node* node) {
  if (!node || node->getParent() != container) return;
  container->removeChild(node, true);
  reArrange();
}

void VEScrollView::removeAllCells() {
  container->removeAllChildren(true);
  reArrange();
}

// This is the container's own child list, not a copy, so adding or removing cells while walking it
// changes what is being walked.
const std::vector<Node*>& VEScrollView::getAllCells() const { return container->getChildren(); }

Vec2 VEScrollView::getContentOffset() const { return container->getPosition(); }

// The offset is taken without clamping; one past an end is eased back by update once no finger
// holds the list.
void VEScrollView::setContentOffset(Vec2 offset) {
  container->setPosition(offset);
  reArrange();
}

void VEScrollView::setTouchEnabled(bool enabled) {
  // update checks this flag too, so a disabled list also stops gliding, springing back and moving
  // its bar.
  isEnabled = enabled;
  Layer::setTouchEnabled(enabled);
  reArrange();
}

// Places cells in the container's space, whose origin is the window's centre when unscrolled. A
// row starts at -w / 2 with its cells touching: widths 50, 70 and 30 in a 200 window get centres
// -75, -15 and 35. A column starts at h / 2 and goes down, each cell taking its height plus the
// gap, the last one included, so three cells of 40 make an extent of 180. The cross-axis position
// is left to the owner.
void VEScrollView::reArrange() {
  const float w = viewSize.width, h = viewSize.height;
  if (scrollType == kHorizontal) {
    float x = -w / 2;
    for (Node* cell : container->getChildren()) {
      cell->setAnchorPoint({0.5f, 0.5f});
      float cw = cell->getContentSize().width;
      cell->setPositionX(x + cw / 2);
      x += cw;
    }
    cellsExtent = Size(std::trunc(std::fabs(x + w / 2)), h);
  } else if (scrollType == kVertical) {
    float y = h / 2;
    for (Node* cell : container->getChildren()) {
      cell->setAnchorPoint({0.5f, 0.5f});
      float ch = cell->getContentSize().height;
      cell->setPositionY(y - ch / 2);
      y -= ch + kCellGap;
    }
    cellsExtent = Size(w, std::trunc(std::fabs(y - h / 2)));
  } else {
    // Also on a new list's first layout (init enables touch input before the owner has
    // set a type): one line for every list that is built.
    wrongType();
  }
}

void VEScrollView::keepCellsInView(float shownX, float parentWidth, float scale) {
  if (!(scale > 0) || container->getChildren().empty()) return;
  // The limits are the window's sides cut to the parent's, from 0 to parentWidth, in this list's
  // units. A window 100 wide shown at x 40 with scale 1 gets -40 to 50 in a wide parent; cells
  // spanning -45 to 45 then shift right by 5.
  const float minX = std::max(-viewSize.width / 2, -shownX / scale);
  const float maxX = std::min(viewSize.width / 2, (parentWidth - shownX) / scale);
  Vec2 offset = container->getPosition();
  float lo = 0, hi = 0;
  bool first = true;
  for (Node* cell : container->getChildren()) {
    Rect box = cell->boundingBox();
    lo = first ? box.minX() : std::min(lo, box.minX());
    hi = first ? box.maxX() : std::max(hi, box.maxX());
    first = false;
  }
  // Cell boxes are in the container's space; adding its offset puts them in the list's space,
  // where the limits are.
  lo += offset.x;
  hi += offset.x;
  // The column moves as one (the container's x, which a vertical list never scrolls),
  // so every cell keeps the x its owner gave it.
  float shift = 0;
  // Cells wider than the room are centred, so both sides lose the same amount.
  if (hi - lo > maxX - minX)
    shift = (minX + maxX) / 2 - (lo + hi) / 2;
  else if (lo < minX)
    shift = minX - lo;
  else if (hi > maxX)
    shift = maxX - hi;
  container->setPositionX(offset.x + shift);
}

// The window is centred on this node's origin. The touch test and the clip both use this box, so
// they must change together.
Rect VEScrollView::boundingBox() const {
  Rect window(-viewSize.width / 2, -viewSize.height / 2, viewSize.width, viewSize.height);
  return nodeToParentTransform().applyRect(window);
}

void VEScrollView::visit(reef::Renderer& r, const reef::AffineTransform& parentWorld) {
  if (!isVisible()) return;
  // The clip is the window as it stands on screen, scales of this list and its
  // parents included, so what is drawn is exactly what takes touches.
  Rect clip = parentWorld.applyRect(boundingBox());
  r.pushScissor(clip);
  Layer::visit(r, parentWorld);
  r.popScissor();
}

// --- touches -------------------------------------------------------------------------

void VEScrollView::touchesBegan(const reef::TouchSet& touches) {
  // Each new touch is offered, but once one is followed touchBegan turns the others away.
  for (reef::Touch* t : touches)
    if (t) touchBegan(t);
}
void VEScrollView::touchesMoved(const reef::TouchSet& touches) {
  if (reef::Touch* t = reef::findTouch(touches, followedTouch_)) touchMoved(t);
}
void VEScrollView::touchesEnded(const reef::TouchSet& touches) {
  if (reef::Touch* t = reef::findTouch(touches, followedTouch_)) touchEnded(t);
}
void VEScrollView::touchesCancelled(const reef::TouchSet& touches) {
  if (reef::Touch* t = reef::findTouch(touches, followedTouch_)) endTouch(t, false);
}

bool VEScrollView::touchBegan(reef::Touch* touch) {
  Vec2 p = touch->getLocation();
  // Recorded for every new touch that gets here, inside the window or not, and before the tests
  // below can refuse it.
  scrollX = p.x;
  scrollY = p.y;
  if (touch == leftTouch_) {
    leftTouch_ = nullptr;
    return false;
  }
  // One finger at a time: another that lands meanwhile, even inside, is not followed.
  if (isTouching) return false;
  // The window is tested in the parent's space, where the bounding box lives.
  Vec2 local = getParent() ? getParent()->convertToNodeSpace(p) : p;
  if (!boundingBox().containsPoint(local)) return false;
  isScrollViewTouch = true;
  // A new touch stops a running glide, and without any move it leaves none at the lift.
  scrollSpeed = 0;
  overshoot = 0;
  isTouching = true;
  followedTouch_ = touch->getId();
  makeScrollBar();
  // A cell reported at touch-down is not reported again when the finger lifts, even if
  // the handler switched the touch-down reports off meanwhile.
  reportedAtTouchDown = scolltouch;
  if (scolltouch) touchCheck(p);
  return false;  // never consumed
}

// The damping uses the offset from before this move, so the move that crosses an end counts in
// full. In a 200 tall window, a step of -20 from 0 lands at -20; the next has the factor 1 - 40 /
// 200 = 0.8 and lands at -36.
void VEScrollView::touchMoved(reef::Touch* touch) {
  if (!isTouching || !isScrollViewTouch || touch->getId() != followedTouch_) return;
  Vec2 d = touch->getLocation() - touch->getPreviousLocation();
  Vec2 o = container->getPosition();
  if (scrollType == kHorizontal) {
    float maxX = spanX();
    if (o.x > 0)
      overshoot = o.x;
    else if (o.x < -maxX)
      overshoot = std::trunc(std::fabs(o.x + maxX));
    float f = dragFactor(overshoot, viewSize.width);
    // The undamped finger step is kept, sign included, as the speed for the glide.
    scrollSpeed = d.x;
    container->setPositionX(o.x + f * d.x);
  } else if (scrollType == kVertical) {
    float maxY = spanY();
    if (o.y < 0)
      overshoot = std::trunc(std::fabs(o.y));
    else if (o.y > maxY)
      overshoot = o.y - maxY;
    float f = dragFactor(overshoot, viewSize.height);
    scrollSpeed = d.y;
    container->setPositionY(o.y + f * d.y);
  } else {
    wrongType();
  }
}

void VEScrollView::touchEnded(reef::Touch* touch) { endTouch(touch, true); }

// Lifts and cancels share this path; a cancel still glides and fades the bar but never reports a
// tap.
void VEScrollView::endTouch(reef::Touch* touch, bool mayTap) {
  if (!isTouching || touch->getId() != followedTouch_) return;
  fadeScrollBar();
  // Splits the signed step into direction and size, because update counts the size down to 0.
  if (scrollSpeed != 0) {
    scrollDirection = scrollSpeed > 0 ? 1 : -1;
    scrollSpeed = std::fabs(scrollSpeed);
  }
  isTouching = false;
  isScrollViewTouch = false;
  followedTouch_ = -1;
  if (mayTap && touch->isTap() && !scolltouch && !reportedAtTouchDown) {
    // The owner's star trails start where this finger landed, whatever others did since.
    Vec2 start = touch->getStartLocation();
    scrollX = start.x;
    scrollY = start.y;
    // Comes last, after the touch state is reset, because the handler may remove this list.
    touchCheck(touch->getLocation());
  }
}

// Converting into the container's space takes in the scroll offset and the scales, so boxes can be
// compared directly. Where cells overlap, the first in order wins; a point in a gap gives null.
Node* VEScrollView::touchCheck(Vec2 point) {
  Vec2 p = container->convertToNodeSpace(point);
  // The handler may rearrange, remove or replace anything; keep what it is given alive.
  reef::RefPtr<VEScrollView> keepSelf(this);
  const auto& cells = container->getChildren();
  for (size_t i = 0; i < cells.size(); ++i) {
    Node* cell = cells[i];
    if (!cell->boundingBox().containsPoint(p)) continue;
    reef::log("click node %d %p\n", int(i), static_cast<void*>(cell));
    if (clickTarget && clickHandler) {
      reef::RefPtr<Node> keepCell(cell);
      if (!clickHandler(clickTarget, cell))
        reef::log("click node %d: handler does not fit its target", int(i));
    }
    // Must return here: after the handler ran, the cell list may have changed under the loop.
    return cell;
  }
  return nullptr;
}

// --- motion --------------------------------------------------------------------------

bool VEScrollView::easing(float target) {
  bool horizontal = scrollType == kHorizontal;
  Vec2 o = container->getPosition();
  float q = horizontal ? o.x : o.y;
  float next = q + (target - q) * 0.2f;
  bool arrived = std::fabs(target - q) < 0.1f;
  if (arrived) next = target;
  if (horizontal)
    container->setPositionX(next);
  else
    container->setPositionY(next);
  return arrived;
}

// Motion is counted in frames, not in elapsed time.
void VEScrollView::update(float) {
  leftTouch_ = nullptr;
  if (!isEnabled) return;
  if (!isTouching) {
    Vec2 o = container->getPosition();
    if (scrollType == kHorizontal) {
      // Content shorter than the window gets a span of 0, hence 0 as its one resting place.
      float maxX = std::max(0.0f, spanX());
      if (o.x > 0) {
        easing(0);
        scrollSpeed = 0;
      }
      if (o.x < -maxX) {
        easing(-maxX);
        scrollSpeed = 0;
      }
      // The speed drops by 1 before the step, so a release at 10 moves 9, 8 and so on down to 0,
      // 45 in all. A glide may run past an end; the next frame's spring-back then stops it.
      if (scrollSpeed != 0) {
        scrollSpeed = std::max(0.0f, scrollSpeed - 1);
        container->setPositionX(container->getPositionX() + scrollDirection * scrollSpeed);
      }
    } else if (scrollType == kVertical) {
      float maxY = std::max(0.0f, spanY());
      if (o.y < 0) {
        easing(0);
        scrollSpeed = 0;
      }
      if (o.y > maxY) {
        easing(maxY);
        scrollSpeed = 0;
      }
      if (scrollSpeed != 0) {
        scrollSpeed = std::max(0.0f, scrollSpeed - 1);
        container->setPositionY(container->getPositionY() + scrollDirection * scrollSpeed);
      }
    } else {
      wrongType();
      // Updates stop after one log line, and setting a type later does not restart them, so the
      // owner must set it before the first frame.
      unscheduleUpdate();
      return;
    }
  }
  if (scrollBar && scrollBar->getOpacity() != 0) updateScrollBar();
}

void VEScrollView::updateScrollBar() {
  const float w = viewSize.width, h = viewSize.height;
  Vec2 o = container->getPosition();
  Size bar = scrollBar->getContentSize();
  if (scrollType == kHorizontal) {
    float maxX = std::max(0.0f, spanX());
    // The bar's place uses the clamped offset; the part past an end shows as a squeeze instead.
    // Exactly at the middle the flag stays as it was.
    float qx = std::clamp(o.x, -maxX, 0.0f);
    float half = -maxX / 2;
    if (qx < half && scrollBarAtStart)
      scrollBarAtStart = false;
    else if (qx > half && !scrollBarAtStart)
      scrollBarAtStart = true;
    // The flag is shared by every list; the anchor always follows it, so this bar never
    // keeps an anchor that another list's flip left behind.
    scrollBar->setAnchorPoint(scrollBarAtStart ? Vec2(0, 0.5f) : Vec2(1, 0.5f));
    // With window 200, extent 500 and ratio 0.4, an offset of -200 puts the left edge at -100 + 80
    // = -20. Anchored at its right end, the 80 long bar is positioned at 60 and looks the same.
    float x = -w / 2 - qx * scrollBarRatio;
    if (!scrollBarAtStart) x += bar.width;
    scrollBar->setPositionX(x);
    float sx = 1;
    if (o.x > 0)
      sx = squeeze(o.x, w);
    else if (o.x < -maxX)
      sx = squeeze(std::fabs(o.x + maxX), w);
    // Scaling works about the anchor, which past an end is the outer one, so the bar shrinks
    // towards the window's edge.
    scrollBar->setScaleX(sx);
  } else if (scrollType == kVertical) {
    float maxY = std::max(0.0f, spanY());
    float qy = std::clamp(o.y, 0.0f, maxY);
    float half = maxY / 2;
    if (qy > half && scrollBarAtStart)
      scrollBarAtStart = false;
    else if (qy < half && !scrollBarAtStart)
      scrollBarAtStart = true;
    scrollBar->setAnchorPoint(scrollBarAtStart ? Vec2(0.5f, 1) : Vec2(0.5f, 0));
    float y = h / 2 - qy * scrollBarRatio;
    if (!scrollBarAtStart) y -= bar.height;
    scrollBar->setPositionY(y);
    float sy = 1;
    if (o.y < 0)
      sy = squeeze(std::fabs(o.y), h);
    else if (o.y > maxY)
      sy = squeeze(o.y - maxY, h);
    scrollBar->setScaleY(sy);
  }
}

// --- scroll bar ----------------------------------------------------------------------

void VEScrollView::makeScrollBar() {
  bool horizontal = scrollType == kHorizontal;
  if (!horizontal && scrollType != kVertical) {
    wrongType();
    return;
  }
  const float w = viewSize.width, h = viewSize.height;
  float lv = horizontal ? w : h;
  float lc = horizontal ? cellsExtent.width : cellsExtent.height;
  // Everything fits (an empty list included): no bar.
  if (!(lc > lv) || !(lv > 0)) {
    if (scrollBar) scrollBar->setVisible(false);
    return;
  }
  float r = lv / lc;
  float exact = std::trunc(lv * r);
  float b = lv * r < kMinBarLength ? kMinBarLength : exact;
  // A bar lengthened to the minimum has less room to travel, so the ratio shrinks. Window 100 and
  // extent 2000 give r = 0.05 and an exact length of 5; the bar becomes 30 and the ratio 0.05 - 25
  // / 2000 = 0.0375.
  scrollBarRatio = r - (b - exact) / lc;

  if (!scrollBar) {
    Rect caps(5, 5, 1, 1);
    if (horizontal) {
      scrollBar = reef::NineSliceSprite::create("scrollbar_horizontal.png", caps);
      scrollBar->setAnchorPoint({0, 0.5f});
      scrollBar->setPosition(-w / 2, -h / 2 + 6);
    } else {
      scrollBar = reef::NineSliceSprite::create("scrollbar_vertical.png", caps);
      scrollBar->setAnchorPoint({0.5f, 1});
      scrollBar->setPosition(w / 2 - 6, h / 2);
    }
    // A child of the list, not of the container, so it does not scroll with the cells or count as
    // one.
    addChild(scrollBar, kBarZ);
  }
  Size cs = scrollBar->getContentSize();
  scrollBar->setContentSize(horizontal ? Size(b, cs.height) : Size(cs.width, b));
  scrollBarSize = scrollBar->getContentSize();
  scrollBar->setVisible(true);
  // Cancel a fade in progress, or undo one that has finished.
  scrollBar->stopAllActions();
  scrollBar->setOpacity(255);
}

void VEScrollView::fadeScrollBar() {
  // At opacity 0 update leaves the bar alone until makeScrollBar shows it again.
  if (scrollBar) scrollBar->runAction(reef::FadeOut::create(1));
}
