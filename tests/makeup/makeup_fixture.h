// SPDX-License-Identifier: MIT
// A running make-up table for tests, and a renderer that records what is drawn (so the
// brush's stamps can be counted and placed without a GL device).
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "makeup/make_over.h"
#include "support/draw_nothing.h"
#include "support/game_test.h"
#include "widgets/ve_scroll_view.h"

namespace makeuptest {

// Records every textured draw: its texture, blend and the centre of its vertices' bounds
// (a picture may be drawn as several rectangles around what can show).
class RecordingRenderer : public testing_support::DrawNothing {
 public:
  struct Draw {
    reef::Texture* texture;
    reef::BlendFunc blend;
    reef::Vec2 centre;
  };
  void drawTriangles(reef::Texture* tex, const reef::Vertex* v, int n, const uint16_t*, int,
                     reef::BlendFunc blend) override {
    reef::Vec2 lo, hi;
    for (int i = 0; i < n; ++i) {
      reef::Vec2 p(v[i].x, v[i].y);
      lo = i ? reef::Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y)) : p;
      hi = i ? reef::Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y)) : p;
    }
    draws.push_back({tex, blend, (lo + hi) / 2});
  }

  // Centres of the draws made with this texture.
  std::vector<reef::Vec2> centresOf(reef::Texture* t) const {
    std::vector<reef::Vec2> out;
    for (const Draw& d : draws)
      if (d.texture == t) out.push_back(d.centre);
    return out;
  }
  std::vector<Draw> draws;
};

// Installs a recording renderer for the lifetime of the object (no frames may run then).
class Recording {
 public:
  Recording() : previous_(reef::Renderer::current()) { reef::Renderer::setCurrent(&rec); }
  ~Recording() { reef::Renderer::setCurrent(previous_); }
  RecordingRenderer rec;

 private:
  reef::Renderer* previous_;
};

class MakeUpTest : public testing_support::GameTest {
 protected:
  // Builds the make-up table (with real drawing when `gl` and a device exists).
  MakeOver* open(bool gl = false) {
    if (gl) useGL();
    start(MakeOver::scene());
    m = screen<MakeOver>();
    return m;
  }

  // Where a node of the screen is drawn, in drawing coordinates (what a finger touches).
  static reef::Vec2 onScreen(reef::Node* n) {
    return n->getParent()->convertToWorldSpace(n->getPosition());
  }
  static std::string picture(reef::Sprite* s) {
    return s->getTexture() ? s->getTexture()->name() : std::string();
  }
  reef::Node* cell(int list, int n) const {
    return m->itemLists[list - 1]->getAllCells().at(size_t(n - 1));
  }
  reef::Node* button(int k) const { return m->categoryList->getAllCells().at(size_t(k - 1)); }

  // Opens a category and taps one of its items through the handlers the lists call.
  void choose(int category, int item) {
    m->rightScrollTouchHandler(button(category));
    m->leftScrollTouchHandler(cell(category, item));
  }

  int effects(const std::string& name) const {
    auto played = audio->effectsPlayed();
    return int(std::count(played.begin(), played.end(), name));
  }

  MakeOver* m = nullptr;
};

}  // namespace makeuptest
