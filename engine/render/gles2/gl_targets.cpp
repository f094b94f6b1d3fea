// SPDX-License-Identifier: MIT
#include "engine/render/gles2/gl_targets.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace reef {

GLTargets::Target& GLTargets::top() {
  if (stack_.empty()) {
    // Drawing outside a frame's begin and end goes to the frame with its usual projection.
    stack_.push_back(frame_());
    apply();
  }
  return stack_.back();
}

void GLTargets::push(const Target& t) {
  top();
  stack_.push_back(t);
  apply();
}

bool GLTargets::pop() {
  top();
  bool popped = stack_.size() > 1;
  if (popped) stack_.pop_back();
  apply();
  return popped;
}

void GLTargets::clear() { stack_.clear(); }

void GLTargets::keepFrameOnly() {
  stack_.resize(1);
  apply();
}

void GLTargets::apply() {
  const Target& t = stack_.back();
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(t.vpX, t.vpY, t.vpW, t.vpH);
  applyScissor();
}

void GLTargets::rebind() {
  if (!stack_.empty())
    glBindFramebuffer(GL_FRAMEBUFFER, stack_.back().fbo);
  else
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLTargets::applyScissor() {
  const Target& t = stack_.back();
  if (t.scissors.empty()) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    const IRect& s = t.scissors.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.x + t.vpX, s.y + t.vpY, s.w, s.h);
  }
}

GLTargets::IRect GLTargets::toPixels(const Rect& r) const {
  const Target& t = stack_.back();
  float sx = float(t.vpW) / t.area.size.width, sy = float(t.vpH) / t.area.size.height;
  Rect px((r.origin.x - t.area.origin.x) * sx, (r.origin.y - t.area.origin.y) * sy,
          r.size.width * sx, r.size.height * sy);
  if (!std::isfinite(px.origin.x) || !std::isfinite(px.origin.y) || !std::isfinite(px.size.width) ||
      !std::isfinite(px.size.height))
    return {0, 0, 0, 0};
  auto clampPx = [](float f) { return int(std::lround(std::clamp(f, -1e6f, 1e6f))); };
  int x0 = clampPx(px.minX()), y0 = clampPx(px.minY());
  int x1 = clampPx(px.maxX()), y1 = clampPx(px.maxY());
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {
GLTargets::IRect intersect(const GLTargets::IRect& s, const GLTargets::IRect& o) {
  int x0 = std::max(s.x, o.x), y0 = std::max(s.y, o.y);
  int x1 = std::min(s.x + s.w, o.x + o.w), y1 = std::min(s.y + s.h, o.y + o.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

GLTargets::IRect GLTargets::scissorFor(const Rect& r) {
  Target& t = top();
  IRect s = toPixels(r);
  return t.scissors.empty() ? s : intersect(s, t.scissors.back());
}

GLTargets::IRect GLTargets::open() {
  Target& t = top();
  IRect whole{0, 0, t.vpW, t.vpH};
  return t.scissors.empty() ? whole : intersect(t.scissors.back(), whole);
}

void GLTargets::pushScissor(const IRect& s) { top().scissors.push_back(s); }

void GLTargets::popScissor() {
  Target& t = top();
  if (!t.scissors.empty()) t.scissors.pop_back();
}

// A scissor that shuts out the whole target lets nothing be drawn, so it needs no batch of
// its own: drawing inside it is dropped, and pushing or popping it flushes nothing, so the
// batch around it goes on (a list moved out of the window costs no draw call).
bool GLTargets::shutOut(const IRect& s, const Target& t) {
  return s.w <= 0 || s.h <= 0 || s.x >= t.vpW || s.y >= t.vpH || s.x + s.w <= 0 || s.y + s.h <= 0;
}

bool GLTargets::scissoredOut() {
  Target& t = top();
  return !t.scissors.empty() && shutOut(t.scissors.back(), t);
}

}  // namespace reef
