// SPDX-License-Identifier: MIT
// Atlas pages: room for pictures, room given back and taken again, and what a picture put
// where another one was shows.
#include <random>

#include "engine/render/shelf_packer.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

struct Block {
  int x, y, w, h;
};

// Blocks are half-open, so ones that merely touch do not overlap: with a at x 0 and 32 wide, and b
// at x 32, the test 32 < 32 fails.
bool overlap(const Block& a, const Block& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ShelfPacker, BlocksNeverOverlapWhileTheyComeAndGo) {
  ShelfPacker p(256);
  // The fixed seed repeats the same run of blocks, so the step printed by a failure can be reached
  // again.
  std::mt19937 rng(7);
  std::vector<Block> live;
  int refused = 0;
  for (int step = 0; step < 4000; ++step) {
    if (!live.empty() && rng() % 3 == 0) {
      size_t i = rng() % live.size();
      // The packer is told only the corner and width, so the test has to remember where each block
      // was placed.
      p.remove(live[i].x, live[i].y, live[i].w);
      live.erase(live.begin() + long(i));
      continue;
    }
    // Mostly icons, now and then a tall or wide one.
    int w = 1 + int(rng() % (rng() % 8 ? 40 : 200)), h = 1 + int(rng() % (rng() % 8 ? 40 : 200));
    Block b{0, 0, w, h};
    if (!p.place(w, h, b.x, b.y)) {
      ++refused;
      continue;
    }
    ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.x + w <= 256 && b.y + h <= 256) << "step " << step;
    // Checked before b joins the live blocks, or it would be found to overlap itself.
    for (const Block& o : live) ASSERT_FALSE(overlap(b, o)) << "step " << step;
    live.push_back(b);
  }
  EXPECT_GT(refused, 0) << "the page filled up at times";
  for (const Block& b : live) p.remove(b.x, b.y, b.w);
  EXPECT_EQ(p.usedHeight(), 0);
  int x = -1, y = -1;
  // One block as large as the page fits only if no shelf or gap is left over from the 4000 steps.
  ASSERT_TRUE(p.place(256, 256, x, y)) << "an emptied page has all its room again";
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(ShelfPacker, RoomGivenBackIsTakenAgain) {
  struct Case {
    const char* what;
    int w, h;  // the block put where one of 32 x 32 was
  };
  for (Case c : {Case{"the same size", 32, 32}, Case{"narrower and lower", 20, 24}}) {
    SCOPED_TRACE(c.what);
    ShelfPacker p(128);
    std::vector<Block> placed;
    Block b{0, 0, 32, 32};
    while (p.place(32, 32, b.x, b.y)) placed.push_back(b);
    // 128 / 32 = 4 blocks in a row and 4 rows, so 16 fill the page exactly.
    ASSERT_EQ(placed.size(), 16u);
    p.remove(placed[5].x, placed[5].y, 32);
    int x = -1, y = -1;
    ASSERT_TRUE(p.place(c.w, c.h, x, y));
    EXPECT_EQ(x, placed[5].x);
    EXPECT_EQ(y, placed[5].y);
    // This holds for the smaller block too: 20 x 24 in a 32 x 32 hole leaves strips 12 wide and 8
    // high, too small for another 32 x 32.
    EXPECT_FALSE(p.place(32, 32, x, y)) << "the page is full again";
  }
}

TEST(ShelfPacker, EmptiedShelvesJoinSoATallerBlockFits) {
  ShelfPacker p(100);
  Block a{0, 0, 100, 30}, b{0, 0, 100, 30}, c{0, 0, 100, 30};
  ASSERT_TRUE(p.place(a.w, a.h, a.x, a.y));
  ASSERT_TRUE(p.place(b.w, b.h, b.x, b.y));
  ASSERT_TRUE(p.place(c.w, c.h, c.x, c.y));
  int x, y;
  // Three shelves of 30 use 90 of the 100 rows, and the 10 left cannot take a block 60 high.
  ASSERT_FALSE(p.place(100, 60, x, y));
  p.remove(a.x, a.y, a.w);
  p.remove(b.x, b.y, b.w);
  ASSERT_TRUE(p.place(100, 60, x, y));
  EXPECT_EQ(y, 0);
  // The new block fills rows 0 to 60 where a and b were, and c still ends at 90, so the used
  // height has not changed.
  EXPECT_EQ(p.usedHeight(), 90);
}

// A page's texture holds only the rows its shelves take: a block that would take rows
// below them goes on a shelf with room instead, unless none has room.
TEST(ShelfPacker, BlocksStayAboveTheRowsHeldWhileAShelfHasRoom) {
  struct Case {
    const char* what;
    int w, h, rowsHeld;
    int y;  // where the block goes
  };
  // On a 200 wide page holding a 100 x 60 block (y 0) and a 150 x 20 one (y 60).
  for (Case c :
       {Case{"the bottom shelf grown taller", 50, 30, 200, 60},
        Case{"that would pass the rows held", 50, 30, 85, 0}, Case{"a new shelf", 60, 30, 200, 80},
        Case{"that would pass the rows held", 60, 30, 100, 0},
        Case{"no shelf has room", 120, 30, 100, 80}}) {
    SCOPED_TRACE(c.what);
    ShelfPacker p(200);
    int x, y;
    ASSERT_TRUE(p.place(100, 60, x, y));
    ASSERT_TRUE(p.place(150, 20, x, y));
    ASSERT_EQ(y, 60);
    ASSERT_TRUE(p.place(c.w, c.h, x, y, c.rowsHeld));
    EXPECT_EQ(y, c.y);
  }
}

class Atlas : public RenderTest {};

// A picture placed where one that was let go lay shows its own pixels, not the old ones,
// and the neighbour on the page is untouched.
TEST_F(Atlas, PictureInTheRoomOfOneLetGoShowsItsOwnPixels) {
  ASSERT_NE(open(64, 64), nullptr);
  // All three pictures are the same size, so blue can fit exactly where red was.
  writePNG("red.png", 8, 8, 220, 0, 0, 255);
  writePNG("green.png", 8, 8, 0, 220, 0, 255);
  writePNG("blue.png", 8, 8, 0, 0, 220, 255);
  auto& cache = TextureCache::instance();
  Texture* red = cache.addImage("red.png");
  Texture* green = cache.addImage("green.png");
  auto draw = [&](Texture* t) {
    GLRenderer* g = currentGLRenderer();
    g->beginFrame();
    quad(*g, t, 0, 0, 32, 32);
    quad(*g, green, 32, 0, 32, 32);
    g->endFrame();
  };
  draw(red);
  // The left quad spans y 0 to 32, and framePixel counts rows from the opposite edge: 64 - 48 =
  // 16, its middle.
  EXPECT_RGB_NEAR(framePixel(16, 48), 220, 0, 0, 1);
  // Red's place is copied now, because the texture may be gone once the cache releases it.
  float u0 = red->u0(), v1 = red->v1();
  // Draining drops the pool's pending references first; a texture still held would not count as
  // unused, and red would keep its room.
  AutoreleasePool::instance().drain();
  cache.releaseUnused({"green.png"});
  Texture* blue = cache.addImage("blue.png");
  // Without this match the colour checks below could pass with blue in a fresh spot, proving
  // nothing about reused room.
  ASSERT_EQ(blue->u0(), u0) << "blue takes red's room";
  ASSERT_EQ(blue->v1(), v1);
  draw(blue);
  EXPECT_RGB_NEAR(framePixel(16, 48), 0, 0, 220, 1);
  EXPECT_RGB_NEAR(framePixel(48, 48), 0, 220, 0, 1);
}

}  // namespace
}  // namespace rt
