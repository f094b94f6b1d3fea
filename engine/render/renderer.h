// The renderer that nodes draw through: textured triangles in design units, batched.
// Nodes produce vertices in world (design) space; the renderer projects them onto the
// current target (the frame, or a render texture between its begin and end).
#pragma once
#include <cstdint>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace reef {

class Texture;

// GL blend factors, stored as the GL enum values.
struct BlendFunc {
  uint32_t src = 1;       // GL_ONE
  uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
  constexpr bool operator==(const BlendFunc&) const = default;
  static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
};
namespace gl {
constexpr uint32_t ZERO = 0, ONE = 1, SRC_ALPHA = 0x0302, ONE_MINUS_SRC_ALPHA = 0x0303,
                   DST_ALPHA = 0x0304, ONE_MINUS_DST_ALPHA = 0x0305, SRC_COLOR = 0x0300,
                   ONE_MINUS_SRC_COLOR = 0x0301, DST_COLOR = 0x0306,
                   ONE_MINUS_DST_COLOR = 0x0307;
}

// One vertex: position in world design units, texture coordinate, premultiplied colour.
struct Vertex {
  float x, y;
  float u, v;
  uint8_t r, g, b, a;
};

// Parameters of the waves grid effect, advanced by the Waves action.
struct WavesGrid {
  bool active = false;
  int gridX = 5, gridY = 5;
  int waves = 3;
  float amplitude = 3;
  bool horizontal = true;
  bool vertical = false;
  float time = 0;  // progress through one action run, 0..1
  // Displacement of a grid vertex at local point p (node content space).
  Vec2 displace(Vec2 p) const;
};

class Node;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // The renderer of the current drawing context, or null when there is none (tests
  // without a surface): nodes then skip drawing.
  static Renderer* current();
  static void setCurrent(Renderer* r);

  // Starts a frame on the window target: viewport = whole frame, projection = the
  // director's design size stretched over it (exact fit), cleared to opaque black.
  virtual void beginFrame() = 0;
  // Flushes and finishes the frame (statistics roll over).
  virtual void endFrame() = 0;

  // Draws indexed triangles (16-bit indices into v). Consecutive calls with the same
  // texture and blend are merged into one draw call.
  virtual void drawTriangles(Texture* tex, const Vertex* v, int vertexCount,
                             const uint16_t* indices, int indexCount, BlendFunc blend) = 0;
  // Quad with vertices bottom-left, bottom-right, top-left, top-right.
  void drawQuad(Texture* tex, const Vertex quad[4], BlendFunc blend);
  // Untextured rectangle in world design units (colour not premultiplied).
  virtual void drawSolidRect(const Rect& r, Color4F color, BlendFunc blend) = 0;

  // Scissor clipping, rectangle in world design units. Nested scissors intersect.
  virtual void pushScissor(const Rect& r) = 0;
  virtual void popScissor() = 0;

  // A node with children under the waves effect is drawn into an off-screen grid and
  // the grid is drawn rippled. Called by Node::visit around the node's subtree.
  virtual void beginGrid(const Node& node, const AffineTransform& world) = 0;
  virtual void endGrid(const Node& node, const AffineTransform& world) = 0;

  // Sends pending batches to GL.
  virtual void flush() = 0;

  // Statistics of the last finished frame.
  virtual int drawCallsLastFrame() const = 0;
};

}  // namespace reef
