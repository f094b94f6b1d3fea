// SPDX-License-Identifier: MIT
#include "engine/scene/overlay_refill.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/picture_mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"

namespace reef {

namespace {

constexpr BlendFunc kFillHoles{BlendFactor::OneMinusDstAlpha, BlendFactor::One};
constexpr uint16_t kNever = 0xffff;
// Draws added to every settling count, against a GPU that rounds its blend a little
// differently from the model below.
constexpr int kSpareDraws = 2;

// x * y / 255 rounded to the nearest, as the blender multiplies 8-bit values.
int mul255(int x, int y) {
  int t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

std::array<uint8_t, 256> settlingTable() {
  std::array<uint8_t, 256> n{};
  for (int f = 1; f < 256; ++f) {
    // steps[a]: draws until a pixel of alpha a stops changing under overlay alpha f. Each
    // draw adds f * (1 - a) to the alpha (the colour gains no more than that, as its
    // premultiplied value is at most f), so once the alpha stops, the pixel has stopped.
    std::array<int, 256> steps{};
    int most = 0;
    for (int a = 255; a >= 0; --a) {
      int add = mul255(f, 255 - a);
      steps[size_t(a)] = add == 0 ? 0 : 1 + steps[size_t(std::min(255, a + add))];
      most = std::max(most, steps[size_t(a)]);
    }
    n[size_t(f)] = uint8_t(most);
  }
  return n;
}

}  // namespace

int OverlayRefill::settlingDraws(int a) {
  static const std::array<uint8_t, 256> table = settlingTable();
  return table[size_t(std::clamp(a, 0, 255))];
}

bool OverlayRefill::Key::operator==(const Key& o) const {
  return sprite == o.sprite && texture == o.texture && m.a == o.m.a && m.b == o.m.b &&
         m.c == o.m.c && m.d == o.m.d && m.tx == o.m.tx && m.ty == o.m.ty && w == o.w && h == o.h;
}

OverlayRefill::OverlayRefill(int w, int h)
    : w_(std::max(0, w)),
      h_(std::max(0, h)),
      cols_((w_ + kTile - 1) / kTile),
      rows_((h_ + kTile - 1) / kTile),
      ages_(size_t(cols_) * size_t(rows_), 0),
      opaque_(ages_.size(), 0),
      differs_(ages_.size(), 0) {}

void OverlayRefill::changed(const Rect& area) {
  // A pixel of the stamp reaches a tile when its centre falls inside; a pixel's margin
  // keeps a quad edge on a tile boundary on the safe side.
  int x0 = int(std::floor((area.minX() - 1) / kTile)),
      x1 = int(std::floor((area.maxX() + 1) / kTile));
  int y0 = int(std::floor((area.minY() - 1) / kTile)),
      y1 = int(std::floor((area.maxY() + 1) / kTile));
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, cols_ - 1), y1 = std::min(y1, rows_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      size_t i = size_t(y) * size_t(cols_) + size_t(x);
      ages_[i] = 0;
      opaque_[i] = 0;
      differs_[i] = 1;
    }
}

void OverlayRefill::changedAll() {
  std::fill(ages_.begin(), ages_.end(), 0);
  std::fill(opaque_.begin(), opaque_.end(), 0);
  // Cleared: transparent all over, it shows nothing of its own.
  std::fill(differs_.begin(), differs_.end(), 0);
}

void OverlayRefill::changedAllBut(const std::vector<Rect>& opaque) {
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < cols_; ++x) {
      float x0 = float(x * kTile), y0 = float(y * kTile);
      float x1 = std::min(x0 + kTile, float(w_)), y1 = std::min(y0 + kTile, float(h_));
      bool covered = std::any_of(opaque.begin(), opaque.end(), [&](const Rect& r) {
        return r.minX() <= x0 && r.minY() <= y0 && r.maxX() >= x1 && r.maxY() >= y1;
      });
      // A pixel at alpha 1 gains nothing from any overlay: such a tile is settled.
      size_t i = size_t(y) * size_t(cols_) + size_t(x);
      ages_[i] = covered ? kNever : 0;
      opaque_[i] = covered;
      // Under the snapshot's opaque middle the target is the snapshot again; elsewhere
      // what was painted before may still show through it.
      if (covered) differs_[i] = 0;
    }
}

