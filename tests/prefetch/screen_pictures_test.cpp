// SPDX-License-Identifier: MIT
// Each screen's list of pictures to decode ahead is the set of pictures building it loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "app/screen_map.h"
#include "dressup/dress_up.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/texture.h"
#include "makeup/make_over.h"
#include "shell/backdrop.h"
#include "shell/game_state.h"
#include "shell/screen_picture_lists.h"
#include "shell/screen_pictures.h"
#include "tests/support/game_test.h"
#include "widgets/ve_scroll_view.h"

namespace {

class ScreenPictures : public testing_support::GameTest {};

// Names of the built pictures that the texture cache holds now.
std::set<std::string> cachedPictures() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(testing_support::assetsDir())) {
    std::string name = e.path().filename().string();
    if (e.path().extension() == ".png" && reef::TextureCache::instance().find(name))
      names.insert(name);
  }
  return names;
}

// The lists the build recorded in the assets, with the look as it is now, are what building
// each screen loads now.
TEST_F(ScreenPictures, ListsMatchWhatEachScreenLoads) {
  // The starting look, then one chosen in the activities (every index moved).
  for (bool chosen : {false, true}) {
    for (ScreenId id : kAllScreens) {
      // Set before each screen: building the title or the spa resets the look.
      resetGameState();
      if (chosen)
        tail = 3, earring1 = 2, nackless1 = 4, hair = 5, crown1 = 1, dress1 = 7, lips = 2,
        faceshadow = 3, eyeShadow = 6, eyeLesh = 4, eyeBallNo = 9;
      reef::TextureCache::instance().removeAll();
      reef::RefPtr<reef::Scene> scene = makeScene(id);
      ASSERT_TRUE(scene) << int(id);
      std::set<std::string> loaded = cachedPictures();
      std::vector<std::string> now = screenPicturesNow(id);
      std::set<std::string> listed(now.begin(), now.end());
      EXPECT_FALSE(listed.empty()) << "screen " << int(id);
      EXPECT_EQ(listed, loaded) << "screen " << int(id) << (chosen ? ", look chosen" : "")
                                << " (are the assets' lists older than the screens? they are "
                                   "recorded by the build's target screen_pictures)";
      if (!chosen) {
        std::set<std::string> start(screenPictures(id).begin(), screenPictures(id).end());
        EXPECT_EQ(start, listed) << "screen " << int(id);
      }
      scene = nullptr;
      reef::Director::instance().reset();
      reef::Director::instance().setFrameSize(768, 1024);
      reef::Director::instance().setDesignResolutionSize(768, 1024,
                                                         reef::ResolutionPolicy::ExactFit);
    }
  }
  reef::TextureCache::instance().removeAll();
}

// On a surface of another shape than the frame, the world around the frame shows: the strips
// its first frame draws are listed too, so they are decoded ahead with the screen's pictures,
// and no list names a strip that is not drawn.
TEST_F(ScreenPictures, ListsHoldTheStripsTheSurfaceShows) {
  if (!useGL()) GTEST_SKIP() << "no GL ES device";
  struct Shape {
    float w, h;    // the surface, in pixels
    float fw, fh;  // the 3:4 frame centred in it
  };
  const Shape kShapes[] = {
      {1080, 2340, 1080, 1440}, {2340, 1080, 810, 1080}, {768, 1024, 768, 1024}};
  auto strips = [](const auto& names) {
    std::set<std::string> out;
    for (const std::string& n : names)
      for (const char* s : {"_top.png", "_bottom.png", "_left.png", "_right.png"})
        if (n.size() > std::strlen(s) &&
            n.compare(n.size() - std::strlen(s), std::string::npos, s) == 0)
          out.insert(n);
    return out;
  };
  for (const Shape& shape : kShapes) {
    size_t shown = 0;
    for (ScreenId id : kAllScreens) {
      auto& d = reef::Director::instance();
      d.reset();
      d.setFrameSize(shape.fw, shape.fh);
      d.setDesignResolutionSize(768, 1024, reef::ResolutionPolicy::ExactFit);
      ASSERT_TRUE(d.setSurface(
          reef::Size(shape.w, shape.h),
          reef::Rect((shape.w - shape.fw) / 2, (shape.h - shape.fh) / 2, shape.fw, shape.fh)));
      d.setMarginPainter(backdrop::drawMargins);
      resetGameState();
      reef::TextureCache::instance().removeAll();
      std::set<std::string> listed = strips(screenPicturesNow(id));
      start(makeScene(id));
      EXPECT_EQ(strips(cachedPictures()), listed)
          << "screen " << int(id) << " on " << shape.w << " x " << shape.h;
      shown += listed.size();
    }
    EXPECT_EQ(shown > 0, shape.w != shape.fw || shape.h != shape.fh) << shape.w << " x " << shape.h;
  }
  reef::Director::instance().reset();
  reef::TextureCache::instance().removeAll();
}

