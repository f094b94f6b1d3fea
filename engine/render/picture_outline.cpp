// SPDX-License-Identifier: MIT
#include "engine/render/picture_outline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reef {
namespace {

// Points in pixels from the picture's bottom-left corner; doubles, so that the corners met
// by extending edges land where they should to far below a texel.
struct P {
  double x, y;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, double s) { return {a.x * s, a.y * s}; }
double cross(P a, P b) { return a.x * b.y - a.y * b.x; }
double dist(P a, P b) { return std::hypot(a.x - b.x, a.y - b.y); }

// How much further than the filter's reach the outline keeps from a visible texel, in
// texels: room for rounding in the texture coordinates a rasterizer interpolates.
constexpr double kMargin = 1.0 / 64;

// The convex hull, counter-clockwise, without points on its edges (monotone chain).
std::vector<P> convexHull(std::vector<P> pts) {
  std::sort(pts.begin(), pts.end(),
            [](P a, P b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  pts.erase(std::unique(pts.begin(), pts.end(), [](P a, P b) { return a.x == b.x && a.y == b.y; }),
            pts.end());
  if (pts.size() < 3) return pts;
  std::vector<P> h(2 * pts.size());
  size_t k = 0;
  for (const P& p : pts) {  // lower chain
    while (k >= 2 && cross(h[k - 1] - h[k - 2], p - h[k - 2]) <= 0) --k;
    h[k++] = p;
  }
  for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {  // upper chain
    while (k >= lower && cross(h[k - 1] - h[k - 2], pts[i] - h[k - 2]) <= 0) --k;
    h[k++] = pts[i];
  }
  h.resize(k - 1);  // the last point is the first again
  return h;
}

// Takes out edges of the convex polygon `poly` until it has at most `most` corners, each
// time the edge whose two neighbours, extended until they meet, add the least area. The
// polygon only grows, so it still holds what it held, and it stays inside [0, w] x [0, h].
void reduce(std::vector<P>& poly, size_t most, double w, double h) {
  while (poly.size() > most) {
    size_t n = poly.size(), best = n;
    double bestArea = std::numeric_limits<double>::infinity();
    P bestCorner{};
    for (size_t i = 0; i < n; ++i) {
      P a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n], d = poly[(i + 2) % n];
      // The edge b-c goes; the lines a->b and d->c meet at b + t (b - a) = c + s (c - d).
      P u = b - a, v = c - d;
      double denom = cross(u, v);
      if (!(std::fabs(denom) > 1e-12)) continue;  // parallel: they never meet
      double t = cross(c - b, v) / denom, s = cross(c - b, u) / denom;
      if (t < 0 || s < 0) continue;  // they meet behind the edge
      P p = b + u * t;
      constexpr double kTol = 1e-9;
      if (p.x < -kTol || p.y < -kTol || p.x > w + kTol || p.y > h + kTol) continue;
      double area = 0.5 * std::fabs(cross(p - b, c - b));
      if (area < bestArea) bestArea = area, best = i, bestCorner = p;
    }
    if (best == n) return;  // no edge can go without leaving the picture
    bestCorner.x = std::clamp(bestCorner.x, 0.0, w);
    bestCorner.y = std::clamp(bestCorner.y, 0.0, h);
    size_t next = (best + 1) % n;
    poly[best] = bestCorner;
    poly.erase(poly.begin() + std::ptrdiff_t(next));
  }
}

// The triangles of a convex polygon whose inner edges are shortest together (the classic
// dynamic programme over its corners), three indices each.
std::vector<uint16_t> shortestTriangulation(const std::vector<P>& poly) {
  size_t n = poly.size();
  std::vector<uint16_t> out;
  if (n < 3) return out;
  std::vector<double> cost(n * n, 0);
  std::vector<size_t> split(n * n, 0);
  auto inner = [&](size_t i, size_t j) { return j - i > 1 ? dist(poly[i], poly[j]) : 0.0; };
  for (size_t span = 2; span < n; ++span)
    for (size_t i = 0; i + span < n; ++i) {
      size_t j = i + span;
      double best = std::numeric_limits<double>::infinity();
      for (size_t k = i + 1; k < j; ++k) {
        double c = cost[i * n + k] + cost[k * n + j] + inner(i, k) + inner(k, j);
        if (c < best) best = c, split[i * n + j] = k;
      }
      cost[i * n + j] = best;
    }
  std::vector<std::pair<size_t, size_t>> todo = {{0, n - 1}};
  while (!todo.empty()) {
    auto [i, j] = todo.back();
    todo.pop_back();
    if (j - i < 2) continue;
    size_t k = split[i * n + j];
    out.insert(out.end(), {uint16_t(i), uint16_t(k), uint16_t(j)});
    todo.push_back({i, k});
    todo.push_back({k, j});
  }
  return out;
}

}  // namespace

PictureOutline PictureOutline::fit(const uint8_t* rgba, int w, int h, int maxCorners) {
  PictureOutline o;
  o.built = true;
  if (!rgba || w <= 0 || h <= 0) return o;
  // A linear sample at s reads the texels whose centres lie less than one texel from s on
  // each axis: texel x (spanning [x, x + 1]) for s in (x - 0.5, x + 1.5). So each row's run
  // from its first to its last visible texel can show within that much more around it.
  std::vector<P> pts;
  double W = w, H = h;
  auto visible = [](const uint8_t* p) { return (p[0] | p[1] | p[2] | p[3]) != 0; };
  for (int row = 0; row < h; ++row) {
    const uint8_t* px = rgba + size_t(row) * size_t(w) * 4;
    int first = 0, last = w - 1;
    while (first < w && !visible(px + size_t(first) * 4)) ++first;
    if (first == w) continue;
    while (!visible(px + size_t(last) * 4)) --last;
    double bottom = h - 1 - row;  // the row spans [bottom, bottom + 1] from the bottom edge
    double x0 = std::max(0.0, first - 0.5 - kMargin), x1 = std::min(W, last + 1.5 + kMargin);
    double y0 = std::max(0.0, bottom - 0.5 - kMargin), y1 = std::min(H, bottom + 1.5 + kMargin);
    pts.insert(pts.end(), {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}});
  }
  if (pts.empty()) return o;
  std::vector<P> poly = convexHull(std::move(pts));
  reduce(poly, size_t(std::max(4, maxCorners)), W, H);
  if (poly.size() > size_t(std::max(4, maxCorners))) {
    // It could not be brought down within the picture: its bounding box, four corners.
    double x0 = W, y0 = H, x1 = 0, y1 = 0;
    for (const P& p : poly)
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
      y1 = std::max(y1, p.y);
    poly = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  }
  o.triangles = shortestTriangulation(poly);
  for (const P& p : poly) o.corners.push_back(Vec2(float(p.x / W), float(p.y / H)));
  return o;
}

float PictureOutline::area() const {
  if (!built) return 1;
  double a = 0;
  for (size_t i = 0, n = corners.size(); i < n; ++i) {
    const Vec2 &p = corners[i], &q = corners[(i + 1) % n];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return float(std::fabs(a) / 2);
}

}  // namespace reef
