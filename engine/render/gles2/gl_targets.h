// SPDX-License-Identifier: MIT
// The GL renderer's targets: a stack of what is drawn into (the frame at the bottom, then
// render textures and grid passes), each with the design rectangle it shows, its place in
// pixels and its own stack of scissors.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/geometry.h"

namespace reef {

class GLTargets {
 public:
  struct IRect {
    int x, y, w, h;
  };
  struct Target {
    uint32_t fbo = 0, colorTex = 0;
    int vpX = 0, vpY = 0;  // the window target's place on the surface
    int vpW = 0, vpH = 0;
    Rect area;  // the design rectangle the viewport shows
    std::vector<IRect> scissors;
    int grid = -1;  // the grid pass it is, if it is one
  };

  // `frame` makes the frame's target, taken whenever the stack is empty.
  explicit GLTargets(std::function<Target()> frame) : frame_(std::move(frame)) {}

  // The current target; the frame's (made and applied) when none is.
  Target& top();
  bool empty() const { return stack_.empty(); }
  size_t depth() const { return stack_.size(); }
  // Draws go into `t` (applied) until pop(), which never pops the frame and applies the
  // target under it: true when there was one to pop.
  void push(const Target& t);
  bool pop();
  // Forgets every target.
  void clear();
  // Forgets every target but the frame, then applies it.
  void keepFrameOnly();

  // Binds the current target's frame buffer, viewport and scissor.
  void apply();
  void applyScissor();
  // Binds the current target's frame buffer alone (the window's when there is none).
  void rebind();

  // A design rectangle in the current target's pixels.
  IRect toPixels(const Rect& r) const;
  // The pixels of a scissor for `r` inside the current target's scissor.
  IRect scissorFor(const Rect& r);
  // The pixels of the current target its scissor lets through.
  IRect open();
  void pushScissor(const IRect& s);
  void popScissor();
  // A scissor that shuts out the whole target lets nothing be drawn.
  static bool shutOut(const IRect& s, const Target& t);
  bool scissoredOut();  // the current target's scissor shuts all of it out

 private:
  std::function<Target()> frame_;
  std::vector<Target> stack_;
};

}  // namespace reef
