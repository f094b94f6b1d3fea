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
constexpr int kFishTag = 7402;      // a fish of the backdrop's school
constexpr int kBubblesTag = 7403;   // the backdrop's rising bubbles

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
// Pictures with a world of their own around them: each is the middle of a larger scene,
// of which four strips are pictures too (see assets/backgrounds). A screen whose bottom
// edge is covered by a still tool panel shows its bottom strip still, so that the panel
// runs on down without a wobble.
struct Margined {
  const char* picture;
  bool stillBottom;
};
constexpr Margined kMargined[] = {
    {"main_baclground.png", false}, {"Level_background.png", false},   {"spa_background.png", true},
    {"m_background.png", true},     {"dressup_background.png", false}, {"Potrait.png", false},
};

// Where each strip lies in its picture's units (x right, y down from the picture's top, for
// a 768 x 1024 picture): a little into the picture, and out to the widest and tallest
// screens the game is made for.
struct Strip {
  const char* suffix;
  float x0, y0, x1, y1;
  bool bottom;
};
constexpr Strip kTop{"_top.png", -8, -384, 776, 16, false};
constexpr Strip kBottom{"_bottom.png", -8, 1008, 776, 1408, true};
constexpr Strip kLeft{"_left.png", -820, 0, 16, 1024, false};
constexpr Strip kRight{"_right.png", 752, 0, 1588, 1024, false};

// The running screen's picture that has margins, in drawing order, with its entry.
Sprite* findMargined(Node* n, const Margined** which) {
  if (!n || !n->isVisible()) return nullptr;
  if (auto* s = dynamic_cast<Sprite*>(n)) {
    if (Texture* t = s->getTexture())
      for (const Margined& m : kMargined)
        if (t->name() == m.picture) {
          *which = &m;
          return s;
        }
  }
  for (Node* c : n->getChildren())
    if (Sprite* s = findMargined(c, which)) return s;
  return nullptr;
}

// The sideways offset of a horizontal ripple at height y of the node's content: the grid's
// rows lie every content height / gridY, the offset linear between them, and the same
// rows carry on beyond the content, so a strip outside it moves as its edge does.
float rippleAt(const WavesGrid* w, float contentHeight, float y) {
  if (!w || !w->active || !w->horizontal || w->gridY <= 0 || contentHeight <= 0) return 0;
  const float cell = contentHeight / float(w->gridY);
  const float k = std::floor(y / cell), t = y / cell - k;
  const float a = w->displace(Vec2(0, k * cell)).x, b = w->displace(Vec2(0, (k + 1) * cell)).x;
  return a + (b - a) * t;
}

void fillDeepWater(Renderer& r, const Rect& area) {
  r.drawSolidRect(area, Color4F{0.05f, 0.27f, 0.45f, 1}, BlendFunc::premultiplied());
}

// One strip drawn through the picture's own transform, cut along the ripple's rows.
void drawStrip(Renderer& r, Sprite* bg, const std::string& stem, const Strip& s, bool still,
               const Rect& area) {
  Texture* tex = TextureCache::instance().addImage(stem + s.suffix);
  if (!tex || tex->empty()) {
    fillDeepWater(r, area);
    return;
  }
  const Size content = bg->getContentSize();
  // Picture units (y down) to the node's content space (y up), scaled for a picture that
  // is not 768 x 1024.
  const float kx = content.width / 768, ky = content.height / 1024;
  const AffineTransform m = bg->nodeToWorldTransform();
  const WavesGrid* waves = still ? nullptr : bg->wavesGrid();
  const BlendFunc blend = tex->mesh().opaqueAllOver() ? BlendFunc::replace()
                                                      : BlendFunc::premultiplied();
  const float u0 = tex->u0(), u1 = tex->u1(), v0 = tex->v0(), v1 = tex->v1();
  const float xa = s.x0 * kx, xb = s.x1 * kx;
  const float top = content.height - s.y0 * ky, bottom = content.height - s.y1 * ky;
  // Cut where the ripple's rows lie.
  std::vector<float> cuts{bottom};
  if (waves && waves->active && waves->gridY > 0) {
    const float cell = content.height / float(waves->gridY);
    for (float y = (std::floor(bottom / cell) + 1) * cell; y < top; y += cell) cuts.push_back(y);
  }
  cuts.push_back(top);
  std::vector<Vertex> quads;
  quads.reserve((cuts.size() - 1) * 4);
  auto vertex = [&](float x, float y, float u) {
    const float dx = rippleAt(waves, content.height, y);
    const Vec2 p = m.apply(Vec2(x + dx, y));
    const float v = v0 + (v1 - v0) * (y - bottom) / (top - bottom);
    return Vertex{p.x, p.y, u, v, 255, 255, 255, 255};
  };
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const float ya = cuts[i], yb = cuts[i + 1];
    quads.push_back(vertex(xa, ya, u0));
    quads.push_back(vertex(xb, ya, u1));
    quads.push_back(vertex(xa, yb, u0));
    quads.push_back(vertex(xb, yb, u1));
  }
  r.drawQuads(tex, quads.data(), int(quads.size() / 4), blend);
}

// The backdrop's fish of a screen, drawn through their own place in it.
void drawSwimmersBeyond(Renderer& r, Node* n) {
  if (!n || !n->isVisible()) return;
  if ((n->getTag() == kFishTag || n->getTag() == kBubblesTag) && n->getParent()) {
    n->visit(r, n->getParent()->nodeToWorldTransform());
    return;
  }
  for (Node* c : n->getChildren()) drawSwimmersBeyond(r, c);
}
}  // namespace

