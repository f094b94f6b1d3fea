// SPDX-License-Identifier: MIT
#include "engine/render/shelf_packer.h"

#include <algorithm>
#include <climits>

namespace reef {

int ShelfPacker::spanFor(const Shelf& s, int w) {
  for (size_t i = 0; i < s.free.size(); ++i)
    if (s.free[i].w >= w) return int(i);
  return -1;
}

// Preference: a shelf that fits closely (an empty one is cut to the block's height), then
// the bottom shelf grown taller, then a new shelf, then any shelf with room; that one
// comes before the two before it when they would reach below `rowsHeld`.
bool ShelfPacker::place(int w, int h, int& x, int& y, int rowsHeld) {
  if (w <= 0 || h <= 0 || w > size_ || h > size_) return false;
  int best = -1, bestSpan = -1, bestWaste = INT_MAX;
  for (size_t i = 0; i < shelves_.size(); ++i) {
    const Shelf& s = shelves_[i];
    if (s.h < h) continue;
    int span = spanFor(s, w);
    if (span < 0) continue;
    int waste = s.blocks == 0 ? 0 : s.h - h;
    if (waste < bestWaste) best = int(i), bestSpan = span, bestWaste = waste;
  }
  if (best >= 0 && bestWaste <= h / 2) {
    take(size_t(best), bestSpan, w, h, x, y);
    return true;
  }
  if (!shelves_.empty()) {
    Shelf& last = shelves_.back();
    int span = spanFor(last, w);
    if (last.h < h && last.y + h <= size_ && span >= 0 && (last.y + h <= rowsHeld || best < 0)) {
      last.h = h;
      take(shelves_.size() - 1, span, w, h, x, y);
      return true;
    }
  }
  if (usedHeight() + h <= size_ && (usedHeight() + h <= rowsHeld || best < 0)) {
    shelves_.push_back(Shelf{usedHeight(), h, {Span{0, size_}}, 0});
    take(shelves_.size() - 1, 0, w, h, x, y);
    return true;
  }
  if (best < 0) return false;
  take(size_t(best), bestSpan, w, h, x, y);
  return true;
}

void ShelfPacker::take(size_t i, int span, int w, int h, int& x, int& y) {
  if (shelves_[i].blocks == 0 && shelves_[i].h > h) {
    // The rest of an empty shelf stays an empty shelf below the block.
    Shelf rest{shelves_[i].y + h, shelves_[i].h - h, {Span{0, size_}}, 0};
    shelves_[i].h = h;
    shelves_.insert(shelves_.begin() + long(i) + 1, rest);
  }
  // Bound only now, because the insert above can move the shelves in memory.
  Shelf& s = shelves_[i];
  Span& sp = s.free[size_t(span)];
  x = sp.x;
  y = s.y;
  sp.x += w;
  sp.w -= w;
  if (sp.w == 0) s.free.erase(s.free.begin() + span);
  s.blocks++;
}

void ShelfPacker::remove(int x, int y, int w) {
  auto it = std::find_if(shelves_.begin(), shelves_.end(),
                         [y](const Shelf& s) { return s.y == y; });
  if (it == shelves_.end() || it->blocks == 0) return;
  size_t i = size_t(it - shelves_.begin());
  Shelf& s = *it;
  if (--s.blocks == 0) {
    s.free.assign(1, Span{0, size_});
    if (i + 1 < shelves_.size() && shelves_[i + 1].blocks == 0) {
      s.h += shelves_[i + 1].h;
      shelves_.erase(shelves_.begin() + long(i) + 1);
    }
    // Runs after the merge with the shelf below, so empty shelves on both sides end up as one.
    if (i > 0 && shelves_[i - 1].blocks == 0) {
      shelves_[i - 1].h += shelves_[i].h;
      shelves_.erase(shelves_.begin() + long(i));
    }
    while (!shelves_.empty() && shelves_.back().blocks == 0) shelves_.pop_back();
    return;
  }
  auto at = std::lower_bound(s.free.begin(), s.free.end(), x,
                             [](const Span& a, int v) { return a.x < v; });
  at = s.free.insert(at, Span{x, w});
  // Giving back x = 10, w = 20 between {0, 10} and {30, 20} first makes {10, 40}, then {0, 50}.
  if (at + 1 != s.free.end() && at->x + at->w == (at + 1)->x) {
    at->w += (at + 1)->w;
    s.free.erase(at + 1);
  }
  if (at != s.free.begin() && (at - 1)->x + (at - 1)->w == at->x) {
    (at - 1)->w += at->w;
    s.free.erase(at);
  }
}

}  // namespace reef
