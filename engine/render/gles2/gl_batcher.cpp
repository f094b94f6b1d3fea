// SPDX-License-Identifier: MIT
#include "engine/render/gles2/gl_batcher.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/render/texture.h"

namespace reef {
namespace {

// Gathers consecutive triangles and quads that can share a draw and issues them as one GL call.
// addTriangles() and addQuads() go through join(), which flushes whatever cannot share a batch
// with the newcomers, and then append their vertices. flush() chooses the cheapest form the batch
// allows: point sprites, quads over a fixed index buffer, or triangles with their own indices. The
// flags quadsOnly_, pointsOnly_ and untinted_ describe the pending batch: they return to true when
// it is drawn, and what is added can only clear them. build() has to run in a current context
// before anything is drawn.
constexpr auto kPos = GLPrograms::kPos, kUV = GLPrograms::kUV, kColor = GLPrograms::kColor,
               kSize = GLPrograms::kSize;
constexpr size_t kMaxBatchVertices = GLBatcher::kMaxBatchVertices;
constexpr size_t kMaxBatchQuads = GLBatcher::kMaxBatchQuads;
// The vertex stream holds one full batch before it starts a fresh store: a screen's frame
// fits in it many times over, and the driver keeps a store alive until the draws that read it
// are done, so a larger one costs several times its size in memory for no measured speed.
constexpr size_t kVertexStreamBytes = kMaxBatchVertices * sizeof(Vertex);
constexpr size_t kIndexStreamBytes = 6 * kMaxBatchQuads * sizeof(uint16_t);
// Point sprites are drawn through a viewport this much larger than the target's on every
// side (half the largest side), with the target's own rectangle as the scissor: GL drops a
// point whose centre is outside the viewport, even when part of it would show.
constexpr float kMostPointSide = 256;
// How far a quad's side in pixels may miss a whole number of 1/128 pixels to be drawn as a
// point: rounding in the transforms that made its corners, far below the rasterizer's grid.
constexpr float kPointSideSlack = 1.0f / 4096;

// The AND of the four bytes is 255 only when each of them is; a single 254 is enough to fail.
bool opaqueWhite(const Vertex& v) { return (v.r & v.g & v.b & v.a) == 255; }

GLenum glFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
  }
  return GL_ONE;
}

// Points the attributes at a stream of V written at `at`: the position, the texture
// coordinate (`uvSize` floats) and, when tinted, the colour.
template <class V>
void vertexAttributes(size_t at, int uvSize, bool tinted) {
  // The pointers refer to whatever is bound to GL_ARRAY_BUFFER at this moment, so the stream's
  // buffer must be bound before the call.
  glEnableVertexAttribArray(kPos);
  glEnableVertexAttribArray(kUV);
  glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                        reinterpret_cast<void*>(at + offsetof(V, x)));
  glVertexAttribPointer(kUV, uvSize, GL_FLOAT, GL_FALSE, sizeof(V),
                        reinterpret_cast<void*>(at + offsetof(V, u)));
  if (tinted) {
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<void*>(at + offsetof(V, r)));
  } else {
    // Left enabled by an earlier tinted draw, the array would still point at that draw's place and
    // layout in the stream.
    glDisableVertexAttribArray(kColor);
  }
}

}  // namespace

// Reads the limits of the point path and makes the buffers and the white texture. The old names
// are overwritten without being deleted, so release() comes first when the batcher is built again.
void GLBatcher::build() {
  GLfloat pointSizes[2] = {1, 1};
  glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
  GLint viewportDims[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDims);
  // If the query yields nothing, the range stays 1 to 1 and only quads of one pixel become points.
  pointMin_ = std::max(1.0f, pointSizes[0]);
  pointMax_ = std::min(pointSizes[1], float(kMostPointSide));
  maxViewport_[0] = viewportDims[0];
  maxViewport_[1] = viewportDims[1];
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glGenBuffers(1, &quadIbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  vboCapacity_ = kVertexStreamBytes;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_STREAM_DRAW);
  vboOffset_ = 0;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  iboCapacity_ = kIndexStreamBytes;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(iboCapacity_), nullptr, GL_STREAM_DRAW);
  iboOffset_ = 0;
  {
    std::vector<uint16_t> quads;
    // Indices for a full batch of quads, written once. A smaller batch draws a prefix of them,
    // since its vertices also count from 0.
    appendQuadIndices(quads, 0, kMaxBatchQuads);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(uint16_t)), quads.data(),
                 GL_STATIC_DRAW);
  }
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // The default minifying filter wants mipmaps; with this single level the texture would be
  // incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  verts_.reserve(4096);
  indices_.reserve(6144);
  quadsOnly_ = true;
  batchTex_ = 0;
  batchRound_.reset();
  // Forgets the blend function last set, so that the first flush in this context sets it again.
  glBlend_.reset();
}

