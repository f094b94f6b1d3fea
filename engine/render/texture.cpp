#include "engine/render/texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <unordered_set>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_io.h"

namespace reef {
namespace {

// Small pictures share atlas pages so that sprites of different pictures drawn one
// after another still go in one draw call. Each picture is stored with a one-pixel
// border that repeats its edge pixels, so linear filtering at its edges samples what a
// picture of its own would (clamp to edge) and never a neighbour.
constexpr int kAtlasPageSize = 2048;
constexpr int kAtlasMaxSide = 384;
constexpr int kEngineMaxSide = 4096;
int g_maxTextureSize = kEngineMaxSide;

struct AtlasPage {
  int size = kAtlasPageSize;
  std::vector<uint8_t> pixels;  // premultiplied RGBA, top row first
  unsigned int gl = 0;
  bool dirty = true;  // pixels changed since the last upload
  int shelfX = 0, shelfY = 0, shelfH = 0;
  int live = 0;       // textures placed on this page that are still alive
};
std::vector<AtlasPage*> g_pages;

std::unordered_set<Texture*>& liveTextures() {
  static std::unordered_set<Texture*> s;
  return s;
}

bool hasContext() { return Renderer::current() != nullptr; }

void setSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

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

void uploadPage(AtlasPage& p) {
  if (!hasContext()) return;
  if (!p.gl) {
    glGenTextures(1, &p.gl);
    glBindTexture(GL_TEXTURE_2D, p.gl);
    setSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p.size, p.size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 p.pixels.data());
  } else {
    glBindTexture(GL_TEXTURE_2D, p.gl);
    // Only the rows in use changed.
    int rows = std::min(p.size, p.shelfY + p.shelfH);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p.size, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    p.pixels.data());
  }
  p.dirty = false;
}

// Copies the picture into a page with its edge-repeating border; sets its coordinates.
bool addToAtlas(Texture& t, const std::vector<uint8_t>& px, int w, int h, AtlasPage*& page,
                float& u0, float& v0, float& u1, float& v1) {
  int bw = w + 2, bh = h + 2, x = 0, y = 0;
  AtlasPage* p = g_pages.empty() ? nullptr : g_pages.back();
  if (!p || !placeOnPage(*p, bw, bh, x, y)) {
    int size = std::min(kAtlasPageSize, g_maxTextureSize);
    if (bw > size || bh > size) return false;
    p = new AtlasPage;
    p->size = size;
    p->pixels.assign(size_t(size) * size * 4, 0);
    g_pages.push_back(p);
    if (!placeOnPage(*p, bw, bh, x, y)) return false;
  }
  for (int row = 0; row < bh; ++row) {
    int sy = std::clamp(row - 1, 0, h - 1);
    uint8_t* dst = &p->pixels[(size_t(y + row) * p->size + x) * 4];
    const uint8_t* src = &px[size_t(sy) * w * 4];
    std::copy(src, src + size_t(w) * 4, dst + 4);
    std::copy(src, src + 4, dst);
    std::copy(src + size_t(w - 1) * 4, src + size_t(w) * 4, dst + size_t(w + 1) * 4);
  }
  p->dirty = true;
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
  if (p->gl && hasContext()) glDeleteTextures(1, &p->gl);
  g_pages.erase(std::remove(g_pages.begin(), g_pages.end(), p), g_pages.end());
  delete p;
}

Texture* emptyTexture(const std::string& name);

}  // namespace

int RenderBackend::maxTextureSize() { return g_maxTextureSize; }
void RenderBackend::setMaxTextureSize(int s) {
  g_maxTextureSize = std::clamp(s, 64, kEngineMaxSide);
}

void RenderBackend::placeInAtlas(Texture* t, void* page, int w, int h, float u0, float v0,
                                 float u1, float v1) {
  t->atlasPage_ = page;
  t->width_ = w;
  t->height_ = h;
  t->u0_ = u0, t->v0_ = v0, t->u1_ = u1, t->v1_ = v1;
}

Texture* RenderBackend::createTargetTexture(int w, int h) {
  Texture* t = Texture::createBlank(w, h);
  t->blank_ = false;
  t->gpuOnly_ = true;
  // Frame buffer rows run bottom first: the bottom-left corner is (0, 0).
  t->u0_ = 0, t->v0_ = 0, t->u1_ = 1, t->v1_ = 1;
  return t;
}

Texture::~Texture() {
  liveTextures().erase(this);
  if (atlasPage_) {
    releaseFromAtlas(static_cast<AtlasPage*>(atlasPage_));
  } else if (glName_ && hasContext()) {
    glDeleteTextures(1, &glName_);
  }
}

