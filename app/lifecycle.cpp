// SPDX-License-Identifier: MIT
#include "app/lifecycle.h"

#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/base/memory.h"
#include "engine/base/notification.h"
#include "engine/render/context.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"

namespace lifecycle {
namespace {
GameApp* g_app = nullptr;  // lives until shutdown(), which hosts call at process end
}  // namespace

void rendererInit(int width, int height) {
  reef::Director& director = reef::Director::instance();
  if (!g_app) {
    reef::returnLargeBlocksWhenFreed();
    if (!director.setFrameSize(float(width), float(height))) return;
    if (!reef::initRendererForCurrentContext())
      reef::log("launch: no drawing with this context; the game runs without pictures");
    g_app = new GameApp();
    g_app->run();
    return;
  }
  // The context was lost and recreated: everything the GPU held must come back before the
  // next frame is drawn. The running scene and the game state are untouched.
  if (!reef::rendererContextRecreated())
    reef::log("renderer: the new drawing context cannot draw; pictures stay hidden");
  reef::NotificationCenter::instance().post("event_come_to_foreground");
  director.setGLDefaultValues();
  reef::log(
      "renderer: drawing context recreated, textures reloaded, "
      "event_come_to_foreground posted");
}

bool launched() { return g_app != nullptr; }

void shutdown() {
  reef::Director::instance().reset();
  // The cache holds a reference to every picture loaded since launch; it lets them go
  // while the context can still delete their GL textures.
  reef::TextureCache::instance().removeAll();
  reef::shutdownRenderer();
  delete g_app;
  g_app = nullptr;
}

}  // namespace lifecycle
