// SPDX-License-Identifier: MIT
// Many moving sprites through SDL_Renderer's opengles2 driver (see sprite_scene.h), one
// copy call a sprite with batching on, into a target texture the size of the frame, linear
// sampling, alpha blending. Prints "sdl N median_ms min_ms".
//   bench_sprites_sdl [N ...]
#include <SDL.h>

#include "bench/sprite_scene.h"

namespace sb = spritebench;

// Creates the renderer, the atlas texture and the target once, then reuses them for each sprite
// count. Only the model is rebuilt per count, and the timed lambda moves it, queues its copies and
// waits for the GPU.
int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Naming a driver by hint turns SDL's batching off by default, so it is asked for explicitly.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_sprites_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("sprites", 0, 0, sb::kW, sb::kH,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                        : nullptr;
  SDL_RendererInfo info{};
  // The driver hint is only a preference and SDL may fall back to another driver, so the name is
  // checked.
  if (!r || SDL_GetRendererInfo(r, &info) != 0 || std::string(info.name) != "opengles2") {
    std::fprintf(stderr, "bench_sprites_sdl: no opengles2 renderer: %s\n", SDL_GetError());
    return 1;
  }
  auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  std::vector<uint8_t> atlas = sb::atlasPixels();
  // ABGR8888 is a packed format: on a little-endian machine its bytes lie in memory as R, G, B, A,
  // the order atlasPixels writes.
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       sb::kTile * sb::kTiles, sb::kTile);
  SDL_UpdateTexture(tex, nullptr, atlas.data(), sb::kTile * sb::kTiles * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                          sb::kW, sb::kH);
  SDL_SetRenderTarget(r, target);
  for (int n : sb::counts(argc, argv)) {
    std::vector<sb::Sprite> model = sb::makeSprites(n);
    sb::run("sdl", n, [&] {
      sb::step(model);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      for (const sb::Sprite& s : model) {
        SDL_Rect src{s.tile * sb::kTile, 0, sb::kTile, sb::kTile};
        // Model positions are centres: x = 100 gives a left edge of 84.
        SDL_FRect dst{s.x - sb::kTile / 2.f, s.y - sb::kTile / 2.f, float(sb::kTile),
                      float(sb::kTile)};
        SDL_RenderCopyF(r, tex, &src, &dst);
      }
      // Sends the queued copies to GL first; otherwise glFinish could return with sprites still
      // undrawn and untimed.
      SDL_RenderFlush(r);
      glFinish();
    });
  }
  // Textures go before their renderer, since destroying it frees them too.
  SDL_DestroyTexture(target);
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
