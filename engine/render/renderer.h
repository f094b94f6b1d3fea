// SPDX-License-Identifier: MIT
// The renderer that nodes draw through: textured triangles in design units, batched.
// Nodes produce vertices in world (design) space; the renderer projects them onto the
// current target (the frame, or a render texture between its begin and end).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace reef {

class Texture;

// How a draw's colour (the source) and what is under it (the destination) are weighed
// before they are added: result = source * src + destination * dst.
enum class BlendFactor : uint8_t {
  Zero,
  One,
  SrcColor,
  OneMinusSrcColor,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstAlpha,
  OneMinusDstAlpha,
  DstColor,
  OneMinusDstColor,
};

struct BlendFunc {
  BlendFactor src = BlendFactor::One;
  BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
  constexpr bool operator==(const BlendFunc&) const = default;
  // Premultiplied colour over what is under it: the engine's usual blend.
  static constexpr BlendFunc premultiplied() {
    return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
  }
  // The source replaces the destination: no blending at all.
  static constexpr BlendFunc replace() { return {BlendFactor::One, BlendFactor::Zero}; }
};

// One vertex: position in world design units, texture coordinate, premultiplied colour.
struct Vertex {
  float x, y;
  float u, v;
  uint8_t r, g, b, a;
};

// A grid that moves the pixels of the current target under it: columns x rows cells
// spanning the design rectangle the target shows, each of its (columns + 1) x (rows + 1)
// vertices (row by row, from the rectangle's minimum corner) moved by its offset in design
// units, and the picture between them moved by the offsets interpolated linearly over each
// cell's two triangles (corners (i, j), (i+1, j), (i, j+1) and (i, j+1), (i+1, j),
// (i+1, j+1)). Offsets missing from the list count as none.
struct DisplacementGrid {
  int columns = 1, rows = 1;
  std::vector<Vec2> offsets;
  // The offset of vertex (i, j).
  Vec2 offset(int i, int j) const {
    size_t k = size_t(j) * size_t(columns + 1) + size_t(i);
    return k < offsets.size() ? offsets[k] : Vec2();
  }
  // The furthest any vertex moves along either axis.
  float reach() const;
};

// A frame buffer and the texture it draws into, both made by the renderer. Names of 0
// mean none.
struct GpuTarget {
  uint32_t framebuffer = 0, texture = 0;
  int width = 0, height = 0;
  explicit operator bool() const { return framebuffer != 0; }
};

// Appends the indices of `quadCount` quads whose vertices start at `firstVertex`, four each:
// bottom-left, bottom-right, top-left, top-right, two triangles sharing the diagonal.
void appendQuadIndices(std::vector<uint16_t>& out, size_t firstVertex, size_t quadCount);

class Renderer {
 public:
  virtual ~Renderer() = default;
  // The renderer of the current drawing context, or null when there is none (tests
  // without a surface): nodes then skip drawing.
  static Renderer* current();
  static void setCurrent(Renderer* r);

  // The window every frame shows: the frame in pixels and the design size stretched over
  // it (exact fit), placed at `pixelOrigin` on the drawing surface (from its bottom left)
  // and showing design units from `designOrigin` up. Set by the director whenever any of
  // them changes.
  static void setView(Size framePixels, Size design, Vec2 pixelOrigin = Vec2(),
                      Vec2 designOrigin = Vec2());
  // The largest picture side that the GPU and the engine accept (4096 at most; the
  // backend lowers it to what its GPU takes when it starts).
  static int maxTextureSize();

  // Starts a frame on the window target: viewport = whole frame, projection = the
  // director's design size stretched over it (exact fit), cleared to opaque black.
  virtual void beginFrame() = 0;
  // Flushes and finishes the frame (statistics roll over).
  virtual void endFrame() = 0;
  // Within a frame: flushes and takes the window target again from the director's current
  // viewport (the director draws the margins around its frame first), without clearing.
  virtual void restartFrameTarget() {}

  // Draws indexed triangles (16-bit indices into v). Consecutive calls with the same
  // texture and blend are merged into one draw call. A call whose indices reach outside
  // its vertices draws nothing, so a broken mesh never reads another call's vertices.
  virtual void drawTriangles(Texture* tex, const Vertex* v, int vertexCount,
                             const uint16_t* indices, int indexCount, BlendFunc blend) = 0;
  // Quads of four vertices each: bottom-left, bottom-right, top-left, top-right, two
  // triangles sharing the diagonal. By default drawTriangles with those indices (one call
  // for up to 16383 quads); a renderer may take quads on a path of their own, since their
  // indices need no checking.
  virtual void drawQuads(Texture* tex, const Vertex* quads, int quadCount, BlendFunc blend);
  void drawQuad(Texture* tex, const Vertex quad[4], BlendFunc blend) {
    drawQuads(tex, quad, 1, blend);
  }
  // Untextured rectangle in world design units (colour not premultiplied).
  virtual void drawSolidRect(const Rect& r, Color4F color, BlendFunc blend) = 0;

