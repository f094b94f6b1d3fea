#include "engine/render/texture.h"

#include <algorithm>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/png_io.h"
#include "engine/render/renderer.h"

namespace reef {
namespace {

// Small pictures share atlas pages so that sprites of different pictures drawn one
// after another still go in one draw call. Each picture is stored with a one-pixel
// border that repeats its edge pixels, so linear filtering at its edges samples what a
// picture of its own would (clamp to edge) and never a neighbour.
constexpr int kAtlasPageSize = 2048;
constexpr int kAtlasMaxSide = 384;

// A page costs only what it holds: its CPU rows grow as shelves fill (the storage is
// reserved, never zeroed ahead), its GPU texture is made empty, and each upload sends only
// the rows changed since the last one, so adding a picture costs about its own size.
struct AtlasPage : GpuObject {
  explicit AtlasPage(int side) : GpuObject(Rank::Picture), size(side) {
    pixels.reserve(size_t(size) * size * 4);
  }
  ~AtlasPage() override { gpuRelease(true); }
  int size = kAtlasPageSize;
  std::vector<uint8_t> pixels;  // premultiplied RGBA, top row first, the rows in use
  uint32_t gpu = 0;
  int dirtyFrom = 0, dirtyTo = 0;  // rows changed since the last upload
  int shelfX = 0, shelfY = 0, shelfH = 0;
  int live = 0;  // textures placed on this page that are still alive

