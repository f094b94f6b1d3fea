// SPDX-License-Identifier: MIT
#include "shell/backdrop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/action.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/particle_system.h"
#include "shell/layout.h"

using namespace reef;

namespace backdrop {
namespace {
constexpr int kBackdropTag = 7401;  // the rippling background picture of a screen

struct Lane {
  Vec2 design;  // where the fish stands until its first move
  Vec2 start;   // lane start, as is
  Vec2 end;     // lane end, as is
  float swim;   // seconds for one crossing
  float waves;  // seconds of one ripple cycle
};
constexpr Lane kLanes[5] = {
    {{1200, 534.04f}, {1200, 534.04f}, {-150, 534.04f}, 6, 2},
    {{47.66f, 408.26f}, {-150, 700}, {1250, 700}, 26, 3},
    {{669.56f, 846.35f}, {1200, 846.35f}, {-150, 846.35f}, 10, 5},
    {{516.75f, 341.26f}, {1200, 341.26f}, {-150, 341.26f}, 20, 2},
    {{37.71f, 539.02f}, {-150, 120}, {1250, 120}, 10, 3},
};
}  // namespace

Sprite* addBackground(Layer* layer, const std::string& picture, float sx, float sy) {
  Size w = layout::winSize();
  Sprite* bg = Sprite::create(picture);
  bg->setPosition(w.width / 2, w.height / 2);
  layout::setScaleS(bg, 1, sx, sy);
  layer->addChild(bg, 0, kBackdropTag);
  layout::runWaves(bg, 7);
  return bg;
}

namespace {
Sprite* findBackdrop(Node* n) {
  if (!n) return nullptr;
  if (n->getTag() == kBackdropTag)
    if (auto* s = dynamic_cast<Sprite*>(n)) return s;
  for (Node* c : n->getChildren())
    if (Sprite* s = findBackdrop(c)) return s;
  return nullptr;
}
}  // namespace

void drawMargins(Renderer& r, const Rect& frame, const Rect& surface) {
  Sprite* bg = findBackdrop(Director::instance().getRunningScene());
  Texture* tex = bg ? bg->getTexture() : TextureCache::instance().addImage("main_baclground.png");
  if (!tex || frame.size.width <= 0 || frame.size.height <= 0) {
    // Deep water, with no picture to carry on.
    r.drawSolidRect(surface, Color4F{0.05f, 0.27f, 0.45f, 1}, BlendFunc::premultiplied());
    return;
  }
  const float fw = frame.size.width, fh = frame.size.height;
  const float u0 = tex->u0(), u1 = tex->u1(), v0 = tex->v0(), v1 = tex->v1();
  // A picture opaque all over needs no blending: the same pixels for less work.
  const BlendFunc blend = tex->mesh().opaqueAllOver() ? BlendFunc{BlendFactor::One, BlendFactor::Zero}
                                                      : BlendFunc::premultiplied();
  // Columns: the whole picture, mirrored every other column (water and seaweed at the
  // sides). Rows: the picture in the frame's row; above it, bands of the picture's top
  // (the sea carried on), below it bands of its bottom (the sand), each band mirrored
  // against the last so that they meet without a seam.
  const float topBand = 0.25f, bottomBand = 0.05f;
  // Under the frame's edges: as far in as the screen's rippling picture can move them (the
  // waves move it by their amplitude in its own units; one unit more for the pixel a moved
  // edge leaves uncovered). Without the screen's picture, a share of the frame.
  constexpr float kUnderEdge = 0.03f;
  float ex = kUnderEdge * fw, ey = kUnderEdge * fh;
  if (bg) {
    const WavesGrid* w = bg->wavesGrid();
    const bool on = w && w->active;
    const AffineTransform m = bg->nodeToWorldTransform();
    const float reach = std::fabs(on ? w->amplitude : 0);
    ex = on && w->horizontal ? std::ceil(reach * std::hypot(m.a, m.b)) + 1 : 0;
    ey = on && w->vertical ? std::ceil(reach * std::hypot(m.c, m.d)) + 1 : 0;
  }
  struct Row {
    float y0, y1, vFrom, vTo;  // the band's bottom and top, and the texture rows there
  };
  std::vector<Row> rows{{frame.origin.y, frame.maxY(), v0, v1}};
  for (int k = 0; frame.maxY() + float(k) * topBand * fh < surface.maxY(); ++k) {
    float y = frame.maxY() + float(k) * topBand * fh, vEdge = v1, vIn = v1 - topBand * (v1 - v0);
    rows.push_back(k % 2 ? Row{y, y + topBand * fh, vIn, vEdge}
                         : Row{y, y + topBand * fh, vEdge, vIn});
  }
  for (int k = 0; frame.origin.y - float(k) * bottomBand * fh > surface.origin.y; ++k) {
    float y = frame.origin.y - float(k) * bottomBand * fh, vEdge = v0,
          vIn = v0 + bottomBand * (v1 - v0);
    rows.push_back(k % 2 ? Row{y - bottomBand * fh, y, vEdge, vIn}
                         : Row{y - bottomBand * fh, y, vIn, vEdge});
  }
  const int i0 = int(std::floor((surface.origin.x - frame.origin.x) / fw));
  const int i1 = int(std::ceil((surface.maxX() - frame.origin.x) / fw));
  for (size_t r0 = 0; r0 < rows.size(); ++r0) {
    const Row& row = rows[r0];
    for (int i = i0; i < i1; ++i) {
      // The frame's own tile lies under the screen's rippling picture: where the ripple
      // moves the picture's edges in, the still picture shows instead of black.
      float ua = i % 2 ? u1 : u0,
            ub = i % 2 ? u0 : u1;  // mirrored, so each edge meets its own picture
      float x0 = frame.origin.x + float(i) * fw;
      // Part [xa, xb] x [ya, yb] of this tile, with the texture coordinates that lie there.
      auto part = [&](float xa, float xb, float ya, float yb) {
        auto u = [&](float x) { return ua + (ub - ua) * (x - x0) / fw; };
        auto v = [&](float y) {
          return row.vFrom + (row.vTo - row.vFrom) * (y - row.y0) / (row.y1 - row.y0);
        };
        Vertex q[4] = {{xa, ya, u(xa), v(ya), 255, 255, 255, 255},
                       {xb, ya, u(xb), v(ya), 255, 255, 255, 255},
                       {xa, yb, u(xa), v(yb), 255, 255, 255, 255},
                       {xb, yb, u(xb), v(yb), 255, 255, 255, 255}};
        r.drawQuad(tex, q, blend);
      };
      if (r0 != 0 || i != 0) {
        part(x0, x0 + fw, row.y0, row.y1);
        continue;
      }
      // Under the frame only its edges are needed: the opaque picture covers everything else.
      if (ex > 0) {
        part(x0, x0 + ex, row.y0, row.y1);
        part(x0 + fw - ex, x0 + fw, row.y0, row.y1);
      }
      if (ey > 0) {
        part(x0 + ex, x0 + fw - ex, row.y0, row.y0 + ey);
        part(x0 + ex, x0 + fw - ex, row.y1 - ey, row.y1);
      }
    }
  }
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
    fish[i]->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(0.001f, l.start), MoveTo::create(l.swim, l.end)})));
    layout::runWaves(fish[i], l.waves);
  }
}

}  // namespace backdrop
