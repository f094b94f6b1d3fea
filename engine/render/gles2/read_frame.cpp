// SPDX-License-Identifier: MIT
// Reading back the surface's frame, shared by both surfaces.
#include <GLES2/gl2.h>

#include <vector>

#include "engine/render/renderer.h"

namespace reef {

// Flushes the current renderer's batched draws, reads the window's frame buffer as RGBA and
// repacks it as tight RGB rows, top row first; an empty size gives an empty vector.
std::vector<unsigned char> readFrameRGB(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  if (Renderer* r = Renderer::current()) r->flush();
  GLint prev = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<unsigned char> rgba(size_t(w) * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Puts back the binding found on entry, so later draws still reach their target.
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
  std::vector<unsigned char> rgb(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    // GL's first row is the bottom one: with h = 3, output row 0 comes from row 2.
    const unsigned char* src = &rgba[size_t(h - 1 - y) * w * 4];
    unsigned char* dst = &rgb[size_t(y) * w * 3];
    for (int x = 0; x < w; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return rgb;
}

}  // namespace reef
