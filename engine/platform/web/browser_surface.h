// SPDX-License-Identifier: MIT
// The browser's drawing surface: a WebGL 1 context on a page's canvas, through
// emscripten's HTML5 API. WebGL 1 is OpenGL ES 2.0, so the renderer is the native one.
#pragma once
#include <memory>
#include <string>

#include "engine/platform/surface.h"

namespace reef {

// A context on the canvas named by `selector` (e.g. "#game"), opaque, without depth or
// stencil. `keepFrame` keeps the last frame readable after the browser has shown it
// (test runs read frames between animation frames). Null on failure (logged).
std::unique_ptr<Surface> createBrowserSurface(const std::string& selector, bool keepFrame);

// Sets the canvas's drawing buffer size in pixels.
void setBrowserCanvasSize(const std::string& selector, int w, int h);

}  // namespace reef
