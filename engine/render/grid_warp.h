// SPDX-License-Identifier: MIT
// Moving triangles the way a displacement grid moves the pixels under them.
//
// A grid pass draws a subtree off-screen and then shows that picture through a grid of
// gx x gy cells spanning the target: each grid vertex is shown moved by its own offset,
// and inside each of the cell's two triangles (corners (i, j), (i+1, j), (i, j+1) and
// (i, j+1), (i+1, j), (i+1, j+1)) the offset is interpolated linearly. A subtree that only
// blends "over" its target gives the same picture when its own triangles are cut along
// the grid's lines and each piece is moved by that same piecewise-linear offset, without
// the off-screen buffer: this is what GridWarp does. Only the lines the offsets need are
// cut along (none when every offset is the same, rows only when an offset depends on the
// row alone, as with horizontal waves on an unturned node), and what lies outside the
// grid is dropped, as the grid pass shows nothing there either.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/renderer.h"

namespace reef {

class GridWarp {
 public:
  // The grid spans `area` (in the units the triangles come in), gx x gy cells; offsets
  // holds (gx + 1) x (gy + 1) vertex offsets, row by row from the minimum corner.
  GridWarp(const Rect& area, int gx, int gy, std::vector<Vec2> offsets);

  // The grid given to the renderer over `area`, the design rectangle of its target.
  GridWarp(const Rect& area, const DisplacementGrid& grid);

  // Receives each moved piece: a convex polygon of at least three vertices, in order
  // around it (drawn as the fan of triangles from its first vertex).
  using PieceSink = std::function<void(const Vertex* polygon, int count)>;

  // Cuts and moves triangles (indices into v, all below vertexCount). Triangles with a
  // vertex that is not finite are dropped.
  void warpTriangles(const Vertex* v, const uint16_t* indices, int indexCount,
                     const PieceSink& out) const;
  // The same for quads of four vertices each (bottom-left, bottom-right, top-left,
  // top-right, two triangles sharing the diagonal).
  void warpQuads(const Vertex* quads, int quadCount, const PieceSink& out) const;

  // The offset at a point of the target (the grid's interpolation; outside the grid, that
  // of its nearest cell).
  Vec2 offsetAt(Vec2 p) const;
  // Every offset is the same (the whole picture merely moves).
  bool uniform() const { return !cutRows_ && !cutColumns_ && !cutDiagonals_; }

 private:
  struct Point {
    float x, y, u, v, r, g, b, a;
    float s, t;  // grid coordinates: cells are one unit wide
  };
  using Polygon = std::vector<Point>;
  Point toPoint(const Vertex& v) const;
  Vec2 offsetAtGrid(float s, float t) const;
  // Cuts, moves and hands on one convex polygon.
  void warpPolygon(Polygon poly, const PieceSink& out) const;

  Rect area_;
  int gx_, gy_;
  std::vector<Vec2> offsets_;
  bool cutRows_ = false;       // offsets change from row to row
  bool cutColumns_ = false;    // offsets change from column to column
  bool cutDiagonals_ = false;  // a cell's two triangles move differently
};

}  // namespace reef
