// Each screen's list of pictures to decode ahead is the set of pictures building it loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/game_state.h"
#include "app/screen_map.h"
#include "app/screen_pictures.h"
#include "engine/render/texture.h"
#include "tests/support/game_test.h"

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

TEST_F(ScreenPictures, ListsMatchWhatEachScreenLoads) {
  const ScreenId screens[] = {ScreenId::Splash, ScreenId::Title,  ScreenId::ActivitySelection,
                              ScreenId::Spa,    ScreenId::MakeUp, ScreenId::DressUp};
  // The starting look, then one chosen in the activities (every index moved).
  for (bool chosen : {false, true}) {
    for (ScreenId id : screens) {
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
      std::string want;
      for (const std::string& n : loaded) want += "    \"" + n + "\",\n";
      EXPECT_EQ(listed, loaded) << "screen " << int(id) << (chosen ? ", look chosen," : "")
                                << " builds with (list them in the order "
                                   "the screen loads them):\n"
                                << want;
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
  for (const std::string& name : cachedPictures()) EXPECT_TRUE(menus.count(name)) << name;
  EXPECT_EQ(cachedPictures().size(), menus.size());
  reef::TextureCache::instance().removeAll();
}

}  // namespace
