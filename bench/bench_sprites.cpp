// SPDX-License-Identifier: MIT
// Many moving sprites through reef on the headless surface (see sprite_scene.h): each
// picture of the atlas is one PNG loaded through the texture cache, which packs small
// pictures into one atlas page. Prints "reef N median_ms min_ms" per sprite count.
//   bench_sprites [N ...]
#include <GLES2/gl2.h>
#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/sprite_scene.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/platform/surface.h"
#include "engine/render/context.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

using namespace reef;
namespace sb = spritebench;

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "2", 0);
  char tmpl[] = "/tmp/bench-sprites-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  setAssetRoot(dir);
  std::vector<uint8_t> atlas = sb::atlasPixels();
  for (int t = 0; t < sb::kTiles; ++t) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = sb::kTile;
    img.height = sb::kTile;
    img.format = PNG_FORMAT_RGBA;
    std::string path = dir + "/tile" + std::to_string(t) + ".png";
    png_image_write_to_file(&img, path.c_str(), 0, &atlas[size_t(t) * sb::kTile * 4],
                            sb::kTile * sb::kTiles * 4, nullptr);
  }
  std::unique_ptr<Surface> surface = createHeadlessSurface(sb::kW, sb::kH);
  if (!surface || !surface->makeCurrent() || !initRendererForCurrentContext()) {
    std::fprintf(stderr, "bench_sprites: no headless GL ES 2.0 surface\n");
    return 1;
  }
  Director& d = Director::instance();
  d.setFrameSize(sb::kW, sb::kH);
  d.setDesignResolutionSize(sb::kW, sb::kH, ResolutionPolicy::ExactFit);
  for (int n : sb::counts(argc, argv)) {
    std::vector<sb::Sprite> model = sb::makeSprites(n);
    Scene* scene = Scene::create();
    std::vector<Sprite*> nodes;
    for (const sb::Sprite& m : model) {
      Sprite* s = Sprite::create("tile" + std::to_string(m.tile) + ".png");
      scene->addChild(s);
      nodes.push_back(s);
    }
    d.runWithScene(scene);
    sb::run("reef", n, [&] {
      sb::step(model);
      for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->setPosition(model[i].x, float(sb::kH) - model[i].y);
      d.mainLoop(1.0f / 60);
      glFinish();
    });
  }
  d.reset();
  std::filesystem::remove_all(dir);
  (void)surface.release();  // the EGL display stays until the process ends
  return 0;
}