// Pending vertices are dropped, not drawn. Without a usable context the names are only set to 0,
// as deleting them could hit nothing valid.
void GLBatcher::release(bool contextUsable) {
  if (contextUsable) {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (quadIbo_) glDeleteBuffers(1, &quadIbo_);
    if (white_) glDeleteTextures(1, &white_);
  }
  vbo_ = ibo_ = quadIbo_ = white_ = 0;
  vboOffset_ = vboCapacity_ = iboOffset_ = iboCapacity_ = 0;
  batchTex_ = 0;
  batchRound_.reset();
  verts_.clear();
  indices_.clear();
  points_.clear();
  quadsOnly_ = pointsOnly_ = untinted_ = true;
}

void GLBatcher::setFastPaths(FastPaths paths) {
  // The pending batch was gathered under the old switches. With point sprites turned on halfway,
  // points_ would lack the earlier quads and they would not be drawn.
  flush();
  paths_ = paths;
}

// Makes the batch ready for vertexCount more vertices, which the caller appends afterwards.
// Nothing here splits a large mesh, so vertexCount itself must not exceed kMaxBatchVertices.
void GLBatcher::join(uint32_t name, uint8_t kind, Texture* tex, const Vertex* v, int vertexCount,
                     BlendFunc blend) {
  std::optional<GLPrograms::Round> round;
  if (tex && paths_.softRounds && tex->mesh().round.built) {
    // Texels per unit of texture coordinate: a picture 64 texels wide that spans 0.25 of its page
    // gives 256. The span is negative for a flipped picture; a zero span gets no round, as it
    // would divide by zero.
    float du = tex->u1() - tex->u0(), dv = tex->v1() - tex->v0();
    if (du != 0 && dv != 0)
      round = GLPrograms::Round{{(tex->u0() + tex->u1()) / 2, (tex->v0() + tex->v1()) / 2},
                                {float(tex->width()) / du, float(tex->height()) / dv},
                                tex->mesh().round};
  }
  // The round is part of the comparison because one draw hands the program a single round for all
  // its vertices.
  if (name != batchTex_ || !(blend == batchBlend_) || round != batchRound_ ||
      verts_.size() + size_t(vertexCount) > kMaxBatchVertices)
    flush();
  batchTex_ = name;
  batchKind_ = kind;
  batchBlend_ = blend;
  batchRound_ = round;
  // Has to follow the flush above, which sets untinted_ back to true. The loop ends at the first
  // vertex that is not opaque white and is skipped once the batch is tinted.
  for (int i = 0; untinted_ && i < vertexCount; ++i) untinted_ = opaqueWhite(v[i]);
}

// Adds an arbitrary mesh, which ends both the point and the fixed-index shortcut for the whole
// batch. join() must come first: its flush would set the cleared flags back to true.
void GLBatcher::addTriangles(uint32_t name, uint8_t kind, Texture* tex, const Vertex* v,
                             int vertexCount, const uint16_t* indices, int indexCount,
                             BlendFunc blend) {
  join(name, kind, tex, v, vertexCount, blend);
  pointsOnly_ = false;
  points_.clear();
  // Two quads waiting as 8 vertices, for example, become 12 indices ahead of the new mesh's own.
  if (quadsOnly_) {
    // The quads already in the batch get their indices written out.
    appendQuadIndices(indices_, 0, verts_.size() / 4);
    quadsOnly_ = false;
  }
  // The mesh's indices count from its own first vertex: with 8 vertices already in the batch,
  // index 2 becomes 10. They are 16 bits wide, so a batch may not outgrow what they can address.
  auto base = uint16_t(verts_.size());
  verts_.insert(verts_.end(), v, v + vertexCount);
  size_t at = indices_.size();
  indices_.resize(at + size_t(indexCount));
  uint16_t* out = indices_.data() + at;
  for (int i = 0; i < indexCount; ++i) out[i] = uint16_t(base + indices[i]);
}

