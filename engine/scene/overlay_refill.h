// SPDX-License-Identifier: MIT
// Draws a hole-filling overlay into the paint texture only where that can still change a
// pixel.
//
// The overlay is drawn with the blend (ONE_MINUS_DST_ALPHA, ONE): a pixel of alpha a gains
// F * (1 - a), F being the overlay's premultiplied colour there. Drawn again and again, a
// pixel's alpha climbs until what is added rounds to nothing in 8 bits, and from then on the
// overlay leaves it exactly as it is until something takes alpha away again (a brush stamp,
// a new snapshot, a clear). How many draws that takes depends only on the overlay's alpha at
// the pixel: one where the overlay is opaque, two at alpha 247, up to 160 where it is nearly
// transparent (its soft rims).
//
// So the target is cut into tiles, and each tile remembers how many overlay draws ago it was
// last changed. A draw covers only the tiles still within their settling count, which comes
// from the overlay picture's alpha within the tile's reach (bounded by the alpha of the small
// blocks the engine measured when it decoded the picture); the other tiles would come out
// of it unchanged. Every quad drawn is cut from the same map of the target onto the
// overlay's texture (a row's neighbouring tiles go as one quad), so a pixel gets the same
// value from a bounded draw as from one over the whole overlay.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/renderer.h"

namespace reef {

class Sprite;
class Texture;

class OverlayRefill {
 public:
  // Tiles over a target of w x h pixels whose design area is (0, 0, w, h).
  OverlayRefill(int w, int h);

  // Pixels inside `area` (target units) may have lost alpha: the tiles under it need the
  // overlay again.
  void changed(const Rect& area);
  // The whole target changed (a clear).
  void changedAll();
  // A snapshot was drawn over the whole target: every tile changed but those wholly inside
  // `opaque` (target units), where the snapshot left every pixel at alpha 1.
  void changedAllBut(const std::vector<Rect>& opaque);
  // Where `s` leaves pixels at alpha 1 when drawn (its picture's opaque pieces), in its
  // parent's units; nothing for a sprite that is turned, flipped, tinted or see-through.
  static std::vector<Rect> opaqueParts(const Sprite* s);

  // One draw of `overlay` into the open target: the same pixels as overlay->visit(). An
  // overlay this cannot bound (turned, flipped, tinted, with children or another blend) is
  // drawn by visit(), whole.
  void draw(Sprite* overlay);

  // Where the target may differ from the snapshot last drawn over it (stamped or filled
  // since), as rectangles in fractions of the target from its bottom-left corner: cells of
  // kShownCell x kShownCell tiles, runs of them merged along rows, and rows of the same
  // runs merged. Where it does not differ, the snapshot matches the scene under it.
  std::vector<Rect> differingParts() const;
  static constexpr int kShownCell = 4;

  // Tiles the last draw covered, and the tiles the overlay covers in all (for tests).
  int lastTiles() const { return lastTiles_; }
  int overlayTiles() const { return int(tiles_.size()); }

  static constexpr int kTile = 8;
  // Draws after which a pixel under an overlay of alpha `a` (0-255) can change no more.
  static int settlingDraws(int a);

 private:
  struct Tile {
    int index;         // in ages_
    uint16_t settle;   // draws it needs after a change
    bool fillsOpaque;  // settled, it is opaque all over
    Vertex quad[4];
  };
  // The overlay as the tiles were last worked out for.
  struct Key {
    const Sprite* sprite = nullptr;
    const Texture* texture = nullptr;
    AffineTransform m;
    float w = 0, h = 0;
    bool operator==(const Key& o) const;
  };
  // False when the overlay cannot be bounded (then it is drawn whole).
  bool prepare(Sprite* overlay);
  void age();

  int w_, h_, cols_, rows_;
  std::vector<uint16_t> ages_;    // draws since each tile last changed (saturating)
  std::vector<uint8_t> opaque_;   // every pixel of the tile is at alpha 1
  std::vector<uint8_t> differs_;  // stamped or filled since the last snapshot
  Key key_;
  std::vector<Tile> tiles_;  // the tiles the overlay can change, with their quads
  std::vector<Vertex> scratch_;
  int lastTiles_ = 0;
};

}  // namespace reef
