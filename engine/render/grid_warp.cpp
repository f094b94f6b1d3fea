// SPDX-License-Identifier: MIT
#include "engine/render/grid_warp.h"

#include <algorithm>
#include <cmath>

namespace reef {
namespace {
// Offsets closer than this (in target units) count as the same: a thousandth of a pixel
// or so at any window size moves no sample.
constexpr float kSameOffset = 1e-3f;
// A vertex this close to a cutting line (in cells) lies on it and goes to both sides.
constexpr float kOnLine = 1e-5f;

bool same(Vec2 a, Vec2 b) {
  return std::fabs(a.x - b.x) <= kSameOffset && std::fabs(a.y - b.y) <= kSameOffset;
}

// The lines a polygon is cut along: s = k (between columns), t = k (between rows) or
// s + t = k (along the cells' diagonals), for whole numbers k.
enum class Family { Columns, Rows, Diagonals };

template <typename P>
float along(const P& p, Family f) {
  switch (f) {
    case Family::Columns: return p.s;
    case Family::Rows: return p.t;
    case Family::Diagonals: return p.s + p.t;
  }
  return 0;
}

template <typename P>
P lerp(const P& a, const P& b, float k) {
  auto m = [k](float x, float y) { return x + (y - x) * k; };
  return P{m(a.x, b.x), m(a.y, b.y), m(a.u, b.u), m(a.v, b.v), m(a.r, b.r),
           m(a.g, b.g), m(a.b, b.b), m(a.a, b.a), m(a.s, b.s), m(a.t, b.t)};
}

// The point where edge a-b crosses line `at` of the family. It is worked out from the
// edge's end points in one fixed order, so the two polygons on either side of an edge get
// exactly the same point and meet without a crack.
template <typename P>
P crossing(const P& a, const P& b, Family f, float at) {
  bool swap = b.x < a.x || (b.x == a.x && b.y < a.y);
  const P& p = swap ? b : a;
  const P& q = swap ? a : b;
  float fp = along(p, f), fq = along(q, f);
  P x = lerp(p, q, (at - fp) / (fq - fp));
  if (f == Family::Columns) x.s = at;
  if (f == Family::Rows) x.t = at;
  return x;
}

// Splits a convex polygon along line `at`: the part below it and the part above it (either
// may come out empty). Vertices on the line go to both.
template <typename P>
void split(const std::vector<P>& poly, Family f, float at, std::vector<P>& below,
           std::vector<P>& above) {
  below.clear();
  above.clear();
  size_t n = poly.size();
  auto side = [&](const P& p) {
    float d = along(p, f) - at;
    return d < -kOnLine ? -1 : d > kOnLine ? 1 : 0;
  };
  for (size_t i = 0; i < n; ++i) {
    const P& a = poly[i];
    const P& b = poly[(i + 1) % n];
    int sa = side(a), sb = side(b);
    if (sa <= 0) below.push_back(a);
    if (sa >= 0) above.push_back(a);
    if (sa * sb < 0) {
      P x = crossing(a, b, f, at);
      below.push_back(x);
      above.push_back(x);
    }
  }
  if (below.size() < 3) below.clear();
  if (above.size() < 3) above.clear();
}

uint8_t channel(float c) { return uint8_t(std::lround(std::clamp(c, 0.0f, 255.0f))); }
}  // namespace

GridWarp::GridWarp(const Rect& area, int gx, int gy, std::vector<Vec2> offsets)
    : area_(area), gx_(std::max(1, gx)), gy_(std::max(1, gy)), offsets_(std::move(offsets)) {
  offsets_.resize(size_t(gx_ + 1) * size_t(gy_ + 1));
  auto at = [&](int i, int j) { return offsets_[size_t(j) * size_t(gx_ + 1) + size_t(i)]; };
  for (int j = 0; j <= gy_; ++j)
    for (int i = 0; i <= gx_; ++i) {
      if (j < gy_ && !same(at(i, j), at(i, j + 1))) cutRows_ = true;
      if (i < gx_ && !same(at(i, j), at(i + 1, j))) cutColumns_ = true;
      // A cell whose opposite corners move by the same sums moves both its triangles by one
      // linear offset: its diagonal needs no cut.
      if (i < gx_ && j < gy_ && !same(at(i, j) + at(i + 1, j + 1), at(i + 1, j) + at(i, j + 1)))
        cutDiagonals_ = true;
    }
}

GridWarp::GridWarp(const Rect& area, const DisplacementGrid& grid)
    : GridWarp(area, grid.columns, grid.rows, grid.offsets) {}

Vec2 GridWarp::offsetAt(Vec2 p) const {
  return offsetAtGrid((p.x - area_.origin.x) / area_.size.width * float(gx_),
                      (p.y - area_.origin.y) / area_.size.height * float(gy_));
}

Vec2 GridWarp::offsetAtGrid(float s, float t) const {
  int i = std::clamp(int(std::floor(s)), 0, gx_ - 1);
  int j = std::clamp(int(std::floor(t)), 0, gy_ - 1);
  float u = std::clamp(s - float(i), 0.0f, 1.0f), v = std::clamp(t - float(j), 0.0f, 1.0f);
  size_t row = size_t(gx_) + 1;
  const Vec2& d00 = offsets_[size_t(j) * row + size_t(i)];
  const Vec2& d10 = offsets_[size_t(j) * row + size_t(i) + 1];
  const Vec2& d01 = offsets_[size_t(j + 1) * row + size_t(i)];
  const Vec2& d11 = offsets_[size_t(j + 1) * row + size_t(i) + 1];
  // The cell's lower triangle (00, 10, 01) or upper one (01, 10, 11).
  if (u + v <= 1) return d00 * (1 - u - v) + d10 * u + d01 * v;
  return d11 * (u + v - 1) + d10 * (1 - v) + d01 * (1 - u);
}

GridWarp::Point GridWarp::toPoint(const Vertex& v) const {
  return Point{v.x,
               v.y,
               v.u,
               v.v,
               float(v.r),
               float(v.g),
               float(v.b),
               float(v.a),
               (v.x - area_.origin.x) / area_.size.width * float(gx_),
               (v.y - area_.origin.y) / area_.size.height * float(gy_)};
}

void GridWarp::warpPolygon(Polygon poly, const PieceSink& out) const {
  for (const Point& p : poly)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.s) || !std::isfinite(p.t))
      return;
  Polygon below, above;
  // Only what lies over the grid shows.
  struct Bound {
    Family f;
    float at;
    bool keepAbove;
  };
  for (Bound b : {Bound{Family::Columns, 0, true}, Bound{Family::Columns, float(gx_), false},
                  Bound{Family::Rows, 0, true}, Bound{Family::Rows, float(gy_), false}}) {
    split(poly, b.f, b.at, below, above);
    poly.swap(b.keepAbove ? above : below);
    if (poly.empty()) return;
  }
  std::vector<Polygon> pieces{std::move(poly)}, next;
  for (Family f : {Family::Columns, Family::Rows, Family::Diagonals}) {
    if ((f == Family::Columns && !cutColumns_) || (f == Family::Rows && !cutRows_) ||
        (f == Family::Diagonals && !cutDiagonals_))
      continue;
    next.clear();
    for (Polygon& rest : pieces) {
      float lo = along(rest[0], f), hi = lo;
      for (const Point& p : rest) lo = std::min(lo, along(p, f)), hi = std::max(hi, along(p, f));
      for (float k = std::floor(lo + kOnLine) + 1; k < hi - kOnLine && !rest.empty(); ++k) {
        split(rest, f, k, below, above);
        if (!below.empty()) next.push_back(below);
        rest.swap(above);
      }
      if (!rest.empty()) next.push_back(std::move(rest));
    }
    pieces.swap(next);
  }
  std::vector<Vertex> moved;
  for (const Polygon& piece : pieces) {
    moved.clear();
    for (const Point& p : piece) {
      Vec2 d = offsetAtGrid(p.s, p.t);
      moved.push_back(Vertex{p.x + d.x, p.y + d.y, p.u, p.v, channel(p.r), channel(p.g),
                             channel(p.b), channel(p.a)});
    }
    out(moved.data(), int(moved.size()));
  }
}

