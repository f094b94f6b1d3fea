// SPDX-License-Identifier: MIT
#include "engine/scene/sprite.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/log.h"

namespace reef {

namespace {
Vertex makeVertex(const AffineTransform& m, Vec2 local, float u, float v, uint8_t r, uint8_t g,
                  uint8_t b, uint8_t a) {
  Vec2 p = m.apply(local);
  return Vertex{p.x, p.y, u, v, r, g, b, a};
}

struct Tint {
  uint8_t r, g, b, a;
};

Tint premultipliedTint(Color3B c, uint8_t opacity) {
  auto mul = [opacity](uint8_t ch) { return static_cast<uint8_t>((ch * opacity + 127) / 255); };
  return {mul(c.r), mul(c.g), mul(c.b), opacity};
}

// True when a transparent source leaves the destination as it is under this blend, so the
// fully transparent parts of a picture need not be drawn.
bool keepsUnderTransparent(BlendFunc b) {
  return b.dst == BlendFactor::One || b.dst == BlendFactor::OneMinusSrcAlpha ||
         b.dst == BlendFactor::OneMinusSrcColor;
}

// True when a source of alpha 1 simply replaces the destination under this blend, so that
// opaque texels drawn at full opacity may be drawn without blending.
bool replacesUnderOpaque(BlendFunc b, uint8_t alpha) {
  return alpha == 255 && b.dst == BlendFactor::OneMinusSrcAlpha &&
         (b.src == BlendFactor::One || b.src == BlendFactor::SrcAlpha);
}
constexpr BlendFunc kReplace{BlendFactor::One, BlendFactor::Zero};
}  // namespace

Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
  if (texture_) texture_->release();
}

Sprite* Sprite::create() {
  Sprite* s = createNode<Sprite>();
  return s;
}

Sprite* Sprite::create(const std::string& picture) {
  Sprite* s = createNode<Sprite>();
  if (s) s->initWithFile(picture);
  return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  Sprite* s = createNode<Sprite>();
  if (s) s->initWithTexture(texture);
  return s;
}

bool Sprite::initWithFile(const std::string& picture) {
  return initWithTexture(TextureCache::instance().addImage(picture));
}

bool Sprite::initWithTexture(Texture* texture) {
  setTexture(texture);
  color_ = Color3B::white();
  opacity_ = 255;
  blend_ = BlendFunc::premultiplied();
  flipX_ = flipY_ = false;
  return texture != nullptr;
}

void Sprite::setTexture(Texture* texture) {
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  setContentSize(texture ? texture->contentSize() : Size());
}

void Sprite::setTexture(const std::string& picture) {
  setTexture(TextureCache::instance().addImage(picture));
}

void Sprite::draw(Renderer& r, const AffineTransform& world) {
  if (!texture_ || texture_->empty() || opacity_ == 0) return;
  float w = contentSize_.width, h = contentSize_.height;
  float u0 = texture_->u0(), u1 = texture_->u1(), v0 = texture_->v0(), v1 = texture_->v1();
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  Tint t = premultipliedTint(color_, opacity_);
  const WavesGrid* g = wavesGrid();
  if (g && g->active && drawsOwnWaves()) {
    // Ripple our own tessellated quad: no off-screen pass needed for a lone sprite. With
    // children the grid ripples the whole subtree, this picture with it.
    // Sideways waves move every vertex of a grid row alike, so each band between two rows
    // is one shear: one quad draws it (the same map as the row's cells, far fewer
    // triangles). Likewise for up-and-down waves and columns.
    int gx = g->vertical ? std::max(1, g->gridX) : 1;
    int gy = g->horizontal ? std::max(1, g->gridY) : 1;
    std::vector<Vertex> verts;
    std::vector<uint16_t> idx;
    verts.reserve(size_t(gx + 1) * size_t(gy + 1));
    for (int j = 0; j <= gy; ++j) {
      for (int i = 0; i <= gx; ++i) {
        float fx = float(i) / gx, fy = float(j) / gy;
        Vec2 local(w * fx, h * fy);
        Vec2 moved = local + g->displace(local);
        verts.push_back(
            makeVertex(world, moved, u0 + (u1 - u0) * fx, v0 + (v1 - v0) * fy, t.r, t.g, t.b, t.a));
      }
    }
    for (int j = 0; j < gy; ++j) {
      for (int i = 0; i < gx; ++i) {
        uint16_t a = uint16_t(j * (gx + 1) + i), b = uint16_t(a + 1);
        uint16_t c = uint16_t(a + gx + 1), d = uint16_t(c + 1);
        idx.insert(idx.end(), {a, b, c, b, d, c});
      }
    }
    // The grid only moves the picture about, so a picture opaque all over stays so.
    bool opaque = replacesUnderOpaque(blend_, t.a) && texture_->mesh().opaqueAllOver();
    r.drawTriangles(texture_, verts.data(), int(verts.size()), idx.data(), int(idx.size()),
                    opaque ? kReplace : blend_);
    return;
  }
  if (!keepsUnderTransparent(blend_)) {
    Vertex q[4] = {
        makeVertex(world, {0, 0}, u0, v0, t.r, t.g, t.b, t.a),
        makeVertex(world, {w, 0}, u1, v0, t.r, t.g, t.b, t.a),
        makeVertex(world, {0, h}, u0, v1, t.r, t.g, t.b, t.a),
        makeVertex(world, {w, h}, u1, v1, t.r, t.g, t.b, t.a),
    };
    r.drawQuad(texture_, q, blend_);
    return;
  }
  // Only the parts of the picture that can show are drawn: the same pixels for less fill.
  // Pieces meet along shared edges, which stay exact only while the picture is not
  // rotated; a rotated one is drawn as its visible rectangle.
  const PictureMesh& mesh = texture_->mesh();
  if (mesh.emptyPicture()) return;
  std::vector<PictureMesh::Piece> one;
  const std::vector<PictureMesh::Piece>* pieces = &mesh.pieces;
  if (!mesh.built || world.b != 0 || world.c != 0) {
    const Rect& vis = texture_->visibleFraction();
    if (vis.size.width <= 0 || vis.size.height <= 0) return;
    one.push_back({vis.minX(), vis.minY(), vis.maxX(), vis.maxY(), false});
    pieces = &one;
  }
  // Opaque pieces first, unblended, then the rest; they never overlap.
  bool replace = replacesUnderOpaque(blend_, t.a);
  // A few pieces fit on the stack, so most sprites allocate nothing.
  Vertex few[4 * 8];
  std::vector<Vertex> many(pieces->size() > 8 ? pieces->size() * 4 : 0);
  Vertex* verts = many.empty() ? few : many.data();
  for (int pass = replace ? 0 : 1; pass < 2; ++pass) {
    int quads = 0;
    for (const PictureMesh::Piece& p : *pieces) {
      if ((pass == 0) != (p.opaque && replace)) continue;
      float fx0 = flipX_ ? 1 - p.x1 : p.x0, fx1 = flipX_ ? 1 - p.x0 : p.x1;
      float fy0 = flipY_ ? 1 - p.y1 : p.y0, fy1 = flipY_ ? 1 - p.y0 : p.y1;
      float qu0 = u0 + (u1 - u0) * fx0, qu1 = u0 + (u1 - u0) * fx1;
      float qv0 = v0 + (v1 - v0) * fy0, qv1 = v0 + (v1 - v0) * fy1;
      float x0 = w * fx0, x1 = w * fx1, y0 = h * fy0, y1 = h * fy1;
      Vertex* q = verts + 4 * quads++;
      q[0] = makeVertex(world, {x0, y0}, qu0, qv0, t.r, t.g, t.b, t.a);
      q[1] = makeVertex(world, {x1, y0}, qu1, qv0, t.r, t.g, t.b, t.a);
      q[2] = makeVertex(world, {x0, y1}, qu0, qv1, t.r, t.g, t.b, t.a);
      q[3] = makeVertex(world, {x1, y1}, qu1, qv1, t.r, t.g, t.b, t.a);
    }
    if (quads > 0) r.drawQuads(texture_, verts, quads, pass == 0 ? kReplace : blend_);
  }
}

