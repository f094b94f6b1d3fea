// SPDX-License-Identifier: MIT
// An off-screen picture that nodes can be drawn into, shown as a sprite. Used for
// painting by erasing and for saving a picture of the screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/sprite.h"

namespace reef {

class RenderTarget;

enum class PixelFormat { RGBA8888 };

class RenderTexture : public Node {
 public:
  // Width and height in design units (one pixel per unit of the frame's scale is not
  // required: the texture has w x h pixels). Starts fully transparent.
  static RenderTexture* create(int w, int h, PixelFormat format = PixelFormat::RGBA8888);
  RenderTexture();
  ~RenderTexture() override;

  // Between begin and end, Node::visit() with no argument draws the node (and its
  // subtree) into this texture using its own node-to-parent transform, as if its parent
  // stood at the window origin unscaled.
  void begin();
  void beginWithClear(float r, float g, float b, float a);
  void end();
  void clear(float r, float g, float b, float a);

  // Saves the picture as an RGB PNG (no alpha, upright) in the writable directory,
  // through a temporary file renamed into place. Returns false (and logs) on failure.
  bool saveToFile(const std::string& fileName);
  // Premultiplied RGBA pixels, top row first (reads back from the GPU).
  std::vector<uint8_t> readPixels();

  // The sprite that shows the texture (a child of this node).
  Sprite* getSprite() const { return sprite_; }
  int pixelsWide() const { return width_; }
  int pixelsHigh() const { return height_; }
  // Number of begin/end passes since creation (for tests and statistics).
  int passCount() const { return passes_; }

  // The picture drawn into (its contents survive a lost drawing context).
  RenderTarget* target() const { return target_; }

 private:
  int width_ = 0, height_ = 0;
  int passes_ = 0;
  Sprite* sprite_ = nullptr;
  RenderTarget* target_ = nullptr;  // retained; shown by the sprite
  void setup(int w, int h);
};

}  // namespace reef