// Adds n quads of four vertices each. In an upright quad vertices 0 and 1 share a row, and 0 and 2
// a column; asPoint() depends on that order.
void GLBatcher::addQuads(uint32_t name, uint8_t kind, Texture* tex, const Vertex* v, int n,
                         BlendFunc blend) {
  join(name, kind, tex, v, n * 4, blend);
  // Runs before the vertices are inserted, while verts_.size() is still the number of the first
  // new one.
  if (!quadsOnly_) appendQuadIndices(indices_, verts_.size(), size_t(n));
  verts_.insert(verts_.end(), v, v + size_t(n) * 4);
  // Points are gathered beside the vertices, not in their place: a later mesh, a quad that fails
  // the test or a viewport limit can still send the batch down the triangle path.
  if (pointsOnly_ && paths_.pointSprites) {
    const GLTargets::Target& t = targets_.top();
    // Pixels per design unit: 1280 pixels across 640 units give 2.
    float kx = float(t.vpW) / t.area.size.width, ky = float(t.vpH) / t.area.size.height;
    size_t at = points_.size();
    points_.resize(at + size_t(n));
    for (size_t k = 0; k < size_t(n); ++k) {
      // One quad that cannot be a point turns the whole batch back into triangles, as a batch is a
      // single draw.
      if (!asPoint(v + 4 * k, kx, ky, points_[at + k])) {
        pointsOnly_ = false;
        points_.clear();
        break;
      }
    }
  }
}

// Tells whether a quad can be drawn as a square point sprite and, if so, fills `out`; on false
// `out` is left untouched.
bool GLBatcher::asPoint(const Vertex* q, float kx, float ky, PointVertex& out) const {
  // Upright: level bottom and top, plumb sides, the picture on it not turned either.
  if (q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[2].x || q[1].x != q[3].x ||
      q[0].v != q[1].v || q[2].v != q[3].v || q[0].u != q[2].u || q[1].u != q[3].u)
    return false;
  // A point carries one colour, so a gradient across the corners cannot be kept.
  for (int i = 1; i < 4; ++i)
    if (q[i].r != q[0].r || q[i].g != q[0].g || q[i].b != q[0].b || q[i].a != q[0].a) return false;
  float w = std::fabs(q[1].x - q[0].x) * kx, h = std::fabs(q[2].y - q[0].y) * ky;
  // A width of 20.3 pixels rounds to 20.296875 and misses by about 0.003, more than the slack of
  // about 0.00024, so it stays a quad. The height is held against the same side, which also
  // rejects quads that are not square.
  float side = std::round(w * 128) / 128;
  // Written as a negated condition so that a NaN side, which fails each comparison, is rejected
  // too.
  if (!(std::fabs(w - side) <= kPointSideSlack && std::fabs(h - side) <= kPointSideSlack &&
        side >= pointMin_ && side <= pointMax_))
    return false;
  // Mirrored quads (a negative scale) keep their picture the same way round: the span from
  // the top-left corner runs backwards, as it does for a flipped picture.
  const Vertex& left = q[0].x < q[1].x ? q[0] : q[1];
  const Vertex& right = q[0].x < q[1].x ? q[1] : q[0];
  const Vertex& bottom = q[0].y < q[2].y ? q[0] : q[2];
  const Vertex& top = q[0].y < q[2].y ? q[2] : q[0];
  // Centre, texture coordinate of the top-left corner, span to the opposite corner, side and
  // colour. The span runs downwards from the top because GL's point coordinates do.
  out = {(q[0].x + q[1].x) * 0.5f,
         (q[0].y + q[2].y) * 0.5f,
         left.u,
         top.v,
         right.u - left.u,
         bottom.v - top.v,
         side,
         q[0].r,
         q[0].g,
         q[0].b,
         q[0].a};
  return true;
}

