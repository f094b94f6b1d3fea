/*
 * Fills a caller's layer with a moving underwater backdrop: a rippling picture, a bubble effect
 * and five fish. The three functions are independent, and each hands back the nodes it added. Fish
 * paths and timings come from one table, read by fish index.
 */
#include "app/backdrop.h"

#include "app/layout.h"
#include "engine/actions/action.h"
#include "engine/scene/particle_system.h"

using namespace reef;

namespace backdrop {
namespace {
struct Lane {
  Vec2 design;  // where the fish stands until its first move
  Vec2 start;   // lane start, as is
  Vec2 end;     // lane end, as is
  float swim;   // seconds for one crossing
  float waves;  // seconds of one ripple cycle
};
// Row i belongs to picture fish_(i+1).png. Row 0 crosses 1350 units leftwards in 6 seconds, 225 a
// second.
constexpr Lane kLanes[5] = {
    {{1200, 534.04f}, {1200, 534.04f}, {-150, 534.04f}, 6, 2},
    {{47.66f, 408.26f}, {-150, 700}, {1250, 700}, 26, 3},
    {{669.56f, 846.35f}, {1200, 846.35f}, {-150, 846.35f}, 10, 5},
    {{516.75f, 341.26f}, {1200, 341.26f}, {-150, 341.26f}, 20, 2},
    {{37.71f, 539.02f}, {-150, 120}, {1250, 120}, 10, 3},
};
}  // namespace

Sprite* addBackground(Layer* layer, const std::string& picture, float sx, float sy) {
  Sprite* bg = Sprite::create(picture);
  Size w = layout::winSize();
  bg->setPosition(w.width / 2, w.height / 2);
  layout::setScaleS(bg, 1, sx, sy);
  layer->addChild(bg, 0);
  layout::runWaves(bg, 7);
  return bg;
}

Node* addBubbles(Layer* layer) {
  ParticleSystem* bubbles = ParticleSystem::create("BackGround_BBl_Particle.plist");
  layer->addChild(bubbles, 0);
  bubbles->setPosition(291.23f, -100);
  return bubbles;
}

void addFishSchool(Layer* layer, int z, Sprite* fish[5], float sx, float sy) {
  for (int i = 0; i < 5; ++i) {
    fish[i] = Sprite::create("fish_" + std::to_string(i + 1) + ".png");
    layout::setScaleS(fish[i], 1, sx, sy);
    layer->addChild(fish[i], z);
  }
  for (int i = 0; i < 5; ++i) {
    const Lane& l = kLanes[i];
    fish[i]->setPosition(layout::designPoint(l.design.x, l.design.y));
    if (i == 3) {
      fish[i]->runAction(RepeatForever::create(
          Sequence::create({ScaleTo::create(0.5f, 0.95f), ScaleTo::create(0.5f, 1)})));
    }
    // The 0.001 second move is in effect a jump back to the lane start, so each crossing runs the
    // same way. Without it, every repeat would begin at the lane end with no distance left to
    // swim.
    fish[i]->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(0.001f, l.start), MoveTo::create(l.swim, l.end)})));
    layout::runWaves(fish[i], l.waves);
  }
}

}  // namespace backdrop
