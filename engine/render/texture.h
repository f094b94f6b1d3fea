// Pictures on the GPU, and the shared cache that keys them by file name.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace reef {

// A picture. Its pixels are kept premultiplied on the CPU side so the texture can be
// (re)uploaded whenever a drawing context exists. A picture that failed to load has
// size 0 x 0 and draws nothing.
class Texture : public Ref {
 public:
  ~Texture() override;

  // Picture size in pixels (= design units at scale 1).
  int width() const { return width_; }
  int height() const { return height_; }
  Size contentSize() const { return Size(float(width_), float(height_)); }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // The asset name this texture was loaded from ("" for generated textures).
  const std::string& name() const { return name_; }

  // Texture coordinates of the picture's bottom-left and top-right corners in the GL
  // texture that holds it (the picture may live inside a larger atlas page).
  float u0() const { return u0_; }
  float v0() const { return v0_; }
  float u1() const { return u1_; }
  float v1() const { return v1_; }

  // The GL texture name to bind; uploads on first use. 0 when there is no context or
  // the picture is empty.
  unsigned int glName();

  // A texture made from premultiplied RGBA pixels, rows from the top. For tests and
  // generated pictures.
  static Texture* createFromPixels(int w, int h, const uint8_t* rgbaPremultiplied,
                                   const std::string& name = "");
  // An empty-picture texture of the given size that draws nothing (for tests without GL).
  static Texture* createBlank(int w, int h);

 protected:
  friend class TextureCache;
  friend class RenderBackend;
  Texture() = default;
  std::string name_;
  int width_ = 0, height_ = 0;
  float u0_ = 0, v0_ = 0, u1_ = 1, v1_ = 1;
  std::vector<uint8_t> pixels_;  // premultiplied RGBA, top row first
  unsigned int glName_ = 0;
  bool uploaded_ = false;
  void* atlasPage_ = nullptr;  // renderer-private
  bool gpuOnly_ = false;       // pixels live only on the GPU (render targets)
  bool blank_ = false;         // createBlank: has a size but nothing to draw
  void upload();
};

class TextureCache {
 public:
  static TextureCache& instance();
  // Loads the picture by asset name, or returns the cached one. Never null: a missing
  // or broken picture logs one line naming the file and gives an empty texture.
  Texture* addImage(const std::string& name);
  Texture* find(const std::string& name) const;
  // A picture from PNG bytes in memory (an embedded particle texture), cached under
  // `key`. Broken data logs one line naming `key` and gives an empty texture.
  Texture* addImageData(const std::string& key, const uint8_t* png, size_t size);
  // After the drawing context was lost and recreated: re-creates every GL texture.
  void reloadAllTextures();
  // Forget GL names without deleting them (the old context is gone).
  void invalidateGL();
  void removeAll();
  size_t count() const { return textures_.size(); }

 private:
  std::unordered_map<std::string, Texture*> textures_;  // retained
};

}  // namespace reef
