// SPDX-License-Identifier: MIT
#include "engine/render/picture_mesh.h"

#include <algorithm>

namespace reef {
namespace {

enum Kind : uint8_t { kEmpty = 0, kBlended = 1, kOpaque = 2, kTaken = 3 };

// The kind of the texels in [x0, x1) x [y0, y1): empty when none shows, opaque when all
// have alpha 1. Stops as soon as the answer is known.
Kind kindOf(const uint8_t* rgba, int w, int x0, int y0, int x1, int y1) {
  bool any = false, all = true;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* p = rgba + (size_t(y) * w + x0) * 4;
    for (int x = x0; x < x1; ++x, p += 4) {
      if (p[3] != 255) {
        all = false;
        if (any) return kBlended;
      }
      if ((p[0] | p[1] | p[2] | p[3]) != 0) {
        any = true;
        if (!all) return kBlended;
      }
    }
  }
  return !any ? kEmpty : all ? kOpaque : kBlended;
}

// The visible bounds of the picture, [x0, x1) x [y0, y1); x1 == 0 when nothing shows.
void visibleBounds(const uint8_t* rgba, int w, int h, int& x0, int& y0, int& x1, int& y1) {
  x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = rgba + size_t(y) * w * 4;
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = row + x * 4;
      if ((p[0] | p[1] | p[2] | p[3]) == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    x0 = std::min(x0, first), x1 = std::max(x1, last + 1);
    y0 = std::min(y0, y), y1 = y + 1;
  }
}

struct PixelRect {
  int x0, y0, x1, y1;  // [x0, x1) x [y0, y1), rows from the top
  Kind kind;
};

// A rectangle of cells, [i0, i1) x [j0, j1).
struct CellRect {
  int i0 = 0, j0 = 0, i1 = 0, j1 = 0;
  int area() const { return (i1 - i0) * (j1 - j0); }
};

// The largest rectangle of opaque cells: row by row, the run of opaque cells above each
// column is a histogram, and the largest rectangle under it is found with a stack.
CellRect largestOpaque(const std::vector<Kind>& kinds, int nx, int ny) {
  std::vector<int> height(size_t(nx), 0), stack;
  CellRect best;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i)
      height[size_t(i)] = kinds[size_t(j) * nx + i] == kOpaque ? height[size_t(i)] + 1 : 0;
    stack.clear();
    for (int i = 0; i <= nx; ++i) {
      int here = i < nx ? height[size_t(i)] : 0;
      while (!stack.empty() && height[size_t(stack.back())] >= here) {
        int tall = height[size_t(stack.back())];
        stack.pop_back();
        int left = stack.empty() ? 0 : stack.back() + 1;
        if (tall * (i - left) > best.area()) best = {left, j - tall + 1, i, j + 1};
      }
      stack.push_back(i);
    }
  }
  return best;
}

}  // namespace

PictureMesh PictureMesh::build(const uint8_t* rgba, int w, int h, int cell, int minOpaqueArea) {
  PictureMesh mesh;
  mesh.built = true;
  if (!rgba || w <= 0 || h <= 0) return mesh;
  mesh.alpha = AlphaBlocks::measure(rgba, w, h);
  // Only small pictures get an outline (what particles are drawn from): for a large one the
  // fitting would cost a millisecond or more of decoding for nothing drawn with it.
  if (long(w) * h <= 512L * 512) {
    mesh.outline = PictureOutline::fit(rgba, w, h);
    mesh.round = RadialProfile::fit(rgba, w, h);
  }
  cell = std::max(1, cell);
  // The visible bounds, a texel wider on each side for filtering.
  int bx0, by0, bx1, by1;
  visibleBounds(rgba, w, h, bx0, by0, bx1, by1);
  if (bx1 == 0) return mesh;
  bx0 = std::max(0, bx0 - 1), by0 = std::max(0, by0 - 1);
  bx1 = std::min(w, bx1 + 1), by1 = std::min(h, by1 + 1);

  // Each cell's kind, judged over the texels a sample inside it may read.
  int nx = (w + cell - 1) / cell, ny = (h + cell - 1) / cell;
  std::vector<Kind> kinds(size_t(nx) * ny, kEmpty);
  long opaqueArea = 0;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      int x0 = i * cell, y0 = j * cell;
      int x1 = std::min(w, x0 + cell), y1 = std::min(h, y0 + cell);
      int ex0 = std::max(0, x0 - 1), ey0 = std::max(0, y0 - 1);
      int ex1 = std::min(w, x1 + 1), ey1 = std::min(h, y1 + 1);
      Kind k = kindOf(rgba, w, ex0, ey0, ex1, ey1);
      kinds[size_t(j) * nx + i] = k;
      if (k == kOpaque) opaqueArea += long(x1 - x0) * (y1 - y0);
    }
  }
  if (opaqueArea < minOpaqueArea)
    for (Kind& k : kinds)
      if (k == kOpaque) k = kBlended;

  // The opaque middle first, as a few large rectangles: a rasterizer that works in tiles
  // skips what lies under a tile that one unblended triangle covers whole, so large ones
  // save the fill of what was drawn beneath them too.
  std::vector<PixelRect> done, open;
  for (;;) {
    CellRect r = largestOpaque(kinds, nx, ny);
    if (r.area() < 9) break;
    done.push_back(
        {r.i0 * cell, r.j0 * cell, std::min(w, r.i1 * cell), std::min(h, r.j1 * cell), kOpaque});
    for (int j = r.j0; j < r.j1; ++j)
      for (int i = r.i0; i < r.i1; ++i) kinds[size_t(j) * nx + i] = kTaken;
  }
  // The rest as runs of one kind along each row of cells, merged with the same run in the
  // row above.
  for (int j = 0; j < ny; ++j) {
    std::vector<PixelRect> row;
    for (int i = 0; i < nx;) {
      Kind k = kinds[size_t(j) * nx + i];
      int start = i;
      while (i < nx && kinds[size_t(j) * nx + i] == k) ++i;
      if (k == kEmpty || k == kTaken) continue;
      row.push_back(
          {start * cell, j * cell, std::min(w, i * cell), std::min(h, (j + 1) * cell), k});
    }
    std::vector<PixelRect> next;
    for (PixelRect r : row) {
      auto same = std::find_if(open.begin(), open.end(), [&](const PixelRect& o) {
        return o.x0 == r.x0 && o.x1 == r.x1 && o.kind == r.kind;
      });
      if (same != open.end()) {
        r.y0 = same->y0;
        open.erase(same);
      }
      next.push_back(r);
    }
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());

  float fw = float(w), fh = float(h);
  for (PixelRect r : done) {
    r.x0 = std::max(r.x0, bx0), r.y0 = std::max(r.y0, by0);
    r.x1 = std::min(r.x1, bx1), r.y1 = std::min(r.y1, by1);
    if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
    mesh.pieces.push_back({float(r.x0) / fw, float(h - r.y1) / fh, float(r.x1) / fw,
                           float(h - r.y0) / fh, r.kind == kOpaque});
  }
  return mesh;
}

bool PictureMesh::hasOpaque() const {
  return std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.opaque; });
}

bool PictureMesh::opaqueAllOver() const {
  return pieces.size() == 1 && pieces[0].opaque && coverage() >= 1;
}

float PictureMesh::coverage() const {
  if (!built) return 1;
  float a = 0;
  for (const Piece& p : pieces) a += (p.x1 - p.x0) * (p.y1 - p.y0);
  return a;
}

}  // namespace reef
