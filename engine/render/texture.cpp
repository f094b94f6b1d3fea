// SPDX-License-Identifier: MIT
#include "engine/render/texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/png_io.h"
#include "engine/render/renderer.h"
#include "engine/render/shelf_packer.h"

namespace reef {

// Small pictures share atlas pages so that sprites of different pictures drawn one
// after another still go in one draw call. Each picture is stored with a one-pixel
// border that repeats its edge pixels, so linear filtering at its edges samples what a
// picture of its own would (clamp to edge) and never a neighbour. A page holds no pixels
// of its own: each picture on it puts its block on the page's GPU texture when it is
// uploaded, and again from its source after a lost context.
//
// Pictures are packed on a square page, shelves opened from the top down, but the page's
// GPU texture is only as tall as the shelves in use, in whole steps of rows (a GPU driver
// may hold the whole texture from the start, drawn on or not), and a picture goes on a
// shelf with room before it opens one below those rows. A picture placed below them grows
// the texture at once: a taller one, the old rows copied into it on the GPU, and every
// picture's coordinates set for its height. Since that happens when the picture is placed,
// before anything draws it, every coordinate read while drawing matches the texture the
// page has then. When pictures go at a screen change, a page whose shelves in use need
// fewer rows shrinks the same way. (Steps of 256 rows: 128 grew the page more often for
// the same peak; 512 left half a step more unused on every screen.)
namespace {
constexpr int kAtlasPageSize = 2048;
constexpr int kAtlasMaxSide = 384;
constexpr int kAtlasRowStep = 256;
std::vector<AtlasPage*> g_pages;
}  // namespace

struct AtlasPage : GpuObject {
  explicit AtlasPage(int side) : GpuObject(Rank::Picture), size(side), space(side) {}
  ~AtlasPage() override { gpuRelease(true); }
  int size;           // the page's width, and the height its pictures are packed in
  int rows = 0;       // rows of its GPU texture (the height to make it at while it has none)
  ShelfPacker space;  // room for more pictures, and room they gave back
  uint32_t gpu = 0;
  bool pending = true;            // a picture placed on it is not on its GPU texture yet
  bool wasOnGpu = false;          // had a GPU texture when the context went
  std::vector<Texture*> members;  // the live pictures placed on it

  // Rows that the shelves in use take, in whole steps.
  int rowsNeeded() const {
    int used = space.usedHeight();
    return std::min(size, (used + kAtlasRowStep - 1) / kAtlasRowStep * kAtlasRowStep);
  }
  void setCoordinates(Texture* t) const {
    float w = float(size), h = float(rows);
    t->u0_ = float(t->atlasX_ + 1) / w;
    t->u1_ = float(t->atlasX_ + 1 + t->width_) / w;
    t->v0_ = float(t->atlasY_ + 1 + t->height_) / h;  // bottom edge: rows run top first
    t->v1_ = float(t->atlasY_ + 1) / h;
  }
  // Makes the page n rows tall: its GPU texture, if it has one, becomes one of that height
  // holding the old rows that fit (pictures lie only in the rows their shelves take), and
  // every picture's coordinates are set for it. Should the new texture fail, the pictures go
  // on the next one made from their sources again.
  void resize(int n) {
    if (n == rows) return;
    if (gpu) {
      Renderer* r = Renderer::current();
      uint32_t moved = r ? r->copyTextureRows(gpu, size, n, std::min(rows, n)) : 0;
      if (r) r->deleteTexture(gpu);
      gpu = moved;
      if (!moved) {
        pending = true;
        for (Texture* t : members) t->onPage_ = false;
      }
    }
    rows = n;
    for (Texture* t : members) setCoordinates(t);
  }

  // Places the picture's bordered block on the first page with room for it (a new page when
  // none has) and sets its coordinates there, growing the page when the block lies below its
  // rows; its pixels go to the GPU when the page is next uploaded.
  static bool add(Texture* t) {
    int bw = t->width_ + 2, bh = t->height_ + 2, x = 0, y = 0;
    AtlasPage* p = nullptr;
    for (AtlasPage* q : g_pages)
      if (q->space.place(bw, bh, x, y, q->rows)) {
        p = q;
        break;
      }
    if (!p) {
      int size = std::min(kAtlasPageSize, Renderer::maxTextureSize());
      if (bw > size || bh > size) return false;
      p = new AtlasPage(size);
      g_pages.push_back(p);
      if (!p->space.place(bw, bh, x, y)) return false;
    }
    p->members.push_back(t);
    p->pending = true;
    t->atlasPage_ = p;
    t->atlasX_ = x;
    t->atlasY_ = y;
    if (p->space.usedHeight() > p->rows)
      p->resize(p->rowsNeeded());
    else
      p->setCoordinates(t);
    return true;
  }