std::vector<Rect> OverlayRefill::opaqueParts(const Sprite* s) {
  std::vector<Rect> out;
  const Texture* tex = s ? s->getTexture() : nullptr;
  if (!tex || tex->empty() || !s->isVisible() || s->getOpacity() != 255 || s->isFlipX() ||
      s->isFlipY() || (s->wavesGrid() && s->wavesGrid()->active))
    return out;
  // Drawn over anything, an opaque texel under these blends leaves alpha 1.
  BlendFunc b = s->getBlendFunc();
  if (!(b.dst == BlendFactor::OneMinusSrcAlpha &&
        (b.src == BlendFactor::One || b.src == BlendFactor::SrcAlpha)))
    return out;
  AffineTransform m = s->nodeToParentTransform();
  if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return out;
  float w = s->getContentSize().width, h = s->getContentSize().height;
  for (const PictureMesh::Piece& p : tex->mesh().pieces) {
    if (!p.opaque) continue;
    // Every texel a filtered sample inside the piece reaches is opaque.
    Vec2 a = m.apply(Vec2(p.x0 * w, p.y0 * h)), c = m.apply(Vec2(p.x1 * w, p.y1 * h));
    out.emplace_back(a.x, a.y, c.x - a.x, c.y - a.y);
  }
  return out;
}

void OverlayRefill::age() {
  for (uint16_t& a : ages_)
    if (a != kNever) ++a;
}

bool OverlayRefill::prepare(Sprite* overlay) {
  Texture* tex = overlay->getTexture();
  if (!tex || tex->empty() || !(overlay->getBlendFunc() == kFillHoles) ||
      overlay->getOpacity() != 255 || !(overlay->getColor() == Color3B::white()) ||
      overlay->getChildrenCount() != 0 || overlay->isFlipX() || overlay->isFlipY() ||
      (overlay->wavesGrid() && overlay->wavesGrid()->active))
    return false;
  Key key;
  key.sprite = overlay;
  key.texture = tex;
  key.m = overlay->nodeToParentTransform();
  key.w = overlay->getContentSize().width;
  key.h = overlay->getContentSize().height;
  const AffineTransform& m = key.m;
  if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0) || !(key.w > 0) || !(key.h > 0))
    return false;
  if (key == key_) return true;

  // Another overlay, or this one moved: a tile settled under the last one may not be under
  // this one, unless it is opaque all over.
  key_ = key;
  tiles_.clear();
  for (size_t i = 0; i < ages_.size(); ++i)
    if (!opaque_[i]) ages_[i] = 0;

  // The picture's alpha as measured when it was decoded (its pixels are on the GPU alone).
  const AlphaBlocks& blocks = tex->mesh().alpha;
  const bool alpha = !blocks.empty();
  const int tw = tex->width(), th = tex->height();

  const float ox0 = m.tx, ox1 = m.a * key.w + m.tx, oy0 = m.ty, oy1 = m.d * key.h + m.ty;
  const float u0 = tex->u0(), u1 = tex->u1(), v0 = tex->v0(), v1 = tex->v1();
  auto vertex = [&](float x, float y) {
    float fx = (x - m.tx) / m.a / key.w, fy = (y - m.ty) / m.d / key.h;
    return Vertex{x, y, u0 + (u1 - u0) * fx, v0 + (v1 - v0) * fy, 255, 255, 255, 255};
  };
  for (int ty = 0; ty < rows_; ++ty) {
    for (int tx = 0; tx < cols_; ++tx) {
      float x0 = std::max(float(tx * kTile), ox0), x1 = std::min(float((tx + 1) * kTile), ox1);
      float y0 = std::max(float(ty * kTile), oy0), y1 = std::min(float((ty + 1) * kTile), oy1);
      if (!(x1 > x0) || !(y1 > y0)) continue;
      int settle = 0, lo = 0;
      if (!alpha) {
        settle = 255;  // no alpha to go by: the longest settling there is
      } else {
        // Texels that linear filtering of the tile's pixels can reach, with one to spare
        // on each side (clamped, as the GPU repeats the edge texels).
        float s0 = (x0 - m.tx) / m.a / key.w * float(tw),
              s1 = (x1 - m.tx) / m.a / key.w * float(tw);
        float r0 = (1 - (y1 - m.ty) / m.d / key.h) * float(th);
        float r1 = (1 - (y0 - m.ty) / m.d / key.h) * float(th);
        int ix0 = std::clamp(int(std::floor(s0 - 0.5f)) - 1, 0, tw - 1);
        int ix1 = std::clamp(int(std::floor(s1 - 0.5f)) + 2, 0, tw - 1);
        int iy0 = std::clamp(int(std::floor(r0 - 0.5f)) - 1, 0, th - 1);
        int iy1 = std::clamp(int(std::floor(r1 - 0.5f)) + 2, 0, th - 1);
        // Bounded by the alpha of the blocks that hold those texels.
        const AlphaBlocks::Range reach = blocks.range(ix0, iy0, ix1, iy1);
        lo = reach.least;
        const int hi = reach.most;
        if (hi == 0) continue;  // the overlay adds nothing anywhere in this tile
        // A filtered sample lies anywhere between the texels it mixes.
        for (int a = std::max(lo, 1); a <= hi; ++a) settle = std::max(settle, settlingDraws(a));
      }
      Tile t;
      t.index = ty * cols_ + tx;
      t.settle = uint16_t(settle + kSpareDraws);
      // Where the overlay's alpha is at least one half, every draw adds at least one step
      // to a pixel's alpha until it is 1: the tile comes out opaque once settled.
      t.fillsOpaque = alpha && lo >= 128 && x0 == float(tx * kTile) && y0 == float(ty * kTile) &&
                      x1 == float((tx + 1) * kTile) && y1 == float((ty + 1) * kTile);
      t.quad[0] = vertex(x0, y0);
      t.quad[1] = vertex(x1, y0);
      t.quad[2] = vertex(x0, y1);
      t.quad[3] = vertex(x1, y1);
      tiles_.push_back(t);
    }
  }
  return true;
}

