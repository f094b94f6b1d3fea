// SPDX-License-Identifier: MIT
// ClippingNode: draws its children only inside a rectangle of its own space, asked for at
// every draw. The activities use it to show their window-sized paint texture only where
// painting can show, so the texture neither covers what lies around the face nor costs
// the fill of the whole window.
#pragma once
#include <functional>
#include <initializer_list>

#include "engine/scene/node.h"
#include "engine/scene/render_texture.h"

class ClippingNode : public reef::Node {
 public:
  static ClippingNode* create();

  // The rectangle to draw in, in this node's space; an empty one draws nothing.
  std::function<reef::Rect()> area;

  void visit(reef::Renderer& r, const reef::AffineTransform& parentWorld) override;
  using reef::Node::visit;
};

// Shows the render texture only inside `area`, given in the texture's parent's space (the
// texture stands unscaled and unturned there, as the activities' paint textures do): its
// picture (the sprite that shows it) moves under a new clipping node, a child of the
// texture. The texture keeps its place, z order and contents. Returns the clipping node
// (owned by the texture), or null when the texture has no picture.
ClippingNode* clipRenderTexture(reef::RenderTexture* texture, std::function<reef::Rect()> area);

// The smallest rectangle holding all the given ones.
reef::Rect unionOf(std::initializer_list<reef::Rect> rects);