bool Sprite::drawsBlendedOver() const {
  return typeid(*this) == typeid(Sprite) && blend_ == BlendFunc::premultiplied();
}

// --- nine slices -------------------------------------------------------------------

NineSliceSprite* NineSliceSprite::create(const std::string& picture, const Rect& capInsets) {
  NineSliceSprite* s = createNode<NineSliceSprite>();
  if (!s) return nullptr;
  s->initWithFile(picture);
  s->capInsets_ = capInsets;
  return s;
}

void NineSliceSprite::draw(Renderer& r, const AffineTransform& world) {
  if (!texture_ || texture_->empty() || opacity_ == 0) return;
  float tw = float(texture_->width()), th = float(texture_->height());
  Rect ins = capInsets_;
  if (ins.size.width <= 0 || ins.size.height <= 0) ins = Rect(tw / 3, th / 3, tw / 3, th / 3);
  // Source edges in picture pixels, x from the left, y from the bottom.
  float sx[4] = {0, ins.minX(), ins.maxX(), tw};
  float syTop[4] = {0, ins.minY(), ins.maxY(), th};  // from the top
  float sy[4] = {0, th - syTop[2], th - syTop[1], th};
  for (auto& v : sx) v = std::clamp(v, 0.f, tw);
  for (auto& v : sy) v = std::clamp(v, 0.f, th);
  // Destination edges: corners keep their size (squeezed when the node is smaller).
  float w = contentSize_.width, h = contentSize_.height;
  float left = sx[1], right = tw - sx[2], bottom = sy[1], top = th - sy[2];
  float kx = (left + right) > w && (left + right) > 0 ? w / (left + right) : 1;
  float ky = (bottom + top) > h && (bottom + top) > 0 ? h / (bottom + top) : 1;
  float dx[4] = {0, left * kx, w - right * kx, w};
  float dy[4] = {0, bottom * ky, h - top * ky, h};
  float u0 = texture_->u0(), u1 = texture_->u1(), v0 = texture_->v0(), v1 = texture_->v1();
  auto U = [&](float px) { return u0 + (u1 - u0) * (px / tw); };
  auto V = [&](float py) { return v0 + (v1 - v0) * (py / th); };
  Tint t = premultipliedTint(color_, opacity_);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (dx[i + 1] <= dx[i] || dy[j + 1] <= dy[j]) continue;
      Vertex q[4] = {
          makeVertex(world, {dx[i], dy[j]}, U(sx[i]), V(sy[j]), t.r, t.g, t.b, t.a),
          makeVertex(world, {dx[i + 1], dy[j]}, U(sx[i + 1]), V(sy[j]), t.r, t.g, t.b, t.a),
          makeVertex(world, {dx[i], dy[j + 1]}, U(sx[i]), V(sy[j + 1]), t.r, t.g, t.b, t.a),
          makeVertex(world, {dx[i + 1], dy[j + 1]}, U(sx[i + 1]), V(sy[j + 1]), t.r, t.g, t.b, t.a),
      };
      r.drawQuad(texture_, q, blend_);
    }
  }
}

}  // namespace reef
