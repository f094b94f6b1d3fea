// SPDX-License-Identifier: MIT
// Pictures decoded ahead on the worker thread give exactly what decoding on the spot gives,
// and only what was asked for, still wanted and still fitting.
#include "engine/render/picture_prefetch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/base/assets.h"

using namespace reef;

namespace {

// Fixture that gives each test a fresh folder of pictures and an emptied prefetcher. The
// prefetcher is one shared instance, so whatever a test leaves in it would reach the next.
class Prefetch : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's final name over the XXXXXX, so the template has to be a writable
    // array and not a string literal.
    char tmpl[] = "/tmp/prefetch-test-XXXXXX";
    dir = mkdtemp(tmpl);
    setAssetRoot(dir);
    std::vector<uint8_t> rgb(40 * 30 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
    std::string why;
    for (const char* name : {"a.png", "b.png", "c.png"})
      ASSERT_TRUE(writePNGFileRGB(dir + "/" + name, 40, 30, rgb.data(), why)) << why;
    std::ofstream(dir + "/broken.png") << "not a picture";
    PicturePrefetch::instance().clear();
    // AFullBudgetLeavesTheRestToTheCaller cuts the shared budget to one byte, so 96 MiB is set
    // again before and after each test.
    PicturePrefetch::instance().setBudget(size_t(96) << 20);
  }
  void TearDown() override {
    PicturePrefetch::instance().clear();
    PicturePrefetch::instance().setBudget(size_t(96) << 20);
    std::filesystem::remove_all(dir);
  }
  std::string at(const std::string& name) { return dir + "/" + name; }
  // What decoding on the spot gives.
  DecodedPicture direct(const std::string& name, int maxSide = 4096) {
    return decodePicture(dir + "/" + name, maxSide);
  }
  std::string dir;
};

#ifndef REEF_NO_THREADS

TEST_F(Prefetch, TakesWhatWasDecodedAheadOnce) {
  auto& p = PicturePrefetch::instance();
  // A failed decode still counts as a result to hand over, while a missing file or a name that
  // climbs out of the folder leaves nothing to take.
  p.request({"a.png", "broken.png", "missing.png", "../a.png"}, 4096);
  p.finish();
  EXPECT_EQ(p.ready(), std::vector<std::string>{"a.png"});  // and broken.png, which failed
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"a.png", true},
               {"a.png", false},
               {"broken.png", true},
               {"missing.png", false},
               {"b.png", false}};
  // The order of the cases matters: the first take of a.png hands the result over, so the second
  // finds nothing. For broken.png the take succeeds, but the result carries ok and why just as a
  // direct decode would.
  for (const Case& c : cases) {
    DecodedPicture got;
    ASSERT_EQ(p.take(c.name, at(c.name), 4096, got), c.found) << c.name;
    if (!c.found) continue;
    DecodedPicture want = direct(c.name);
    EXPECT_EQ(got.ok, want.ok) << c.name;
    EXPECT_EQ(got.why, want.why) << c.name;
    EXPECT_EQ(got.image.width, want.image.width);
    EXPECT_EQ(got.image.rgba, want.image.rgba) << c.name;
    EXPECT_EQ(got.visible, want.visible) << c.name;
    EXPECT_EQ(got.mesh.pieces, want.mesh.pieces) << c.name;
  }
  EXPECT_EQ(p.heldBytes(), 0u);
}

TEST_F(Prefetch, ForgetsWhatNoLongerFitsOrIsWanted) {
  auto& p = PicturePrefetch::instance();
  p.request({"a.png", "b.png", "c.png"}, 4096);
  p.finish();
  DecodedPicture got;
  EXPECT_FALSE(p.take("a.png", at("a.png"), 16, got));  // decoded for another largest side
  EXPECT_FALSE(p.take("b.png", dir + "/other/b.png", 4096, got));  // another asset folder
  // The size and path match this time, yet the take fails: the mismatched take above already
  // dropped the entry.
  EXPECT_FALSE(p.take("a.png", at("a.png"), 4096, got));
  p.retainOnly({"c.png"});  // a.png and b.png were taken, and nothing else is kept
  EXPECT_EQ(p.ready(), std::vector<std::string>{"c.png"});
  // The file stores RGB, but the held picture is counted as RGBA: 40 * 30 * 4 = 4800 bytes.
  EXPECT_EQ(p.heldBytes(), 40u * 30 * 4);
  EXPECT_TRUE(p.take("c.png", at("c.png"), 4096, got));
}

TEST_F(Prefetch, AFullBudgetLeavesTheRestToTheCaller) {
  auto& p = PicturePrefetch::instance();
  // The limit decides whether another decode starts, not how large one may be: a.png is kept at
  // 4800 bytes against a budget of 1, and b.png then has to wait.
  p.setBudget(1);  // the first decoded picture fills it
  p.request({"a.png", "b.png"}, 4096);
  p.finish();
  EXPECT_EQ(p.ready(), std::vector<std::string>{"a.png"});
  DecodedPicture got;
  EXPECT_FALSE(p.take("b.png", at("b.png"), 4096, got));  // not started: the caller decodes it
  EXPECT_TRUE(p.take("a.png", at("a.png"), 4096, got));
  // Taking a.png brought the held bytes back under the budget, so a new request for b.png is
  // decoded.
  p.request({"b.png"}, 4096);  // room again
  p.finish();
  EXPECT_TRUE(p.take("b.png", at("b.png"), 4096, got));
}

#else

// In a build without threads the same calls stay valid: finish returns, and take answers false, so
// callers fall back to decoding for themselves.
TEST_F(Prefetch, WithoutThreadsNothingIsDecodedAhead) {
  auto& p = PicturePrefetch::instance();
  p.request({"a.png"}, 4096);
  p.finish();
  DecodedPicture got;
  EXPECT_FALSE(p.take("a.png", at("a.png"), 4096, got));
}

#endif

}  // namespace
