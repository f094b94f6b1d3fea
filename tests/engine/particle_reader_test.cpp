// SPDX-License-Identifier: MIT
// The particle-definition reader: numbers outside what a field can hold are refused with
// the definition's defaults, and a count past the cap says what it asked.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/png_io.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/particle_system.h"

namespace fs = std::filesystem;
using namespace reef;

namespace {

// Keeps the blend of every batch it is given.
struct BlendRecorder : Renderer {
  // Gets one entry per drawTriangles call, in draw order, so its size is also the number of
  // batches drawn.
  std::vector<BlendFunc> blends;
  void beginFrame() override {}
  void endFrame() override {}
  void drawTriangles(Texture*, const Vertex*, int, const uint16_t*, int, BlendFunc b) override {
    blends.push_back(b);
  }
  void drawSolidRect(const Rect&, Color4F, BlendFunc) override {}
  void pushScissor(const Rect&) override {}
  void popScissor() override {}
  void beginGrid(const DisplacementGrid&) override {}
  void endGrid(const DisplacementGrid&) override {}
  void flush() override {}
  int drawCallsLastFrame() const override { return 0; }
};

class ParticleReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/reef-particles-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    setAssetRoot(dir);
    // The sink captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    setLogSink([this](const std::string& l) { logs.push_back(l); });
    std::vector<uint8_t> white(4 * 4 * 3, 255);
    std::string why;
    ASSERT_TRUE(writePNGFileRGB(dir + "/p.png", 4, 4, white.data(), why)) << why;
  }
  // The sink is replaced only after the cache and the pool are emptied, so lines logged while they
  // let go still land in a live vector.
  void TearDown() override {
    TextureCache::instance().removeAll();
    AutoreleasePool::instance().drain();
    setLogSink({});
    setAssetRoot("");
    fs::remove_all(dir);
  }
  // Opaque white particles of size 4 that live a second, with the extra entries given.
  ParticleSystem* effect(const std::string& extra) {
    std::string body;
    for (const char* k :
         {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
          "finishColorGreen", "finishColorBlue", "finishColorAlpha", "particleLifespan"})
      body += std::string("<key>") + k + "</key><real>1</real>";
    body +=
        "<key>startParticleSize</key><real>4</real>"
        "<key>textureFileName</key><string>p.png</string>" +
        extra;
    // The stream is a temporary: it is closed, and its bytes written out, at the end of this
    // statement, before create reads the file. Each call overwrites the previous definition.
    std::ofstream(dir + "/e.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << body << "</dict></plist>";
    return ParticleSystem::create("e.plist");
  }
  // The value is passed as text so that 1e300 or 4294967296 reaches the reader exactly as spelled.
  static std::string entry(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><real>" + value + "</real>";
  }
  std::string dir;
  std::vector<std::string> logs;
};

TEST_F(ParticleReader, BlendFactorsOutsideTheirEnumsGetTheDefaults) {
  // Each factor falls back on its own: 770 with 772 loses its source but keeps DstAlpha.
  // 4294967296 is 2^32, which cut to 32 bits would be 0, a valid source in the second row;
  // expecting One there catches a value narrowed before its range is checked.
  const struct {
    const char* src;
    const char* dst;
    BlendFunc want;
  } cases[] = {
      {"1", "771", {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}},
      {"0", "768", {BlendFactor::Zero, BlendFactor::SrcColor}},
      {"774", "775", {BlendFactor::DstColor, BlendFactor::OneMinusDstColor}},
      // source alpha would apply alpha twice
      {"770", "772", {BlendFactor::One, BlendFactor::DstAlpha}},
      {"-1", "-1", {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}},
      {"-1e30", "1e30", {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}},
      {"4294967296", "5e9", {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}},
      {"2", "776", {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.src) + " " + c.dst);
    ParticleSystem* ps = effect(entry("maxParticles", "10") + entry("blendFuncSource", c.src) +
                                entry("blendFuncDestination", c.dst));
    // Half a second is within the one-second life, so particles emitted in this step have not
    // expired when draw runs.
    ps->update(0.5f);
    ASSERT_GT(ps->particleCount(), 0);
    BlendRecorder r;
    ps->draw(r, AffineTransform::identity());
    // Stops the test here on a mismatch, because blends[0] is read next.
    ASSERT_EQ(r.blends.size(), 1u);
    EXPECT_EQ(r.blends[0].src, c.want.src);
    EXPECT_EQ(r.blends[0].dst, c.want.dst);
    TextureCache::instance().removeAll();
  }
}

TEST_F(ParticleReader, CountsPastTheCapAreLoggedAsAsked) {
  const struct {
    const char* asked;
    const char* logged;  // null: no line
    int most;            // particles alive after a second
  } cases[] = {
      {"2000000000", "asks for 2000000000 particles; capped at 2000", 2000},
      {"1e300", "asks for 1e+300 particles; capped at 2000", 2000},
      {"2001", "asks for 2001 particles; capped at 2000", 2000},
      {"50", nullptr, 50},
      {"-5", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    logs.clear();
    ParticleSystem* ps = effect(entry("maxParticles", c.asked));
    // Thirty steps add up to about one second, the life of a particle, so the count should be near
    // its peak.
    for (int i = 0; i < 30; ++i) ps->update(1.0f / 30);
    EXPECT_LE(ps->particleCount(), c.most);
    // The lower bound is integer arithmetic: 2000 needs at least 1800 alive and 50 needs 45. For
    // -5 both bounds are 0, so no particle may exist.
    EXPECT_GE(ps->particleCount(), c.most * 9 / 10);
    int lines = 0;
    // The null test comes first because find must not be given a null pointer.
    for (const auto& l : logs) lines += c.logged && l.find(c.logged) != std::string::npos;
    EXPECT_EQ(lines, c.logged ? 1 : 0);
    // Stricter than the count above: an accepted value may log nothing at all. The message is
    // evaluated only on failure, when logs has a first line.
    if (!c.logged) {
      EXPECT_TRUE(logs.empty()) << logs.front();
    }
  }
}

}  // namespace
