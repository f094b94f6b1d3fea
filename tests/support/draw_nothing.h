// SPDX-License-Identifier: MIT
// A renderer that draws nothing, for tests that look at what is drawn without a GL device:
// a test's renderer derives from it and overrides what it records or checks.
#pragma once
#include <cstdint>

#include "engine/render/renderer.h"

namespace testing_support {

class DrawNothing : public reef::Renderer {
 public:
  void beginFrame() override {}
  void endFrame() override {}
  void drawTriangles(reef::Texture*, const reef::Vertex*, int, const uint16_t*, int,
                     reef::BlendFunc) override {}
  void drawSolidRect(const reef::Rect&, reef::Color4F, reef::BlendFunc) override {}
  void pushScissor(const reef::Rect&) override {}
  void popScissor() override {}
  void beginGrid(const reef::DisplacementGrid&) override {}
  void endGrid(const reef::DisplacementGrid&) override {}
  void flush() override {}
  int drawCallsLastFrame() const override { return 0; }
};

}  // namespace testing_support