  // Makes the GPU texture when there is none and puts on it every picture that is not
  // there yet. Nothing is ever sampled outside the pictures' blocks, so the rest of the
  // page is left as the GPU made it.
  void upload() {
    Renderer* r = Renderer::current();
    if (!r) return;
    if (!gpu) gpu = r->createTexture(size, rows, nullptr);
    if (!gpu) return;
    std::vector<uint8_t> block, scratch;
    for (Texture* t : members) {
      if (t->onPage_) continue;
      const std::vector<uint8_t>* px = t->pixelsToUpload(scratch);
      if (!px) continue;
      int w = t->width_, h = t->height_, bw = w + 2, bh = h + 2;
      block.resize(size_t(bw) * bh * 4);
      for (int row = 0; row < bh; ++row) {
        const uint8_t* src = px->data() + size_t(std::clamp(row - 1, 0, h - 1)) * w * 4;
        uint8_t* dst = &block[size_t(row) * bw * 4];
        std::copy(src, src + size_t(w) * 4, dst + 4);
        std::copy(src, src + 4, dst);
        std::copy(src + size_t(w - 1) * 4, src + size_t(w) * 4, dst + size_t(w + 1) * 4);
      }
      r->updateTexture(gpu, t->atlasX_, t->atlasY_, bw, bh, block.data());
      t->onPage_ = true;
      t->uploaded();
    }
    pending = false;
  }
  // The next texture is made at the height the shelves need then.
  void gpuRelease(bool contextUsable) override {
    if (gpu && contextUsable)
      if (Renderer* r = Renderer::current()) r->deleteTexture(gpu);
    wasOnGpu = gpu != 0;
    gpu = 0;
    pending = true;
    for (Texture* t : members) t->onPage_ = false;
    resize(rowsNeeded());
  }
  void gpuRestore() override {
    if (wasOnGpu) upload();
  }
};

namespace {

// A page with no picture left goes.
void releaseFromAtlas(AtlasPage* p, Texture* t) {
  std::erase(p->members, t);
  if (!p->members.empty()) return;
  g_pages.erase(std::remove(g_pages.begin(), g_pages.end(), p), g_pages.end());
  delete p;
}

// Pages whose shelves in use need fewer rows than they have shrink to those.
void trimAtlas() {
  for (AtlasPage* p : g_pages)
    if (p->rowsNeeded() < p->rows) p->resize(p->rowsNeeded());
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
  if (atlasPage_) {
    atlasPage_->space.remove(atlasX_, atlasY_, width_ + 2);  // room for other pictures
    releaseFromAtlas(atlasPage_, this);
  } else
    gpuRelease(true);
}

void Texture::gpuRelease(bool contextUsable) {
  if (gpu_ && contextUsable)
    if (Renderer* r = Renderer::current()) r->deleteTexture(gpu_);
  wasOnGpu_ = gpu_ != 0;
  gpu_ = 0;
  unreadable_ = false;  // the next context tries the source again
}

// Only what was on the GPU comes back at once; a picture not drawn yet waits for its
// first use, as it did before. (A picture on a page comes back with its page.)
void Texture::gpuRestore() {
  if (wasOnGpu_) gpuName();
}

uint32_t Texture::gpuName() {
  Renderer* r = Renderer::current();
  if (!r || empty()) return 0;
  if (atlasPage_) {
    if (atlasPage_->pending || !atlasPage_->gpu) atlasPage_->upload();
    return onPage_ ? atlasPage_->gpu : 0;
  }
  if (!gpu_ && !blank_) {
    std::vector<uint8_t> scratch;
    if (const std::vector<uint8_t>* px = pixelsToUpload(scratch)) {
      gpu_ = r->createTexture(width_, height_, px->data());
      if (gpu_) uploaded();
    }
  }
  return gpu_;
}

bool Texture::needsSource() const {
  return pixels_.empty() && source_ != Source::Pixels && !unreadable_ && !blank_ && !empty();
}

bool Texture::readSource(const std::string& path, std::string& why) {
  Image img;
  bool ok = false;
  if (source_ == Source::File) {
    if (path.empty())
      why = "no such asset";
    else
      ok = decodePNGFile(path, maxSide_, img, why);
  } else {
    ok = decodePNGMemory(png_.data(), png_.size(), maxSide_, img, why);
  }
  if (ok && (img.width != width_ || img.height != height_)) {
    why = "it is " + std::to_string(img.width) + " x " + std::to_string(img.height) + " now, not " +
          std::to_string(width_) + " x " + std::to_string(height_);
    ok = false;
  }
  if (!ok) return false;
  premultiplyAlpha(img.rgba);
  pixels_ = std::move(img.rgba);
  return true;
}

size_t Texture::gpuRestoreReadSize() {
  bool comesBack = atlasPage_ ? atlasPage_->wasOnGpu : wasOnGpu_;
  if (!comesBack || !needsSource()) return 0;
  readPath_ = source_ == Source::File ? resolveAsset(name_) : "";
  return size_t(width_) * height_ * 4;
}

void Texture::gpuRestoreRead() {
  if (!readSource(readPath_, readFailure_) && readFailure_.empty()) readFailure_ = "unreadable";
  readPath_.clear();
}

const std::vector<uint8_t>* Texture::pixelsToUpload(std::vector<uint8_t>& scratch) {
  if (!pixels_.empty()) return &pixels_;
  std::string why = std::move(readFailure_);
  readFailure_.clear();
  if (why.empty()) {
    if (source_ == Source::Pixels || unreadable_) return nullptr;
    if (readSource(source_ == Source::File ? resolveAsset(name_) : "", why)) {
      scratch = std::move(pixels_);
      pixels_.clear();
      return &scratch;
    }
  }
  if (!warned_) log("texture: cannot load \"%s\" again: %s", name_.c_str(), why.c_str());
  warned_ = true;
  unreadable_ = true;
  return nullptr;
}

void Texture::uploaded() {
  if (source_ != Source::Pixels) std::vector<uint8_t>().swap(pixels_);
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
  int w = img.width, h = img.height, most = Renderer::maxTextureSize();
  if (w <= 0 || h <= 0 || w > most || h > most || img.rgba.size() != size_t(w) * h * 4)
    return Texture::createFromPixels(w, h, nullptr, name);  // refused
  Texture* t = emptyTexture(name);
  t->width_ = w;
  t->height_ = h;
  t->visible_ = pic.visible;
  t->mesh_ = std::move(pic.mesh);
  if (w > kAtlasMaxSide || h > kAtlasMaxSide || !AtlasPage::add(t)) {
    t->atlasPage_ = nullptr;
    // Rows run top first: the bottom-left corner is the last row.
    t->u0_ = 0, t->v0_ = 1, t->u1_ = 1, t->v1_ = 0;
  }
  t->pixels_ = std::move(img.rgba);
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
  if (loadListener_) loadListener_(name);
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
      t->source_ = Texture::Source::File;
      t->maxSide_ = Renderer::maxTextureSize();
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
    // Kept as PNG bytes when those are smaller than the pixels, else as pixels.
    if (size < t->pixels_.size()) {
      t->png_.assign(png, png + size);
      t->source_ = Texture::Source::Png;
      t->maxSide_ = Renderer::maxTextureSize();
    }
  } else {
    log("texture: cannot load \"%s\": %s", key.c_str(), pic.why.c_str());
    t = emptyTexture(key);
  }
  t->retain();
  textures_[key] = t;
  return t;
}

namespace {
// The width and height in a PNG file's header, without decoding it.
bool pngSize(const std::string& path, int& w, int& h) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t head[24];
  bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!read || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
    return false;
  auto side = [&](int at) {
    return int(uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 |
               uint32_t(head[at + 2]) << 8 | head[at + 3]);
  };
  w = side(16);
  h = side(20);
  return w > 0 && h > 0;
}
}  // namespace

