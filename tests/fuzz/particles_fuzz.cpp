// SPDX-License-Identifier: MIT
// Fuzz target: the particle-definition reader. Each input is a definition file; the effect
// is created, run for a few frames and drawn into a renderer that checks every batch:
// whole triangles, every index inside its vertices, finite positions, a picture to draw.
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/png_io.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/particle_system.h"
#include "tests/support/draw_nothing.h"

namespace {
// Set once by LLVMFuzzerInitialize and used for every input after it.
std::string g_dir;

// The abort is what makes the fuzzer treat the input as a crash and keep it.
void broken(const char* promise) {
  std::fprintf(stderr, "particle drawing broke its promise: %s\n", promise);
  std::abort();
}

struct CheckingRenderer : testing_support::DrawNothing {
  void drawTriangles(reef::Texture* tex, const reef::Vertex* v, int vertexCount,
                     const uint16_t* indices, int indexCount, reef::BlendFunc) override {
    if (!tex || tex->empty()) broken("a picture to draw");
    if (vertexCount <= 0 || indexCount <= 0 || indexCount % 3 != 0) broken("whole triangles");
    for (int i = 0; i < indexCount; ++i)
      if (indices[i] >= vertexCount) broken("indices inside the vertices");
    for (int i = 0; i < vertexCount; ++i)
      if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) broken("finite positions");
  }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A TMPDIR that is set but empty is treated like one that is unset.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/reef-particles-fuzz-XXXXXX";
  // mkdtemp changes its argument in place and needs the closing null, which the copied range
  // leaves out.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  g_dir = buf.data();
  reef::setAssetRoot(g_dir);
  // An empty sink keeps the log lines of countless bad definitions off the fuzzer's output.
  reef::setLogSink([](const std::string&) {});
  // The pictures the game's definitions name, and a short one for hand-made inputs.
  std::vector<uint8_t> rgb(4 * 4 * 3, 255);
  std::string why;
  for (const char* name : {"p.png", "bubble_particle.png", "puff_particle.png",
                           "sparkle_particle.png", "star_particle.png", "water_particle.png"})
    if (!reef::writePNGFileRGB(g_dir + "/" + name, 4, 4, rgb.data(), why)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    // The inner block closes the file before create opens it, and trunc keeps the tail of a longer
    // earlier input out of this one.
    std::ofstream out(g_dir + "/f.plist", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  reef::ParticleSystem* ps = reef::ParticleSystem::create("f.plist");
  // Null is a valid answer to a bad definition, not a failure.
  if (ps) {
    CheckingRenderer r;
    ps->setPosition(100, 200);
    // The half-second step imitates a stalled frame between normal ones, where many particles may
    // be born or die at once.
    for (float dt : {1.0f / 60, 1.0f / 60, 0.5f, 1.0f / 60}) {
      ps->update(dt);
      ps->draw(r, reef::AffineTransform::identity());
    }
    // The restarted effect must keep the same promises as a new one.
    ps->resetSystem();
    ps->update(1.0f / 60);
    ps->draw(r, reef::AffineTransform::identity());
  }
  // Done for refused inputs as well, so pictures do not pile up or carry over to the next input.
  // ps is not touched after the drain.
  reef::TextureCache::instance().removeAll();
  reef::AutoreleasePool::instance().drain();
  return 0;
}