void GridWarp::warpTriangles(const Vertex* v, const uint16_t* indices, int indexCount,
                             const PieceSink& out) const {
  for (int k = 0; k + 2 < indexCount; k += 3)
    warpPolygon({toPoint(v[indices[k]]), toPoint(v[indices[k + 1]]), toPoint(v[indices[k + 2]])},
                out);
}

void GridWarp::warpQuads(const Vertex* quads, int quadCount, const PieceSink& out) const {
  for (int q = 0; q < quadCount; ++q) {
    const Vertex* c = quads + 4 * q;
    // Around the quad: bottom-left, bottom-right, top-right, top-left. A convex quad is cut
    // as one polygon (fewer pieces); any other as its two triangles.
    Point p[4] = {toPoint(c[0]), toPoint(c[1]), toPoint(c[3]), toPoint(c[2])};
    int sign = 0;
    bool convex = true;
    for (int i = 0; i < 4 && convex; ++i) {
      const Point &a = p[i], &b = p[(i + 1) % 4], &n = p[(i + 2) % 4];
      float cross = (b.x - a.x) * (n.y - b.y) - (b.y - a.y) * (n.x - b.x);
      int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
      if (s != 0 && sign != 0 && s != sign) convex = false;
      if (s != 0) sign = s;
    }
    if (convex && sign != 0) {
      warpPolygon({p[0], p[1], p[2], p[3]}, out);
    } else {
      warpPolygon({p[0], p[1], p[3]}, out);
      warpPolygon({p[3], p[1], p[2]}, out);
    }
  }
}

}  // namespace reef
