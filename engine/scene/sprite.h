// SPDX-License-Identifier: MIT
// A picture node. Anchor (0.5, 0.5); content size from its picture.
#pragma once
#include <string>

#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace reef {

class Sprite : public Node {
 public:
  // From an asset picture by name (through the shared texture cache). A missing picture
  // gives an empty sprite (0 x 0) rather than null.
  static Sprite* create(const std::string& picture);
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* create();
  Sprite();
  ~Sprite() override;

  // Re-initialises from a picture: new texture and size, and colour, opacity and blend
  // back to their defaults; position, scale, z order and tag stay.
  bool initWithFile(const std::string& picture);
  bool initWithTexture(Texture* texture);

  // Swaps the picture: texture and content size change; position, scale, z, colour,
  // opacity and blend stay.
  void setTexture(Texture* texture);
  void setTexture(const std::string& picture);
  Texture* getTexture() const { return texture_; }

  // Mirror the picture without changing the transform.
  void setFlipX(bool f) { flipX_ = f; }
  void setFlipY(bool f) { flipY_ = f; }
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }

  void draw(Renderer& r, const AffineTransform& world) override;
  bool drawsOwnWaves() const override { return children_.empty(); }
  // A plain sprite in premultiplied blending (its opaque texels replacing what is under).
  bool drawsBlendedOver() const override;

 protected:
  Texture* texture_ = nullptr;  // retained
  bool flipX_ = false, flipY_ = false;
};

// A sprite drawn as nine slices so it can be stretched without stretching its corners.
class NineSliceSprite : public Sprite {
 public:
  // capInsets: the stretchable middle region (x, y from the top-left, w, h) in picture
  // pixels; a zero rectangle means the middle third.
  static NineSliceSprite* create(const std::string& picture, const Rect& capInsets);
  void setCapInsets(const Rect& capInsets) { capInsets_ = capInsets; }
  Rect getCapInsets() const { return capInsets_; }
  void draw(Renderer& r, const AffineTransform& world) override;
  bool drawsOwnWaves() const override { return false; }

 private:
  Rect capInsets_;
};

}  // namespace reef
