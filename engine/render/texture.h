// SPDX-License-Identifier: MIT
// Pictures on the GPU, and the shared cache that keys them by file name.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/render/gpu_object.h"
#include "engine/render/picture_mesh.h"

namespace reef {

struct DecodedPicture;
struct AtlasPage;

// A picture. Once its pixels are on the GPU the CPU side lets go of them; after a lost
// drawing context they are read again from where they came from (the asset file, or the
// PNG bytes in memory), at the same size and, for a picture on an atlas page, in the same
// place. Only a picture made from pixels in memory keeps them. A picture that failed to
// load has size 0 x 0 and draws nothing; one whose source cannot be read again draws
// nothing (logged once) until the next lost context tries again.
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
  // texture that holds it (the picture may live inside a larger atlas page). Read them
  // when drawing: an atlas page changes them when it grows or shrinks.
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
  size_t gpuRestoreReadSize() override;
  void gpuRestoreRead() override;

  // Bytes this picture holds on the CPU side: its pixels until they are uploaded (for
  // good when it has no source to read them again from), and the PNG bytes it keeps.
  size_t cpuBytes() const { return pixels_.capacity() + png_.capacity(); }

 protected:
  friend class TextureCache;
  friend struct AtlasPage;
  explicit Texture(Rank rank = Rank::Picture);
  // A decoded picture as a texture, on an atlas page when it is small. Its pixels are
  // moved, not copied. Its source is set by the caller.
  static Texture* fromDecoded(DecodedPicture& pic, const std::string& name);

  // Where the pixels come from again when the GPU has lost them.
  enum class Source : uint8_t {
    Pixels,  // nowhere: pixels_ are kept
    File,    // the asset file name_, decoded at most maxSide_ on a side
    Png,     // the PNG bytes png_, decoded at most maxSide_ on a side
  };

  std::string name_;
  int width_ = 0, height_ = 0;
  float u0_ = 0, v0_ = 0, u1_ = 1, v1_ = 1;
  std::vector<uint8_t> pixels_;  // premultiplied RGBA, top row first, while held
  std::vector<uint8_t> png_;     // Source::Png: the bytes it was decoded from
  Source source_ = Source::Pixels;
  int maxSide_ = 0;
  uint32_t gpu_ = 0;                // GPU texture of a picture of its own
  AtlasPage* atlasPage_ = nullptr;  // the page that holds a small picture
  int atlasX_ = 0, atlasY_ = 0;     // top-left corner of its bordered block there
  bool onPage_ = false;             // its pixels are on the page's GPU texture
  bool blank_ = false;              // createBlank: has a size but nothing to draw
  bool wasOnGpu_ = false;           // had a GPU texture when the context went
  bool unreadable_ = false;         // its source failed to give the pixels again
  bool warned_ = false;             // that failure has been logged
  std::string readPath_;            // a restore's read: the file, found on the GL thread
  std::string readFailure_;         // why that read failed, logged back on the GL thread
  Rect visible_{0, 0, 1, 1};
  PictureMesh mesh_;
  // The pixels to upload: the held ones, or those read again from the source into
  // `scratch`. Null when there are none (the failure is logged once, and remembered until
  // the next lost context so that no frame tries again).
  const std::vector<uint8_t>* pixelsToUpload(std::vector<uint8_t>& scratch);
  // After an upload: the CPU side lets go of pixels its source can give again.
  void uploaded();
  // Whether an upload would have to read the source again.
  bool needsSource() const;
  // Decodes the source into pixels_ (premultiplied), from `path` for a file; false with a
  // reason when it cannot. Reads nothing shared: safe beside other pictures doing the same.
  bool readSource(const std::string& path, std::string& why);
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
  // Before the first frame, for the picture `name` that frame shows whole (opaque or not):
  // starts decoding it on the worker and meanwhile has the renderer compile the draw that
  // will show it, from its size alone (Renderer::warmUpPictureDraw). The first frame then
  // pays for neither. A picture already loaded, or one for an atlas page, is left alone.
  void prepareFirstPicture(const std::string& name, bool opaque);
  void removeAll();
  // Lets go of every picture that nothing but the cache holds, except those named in
  // `keep`. A screen change calls this once the old screen is gone.
  void releaseUnused(const std::unordered_set<std::string>& keep);
  size_t count() const { return textures_.size(); }
  // Bytes the cached pictures hold on the CPU side (see Texture::cpuBytes).
  size_t cpuBytes() const;
  // The largest side of a picture the cache loads (larger ones are refused).
  static int maxPictureSide();
  // Atlas pages now, and the rows and bytes of their GPU textures altogether.
  struct AtlasRows {
    int pages = 0, rows = 0;
    size_t bytes = 0;
  };
  static AtlasRows atlasRows();

  // Told the name of every picture addImage loads from the asset folder (not those it finds
  // cached), in the order asked for, whether or not it loads; nobody by default. The build
  // records with it the pictures each screen loads.
  void setLoadListener(std::function<void(const std::string& name)> listener) {
    loadListener_ = std::move(listener);
  }

 private:
  std::unordered_map<std::string, Texture*> textures_;  // retained
  std::function<void(const std::string&)> loadListener_;
};

}  // namespace reef