void Texture::upload() {
  if (atlasPage_) {
    auto* p = static_cast<AtlasPage*>(atlasPage_);
    if (p->dirty || !p->gl) uploadPage(*p);
    glName_ = p->gl;
    uploaded_ = glName_ != 0;
    return;
  }
  if (gpuOnly_ || blank_ || pixels_.empty() || !hasContext()) return;
  if (!glName_) glGenTextures(1, &glName_);
  glBindTexture(GL_TEXTURE_2D, glName_);
  setSampling();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels_.data());
  uploaded_ = true;
}

unsigned int Texture::glName() {
  if (!hasContext() || empty()) return 0;
  if (atlasPage_) {
    auto* p = static_cast<AtlasPage*>(atlasPage_);
    if (p->dirty || !p->gl) upload();
    return p->gl;
  }
  if (!uploaded_) upload();
  return glName_;
}

Texture* Texture::createFromPixels(int w, int h, const uint8_t* rgba, const std::string& name) {
  auto* t = new Texture;
  liveTextures().insert(t);
  t->name_ = name;
  t->autorelease();
  if (w <= 0 || h <= 0 || !rgba || w > g_maxTextureSize || h > g_maxTextureSize) {
    if (w != 0 || h != 0) log("texture: refused %d x %d picture \"%s\"", w, h, name.c_str());
    return t;
  }
  t->width_ = w;
  t->height_ = h;
  t->pixels_.assign(rgba, rgba + size_t(w) * h * 4);
  // Rows run top first: the bottom-left corner is the last row.
  t->u0_ = 0, t->v0_ = 1, t->u1_ = 1, t->v1_ = 0;
  return t;
}

Texture* Texture::createBlank(int w, int h) {
  auto* t = new Texture;
  liveTextures().insert(t);
  t->width_ = std::max(0, w);
  t->height_ = std::max(0, h);
  t->blank_ = true;
  t->autorelease();
  return t;
}

namespace {
Texture* emptyTexture(const std::string& name) {
  Texture* t = Texture::createFromPixels(0, 0, nullptr, name);
  return t;
}

// A decoded picture into a texture: premultiplied, in an atlas page when small.
Texture* textureFromImage(Image& img, const std::string& name) {
  premultiplyAlpha(img.rgba);
  if (img.width <= kAtlasMaxSide && img.height <= kAtlasMaxSide) {
    auto* t = Texture::createFromPixels(0, 0, nullptr, name);
    AtlasPage* page = nullptr;
    float u0, v0, u1, v1;
    if (addToAtlas(*t, img.rgba, img.width, img.height, page, u0, v0, u1, v1)) {
      RenderBackend::placeInAtlas(t, page, img.width, img.height, u0, v0, u1, v1);
      return t;
    }
  }
  return Texture::createFromPixels(img.width, img.height, img.rgba.data(), name);
}
}  // namespace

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
    Image img;
    std::string why;
    if (decodePNGFile(path, g_maxTextureSize, img, why)) {
      t = textureFromImage(img, name);
    } else {
      log("texture: cannot load \"%s\": %s", name.c_str(), why.c_str());
      t = emptyTexture(name);
    }
  }
  t->retain();
  textures_[name] = t;
  return t;
}

Texture* TextureCache::addImageData(const std::string& key, const uint8_t* png, size_t size) {
  if (Texture* t = find(key)) return t;
  Image img;
  std::string why;
  Texture* t;
  if (decodePNGMemory(png, size, g_maxTextureSize, img, why)) {
    t = textureFromImage(img, key);
  } else {
    log("texture: cannot load \"%s\": %s", key.c_str(), why.c_str());
    t = emptyTexture(key);
  }
  t->retain();
  textures_[key] = t;
  return t;
}

void TextureCache::reloadAllTextures() {
  for (AtlasPage* p : g_pages) p->dirty = true;
  for (Texture* t : liveTextures()) {
    if (!t->gpuOnly_) t->glName();
  }
}

void TextureCache::invalidateGL() {
  for (AtlasPage* p : g_pages) {
    p->gl = 0;
    p->dirty = true;
  }
  for (Texture* t : liveTextures()) {
    t->glName_ = 0;
    t->uploaded_ = false;
  }
}

void TextureCache::removeAll() {
  auto all = std::move(textures_);
  textures_.clear();
  for (auto& [name, t] : all) t->release();
}

}  // namespace reef