namespace {
constexpr float kTiny = 0.01f;  // a part of a pixel left over by rounding is no margin

// Which of the four strips a surface shows around the frame.
struct Shown {
  bool top, bottom, left, right;
};
Shown shownStrips(const Rect& frame, const Rect& surface) {
  return {surface.maxY() > frame.maxY() + kTiny, surface.origin.y < frame.origin.y - kTiny,
          surface.origin.x<frame.origin.x - kTiny, surface.maxX()> frame.maxX() + kTiny};
}
}  // namespace

std::vector<std::string> marginPictures(const std::vector<std::string>& pictures, const Rect& frame,
                                        const Rect& surface) {
  std::vector<std::string> strips;
  if (frame.size.width <= 0 || frame.size.height <= 0) return strips;
  const Shown shown = shownStrips(frame, surface);
  for (const Margined& m : kMargined) {
    if (std::find(pictures.begin(), pictures.end(), m.picture) == pictures.end()) continue;
    std::string stem = m.picture;
    stem.resize(stem.size() - 4);  // without ".png"
    if (shown.top) strips.push_back(stem + kTop.suffix);
    if (shown.bottom) strips.push_back(stem + kBottom.suffix);
    if (shown.left) strips.push_back(stem + kLeft.suffix);
    if (shown.right) strips.push_back(stem + kRight.suffix);
  }
  return strips;
}

std::vector<std::string> marginPicturesNow(const std::vector<std::string>& pictures) {
  const Director& d = Director::instance();
  return marginPictures(pictures, Rect(Vec2(), d.getWinSize()), d.surfaceInDesign());
}

void drawMargins(Renderer& r, const Rect& frame, const Rect& surface) {
  const Margined* which = nullptr;
  Sprite* bg = findMargined(Director::instance().getRunningScene(), &which);
  if (!bg || !which || frame.size.width <= 0 || frame.size.height <= 0) {
    // Deep water, with no picture to carry on.
    fillDeepWater(r, surface);
    return;
  }
  std::string stem = which->picture;
  stem.resize(stem.size() - 4);  // without ".png"
  const auto [top, bottom, left, right] = shownStrips(frame, surface);
  if (top)
    drawStrip(
        r, bg, stem, kTop, false,
        Rect(surface.origin.x, frame.maxY(), surface.size.width, surface.maxY() - frame.maxY()));
  if (bottom)
    drawStrip(r, bg, stem, kBottom, which->stillBottom,
              Rect(surface.origin.x, surface.origin.y, surface.size.width,
                   frame.origin.y - surface.origin.y));
  if (left)
    drawStrip(r, bg, stem, kLeft, false,
              Rect(surface.origin.x, surface.origin.y, frame.origin.x - surface.origin.x,
                   surface.size.height));
  if (right)
    drawStrip(
        r, bg, stem, kRight, false,
        Rect(frame.maxX(), surface.origin.y, surface.maxX() - frame.maxX(), surface.size.height));
  // The fish swim on out of the frame into the world around it, and in from it, and the
  // bubbles rise on out of its top from the seabed below it: the part of a fish or a bubble
  // beyond the frame's edge is drawn here (they take no touches anywhere).
  if (top || bottom || left || right) drawSwimmersBeyond(r, Director::instance().getRunningScene());
  if (left && right) return;
  // Without the side strips, the frame's own picture lies still under its side edges, as
  // far in as its ripple can move them (by its amplitude in its own units, and one unit
  // more for the pixel a moved edge leaves uncovered): there the ripple shows the picture
  // instead of black.
  const WavesGrid* w = bg->wavesGrid();
  if (!w || !w->active || !w->horizontal) return;
  Texture* tex = bg->getTexture();
  if (!tex || tex->empty()) return;
  const AffineTransform m = bg->nodeToWorldTransform();
  const float ex = std::ceil(std::fabs(w->amplitude) * std::hypot(m.a, m.b)) + 1;
  const Size content = bg->getContentSize();
  const Vec2 lo = m.apply(Vec2(0, 0)), hi = m.apply(Vec2(content.width, content.height));
  const float u0 = tex->u0(), u1 = tex->u1(), v0 = tex->v0(), v1 = tex->v1();
  auto column = [&](float xa, float xb) {
    auto u = [&](float x) { return u0 + (u1 - u0) * (x - lo.x) / (hi.x - lo.x); };
    Vertex q[4] = {{xa, lo.y, u(xa), v0, 255, 255, 255, 255},
                   {xb, lo.y, u(xb), v0, 255, 255, 255, 255},
                   {xa, hi.y, u(xa), v1, 255, 255, 255, 255},
                   {xb, hi.y, u(xb), v1, 255, 255, 255, 255}};
    r.drawQuad(tex, q, BlendFunc::premultiplied());
  };
  if (!left) column(frame.origin.x, frame.origin.x + ex);
  if (!right) column(frame.maxX() - ex, frame.maxX());
}

Node* addBubbles(Layer* layer) {
  ParticleSystem* bubbles = ParticleSystem::create("BackGround_BBl_Particle.plist");
  layer->addChild(bubbles, 0, kBubblesTag);
  bubbles->setPosition(291.23f, -100);
  return bubbles;
}

void addFishSchool(Layer* layer, int z, Sprite* fish[5], float sx, float sy) {
  for (int i = 0; i < 5; ++i) {
    fish[i] = Sprite::create("fish_" + std::to_string(i + 1) + ".png");
    layout::setScaleS(fish[i], 1, sx, sy);
    layer->addChild(fish[i], z, kFishTag);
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