  // Scissor clipping, rectangle in world design units. Nested scissors intersect.
  virtual void pushScissor(const Rect& r) = 0;
  virtual void popScissor() = 0;

  // The design rectangle the current target shows (the frame's, or a render texture's
  // between its begin and end).
  virtual Rect targetArea();

  // A subtree drawn through a displacement grid: between beginGrid and endGrid its draws
  // go into an off-screen pass, which endGrid then draws onto the target through the grid.
  // Both get the same grid, made for the target current at beginGrid.
  virtual void beginGrid(const DisplacementGrid& grid) = 0;
  virtual void endGrid(const DisplacementGrid& grid) = 0;
  // The same for a subtree whose every draw blends over what is under it in the current
  // target (premultiplied alpha, or opaque texels replacing it), with no scissor, target
  // or clear of its own. For such a subtree, drawing its triangles straight into the
  // target, cut along the grid's lines and moved as the grid would move their pixels,
  // shows the same picture as the off-screen pass, without the pass's clear and copy. By
  // default, the grid pass.
  virtual void beginWarpedGrid(const DisplacementGrid& grid) { beginGrid(grid); }
  virtual void endWarpedGrid(const DisplacementGrid& grid) { endGrid(grid); }

  // Work done ahead so that no later frame pays for it (for a GPU renderer: building its
  // shader programs and drawing each kind of draw once where nobody sees it), a piece at a
  // time: called between frames, before the next one begins, it works for about
  // `budgetMs` (at least one piece) and returns false once nothing is left to do.
  virtual bool warmUp(double budgetMs) { return false; }
  // Before the first frame: has the driver compile now, where nobody sees it, the draw of a
  // picture of w x h pixels (a texture of its own) drawn untinted into the window, unblended
  // where `opaque`. A launch asks for it while its first picture decodes on the worker, so
  // the two overlap instead of both falling on the first frame. Nothing once a frame has begun.
  virtual void warmUpPictureDraw(int w, int h, bool opaque) {}

  // Sends pending batches to GL.
  virtual void flush() = 0;
  // Sets the drawing state this renderer relies on again (blending on, no depth, stencil
  // or culling, the current target and its scissor) and forgets what it had cached.
  virtual void resetState() {}

  // Statistics of the last finished frame.
  virtual int drawCallsLastFrame() const = 0;

  // --- GPU objects ---------------------------------------------------------------
  // Pictures and render targets ask the current renderer for their GPU objects. A
  // renderer that draws nowhere (a recording one in tests) makes none: the defaults.
  //
  // A texture of w x h premultiplied RGBA pixels, rows in the order given, filtered
  // linearly and clamped at its edges; with `rgba` null its pixels are left unset. 0 when
  // none could be made.
  virtual uint32_t createTexture(int w, int h, const uint8_t* rgba) { return 0; }
  // Replaces the w x h block of a texture whose first row starts at pixel (x, y), rows in
  // the order the texture was made with.
  virtual void updateTexture(uint32_t texture, int x, int y, int w, int h, const uint8_t* rgba) {}
  virtual void deleteTexture(uint32_t texture) {}
  // A new w x h texture (made as createTexture makes one, pixels unset) whose first `rows`
  // rows are copied on the GPU from those of `texture`, which is at least w wide and `rows`
  // tall and is left as it is: the caller deletes it. 0 when none could be made.
  virtual uint32_t copyTextureRows(uint32_t texture, int w, int h, int rows) { return 0; }
  // A w x h render target, fully transparent. Empty (logged) when it cannot be made.
  virtual GpuTarget createTarget(int w, int h) { return {}; }
  virtual void deleteTarget(const GpuTarget& target) {}
  // The w x h block of the target's pixels whose bottom-left corner is pixel (x, y),
  // premultiplied RGBA, rows bottom first; empty when there are none or the block does not
  // lie inside the target.
  virtual std::vector<uint8_t> readTarget(const GpuTarget& target, int x, int y, int w, int h) {
    return {};
  }
  // Draws go into the target until popTarget(): its whole texture shows the design
  // rectangle `area`, with no scissor. The previous target and its scissor come back.
  virtual void pushTarget(const GpuTarget& target, const Rect& area) {}
  virtual void popTarget() {}
  // Fills the current target (inside its scissor) with a colour, blending nothing.
  virtual void clearTarget(Color4F color) {}

 protected:
  static void setMaxTextureSize(int side);
  // The view set by setView (zero sizes until the director has a frame).
  static Size viewFrame();
  static Size viewDesign();
  static Vec2 viewPixelOrigin();
  static Vec2 viewDesignOrigin();
};

}  // namespace reef
