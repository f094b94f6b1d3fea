// SPDX-License-Identifier: MIT
// Many moving sprites through SFML's vertex arrays (see sprite_scene.h), into a render
// texture the size of the frame, linear sampling, alpha blending. Needs an X display
// (bench/sprites.sh runs it under Xvfb). Prints "sfml N median_ms min_ms".
//   bench_sprites_sfml [N ...]
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include "bench/sprite_scene.h"

namespace sb = spritebench;

int main(int argc, char** argv) {
  std::vector<uint8_t> atlas = sb::atlasPixels();
  sf::Image image;
  image.create(sb::kTile * sb::kTiles, sb::kTile, atlas.data());
  sf::Texture tex;
  if (!tex.loadFromImage(image)) return 1;
  tex.setSmooth(true);
  sf::RenderTexture target;
  if (!target.create(sb::kW, sb::kH)) return 1;
  for (int n : sb::counts(argc, argv)) {
    std::vector<sb::Sprite> model = sb::makeSprites(n);
    sf::VertexArray quads(sf::Quads, size_t(n) * 4);
    const float h = sb::kTile / 2.f;
    sb::run("sfml", n, [&] {
      sb::step(model);
      for (size_t i = 0; i < model.size(); ++i) {
        const sb::Sprite& s = model[i];
        float u = float(s.tile * sb::kTile);
        sf::Vertex* q = &quads[i * 4];
        q[0].position = {s.x - h, s.y - h};
        q[1].position = {s.x + h, s.y - h};
        q[2].position = {s.x + h, s.y + h};
        q[3].position = {s.x - h, s.y + h};
        q[0].texCoords = {u, 0};
        q[1].texCoords = {u + sb::kTile, 0};
        q[2].texCoords = {u + sb::kTile, float(sb::kTile)};
        q[3].texCoords = {u, float(sb::kTile)};
      }
      target.clear(sf::Color::Black);
      target.draw(quads, sf::RenderStates(&tex));
      target.display();
      glFinish();
    });
  }
  return 0;
}
