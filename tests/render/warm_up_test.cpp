// SPDX-License-Identifier: MIT
// The renderer's work ahead: every program built and every kind of draw the game makes drawn
// once, a piece a frame, leaving nothing on the screen and no GPU name behind; after it a
// draw of a kind it missed is logged, so the list of kinds cannot quietly fall behind. A
// picture's draw asked for before the first frame leaves nothing on it either.
#include <algorithm>

#include "engine/render/render_target.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

class WarmUp : public RenderTest {};

bool loggedUnwarmed(const std::vector<std::string>& logs) {
  return std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
    return l.find("not warmed up") != std::string::npos;
  });
}

TEST_F(WarmUp, RunsAPieceAFrameAndLeavesNothingBehind) {
  GLRenderer* r = open(64, 48);
  ASSERT_NE(r, nullptr);
  int names = r->gpuNamesAlive();
  EXPECT_TRUE(r->warmUp(0)) << "nothing before the first frame is drawn";
  r->beginFrame();
  r->endFrame();
  int frames = 0;
  while (r->warmUp(0)) {
    // Each piece goes before a frame begins: the frame clears what it drew in the window.
    r->beginFrame();
    r->flush();
    EXPECT_EQ(r->drawCallsThisFrame(), 0);
    std::vector<unsigned char> rgb = surface_->readRGB();
    ASSERT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](unsigned char c) { return c == 0; }));
    r->endFrame();
    ASSERT_LT(++frames, 200);
  }
  EXPECT_TRUE(r->warmedUp());
  EXPECT_GT(frames, 20) << "spread over frames, one piece each";
  EXPECT_EQ(r->gpuNamesAlive(), names);
  EXPECT_FALSE(r->warmUp(100));
  EXPECT_FALSE(loggedUnwarmed(logs));
}

TEST_F(WarmUp, APictureDrawAheadOfTheFirstFrameShowsNothingAndNeverDrawsIntoAFrame) {
  GLRenderer* r = open(64, 48);
  ASSERT_NE(r, nullptr);
  int names = r->gpuNamesAlive();
  // Before the first frame, for pictures of two classes of size, opaque and not.
  r->warmUpPictureDraw(768, 1024, true);
  r->warmUpPictureDraw(100, 64, false);
  EXPECT_EQ(r->gpuNamesAlive(), names) << "its stand-in picture is gone";
  r->beginFrame();
  r->flush();
  std::vector<unsigned char> rgb = surface_->readRGB();
  EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](unsigned char c) { return c == 0; }));
  // Asked for inside a frame it draws nothing: its stand-in would show in a corner.
  std::vector<uint8_t> white(16 * 16 * 4, 255);
  RefPtr<Texture> pic = Texture::createFromPixels(16, 16, white.data(), "white");
  quad(*r, pic.get(), 0, 0, 64, 48, BlendFunc::replace());
  r->warmUpPictureDraw(768, 1024, true);
  r->flush();
  rgb = surface_->readRGB();
  EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](unsigned char c) { return c == 255; }));
  r->endFrame();
}

// As in a browser, where the compiler runs elsewhere: programs are started in one share and
// finished in a later one (each frame one, or all at once where the driver can be asked
// whether they are done); a share that starts or waits for programs ends there, and the
// warm-up still gets through everything, leaving nothing on the screen.
TEST_F(WarmUp, ProgramsCompiledInTheBackgroundAreFinishedInLaterShares) {
  for (bool ask : {false, true}) {
    SCOPED_TRACE(ask ? "the driver asked" : "a frame later");
    logs.clear();
    GLRenderer* r = open(64, 48);
    ASSERT_NE(r, nullptr);
    r->compileProgramsInBackground(ask);
    int names = r->gpuNamesAlive();
    r->beginFrame();
    r->endFrame();
    int frames = 0, programFrames = 0;
    while (r->warmUp(1000)) {
      // A large share would have done everything at once; each program share ends early.
      ++programFrames;
      r->beginFrame();
      r->flush();
      std::vector<unsigned char> rgb = surface_->readRGB();
      ASSERT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](unsigned char c) { return c == 0; }));
      r->endFrame();
      ASSERT_LT(++frames, 200);
    }
    EXPECT_TRUE(r->warmedUp());
    EXPECT_GE(programFrames, ask ? 1 : 4)
        << "the four programs: started and finished on frames apart";
    EXPECT_EQ(r->gpuNamesAlive(), names);
    EXPECT_FALSE(loggedUnwarmed(logs));
    bool said = std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
      return l.find("programs compiled in the background") != std::string::npos;
    });
    EXPECT_EQ(said, ask);
  }
}

TEST_F(WarmUp, TheGamesKindsOfDrawAreAllWarmedAndOthersAreLogged) {
  GLRenderer* r = open(96, 64);
  ASSERT_NE(r, nullptr);
  r->beginFrame();
  r->endFrame();
  while (r->warmUp(1000)) {
  }
  // Pictures of every class of size, in the blends the game draws with, into the window
  // and into a target.
  const int sides[4][2] = {{10, 6}, {16, 6}, {10, 8}, {16, 8}};
  std::vector<RefPtr<Texture>> pics;
  for (auto& s : sides) {
    std::vector<uint8_t> px(size_t(s[0]) * s[1] * 4, 200);
    pics.push_back(Texture::createFromPixels(s[0], s[1], px.data(), "warm"));
  }
  const BlendFunc blends[] = {BlendFunc::premultiplied(),
                              BlendFunc::replace(),
                              {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
                              {BlendFactor::OneMinusDstAlpha, BlendFactor::One}};
  RenderTarget* target = RenderTarget::create(40, 30, false);
  r->beginFrame();
  for (int into = 0; into < 2; ++into) {
    if (into == 1) {
      ASSERT_TRUE(target->begin(Rect(0, 0, 96, 64)));
    }
    for (const RefPtr<Texture>& t : pics)
      for (const BlendFunc& b : blends) {
        if (into == 0 && b.src != BlendFactor::One) continue;  // brushes paint into targets
        quad(*r, t.get(), 3, 5, 20.5f, 11.25f, b);
        r->flush();
      }
    if (into == 0) {
      r->drawSolidRect(Rect(1, 1, 5, 5), Color4F{0.2f, 0.4f, 0.6f, 0.5f},
                       BlendFunc::premultiplied());
      r->flush();
    }
    if (into == 1) target->end();
  }
  r->endFrame();
  for (const std::string& l : logs) EXPECT_EQ(l.find("not warmed up"), std::string::npos) << l;
  // Additive blending is not one of them.
  r->beginFrame();
  quad(*r, pics[0].get(), 3, 5, 20, 11, {BlendFactor::One, BlendFactor::One});
  r->flush();
  r->endFrame();
  EXPECT_TRUE(loggedUnwarmed(logs));
}

}  // namespace
}  // namespace rt
