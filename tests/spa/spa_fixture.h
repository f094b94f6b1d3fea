// SPDX-License-Identifier: MIT
// A running spa screen for tests, on the shared game fixture: touches are given as the
// points the finger lands on (spa-layer or tool-layer points, mapped to frame pixels).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording/recording_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/surface.h"
#include "engine/render/context.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "spa/spa.h"
#include "support/game_test.h"

namespace spatest {

class SpaTest : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    openSpa(1);
  }

  void TearDown() override {
    GameTest::TearDown();
    // The pictures cached for this test go with it, so leak checks see only real leaks.
    reef::AutoreleasePool::instance().drain();
    reef::TextureCache::instance().removeAll();
  }

  // Builds a fresh spa as the running scene, the random source seeded first.
  void openSpa(uint64_t seed) {
    reef::Director& d = reef::Director::instance();
    d.reset();
    d.setFrameSize(768, 1024);
    d.setDesignResolutionSize(768, 1024, reef::ResolutionPolicy::ExactFit);
    rec = audio;
    reef::seedRandom(seed);
    start(spa::scene());
    rec->clear();
    s = screen<spa>();
  }

  void step(int n = 1) { frames(n); }
  void wait(float seconds) { step(static_cast<int>(std::lround(seconds * 60))); }

  // Frame pixel (origin top left) of a point in the spa layer or in the tool layer.
  reef::Vec2 viewOfSpa(reef::Vec2 p) const { return toView(s->convertToWorldSpace(p)); }
  reef::Vec2 viewOfTool(reef::Vec2 p) const { return toView(s->toolLayer->convertToWorldSpace(p)); }
  static reef::Vec2 toView(reef::Vec2 world) { return {world.x, 1024 - world.y}; }

  // Touches at frame pixels.
  void down(reef::Vec2 view) { reef::Director::instance().handleTouchesBegin({0}, {view}); }
  void move(reef::Vec2 view) { reef::Director::instance().handleTouchesMove({0}, {view}); }
  void up(reef::Vec2 view) { reef::Director::instance().handleTouchesEnd({0}, {view}); }
  void tapTool(reef::Vec2 toolPoint) {
    down(viewOfTool(toolPoint));
    up(viewOfTool(toolPoint));
  }
  // Presses on a tool (at its position) and leaves the finger down.
  void grab(reef::Sprite* tool) { down(viewOfTool(tool->getPosition())); }
  // Moves the held finger so that the spa layer's touch point is p.
  void moveSpa(reef::Vec2 p) { move(viewOfSpa(p)); }
  // Moves the held finger so that the tool layer's touch point is p.
  void moveTool(reef::Vec2 p) { move(viewOfTool(p)); }
  // Moves along a straight line in the spa layer in steps of `stepLen` units.
  void dragSpa(reef::Vec2 from, reef::Vec2 to, float stepLen = 8) {
    int n = std::max(1, static_cast<int>((to - from).length() / stepLen));
    for (int i = 0; i <= n; ++i) moveSpa(from + (to - from) * (static_cast<float>(i) / n));
  }
  void release() { up(viewOfSpa(s->touchLocation)); }
  // Waits until a page change has finished (tools in, touch back on).
  void nextPage() {
    tapTool(s->nextArrow->getPosition());
    wait(0.6f);
  }

  int countEffect(const std::string& name) const {
    int n = 0;
    for (const auto& e : rec->effectsPlayed()) n += e == name;
    return n;
  }

  spa* s = nullptr;
  reef::RecordingAudio* rec = nullptr;
};

// A test that draws: a headless surface, or a skip when this machine has no EGL device.
class SpaPixelTest : public SpaTest {
 protected:
  void SetUp() override {
    SpaTest::SetUp();
    if (!useGL()) GTEST_SKIP() << "no EGL device for a headless drawing surface";
  }
  // RGBA of the paint texture at a spa-layer point (premultiplied).
  std::array<uint8_t, 4> texel(reef::Vec2 p) {
    if (pixels.empty()) pixels = s->paintTexture->readPixels();
    int w = s->paintTexture->pixelsWide(), h = s->paintTexture->pixelsHigh();
    int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
    size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  void refresh() { pixels.clear(); }
  // Draws the current frame again (no time passes) and reads it: RGB rows, top first.
  std::vector<unsigned char> drawFrame() {
    reef::Director::instance().drawScene();
    return surface()->readRGB();
  }
  std::vector<uint8_t> pixels;
};

}  // namespace spatest
