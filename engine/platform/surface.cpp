// SPDX-License-Identifier: MIT
#include "engine/platform/surface.h"

#include "engine/base/log.h"
#include "engine/render/png_io.h"

namespace reef {

// Reads the frame back and writes it as an RGB PNG. A read-back that is not exactly width x height
// x 3 bytes never reaches the writer and is logged as "no frame".
bool Surface::savePNG(const std::string& path) {
  std::vector<unsigned char> rgb = readRGB();
  std::string why;
  if (rgb.size() != size_t(width()) * height() * 3 ||
      !writePNGFileRGB(path, width(), height(), rgb.data(), why)) {
    log("surface: cannot save \"%s\": %s", path.c_str(), why.empty() ? "no frame" : why.c_str());
    return false;
  }
  return true;
}

}  // namespace reef
