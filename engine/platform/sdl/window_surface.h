// SPDX-License-Identifier: MIT
// The desktop's drawing surface: an SDL2 window with a GL ES 2.0 context. The desktop
// program gets the window from here for what only a window has (dialogs parented to it,
// its events, its size in window coordinates).
#pragma once
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/platform/surface.h"

struct SDL_Window;

namespace reef {

class WindowSurface : public Surface {
 public:
  virtual SDL_Window* window() const = 0;
  // A position in window coordinates (what SDL reports for the mouse) in surface pixels:
  // the two differ on screens with more pixels than window units.
  virtual Vec2 windowToPixels(float x, float y) const = 0;
};

// A window of w x h window units, centred, optionally covering the desktop and resizable.
// Null on failure (logged).
std::unique_ptr<WindowSurface> createWindowSurface(const std::string& title, int w, int h,
                                                   bool fullscreen, bool resizable);

}  // namespace reef
