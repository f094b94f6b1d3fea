// SPDX-License-Identifier: MIT
// Work the GL renderer does ahead, so that no frame of the game pays for it: building the
// shader programs not built with the renderer, and drawing each kind of draw the game
// makes once where nobody sees it (drivers compile the code for a program in a blend, into
// a kind of target, from a kind of texture, at its first draw: Mesa's software rasterizer
// 10-20 ms for each, when its shader cache is empty).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace reef {

// A kind of draw, as a driver compiles for it.
struct DrawKind {
  bool points = false;  // a batch of point sprites
  bool tinted = false;  // multiplied by the vertex colour
  bool round = false;   // a soft round drawn from its profile
  BlendFunc blend;
  bool window = true;  // into the window's frame buffer, or into a texture's
  // The texture sampled: a picture whose width (bit 0) and height (bit 1) are powers of two
  // (0 to 3), or the white texel of untextured draws.
  static constexpr uint8_t kWhite = 4;
  uint8_t texture = 3;
  constexpr bool operator==(const DrawKind&) const = default;
};

// The texture class of a w x h picture, as DrawKind::texture.
uint8_t textureKind(int w, int h);

// Every kind of draw the game makes, on any window size.
const std::vector<DrawKind>& warmUpKinds();

// One kind of each program, drawn with colour writes masked off before the program's
// kinds: a driver that compiles the vertex stage and the fragment stage at the first draw
// (Mesa's software rasterizer) then compiles the vertex stage alone, with a fragment
// stage that writes nothing, and each kind after it only its own fragment stage. A
// program's first real draw is two pieces of about half the cost instead of one.
const std::vector<DrawKind>& warmUpPrograms();

// Puts the context's vertex arrays into the layout they keep for the rest of its life, with
// draws of no vertices from a program made current. Mesa hands a vertex array to its driver
// as one buffer binding per array until the array's offsets have changed on a few draws,
// and from then on in another layout; its software rasterizer compiles its vertex code for
// each layout. The batcher moves its offsets at every batch, so without this every kind of
// draw made in the first frames is compiled again a few frames later (10-12 ms each with
// an empty shader cache). Other drivers see only the empty draws.
void settleVertexArrays(uint32_t program);

}  // namespace reef