// Appends data to the buffer bound at `target` and returns the byte offset where it begins, for
// the attribute pointers or the index offset. With freshStores_ each write replaces the whole
// store and so begins at 0.
size_t GLBatcher::streamWrite(uint32_t target, size_t& offset, size_t& capacity, size_t bytes,
                              const void* data) const {
  if (freshStores_) {
    glBufferData(target, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
    return 0;
  }
  if (bytes > capacity || offset + bytes > capacity) {
    // A fresh store (the draws already made keep the old one): GL need not wait for them.
    capacity = std::max(capacity, bytes);
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    offset = 0;
  }
  // Three 16-bit indices written at 0 take 6 bytes, and the next write begins at 8.
  size_t at = offset;
  glBufferSubData(target, GLintptr(at), GLsizeiptr(bytes), data);
  // The next write starts on a 4-byte boundary, as vertex attributes want.
  offset = (at + bytes + 3) & ~size_t(3);
  return at;
}

// Draws the pending batch into the target on top of the stack now, not the one that was there when
// the vertices were added, so a batch must be flushed before the target changes. An empty batch
// costs no GL call.
void GLBatcher::flush() {
  if (verts_.empty()) return;
  GLTargets::Target& t = targets_.top();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTex_);
  // (ONE, ZERO) only replaces the destination: the same pixels unblended, for less work.
  if (batchBlend_ == BlendFunc::replace())
    glDisable(GL_BLEND);
  else
    glEnable(GL_BLEND);
  // Skipping the call is right only as long as glBlend_ matches the context's real blend function.
  if (glBlend_ != batchBlend_) {
    glBlendFunc(glFactor(batchBlend_.src), glFactor(batchBlend_.dst));
    glBlend_ = batchBlend_;
  }
  const GLPrograms::Round* round = batchRound_ ? &*batchRound_ : nullptr;
  // A soft round is drawn with the vertex colours even when they are all opaque white.
  bool tinted = !(untinted_ && paths_.untintedPrograms) || round;
  // Half the largest point: a pointMax_ of 256 gives 128, which widens a 1920 pixel viewport to
  // 2176. GL clamps a viewport beyond its limits, which would shift the points, so such targets
  // use triangles.
  auto margin = int(std::ceil(pointMax_ / 2));
  bool points = quadsOnly_ && pointsOnly_ && paths_.pointSprites && !points_.empty() &&
                t.vpW + 2 * margin <= maxViewport_[0] && t.vpH + 2 * margin <= maxViewport_[1];
  if (warmed_) checkWarmed(points, tinted);
  if (points) {
    drawPoints(t, margin, tinted);
  } else {
    const GLPrograms::Program& p = programs_.use(false, tinted, round);
    float sx = 2.0f / t.area.size.width, sy = 2.0f / t.area.size.height;
    // Scale and offset that take the target's area to -1..1. For an origin of 100 and a width of
    // 200, sx is 0.01 and the offset -2: x = 100 lands on -1 and x = 300 on 1.
    float proj[4] = {sx, sy, -1.0f - t.area.origin.x * sx, -1.0f - t.area.origin.y * sy};
    glUniform4fv(p.proj, 1, proj);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t at = streamWrite(GL_ARRAY_BUFFER, vboOffset_, vboCapacity_,
                            verts_.size() * sizeof(Vertex), verts_.data());
    vertexAttributes<Vertex>(at, 2, tinted);
    // drawPoints() leaves this array enabled, and it would still point at an old stream position.
    glDisableVertexAttribArray(kSize);
    GLsizei count = 0;
    size_t indexAt = 0;
    // The fixed indices count from 0 wherever the vertices lie in the stream, because the
    // attribute pointers already start at `at`. Eight vertices give 12 indices.
    if (quadsOnly_) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
      count = GLsizei(verts_.size() / 4 * 6);
    } else {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
      indexAt = streamWrite(GL_ELEMENT_ARRAY_BUFFER, iboOffset_, iboCapacity_,
                            indices_.size() * sizeof(uint16_t), indices_.data());
      count = GLsizei(indices_.size());
    }
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, reinterpret_cast<void*>(indexAt));
  }
  ++drawCalls_;
  if (round) ++roundCalls_;
  verts_.clear();
  indices_.clear();
  points_.clear();
  quadsOnly_ = pointsOnly_ = untinted_ = true;
}

// Logs a draw whose combination of states is not among warmUpKinds(). Each kind goes into
// reported_, so it is logged once and not again on every frame.
void GLBatcher::checkWarmed(bool points, bool tinted) {
  DrawKind k{points, tinted, bool(batchRound_), batchBlend_, targets_.top().fbo == 0, batchKind_};
  const std::vector<DrawKind>& all = warmUpKinds();
  if (std::find(all.begin(), all.end(), k) != all.end() ||
      std::find(reported_.begin(), reported_.end(), k) != reported_.end())
    return;
  reported_.push_back(k);
  log("renderer: a kind of draw that was not warmed up: %s%s%s, blend %d %d, into %s, "
      "texture class %d",
      points ? "points" : "triangles", tinted ? ", tinted" : "", k.round ? ", soft round" : "",
      int(k.blend.src), int(k.blend.dst), k.window ? "the window" : "a texture", int(k.texture));
}

