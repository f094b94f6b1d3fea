// Pictures on the GPU, and the shared cache that keys them by file name.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/render/gpu_object.h"
#include "engine/render/picture_mesh.h"

namespace reef {

struct DecodedPicture;

// A picture. Its pixels are kept premultiplied on the CPU side so the texture can be
// (re)uploaded whenever a drawing context exists. A picture that failed to load has
// size 0 x 0 and draws nothing.
class Texture : public Ref, public GpuObject {
 public:
  ~Texture() override;

  // Picture size in pixels (= design units at scale 1).
  int width() const { return width_; }
  int height() const { return height_; }
  Size contentSize() const { return Size(float(width_), float(height_)); }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // The asset name this texture was loaded from ("" for generated textures).
  const std::string& name() const { return name_; }

  // Texture coordinates of the picture's bottom-left and top-right corners in the GPU
  // texture that holds it (the picture may live inside a larger atlas page).
  float u0() const { return u0_; }
  float v0() const { return v0_; }
  float u1() const { return u1_; }
  float v1() const { return v1_; }

  // The part of the picture that is not fully transparent, as fractions of its width and
  // height from its bottom-left corner, widened by a pixel on each side for filtering
  // (empty for a picture with nothing visible). Drawing outside it with a blend that
  // keeps the destination under a transparent source changes no pixel.
  const Rect& visibleFraction() const { return visible_; }
  // The rectangles that cover what can show, measured with visibleFraction (unbuilt for
  // generated pictures and render targets: the whole picture).
  const PictureMesh& mesh() const { return mesh_; }
  // visibleFraction() of premultiplied w x h pixels, rows top first.
  static Rect measureVisible(const uint8_t* rgba, int w, int h);

  // The GPU texture to bind, made through the current renderer on first use. 0 when
  // there is no renderer or the picture is empty.
  virtual uint32_t gpuName();

  // A texture made from premultiplied RGBA pixels, rows from the top. For tests and
  // generated pictures.
  static Texture* createFromPixels(int w, int h, const uint8_t* rgbaPremultiplied,
                                   const std::string& name = "");
  // An empty-picture texture of the given size that draws nothing (for tests without GL).
  static Texture* createBlank(int w, int h);

  void gpuRelease(bool contextUsable) override;
  void gpuRestore() override;

 protected:
  friend class TextureCache;
  explicit Texture(Rank rank = Rank::Picture);
  // A decoded picture as a texture, on an atlas page when it is small. Its pixels are
  // moved, not copied.
  static Texture* fromDecoded(DecodedPicture& pic, const std::string& name);

  std::string name_;
  int width_ = 0, height_ = 0;
  float u0_ = 0, v0_ = 0, u1_ = 1, v1_ = 1;
  std::vector<uint8_t> pixels_;  // premultiplied RGBA, top row first
  uint32_t gpu_ = 0;             // GPU texture of a picture of its own
  void* atlasPage_ = nullptr;    // the page that holds a small picture
  bool blank_ = false;           // createBlank: has a size but nothing to draw
  bool wasOnGpu_ = false;        // had a GPU texture when the context went
  Rect visible_{0, 0, 1, 1};
  PictureMesh mesh_;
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
  void removeAll();
  // Lets go of every picture that nothing but the cache holds, except those named in
  // `keep`. A screen change calls this once the old screen is gone.
  void releaseUnused(const std::unordered_set<std::string>& keep);
  size_t count() const { return textures_.size(); }
  // The largest side of a picture the cache loads (larger ones are refused).
  static int maxPictureSide();

 private:
  std::unordered_map<std::string, Texture*> textures_;  // retained
};

}  // namespace reef
