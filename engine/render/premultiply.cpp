// SPDX-License-Identifier: MIT
// Premultiplied alpha for decoded pictures, shared by the native and the browser PNG readers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/png_io.h"

namespace reef {

void premultiplyAlpha(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    unsigned a = px[i + 3];
    if (a == 255) continue;
    px[i] = uint8_t((px[i] * a + 127) / 255);
    px[i + 1] = uint8_t((px[i + 1] * a + 127) / 255);
    px[i + 2] = uint8_t((px[i + 2] * a + 127) / 255);
  }
}

}  // namespace reef
