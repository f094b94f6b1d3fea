#include "engine/render/context.h"

#include "engine/base/log.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/render_texture.h"

namespace reef {
namespace {
GLRenderer* g_renderer = nullptr;

void dropRenderer(bool contextUsable) {
  if (!g_renderer) return;
  if (!contextUsable) g_renderer->forgetGL();
  if (Renderer::current() == g_renderer) Renderer::setCurrent(nullptr);
  // Deleting needs the renderer to look current for its GL names to be freed.
  if (contextUsable) Renderer::setCurrent(g_renderer);
  delete g_renderer;
  g_renderer = nullptr;
  Renderer::setCurrent(nullptr);
}
}  // namespace

bool initRendererForCurrentContext() {
  dropRenderer(true);
  g_renderer = GLRenderer::create();
  if (!g_renderer) {
    log("renderer: OpenGL ES 2.0 is not usable in this context");
    return false;
  }
  Renderer::setCurrent(g_renderer);
  return true;
}

void rendererContextLost(bool stillValid) {
  if (!g_renderer) return;
  if (stillValid) {
    g_renderer->flush();
    RenderTexture::saveAllContents();
  }
  RenderTexture::forgetAllGL();
  TextureCache::instance().invalidateGL();
  dropRenderer(false);
}

bool rendererContextRecreated() {
  if (g_renderer) rendererContextLost(false);
  if (!initRendererForCurrentContext()) return false;
  TextureCache::instance().reloadAllTextures();
  RenderTexture::restoreAllContents();
  return true;
}

void shutdownRenderer() { dropRenderer(true); }

}  // namespace reef
