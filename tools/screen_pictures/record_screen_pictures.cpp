// SPDX-License-Identifier: MIT
// Builds every screen headless in the game's starting state, as a launch leaves it, and
// writes the pictures each one loads while it is built, in the order the texture cache loads
// them, in the file the game reads them from (shell/screen_picture_lists.h).
//
//   record_screen_pictures ASSETS_DIR OUT_FILE
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/screen_map.h"
#include "engine/audio/recording/recording_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "shell/game_state.h"
#include "shell/host_bridge.h"
#include "shell/screen_picture_lists.h"

namespace {

// Building the activity selection asks for an advertisement: nothing answers here.
class NoHost : public HostBridge {
 public:
  void showFullAd() override {}
  void showExitDialog() override {}
  void moreApps() override {}
  void showShareDialog() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ASSETS_DIR OUT_FILE\n", argv[0]);
    return 2;
  }
  const std::string out = argv[2];
  reef::setAssetRoot(argv[1]);
  reef::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  reef::installRecordingAudio();
  NoHost host;
  setHostBridge(&host);
  GameApp app;

  ScreenPictureLists lists;
  std::vector<std::string>* loading = nullptr;
  auto& cache = reef::TextureCache::instance();
  cache.setLoadListener([&](const std::string& name) {
    if (loading && std::find(loading->begin(), loading->end(), name) == loading->end())
      loading->push_back(name);
  });
  for (ScreenId id : kAllScreens) {
    auto& director = reef::Director::instance();
    director.reset();
    director.setFrameSize(768, 1024);
    director.setDesignResolutionSize(768, 1024, reef::ResolutionPolicy::ExactFit);
    reef::seedRandom(1);
    resetGameState();
    isIphone5 = true;  // as the launch sets it
    cache.removeAll();
    lists.emplace_back(id, std::vector<std::string>{});
    loading = &lists.back().second;
    reef::RefPtr<reef::Scene> scene = buildScreenAlone(id);
    loading = nullptr;
    if (!scene) {
      std::fprintf(stderr, "record_screen_pictures: screen %d was not built\n", int(id));
      return 1;
    }
    scene = nullptr;
    director.reset();
  }
  cache.setLoadListener(nullptr);
  cache.removeAll();
  setHostBridge(nullptr);

  // Written whole beside the file, then put in its place.
  const std::string part = out + ".part";
  {
    std::ofstream f(part, std::ios::trunc);
    writeScreenPictures(f, lists);
    if (!f.flush()) {
      std::fprintf(stderr, "record_screen_pictures: cannot write %s\n", part.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, out, ec);
  if (ec) {
    std::fprintf(stderr, "record_screen_pictures: cannot write %s: %s\n", out.c_str(),
                 ec.message().c_str());
    return 1;
  }
  return 0;
}