void TextureCache::prepareFirstPicture(const std::string& name, bool opaque) {
  Renderer* r = Renderer::current();
  if (!r || find(name) || !isSafeAssetName(name)) return;
  std::string path = resolveAsset(name);
  int w = 0, h = 0;
  if (path.empty() || !pngSize(path, w, h) || (w <= kAtlasMaxSide && h <= kAtlasMaxSide) ||
      w > Renderer::maxTextureSize() || h > Renderer::maxTextureSize())
    return;
  PicturePrefetch::instance().request({name}, Renderer::maxTextureSize());
  r->warmUpPictureDraw(w, h, opaque);
}

size_t TextureCache::cpuBytes() const {
  size_t n = 0;
  for (auto& [name, t] : textures_) n += t->cpuBytes();
  return n;
}

int TextureCache::maxPictureSide() { return Renderer::maxTextureSize(); }

TextureCache::AtlasRows TextureCache::atlasRows() {
  AtlasRows a;
  for (const AtlasPage* p : g_pages) {
    a.pages++;
    a.rows += p->rows;
    a.bytes += size_t(p->rows) * size_t(p->size) * 4;
  }
  return a;
}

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
  trimAtlas();
}

void TextureCache::removeAll() {
  auto all = std::move(textures_);
  textures_.clear();
  for (auto& [name, t] : all) t->release();
}

}  // namespace reef
