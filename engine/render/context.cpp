// SPDX-License-Identifier: MIT
#include "engine/render/context.h"

#include "engine/base/log.h"
#include "engine/render/gles2/gl_renderer.h"
#include "engine/render/gpu_object.h"

namespace reef {
namespace {
// Keeps one renderer and takes it through the loss and return of its context. A loss releases the
// GPU objects but keeps the renderer object, which the recreation then restores them through;
// shutdown releases them and deletes it.
GLRenderer* g_renderer = nullptr;
bool g_lost = false;  // between rendererContextLost and rendererContextRecreated
}  // namespace

bool initRendererForCurrentContext() {
  shutdownRenderer();
  g_renderer = GLRenderer::create();
  if (!g_renderer) {
    log("renderer: OpenGL ES 2.0 is not usable in this context");
    return false;
  }
  Renderer::setCurrent(g_renderer);
  return true;
}

void rendererContextLost(bool stillValid) {
  if (!g_renderer || g_lost) return;
  g_lost = true;
  // The walk goes through this renderer, current or not (a test may have lent the slot).
  Renderer* previous = Renderer::current();
  Renderer::setCurrent(g_renderer);
  if (stillValid && g_renderer->usable()) {
    // Triangles still in the batch must be drawn before contents are read back, or the saved copy
    // would lack them.
    g_renderer->flush();
    GpuObject::saveAll();
  }
  GpuObject::releaseAll(stillValid && g_renderer->usable());
  Renderer::setCurrent(previous == g_renderer ? nullptr : previous);
}

bool rendererContextRecreated() {
  if (!g_renderer) return initRendererForCurrentContext();
  // Does nothing after a reported loss; otherwise it makes the objects forget their old names
  // before new ones are made.
  rendererContextLost(false);
  g_lost = false;
  Renderer::setCurrent(g_renderer);
  GpuObject::restoreAll();
  if (g_renderer->usable()) return true;
  log("renderer: OpenGL ES 2.0 is not usable in the new context");
  Renderer::setCurrent(nullptr);
  // Marked lost again, so that a later shutdownRenderer() does not delete names in an unusable
  // context.
  g_lost = true;
  return false;
}

void shutdownRenderer() {
  if (!g_renderer) return;
  Renderer::setCurrent(g_renderer);
  GpuObject::releaseAll(!g_lost && g_renderer->usable());
  delete g_renderer;
  g_renderer = nullptr;
  g_lost = false;
  Renderer::setCurrent(nullptr);
}

}  // namespace reef
