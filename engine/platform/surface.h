// SPDX-License-Identifier: MIT
// Drawing surfaces: where a GL ES 2.0 context lives. The hosts create one; the game
// never sees which.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace reef {

class Surface {
 public:
  virtual ~Surface() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool makeCurrent() = 0;
  // Shows the frame (window) or finishes drawing (headless).
  virtual void present() = 0;
  // Reads the frame as RGB rows, top row first.
  virtual std::vector<unsigned char> readRGB() = 0;
  // Saves the frame as an RGB PNG. Returns false on failure (logged).
  bool savePNG(const std::string& path);
  // Destroys the context and creates a new one (a lost context); the renderer must then
  // be recreated (see the renderer's context hooks).
  virtual bool recreateContext() = 0;
};

// Headless: EGL on Mesa's surfaceless platform; works without a display. Null on failure.
std::unique_ptr<Surface> createHeadlessSurface(int w, int h);

}  // namespace reef
