// SPDX-License-Identifier: MIT
// The round pictures as the screens show them: each is drawn alone through its own place
// in the running screen (the layer's squeeze, the list's, its own scale) onto the headless
// surface, and the box of what it drew must be as tall as it is wide, within 5 %.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "dressup/dress_up.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "makeup/make_over.h"
#include "menus/level_screen.h"
#include "menus/main_screen.h"
#include "spa/spa.h"
#include "tests/support/game_test.h"

namespace {

using reef::Vec2;

struct Case {
  const char* picture;
  std::function<reef::Scene*()> screen;
  std::vector<Vec2> taps;  // design points (origin bottom left), a second apart
  double settle;           // seconds after the last tap
};

// Design points of the 768 x 1024 window, from its top left as a player sees them.
Vec2 seen(float x, float yFromTop) { return Vec2(x, 1024 - yFromTop); }

const Vec2 kGear = seen(64, 77);

class RoundOnScreen : public testing_support::GameTest, public ::testing::WithParamInterface<Case> {
 protected:
  static reef::Sprite* find(reef::Node* n, const std::string& picture) {
    if (!n->isVisible()) return nullptr;
    if (auto* s = dynamic_cast<reef::Sprite*>(n))
      if (s->getTexture() && s->getTexture()->name() == picture) return s;
    for (reef::Node* c : n->getChildren())
      if (reef::Sprite* s = find(c, picture)) return s;
    return nullptr;
  }

  // Width / height of the box of the sprite's drawn pixels, drawn alone on black.
  double drawnRatio(reef::Sprite* s) {
    reef::Renderer* r = reef::Renderer::current();
    r->beginFrame();
    s->visit(*r, s->getParent()->nodeToWorldTransform());
    r->endFrame();
    std::vector<unsigned char> rgb = surface()->readRGB();
    const int w = surface()->width(), h = surface()->height();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
        if (p[0] + p[1] + p[2] < 90) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    if (x1 < 0) return 0;
    return double(x1 - x0 + 1) / double(y1 - y0 + 1);
  }
};

TEST_P(RoundOnScreen, ShowsAsTallAsWide) {
  if (!useGL()) GTEST_SKIP() << "no GL ES device";
  const Case& c = GetParam();
  start(c.screen());
  seconds(2.5);
  for (Vec2 p : c.taps) {
    tap(p);
    seconds(1);
  }
  seconds(c.settle);
  reef::Sprite* s = find(running(), c.picture);
  ASSERT_NE(s, nullptr) << c.picture << " is not shown";
  double ratio = drawnRatio(s);
  EXPECT_NEAR(ratio, 1.0, 0.05) << c.picture << " shows " << ratio << " as wide as tall";
}

reef::Scene* title() { return Main_screen::scene(); }
reef::Scene* level() { return Level_screen::scene(); }
reef::Scene* spaScreen() { return spa::scene(); }
reef::Scene* makeUp() { return MakeOver::scene(); }
reef::Scene* dressUp() { return DressUp::scene(); }

const Case kCases[] = {
    {"play.png", title, {}, 0},
    {"More.png", title, {}, 0},
    {"home.png", level, {}, 0},
    {"thumb_1.png", level, {}, 0},
    {"thumb_2.png", level, {}, 0},
    {"thumb_3.png", level, {}, 0},
    {"setting.png", spaScreen, {}, 0},
    {"level.png", spaScreen, {kGear}, 0.5},
    {"volume.png", spaScreen, {kGear}, 0.5},
    {"music_on.png", spaScreen, {kGear}, 0.5},
    {"share.png", spaScreen, {kGear}, 0.5},
    {"cucumber_2.png",
     spaScreen,
     {seen(688, 746), seen(688, 746), seen(688, 746), seen(688, 746)},
     0},
    {"m_btn_1.png", makeUp, {}, 0},
    {"icon_m_eye_1.png", makeUp, {seen(113, 890)}, 0},
    {"icon_m_lips_1.png", makeUp, {seen(325, 890)}, 0},
    {"dress_Button_1.png", dressUp, {}, 0},
    {"icon_crown_1.png", dressUp, {seen(675, 408.9f)}, 0},
};

INSTANTIATE_TEST_SUITE_P(Pictures, RoundOnScreen, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n = info.param.picture;
                           n = n.substr(0, n.size() - 4);
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
