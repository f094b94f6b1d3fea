// SPDX-License-Identifier: MIT
// Room on a square atlas page for rectangular blocks, in shelves: rows of blocks laid
// left to right, each block at the top of its shelf, new shelves opened downwards. Room
// given back is taken by later blocks; shelves left empty at the bottom close, and empty
// shelves next to each other become one.
#pragma once
#include <cstddef>
#include <vector>

namespace reef {

class ShelfPacker {
 public:
  explicit ShelfPacker(int size) : size_(size) {}

  // Finds room for a w x h block and takes it: its top-left corner in x, y. False when
  // the page has no such room. Rows from `rowsHeld` down cost more (the page's texture
  // would have to grow for them): a block that would take them goes on any shelf with
  // room first.
  bool place(int w, int h, int& x, int& y, int rowsHeld = 1 << 30);
  // Gives back the w wide block placed at (x, y).
  void remove(int x, int y, int w);
  // Rows from the top taken by shelves (0 when nothing is placed).
  int usedHeight() const { return shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().h; }
  int size() const { return size_; }

 private:
  struct Span {
    int x, w;
  };
  struct Shelf {
    int y, h;
    std::vector<Span> free;  // room left on the shelf, left to right
    int blocks = 0;
  };
  // The first free span of the shelf at least w wide, or -1.
  static int spanFor(const Shelf& s, int w);
  void take(size_t shelf, int span, int w, int h, int& x, int& y);

  int size_;
  std::vector<Shelf> shelves_;  // top to bottom, each starting where the one above ends
};

}  // namespace reef
