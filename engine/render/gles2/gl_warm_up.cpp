// SPDX-License-Identifier: MIT
#include "engine/render/gles2/gl_warm_up.h"

#include <GLES2/gl2.h>

namespace reef {
namespace {
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

std::vector<DrawKind> makeKinds() {
  constexpr BlendFunc over = BlendFunc::premultiplied(), replace = BlendFunc::replace();
  constexpr BlendFunc erase{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
  constexpr BlendFunc fillHoles{BlendFactor::OneMinusDstAlpha, BlendFactor::One};
  constexpr BlendFunc fade{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
  std::vector<DrawKind> k;
  // The window's kinds first: the frames drawn meanwhile need them soonest. Pictures
  // (atlas pages, pictures of their own and render targets) come in every class of size: a
  // target is as large as the window.
  for (bool window : {true, false}) {
    for (uint8_t tex : {uint8_t(3), uint8_t(0), uint8_t(1), uint8_t(2)}) {
      k.push_back({false, false, false, over, window, tex});     // untinted, over
      k.push_back({false, false, false, replace, window, tex});  // opaque middles, backdrops
      k.push_back({false, true, false, over, window, tex});      // tinted, over
      if (!window) {
        k.push_back({false, false, false, erase, window, tex});      // brushes
        k.push_back({false, false, false, fillHoles, window, tex});  // overlays refilled
      }
    }
    // Soft rounds, and upright squares as points, from pictures of every class too: an
    // atlas page is only as tall as its shelves, so its height need not be a power of two.
    for (uint8_t tex : {uint8_t(3), uint8_t(0), uint8_t(1), uint8_t(2)})
      k.push_back({false, true, true, over, window, tex});
    if (window) {
      for (uint8_t tex : {uint8_t(3), uint8_t(0), uint8_t(1), uint8_t(2)}) {
        k.push_back({true, true, true, over, window, tex});
        for (bool tinted : {false, true}) k.push_back({true, tinted, false, over, window, tex});
      }
      // Untextured rectangles: the deep water, the fade between screens.
      k.push_back({false, true, false, over, window, DrawKind::kWhite});
      k.push_back({false, true, false, fade, window, DrawKind::kWhite});
      k.push_back({true, true, false, over, window, DrawKind::kWhite});  // square ones
    }
  }
  return k;
}

std::vector<DrawKind> makePrograms() {
  constexpr BlendFunc over = BlendFunc::premultiplied();
  std::vector<DrawKind> k;
  for (bool points : {false, true}) {
    for (bool tinted : {false, true}) k.push_back({points, tinted, false, over, false, 3});
    k.push_back({points, true, true, over, false, 3});
  }
  return k;
}
}  // namespace

const std::vector<DrawKind>& warmUpPrograms() {
  static const std::vector<DrawKind> programs = makePrograms();
  return programs;
}

uint8_t textureKind(int w, int h) {
  return uint8_t((powerOfTwo(w) ? 1 : 0) | (powerOfTwo(h) ? 2 : 0));
}

const std::vector<DrawKind>& warmUpKinds() {
  static const std::vector<DrawKind> kinds = makeKinds();
  return kinds;
}

void settleVertexArrays(uint32_t program) {
  // Mesa switches after four draws with moved offsets; twice that leaves room.
  constexpr int kDraws = 8, kStride = 20;
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, kDraws * 4 + 2 * kStride, nullptr, GL_STREAM_DRAW);
  glUseProgram(program);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  for (int i = 0; i < kDraws; ++i) {
    auto at = size_t(i) * 4;
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(at));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(at + 8));
    glDrawArrays(GL_TRIANGLES, 0, 0);
  }
  glDisableVertexAttribArray(0);
  glDisableVertexAttribArray(1);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
}

}  // namespace reef
