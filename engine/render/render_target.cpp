// SPDX-License-Identifier: MIT
#include "engine/render/render_target.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"

namespace reef {
namespace {
uint64_t g_frame = 1;  // frames ended so far, plus one
// Targets that keep their contents and were drawn into since their last copy.
std::vector<RenderTarget*>& awaitingCopy() {
  static auto* v = new std::vector<RenderTarget*>();
  return *v;
}
void forget(RenderTarget* t) {
  auto& v = awaitingCopy();
  v.erase(std::remove(v.begin(), v.end(), t), v.end());
}
}  // namespace

RenderTarget* RenderTarget::create(int w, int h, bool keepContents) {
  auto* t = new RenderTarget;
  t->autorelease();
  t->keep_ = keepContents;
  int limit = Renderer::maxTextureSize();
  if (w <= 0 || h <= 0 || w > limit || h > limit) {
    if (w != 0 || h != 0) log("render target: refused size %d x %d (1 to %d a side)", w, h, limit);
    return t;
  }
  t->width_ = w;
  t->height_ = h;
  // Frame buffer rows run bottom first: the bottom-left corner is (0, 0).
  t->u0_ = 0, t->v0_ = 0, t->u1_ = 1, t->v1_ = 1;
  t->setBlank(true);  // transparent at first
  return t;
}

RenderTarget::~RenderTarget() {
  forget(this);
  if (open_) end();
  gpuRelease(true);
}

bool RenderTarget::ready() {
  if (target_) return true;
  Renderer* r = Renderer::current();
  if (!r || empty()) return false;
  target_ = r->createTarget(width_, height_);
  if (!target_) return false;
  if (hasCopy_ && !copyStale_) {
    for (const Band& b : saved_) r->updateTexture(target_.texture, b.x, b.y, b.w, b.h, b.px.data());
  } else {
    // Starts transparent: an older copy must never come back later.
    saved_.clear();
    saved_.shrink_to_fit();
    hasCopy_ = false;
    copyStale_ = false;
    setBlank(true);
  }
  return true;
}

uint32_t RenderTarget::gpuName() { return ready() ? target_.texture : 0; }

bool RenderTarget::begin(const Rect& area) {
  if (open_ || !ready()) return false;
  contentsChanged();
  Renderer::current()->pushTarget(target_, area);
  open_ = true;
  return true;
}

void RenderTarget::end() {
  if (!open_) return;
  open_ = false;
  drawnInFrame_ = g_frame;
  if (Renderer* r = Renderer::current()) r->popTarget();
}

void RenderTarget::clear(Color4F color) {
  if (!ready()) return;
  contentsChanged();
  Renderer* r = Renderer::current();
  if (open_) {
    r->clearTarget(color);  // inside whatever scissor is set: not known to be blank
    return;
  }
  r->pushTarget(target_, Rect(0, 0, float(width_), float(height_)));
  r->clearTarget(color);
  r->popTarget();
  if (color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0) setBlank(true);
}

void RenderTarget::setBlank(bool blank) {
  blank_ = blank;
  // An empty built mesh draws nothing under blends that keep what is under a transparent
  // source; an unbuilt one stands for the whole picture.
  mesh_ = PictureMesh();
  mesh_.built = blank || showParts_;
  if (blank || !showParts_) return;
  for (const Rect& p : parts_) {
    float x0 = std::clamp(p.minX(), 0.f, 1.f), x1 = std::clamp(p.maxX(), 0.f, 1.f);
    float y0 = std::clamp(p.minY(), 0.f, 1.f), y1 = std::clamp(p.maxY(), 0.f, 1.f);
    if (x1 > x0 && y1 > y0) mesh_.pieces.push_back({x0, y0, x1, y1, false});
  }
}

void RenderTarget::showOnly(std::vector<Rect> parts) {
  showParts_ = true;
  parts_ = std::move(parts);
  setBlank(blank_);
}

void RenderTarget::showAll() {
  showParts_ = false;
  parts_.clear();
  setBlank(blank_);
}

std::vector<uint8_t> RenderTarget::readPixels() {
  Renderer* r = Renderer::current();
  if (!r || !ready()) return {};
  return r->readTarget(target_, 0, 0, width_, height_);
}

size_t RenderTarget::copyBytes() const {
  size_t n = 0;
  for (const Band& b : saved_) n += b.px.size();
  return n;
}

void RenderTarget::contentsChanged() {
  drawnInFrame_ = g_frame;
  if (blank_) setBlank(false);
  if (!keep_) return;
  if (!copyStale_) awaitingCopy().push_back(this);
  copyStale_ = true;
}

void RenderTarget::takeCopy() {
  Renderer* r = Renderer::current();
  if (!keep_ || !target_ || !r) return;
  // Read a band of rows at a time, and keep of each only the columns that hold anything: a
  // painting covers a small part of its target, and the copy (and what reading it takes at
  // once) stays about that size instead of the whole target's.
  constexpr int kBandRows = 32;
  saved_.clear();
  hasCopy_ = false;
  copyStale_ = true;
  for (int y = 0; y < height_; y += kBandRows) {
    int h = std::min(kBandRows, height_ - y);
    std::vector<uint8_t> rows = r->readTarget(target_, 0, y, width_, h);
    if (rows.size() != size_t(width_) * h * 4) {
      saved_.clear();  // no copy: the target comes back transparent
      return;
    }
    int x0 = width_, x1 = 0;  // columns [x0, x1) with a pixel that is not transparent
    for (int row = 0; row < h; ++row) {
      const uint8_t* p = rows.data() + size_t(row) * width_ * 4;
      auto used = [p](int x) {
        uint32_t v;
        std::memcpy(&v, p + size_t(x) * 4, 4);
        return v != 0;
      };
      // Only the columns outside those found so far need looking at.
      for (int x = 0; x < x0; ++x)
        if (used(x)) {
          x0 = x;
          break;
        }
      for (int x = width_ - 1; x >= std::max(x0, x1); --x)
        if (used(x)) {
          x1 = x + 1;
          break;
        }
    }
    if (x1 <= x0) continue;
    Band b{x0, y, x1 - x0, h, {}};
    b.px.resize(size_t(b.w) * h * 4);
    for (int row = 0; row < h; ++row)
      std::copy_n(rows.data() + (size_t(row) * width_ + x0) * 4, size_t(b.w) * 4,
                  b.px.data() + size_t(row) * b.w * 4);
    saved_.push_back(std::move(b));
  }
  hasCopy_ = true;
  copyStale_ = false;
  forget(this);
}

void RenderTarget::frameEnded() {
  auto& v = awaitingCopy();
  for (size_t i = 0; i < v.size();) {
    RenderTarget* t = v[i];
    if (t->drawnInFrame_ < g_frame && !t->open_ && t->target_) {
      t->takeCopy();  // removes it from the list when the copy was taken
      if (i < v.size() && v[i] == t) ++i;
    } else {
      ++i;
    }
  }
  ++g_frame;
}

void RenderTarget::gpuSave() {
  if (copyStale_) takeCopy();
}

void RenderTarget::gpuRelease(bool contextUsable) {
  if (target_ && contextUsable)
    if (Renderer* r = Renderer::current()) r->deleteTarget(target_);
  wasOnGpu_ = bool(target_);
  target_ = {};
  open_ = false;
}

void RenderTarget::gpuRestore() {
  // A target that keeps nothing is made when it is next used.
  if (keep_ && wasOnGpu_) ready();
}

}  // namespace reef