// Draws one quad or point of kind k over the current target through the ordinary flush(), setting
// the batch's fields by hand instead of going through join(). Counters and switches are put back
// afterwards, so the draw leaves no trace in the statistics.
void GLBatcher::drawOnce(const DrawKind& k, uint32_t texture) {
  // Real draws still waiting go out first: the fields are about to be overwritten, and these draws
  // belong in the counters saved next.
  flush();
  int calls = drawCalls_, pointCalls = pointCalls_, roundCalls = roundCalls_;
  bool warmed = warmed_;
  warmed_ = false;
  const GLTargets::Target& t = targets_.top();
  float x0 = t.area.origin.x, y0 = t.area.origin.y;
  float x1 = t.area.maxX(), y1 = t.area.maxY();
  uint8_t c = k.tinted ? 254 : 255;
  // Filled for a point as well, since flush() returns at once when verts_ is empty.
  verts_ = {{x0, y0, 0, 1, c, c, c, c},
            {x1, y0, 1, 1, c, c, c, c},
            {x0, y1, 0, 0, c, c, c, c},
            {x1, y1, 1, 0, c, c, c, c}};
  quadsOnly_ = true;
  // This flag, not the colour 254 in the vertices, is what makes flush() choose the tinted
  // program.
  untinted_ = !k.tinted;
  pointsOnly_ = k.points;
  points_.clear();
  if (k.points)
    points_.push_back({(x0 + x1) / 2, (y0 + y1) / 2, 0, 0, 1, 1, pointMin_, c, c, c, c});
  batchTex_ = texture;
  batchKind_ = k.texture;
  batchBlend_ = k.blend;
  batchRound_.reset();
  if (k.round) {
    GLPrograms::Round r;
    r.middle[0] = r.middle[1] = 0.5f;
    r.texels[0] = r.texels[1] = 4;
    r.profile.built = true;
    batchRound_ = r;
  }
  FastPaths paths = paths_;
  // The default switches apply to this one draw, whatever setFastPaths() chose. They are assigned
  // directly because setFastPaths() would flush the batch before changing them.
  paths_ = FastPaths();
  flush();
  paths_ = paths;
  drawCalls_ = calls, pointCalls_ = pointCalls, roundCalls_ = roundCalls;
  warmed_ = warmed;
}

// Draws points_ through a viewport widened by `margin` on each side, then puts the target's
// viewport and scissor back.
void GLBatcher::drawPoints(const GLTargets::Target& t, int margin, bool tinted) {
  const GLPrograms::Program& p = programs_.use(true, tinted, batchRound_ ? &*batchRound_ : nullptr);
  // Design units onto the widened viewport: the same pixels as on the target's own.
  float kx = float(t.vpW) / t.area.size.width, ky = float(t.vpH) / t.area.size.height;
  int w = t.vpW + 2 * margin, h = t.vpH + 2 * margin;
  float sx = 2 * kx / float(w), sy = 2 * ky / float(h);
  // With a 1920 pixel target, a margin of 128 and an origin of 0, x = 0 maps to 256 / 2176 - 1.
  // That is pixel 128 of the widened viewport, which itself starts 128 to the left: the target's
  // own left edge.
  float proj[4] = {sx, sy, (float(margin) - t.area.origin.x * kx) * 2 / float(w) - 1,
                   (float(margin) - t.area.origin.y * ky) * 2 / float(h) - 1};
  glUniform4fv(p.proj, 1, proj);
  GLTargets::IRect s = targets_.open();
  // Needed even when no clipping was asked for: the widened viewport alone would let points paint
  // outside the target's rectangle.
  glEnable(GL_SCISSOR_TEST);
  glScissor(s.x + t.vpX, s.y + t.vpY, s.w, s.h);
  glViewport(t.vpX - margin, t.vpY - margin, w, h);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t at = streamWrite(GL_ARRAY_BUFFER, vboOffset_, vboCapacity_,
                          points_.size() * sizeof(PointVertex), points_.data());
  // Four floats here: the corner's u and v followed by the span.
  vertexAttributes<PointVertex>(at, 4, tinted);
  glEnableVertexAttribArray(kSize);
  glVertexAttribPointer(kSize, 1, GL_FLOAT, GL_FALSE, sizeof(PointVertex),
                        reinterpret_cast<void*>(at + offsetof(PointVertex, size)));
  glDrawArrays(GL_POINTS, 0, GLsizei(points_.size()));
  ++pointCalls_;
  // The triangle path in flush() sets no viewport of its own, so the widened one must not outlive
  // this draw.
  glViewport(t.vpX, t.vpY, t.vpW, t.vpH);
  targets_.applyScissor();
}

}  // namespace reef