  bool dirty() const { return !gpu || dirtyTo > dirtyFrom; }
  // Rows [from, to) are about to change (and exist from now on).
  void touchRows(int from, int to) {
    size_t need = size_t(to) * size * 4;
    if (pixels.size() < need) pixels.resize(need, 0);
    dirtyFrom = dirtyTo > dirtyFrom ? std::min(dirtyFrom, from) : from;
    dirtyTo = std::max(dirtyTo, to);
  }
  void upload() {
    Renderer* r = Renderer::current();
    if (!r) return;
    if (!gpu) {
      // Rows no picture reached are never sampled, so they need no pixels.
      gpu = r->createTexture(size, size, nullptr);
      if (!gpu) return;
      dirtyFrom = 0;
      dirtyTo = int(pixels.size() / (size_t(size) * 4));
    }
    if (dirtyTo > dirtyFrom)
      r->updateTexture(gpu, size, dirtyFrom, dirtyTo - dirtyFrom,
                       pixels.data() + size_t(dirtyFrom) * size * 4);
    dirtyFrom = dirtyTo = 0;
  }
  bool wasOnGpu = false;  // had a GPU texture when the context went
  void gpuRelease(bool contextUsable) override {
    if (gpu && contextUsable)
      if (Renderer* r = Renderer::current()) r->deleteTexture(gpu);
    wasOnGpu = gpu != 0;
    gpu = 0;
  }
  void gpuRestore() override {
    if (wasOnGpu) upload();
  }
};
std::vector<AtlasPage*> g_pages;

// Finds room for a w x h block (border included) on a page; shelves, left to right.
bool placeOnPage(AtlasPage& p, int w, int h, int& x, int& y) {
  if (p.shelfX + w > p.size) {
    p.shelfY += p.shelfH;
    p.shelfX = 0;
    p.shelfH = 0;
  }
  if (p.shelfY + h > p.size || w > p.size) return false;
  x = p.shelfX;
  y = p.shelfY;
  p.shelfX += w;
  p.shelfH = std::max(p.shelfH, h);
  return true;
}

// Copies the picture into a page with its edge-repeating border; sets its coordinates.
bool addToAtlas(const std::vector<uint8_t>& px, int w, int h, AtlasPage*& page, float& u0,
                float& v0, float& u1, float& v1) {
  int bw = w + 2, bh = h + 2, x = 0, y = 0;
  AtlasPage* p = g_pages.empty() ? nullptr : g_pages.back();
  if (!p || !placeOnPage(*p, bw, bh, x, y)) {
    int size = std::min(kAtlasPageSize, Renderer::maxTextureSize());
    if (bw > size || bh > size) return false;
    p = new AtlasPage(size);
    g_pages.push_back(p);
    if (!placeOnPage(*p, bw, bh, x, y)) return false;
  }
  p->touchRows(y, y + bh);
  for (int row = 0; row < bh; ++row) {
    int sy = std::clamp(row - 1, 0, h - 1);
    uint8_t* dst = &p->pixels[(size_t(y + row) * p->size + x) * 4];
    const uint8_t* src = &px[size_t(sy) * w * 4];
    std::copy(src, src + size_t(w) * 4, dst + 4);
    std::copy(src, src + 4, dst);
    std::copy(src + size_t(w - 1) * 4, src + size_t(w) * 4, dst + size_t(w + 1) * 4);
  }
  p->live++;
  page = p;
  float s = float(p->size);
  u0 = float(x + 1) / s;
  u1 = float(x + 1 + w) / s;
  v0 = float(y + 1 + h) / s;  // bottom edge: rows run top first
  v1 = float(y + 1) / s;
  return true;
}

void releaseFromAtlas(AtlasPage* p) {
  if (--p->live > 0) return;
  g_pages.erase(std::remove(g_pages.begin(), g_pages.end(), p), g_pages.end());
  delete p;
}

Texture* emptyTexture(const std::string& name) {
  return Texture::createFromPixels(0, 0, nullptr, name);
}

}  // namespace

Texture::Texture(Rank rank) : GpuObject(rank) {}

Rect Texture::measureVisible(const uint8_t* px, int w, int h) {
  int x0 = w, x1 = -1, y0 = h, y1 = -1;  // y from the top
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px + size_t(y) * w * 4;
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x) {
      uint8_t a = row[x * 4 + 3];
      if (a == 0 && (row[x * 4] | row[x * 4 + 1] | row[x * 4 + 2]) == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    x0 = std::min(x0, first), x1 = std::max(x1, last);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  if (x1 < 0) return Rect();
  // One pixel more on each side: filtering there still reaches a visible pixel.
  x0 = std::max(0, x0 - 1), x1 = std::min(w - 1, x1 + 1);
  y0 = std::max(0, y0 - 1), y1 = std::min(h - 1, y1 + 1);
  float fw = float(w), fh = float(h);
  return Rect(float(x0) / fw, float(h - 1 - y1) / fh, float(x1 + 1 - x0) / fw,
              float(y1 + 1 - y0) / fh);
}

Texture::~Texture() {
  if (atlasPage_)
    releaseFromAtlas(static_cast<AtlasPage*>(atlasPage_));
  else
    gpuRelease(true);
}

void Texture::gpuRelease(bool contextUsable) {
  if (gpu_ && contextUsable)
    if (Renderer* r = Renderer::current()) r->deleteTexture(gpu_);
  wasOnGpu_ = gpu_ != 0;
  gpu_ = 0;
}

// Only what was on the GPU comes back at once; a picture not drawn yet waits for its
// first use, as it did before.
void Texture::gpuRestore() {
  if (wasOnGpu_) gpuName();
}

uint32_t Texture::gpuName() {
  Renderer* r = Renderer::current();
  if (!r || empty()) return 0;
  if (atlasPage_) {
    auto* p = static_cast<AtlasPage*>(atlasPage_);
    if (p->dirty()) p->upload();
    return p->gpu;
  }
  if (!gpu_ && !blank_ && !pixels_.empty())
    gpu_ = r->createTexture(width_, height_, pixels_.data());
  return gpu_;
}

Texture* Texture::createFromPixels(int w, int h, const uint8_t* rgba, const std::string& name) {
  auto* t = new Texture;
  t->name_ = name;
  t->autorelease();
  if (w <= 0 || h <= 0 || !rgba || w > Renderer::maxTextureSize() ||
      h > Renderer::maxTextureSize()) {
    if (w != 0 || h != 0) log("texture: refused %d x %d picture \"%s\"", w, h, name.c_str());
    return t;
  }
  t->width_ = w;
  t->height_ = h;
  t->pixels_.assign(rgba, rgba + size_t(w) * h * 4);
  t->visible_ = measureVisible(rgba, w, h);
  t->mesh_ = PictureMesh::build(rgba, w, h);
  // Rows run top first: the bottom-left corner is the last row.
  t->u0_ = 0, t->v0_ = 1, t->u1_ = 1, t->v1_ = 0;
  return t;
}

Texture* Texture::createBlank(int w, int h) {
  auto* t = new Texture;
  t->width_ = std::max(0, w);
  t->height_ = std::max(0, h);
  t->blank_ = true;
  t->autorelease();
  return t;
}

Texture* Texture::fromDecoded(DecodedPicture& pic, const std::string& name) {
  Image& img = pic.image;
  if (img.width <= kAtlasMaxSide && img.height <= kAtlasMaxSide) {
    AtlasPage* page = nullptr;
    float u0, v0, u1, v1;
    if (addToAtlas(img.rgba, img.width, img.height, page, u0, v0, u1, v1)) {
      Texture* t = emptyTexture(name);
      t->visible_ = pic.visible;
      t->mesh_ = std::move(pic.mesh);
      t->atlasPage_ = page;
      t->width_ = img.width;
      t->height_ = img.height;
      t->u0_ = u0, t->v0_ = v0, t->u1_ = u1, t->v1_ = v1;
      return t;
    }
  }
  int most = Renderer::maxTextureSize();
  if (img.width <= 0 || img.height <= 0 || img.width > most || img.height > most)
    return Texture::createFromPixels(img.width, img.height, img.rgba.data(), name);  // refused
  Texture* t = emptyTexture(name);
  t->width_ = img.width;
  t->height_ = img.height;
  t->pixels_ = std::move(img.rgba);
  t->visible_ = pic.visible;
  t->mesh_ = std::move(pic.mesh);
  t->u0_ = 0, t->v0_ = 1, t->u1_ = 1, t->v1_ = 0;
  return t;
}

TextureCache& TextureCache::instance() {
  // Never destroyed, like the director whose scenes hold its textures until the process ends.
  static TextureCache* c = new TextureCache();
  return *c;
}

Texture* TextureCache::find(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

Texture* TextureCache::addImage(const std::string& name) {
  if (Texture* t = find(name)) return t;
  Texture* t = nullptr;
  std::string path = isSafeAssetName(name) ? resolveAsset(name) : std::string();
  if (!isSafeAssetName(name)) {
    log("texture: refused picture name \"%s\"", name.c_str());
    t = emptyTexture(name);
  } else if (path.empty()) {
    log("texture: cannot open \"%s\": no such asset", name.c_str());
    t = emptyTexture(name);
  } else {
    // Decoded ahead on the worker when the screen asked for it in time; else here.
    DecodedPicture pic;
    if (!PicturePrefetch::instance().take(name, path, Renderer::maxTextureSize(), pic))
      pic = decodePicture(path, Renderer::maxTextureSize());
    if (pic.ok) {
      t = Texture::fromDecoded(pic, name);
    } else {
      log("texture: cannot load \"%s\": %s", name.c_str(), pic.why.c_str());
      t = emptyTexture(name);
    }
  }
  t->retain();
  textures_[name] = t;
  return t;
}

Texture* TextureCache::addImageData(const std::string& key, const uint8_t* png, size_t size) {
  if (Texture* t = find(key)) return t;
  DecodedPicture pic = decodePicture(png, size, Renderer::maxTextureSize());
  Texture* t;
  if (pic.ok) {
    t = Texture::fromDecoded(pic, key);
  } else {
    log("texture: cannot load \"%s\": %s", key.c_str(), pic.why.c_str());
    t = emptyTexture(key);
  }
  t->retain();
  textures_[key] = t;
  return t;
}

int TextureCache::maxPictureSide() { return Renderer::maxTextureSize(); }

void TextureCache::releaseUnused(const std::unordered_set<std::string>& keep) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    Texture* t = it->second;
    if (t->referenceCount() > 1 || keep.count(it->first)) {
      ++it;
      continue;
    }
    it = textures_.erase(it);
    t->release();
  }
}

void TextureCache::removeAll() {
  auto all = std::move(textures_);
  textures_.clear();
  for (auto& [name, t] : all) t->release();
}

}  // namespace reef