void OverlayRefill::draw(Sprite* overlay) {
  lastTiles_ = 0;
  if (!overlay || !overlay->isVisible()) return;  // draws nothing, as visit() would
  Renderer* r = Renderer::current();
  if (!r) return;
  if (!prepare(overlay)) {
    overlay->visit();
    lastTiles_ = int(tiles_.size());
    std::fill(differs_.begin(), differs_.end(), 1);
    age();
    return;
  }
  scratch_.clear();
  // Tiles next to each other in a row go as one quad: its corners are those of the first
  // and the last tile, points of the same map to the overlay's texture, and the rasterizer
  // needs far fewer primitives (each costs it more than the pixels of an 8 x 8 tile).
  int quads = 0, prev = -2;
  for (const Tile& t : tiles_) {
    if (ages_[size_t(t.index)] >= t.settle) continue;
    differs_[size_t(t.index)] = 1;
    ++lastTiles_;
    if (t.index == prev + 1 && t.index % cols_ != 0) {
      scratch_[scratch_.size() - 3] = t.quad[1];
      scratch_[scratch_.size() - 1] = t.quad[3];
    } else {
      scratch_.insert(scratch_.end(), t.quad, t.quad + 4);
      ++quads;
    }
    prev = t.index;
  }
  if (quads > 0) r->drawQuads(overlay->getTexture(), scratch_.data(), quads, kFillHoles);
  age();
  for (const Tile& t : tiles_)
    if (t.fillsOpaque && ages_[size_t(t.index)] >= t.settle) opaque_[size_t(t.index)] = 1;
}

std::vector<Rect> OverlayRefill::differingParts() const {
  std::vector<Rect> out;
  if (w_ <= 0 || h_ <= 0) return out;
  const int cw = (cols_ + kShownCell - 1) / kShownCell, ch = (rows_ + kShownCell - 1) / kShownCell;
  auto cellOn = [&](int cx, int cy) {
    for (int y = cy * kShownCell; y < std::min(rows_, (cy + 1) * kShownCell); ++y)
      for (int x = cx * kShownCell; x < std::min(cols_, (cx + 1) * kShownCell); ++x)
        if (differs_[size_t(y) * size_t(cols_) + size_t(x)]) return true;
    return false;
  };
  // Runs of cells [x0, x1) from row y0 up to row y1 (exclusive), in target pixels at the end.
  struct Run {
    int x0, x1, y0, y1;
  };
  std::vector<Run> done, last, now;
  for (int cy = 0; cy < ch; ++cy) {
    now.clear();
    for (int cx = 0; cx < cw;) {
      if (!cellOn(cx, cy)) {
        ++cx;
        continue;
      }
      int end = cx;
      while (end < cw && cellOn(end, cy)) ++end;
      auto same = std::find_if(last.begin(), last.end(),
                               [&](const Run& r) { return r.x0 == cx && r.x1 == end; });
      if (same != last.end()) {
        now.push_back({cx, end, same->y0, cy + 1});
        last.erase(same);
      } else {
        now.push_back({cx, end, cy, cy + 1});
      }
      cx = end;
    }
    done.insert(done.end(), last.begin(), last.end());  // runs that stop below this row
    last.swap(now);
  }
  done.insert(done.end(), last.begin(), last.end());
  const float side = float(kShownCell * kTile), w = float(w_), h = float(h_);
  for (const Run& r : done) {
    float x0 = float(r.x0) * side, x1 = std::min(float(r.x1) * side, w);
    float y0 = float(r.y0) * side, y1 = std::min(float(r.y1) * side, h);
    out.emplace_back(x0 / w, y0 / h, (x1 - x0) / w, (y1 - y0) / h);
  }
  return out;
}

}  // namespace reef
