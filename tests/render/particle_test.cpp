// SPDX-License-Identifier: MIT
// Particle effects: free particles that stay where they were born, both emitter kinds,
// finite and endless runs.
#include "engine/scene/node.h"
#include "engine/scene/particle_system.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

class Particles : public RenderTest {
 protected:
  std::string real(const char* k, double v) {
    return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>";
  }
  // Still, opaque white particles of size 4 that live `life` seconds.
  ParticleSystem* effect(const std::string& name, double duration, double life, int max,
                         const std::string& extra = "") {
    writePNG("p.png", 4, 4, 255, 255, 255, 255);
    std::string body = real("maxParticles", max) + real("duration", duration) +
                       real("particleLifespan", life) + real("startParticleSize", 4) +
                       real("finishParticleSize", 4) + real("startColorRed", 1) +
                       real("startColorGreen", 1) + real("startColorBlue", 1) +
                       real("startColorAlpha", 1) + real("finishColorRed", 1) +
                       real("finishColorGreen", 1) + real("finishColorBlue", 1) +
                       real("finishColorAlpha", 1) + extra +
                       "<key>textureFileName</key><string>p.png</string>";
    writeFile(name,
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>");
    return ParticleSystem::create(name);
  }
  // Draws one whole frame with `n` as the root. The identity transform means only positions and
  // scales set on `n` and its children place the particles.
  void drawTree(Node* n) {
    GLRenderer* r = currentGLRenderer();
    r->beginFrame();
    n->visit(*r, AffineTransform::identity());
    r->endFrame();
  }
};

TEST_F(Particles, MovingEmitterLeavesATrailInItsParentsSpace) {
  ASSERT_NE(open(100, 40), nullptr);
  Node* parent = Node::create();
  parent->retain();
  parent->setPosition(0, 10);  // particles follow the parent, not the screen
  ParticleSystem* ps = effect("trail.plist", -1, 10, 200);
  parent->addChild(ps);
  // 200 particles living 10 seconds make 20 births a second, so at 80 units a second they lie
  // about 4 apart, their own width, and the trail has no real gaps.
  for (int i = 0; i <= 60; ++i) {  // from x 10 to x 90 in one second
    ps->setPosition(10 + i * 80.0f / 60, 10);
    ps->update(1.0f / 60);
  }
  drawTree(parent);
  auto rgb = surface_->readRGB();
  // Rows count from the top: parent 10 plus emitter 10 puts the trail at height 20, covering 18 to
  // 22, which is row 40 - 20.
  for (int x : {12, 30, 50, 70, 88}) EXPECT_EQ(pixel(rgb, x, 40 - 20).r, 255) << "x " << x;
  EXPECT_EQ(pixel(rgb, 50, 40 - 10).r, 0) << "drawn without the parent's offset";
  // Moving the parent carries the trail along.
  parent->setPosition(0, 0);
  drawTree(parent);
  // No update runs between the two draws, so the same particles must now show at height 10.
  EXPECT_EQ(framePixel(50, 40 - 10).r, 255);
  parent->release();
}

TEST_F(Particles, RadiusEmitterPlacesParticlesOnTheRingScaledWithTheEmitter) {
  ASSERT_NE(open(100, 100), nullptr);
  // Angle 0, a ring of radius 20 that neither shrinks nor turns.
  ParticleSystem* ps = effect(
      "ring.plist", -1, 10, 100,
      real("emitterType", 1) + real("maxRadius", 20) + real("minRadius", 20) + real("angle", 0));
  ps->retain();
  ps->setPosition(40, 50);
  for (int i = 0; i < 30; ++i) ps->update(1.0f / 60);
  drawTree(ps);
  EXPECT_EQ(framePixel(60, 50).r, 255);  // 20 to the right of the emitter
  EXPECT_EQ(framePixel(40, 50).r, 0);
  ps->setScale(2);  // the effect scales about the emitter
  drawTree(ps);
  // The offset of 20 doubles to 40, so the particle moves from x 60 to x 80 and leaves its old
  // place black.
  EXPECT_EQ(framePixel(80, 50).r, 255);
  EXPECT_EQ(framePixel(60, 50).r, 0);
  ps->release();
}

TEST_F(Particles, FiniteRunStopsEmittingAndEndlessRunGoesOn) {
  ASSERT_NE(open(16, 16), nullptr);
  ParticleSystem* once = effect("once.plist", 0.5, 0.3, 50);
  ParticleSystem* forever = effect("forever.plist", -1, 0.3, 50);
  // The test's own reference keeps `once` valid after it removes itself from the parent.
  once->retain();
  forever->retain();
  Node* parent = Node::create();
  parent->retain();
  parent->addChild(once);
  once->setAutoRemoveOnFinish(true);
  for (int i = 0; i < 60 * 5; ++i) {
    // Stops stepping once the effect has left its parent. Emission ends at 0.5 s and the last
    // particle dies by about 0.8 s, well within the 5 seconds run.
    if (once->getParent()) once->update(1.0f / 60);
    forever->update(1.0f / 60);
    EXPECT_LE(forever->particleCount(), 50);
  }
  EXPECT_FALSE(once->isActive());
  EXPECT_EQ(once->particleCount(), 0);
  EXPECT_EQ(once->getParent(), nullptr) << "not removed once finished";
  EXPECT_TRUE(forever->isActive());
  EXPECT_GT(forever->particleCount(), 30);
  forever->stopSystem();
  // Half a second outlasts the 0.3 s lifespan, so every particle born before the stop has died.
  for (int i = 0; i < 30; ++i) forever->update(1.0f / 60);
  EXPECT_EQ(forever->particleCount(), 0);
  forever->resetSystem();
  forever->update(0.1f);
  EXPECT_TRUE(forever->isActive());
  EXPECT_GT(forever->particleCount(), 0);
  for (Node* n : {static_cast<Node*>(once), static_cast<Node*>(forever), parent}) n->release();
}

}  // namespace
}  // namespace rt