// The file's lines, and the lines that make it unreadable (then no list is used at all).
TEST(ScreenPictureFile, ReadsWhatIsWrittenAndRefusesOtherLines) {
  ScreenPictureLists lists = {{ScreenId::Title, {"title.png", "play.png"}},
                              {ScreenId::DressUp, {"dress_2.png"}}};
  std::stringstream file;
  writeScreenPictures(file, lists);
  ScreenPictureLists back;
  std::string bad;
  ASSERT_TRUE(readScreenPictures(file, back, bad)) << bad;
  EXPECT_EQ(back, lists);
  for (const char* line : {"lobby title.png", "title", "title play.png more.png"}) {
    std::stringstream in(std::string("spa soap.png\n") + line + "\n");
    EXPECT_FALSE(readScreenPictures(in, back, bad)) << line;
    EXPECT_EQ(bad, line);
    EXPECT_TRUE(back.empty()) << line;
  }
}

// An asset folder without the lists (assets built by an older build): no screen has pictures
// to decode ahead, said once, and the screens build as before.
TEST_F(ScreenPictures, WithoutTheFileNoScreenHasAList) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("tidepool-no-lists-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(testing_support::assetsDir() + "/Potrait.png", dir / "Potrait.png",
                             std::filesystem::copy_options::overwrite_existing);
  reef::setAssetRoot(dir.string());
  for (ScreenId id : kAllScreens) EXPECT_TRUE(screenPictures(id).empty());
  start(makeScene(ScreenId::Splash));
  frames(2);
  EXPECT_EQ(
      std::count_if(logs.begin(), logs.end(),
                    [](const std::string& l) { return l.find("screen_pictures.txt") != l.npos; }),
      1);
  EXPECT_TRUE(running());
  reef::Director::instance().reset();
  reef::TextureCache::instance().removeAll();
  reef::setAssetRoot(testing_support::assetsDir());
  std::filesystem::remove_all(dir);
}

// What a touch may load later is a picture that exists (a misspelt name would decode
// nothing ahead and go unnoticed).
TEST_F(ScreenPictures, LaterPicturesExist) {
  for (ScreenId id :
       {ScreenId::ActivitySelection, ScreenId::Spa, ScreenId::MakeUp, ScreenId::DressUp})
    for (const std::string& name : laterPictures(id))
      EXPECT_TRUE(std::filesystem::exists(testing_support::assetsDir() + "/" + name)) << name;
}

}  // namespace

