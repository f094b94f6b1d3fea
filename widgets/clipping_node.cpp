// SPDX-License-Identifier: MIT
#include "widgets/clipping_node.h"

#include <algorithm>

#include "engine/base/ref.h"
#include "engine/render/renderer.h"

// Limits drawing to a rectangle that a callback works out afresh at each draw. ClippingNode::visit
// turns that rectangle into a scissor around its children, and clipRenderTexture moves a texture's
// picture under such a node. unionOf merges several areas into one bounding rectangle.
ClippingNode* ClippingNode::create() { return reef::createNode<ClippingNode>(); }

void ClippingNode::visit(reef::Renderer& r, const reef::AffineTransform& parentWorld) {
  if (!isVisible()) return;
  reef::Rect clip = area ? area() : reef::Rect();
  if (!(clip.size.width > 0) || !(clip.size.height > 0)) return;
  r.pushScissor((parentWorld * nodeToParentTransform()).applyRect(clip));
  Node::visit(r, parentWorld);
  r.popScissor();
}

ClippingNode* clipRenderTexture(reef::RenderTexture* texture, std::function<reef::Rect()> area) {
  reef::Sprite* picture = texture ? texture->getSprite() : nullptr;
  if (!picture) return nullptr;
  ClippingNode* clip = ClippingNode::create();
  clip->area = [texture, area = std::move(area)] {
    reef::Rect r = area ? area() : reef::Rect();
    // Moves the area from the texture's parent's space to the texture's own by taking off its
    // lower left corner, read at each draw so a moved texture stays right.
    r.origin = r.origin - (texture->getPosition() - texture->getAnchorPointInPoints());
    return r;
  };
  // Holds the picture while it has no parent, between removeChild and addChild.
  reef::RefPtr<reef::Sprite> keep(picture);
  texture->removeChild(picture, false);
  clip->addChild(picture);
  texture->addChild(clip);
  return clip;
}

reef::Rect unionOf(std::initializer_list<reef::Rect> rects) {
  if (rects.size() == 0) return {};
  // Starts from the first rectangle, not from zeros, which would stretch the result to the origin.
  float x0 = rects.begin()->minX(), y0 = rects.begin()->minY();
  float x1 = rects.begin()->maxX(), y1 = rects.begin()->maxY();
  for (const reef::Rect& r : rects) {
    x0 = std::min(x0, r.minX());
    y0 = std::min(y0, r.minY());
    x1 = std::max(x1, r.maxX());
    y1 = std::max(y1, r.maxY());
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