namespace {

// The cache lets go of what nothing holds, unless told to keep it.
TEST(TextureCachePolicy, ReleasesOnlyUnusedPicturesNotKept) {
  auto& cache = reef::TextureCache::instance();
  cache.removeAll();
  reef::setAssetRoot(testing_support::assetsDir());
  reef::RefPtr<reef::Texture> held = cache.addImage("play.png");
  cache.addImage("home.png");
  cache.addImage("title.png");
  reef::AutoreleasePool::instance().drain();  // as at the end of every frame
  cache.releaseUnused({"title.png"});
  EXPECT_TRUE(cache.find("play.png"));
  EXPECT_FALSE(cache.find("home.png"));
  EXPECT_TRUE(cache.find("title.png"));
  held = nullptr;
  cache.releaseUnused({});
  EXPECT_EQ(cache.count(), 0u);
}

// Back from an activity, the cache holds the menus' pictures and nothing of the activity.
TEST_F(ScreenPictures, LeavingAnActivityLetsGoOfItsPictures) {
  reef::TextureCache::instance().removeAll();
  start(makeScene(ScreenId::Spa));
  seconds(1);
  reef::Director::instance().replaceScene(makeScene(ScreenId::ActivitySelection));
  frames(2);
  std::set<std::string> menus(screenPictures(ScreenId::ActivitySelection).begin(),
                              screenPictures(ScreenId::ActivitySelection).end());
  // What a touch on the selection may load comes in the frames after its first, as soon as
  // the worker has decoded it: it may or may not be there yet.
  std::set<std::string> later(laterPictures(ScreenId::ActivitySelection).begin(),
                              laterPictures(ScreenId::ActivitySelection).end());
  std::set<std::string> cached = cachedPictures();
  for (const std::string& name : cached)
    EXPECT_TRUE(menus.count(name) || later.count(name)) << name;
  for (const std::string& name : menus) EXPECT_TRUE(cached.count(name)) << name;
  reef::TextureCache::instance().removeAll();
}

}  // namespace

namespace {

// An item tapped in a list is put on the heroine half a second later; its picture is in
// the cache before then, made from what the worker decoded, so the frame that wears it
// decodes nothing.
TEST_F(ScreenPictures, ATappedItemsPictureIsReadyBeforeItIsWorn) {
  if (!reef::PicturePrefetch::decodesAhead()) GTEST_SKIP() << "no worker in this build";
  struct Case {
    bool dressUp;
    int category;
  } cases[] = {{false, 1}, {false, 2}, {false, 4}, {true, 1}, {true, 2},
               {true, 3},  {true, 4},  {true, 5},  {true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.dressUp ? "dress-up category " : "make-up category ") +
                 std::to_string(c.category));
    reef::Director::instance().reset();
    reef::Director::instance().setFrameSize(768, 1024);
    reef::Director::instance().setDesignResolutionSize(768, 1024, reef::ResolutionPolicy::ExactFit);
    resetGameState();
    reef::TextureCache::instance().removeAll();
    reef::PicturePrefetch::instance().clear();
    start(makeScene(c.dressUp ? ScreenId::DressUp : ScreenId::MakeUp));
    frames(1);
    std::set<std::string> before = cachedPictures();
    reef::Sprite* worn = nullptr;
    // Item 3 of every category is a picture the screen does not start with.
    if (c.dressUp) {
      auto* d = screen<DressUp>();
      ASSERT_TRUE(d);
      reef::Sprite* const layers[6] = {d->crownLayer,   d->dressLayer, d->tailLayer,
                                       d->earringLayer, d->hairLayer,  d->necklaceLayer};
      worn = layers[c.category - 1];
      d->leftScrollTouchHandler(d->itemLists[c.category - 1]->getAllCells().at(2));
    } else {
      auto* m = screen<MakeOver>();
      ASSERT_TRUE(m);
      reef::Sprite* const layers[6] = {m->eyeLayer, m->hairLayer, nullptr, m->eyeLashLayer};
      worn = layers[c.category - 1];
      m->leftScrollTouchHandler(m->itemLists[c.category - 1]->getAllCells().at(2));
    }
    reef::PicturePrefetch::instance().finish();
    frames(12);  // a fifth of a second: the picture is made, not yet worn
    std::set<std::string> ready = cachedPictures();
    seconds(0.5);
    std::string name = worn->getTexture()->name();
    EXPECT_FALSE(before.count(name)) << name;
    EXPECT_TRUE(ready.count(name)) << name;
  }
  reef::PicturePrefetch::instance().clear();
  reef::TextureCache::instance().removeAll();
}

}  // namespace
