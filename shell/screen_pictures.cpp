// SPDX-License-Identifier: MIT
#include "shell/screen_pictures.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/picture_prefetch.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "shell/screen_picture_lists.h"

namespace {

bool keptWarm(ScreenId id) { return id == ScreenId::Title || id == ScreenId::ActivitySelection; }

// Pictures decoded ahead that wait to be made into textures, in the order asked for.
std::vector<std::string> g_waiting;

// Frame time given to making textures from decoded pictures, while a screen runs.
constexpr double kUploadBudgetMs = 4.0;

// Each frame, until none waits: the decoded pictures become textures in the cache, sent to
// the GPU, a few a frame, so the frame that builds the next screen and the one that first
// draws it find them there.
void uploadWaiting(reef::Node* host) {
  host->schedule(
      "upload pictures",
      // Not in the frame it is scheduled for, which may be a new screen's first (its
      // heaviest): making a texture can cost a new atlas page, 10 ms on a software GPU.
      [host, skip = std::make_shared<bool>(true)](float) {
        if (std::exchange(*skip, false)) return;
        using Clock = std::chrono::steady_clock;
        auto start = Clock::now();
        std::vector<std::string> ready = reef::PicturePrefetch::instance().ready();
        auto& cache = reef::TextureCache::instance();
        for (auto it = g_waiting.begin(); it != g_waiting.end();) {
          if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >
              kUploadBudgetMs)
            return;
          if (cache.find(*it)) {
            it = g_waiting.erase(it);
          } else if (std::find(ready.begin(), ready.end(), *it) != ready.end()) {
            cache.addImage(*it)->gpuName();
            it = g_waiting.erase(it);
          } else {
            ++it;  // still decoding, or left to the cache (broken, or past the worker's budget)
          }
        }
        if (g_waiting.empty()) host->unschedule("upload pictures");
      },
      0);
}

void addNames(std::unordered_set<std::string>& set, ScreenId id) {
  std::vector<std::string> names = screenPicturesNow(id);
  set.insert(names.begin(), names.end());
  set.insert(laterPictures(id).begin(), laterPictures(id).end());
}

void prefetchFor(const std::vector<std::string>& names, reef::Node* host);

// On the screen's first frame, or once a fade to it is over (the old screen is drawn until
// its midpoint and goes only then).
void scheduleRelease(ScreenId id, reef::Scene* scene) {
  // Without the worker a picture let go would be decoded again in the frame that builds
  // its next screen; a build that decodes nothing ahead keeps them all. (The browser's
  // decodes ahead between frames.)
  if (!reef::PicturePrefetch::decodesAhead()) return;
  scene->scheduleOnce(
      "release pictures",
      [id, scene] {
        if (reef::Director::instance().isInTransition()) {
          scheduleRelease(id, scene);
          return;
        }
        std::unordered_set<std::string> keep;
        addNames(keep, ScreenId::Title);
        addNames(keep, ScreenId::ActivitySelection);
        keep.insert(laterPictures(id).begin(), laterPictures(id).end());
        reef::TextureCache::instance().releaseUnused(keep);
        if (!keptWarm(id)) addNames(keep, id);
        reef::PicturePrefetch::instance().retainOnly(keep);
        std::erase_if(g_waiting, [&](const std::string& n) { return !keep.count(n); });
        // What a touch may load here comes ahead too, in the frames after this one.
        prefetchFor(laterPictures(id), scene);
      },
      0);
}

}  // namespace

namespace {
void prefetchFor(const std::vector<std::string>& names, reef::Node* host) {
  if (!reef::PicturePrefetch::decodesAhead()) return;
  std::vector<std::string> missing;
  for (const std::string& name : names)
    if (!reef::TextureCache::instance().find(name)) missing.push_back(name);
  reef::PicturePrefetch::instance().request(missing, reef::TextureCache::maxPictureSide());
  for (const std::string& name : missing)
    if (std::find(g_waiting.begin(), g_waiting.end(), name) == g_waiting.end())
      g_waiting.push_back(name);
  if (host && !g_waiting.empty()) uploadWaiting(host);
}
}  // namespace

void prefetchScreen(ScreenId id) {
  prefetchFor(screenPicturesNow(id), reef::Director::instance().getRunningScene());
}

void prefetchPicture(const std::string& name) {
  prefetchFor({name}, reef::Director::instance().getRunningScene());
}

void screenBuilding(ScreenId id) {
  if (id != ScreenId::Splash) return;
  // On the worker: the splash's own picture first, with the strips of the world around it
  // that its first frame draws on a surface of another shape, then the menus' pictures.
  prefetchFor(screenPicturesNow(ScreenId::Splash), nullptr);
  prefetchFor(screenPicturesNow(ScreenId::Title), nullptr);
  prefetchFor(screenPicturesNow(ScreenId::ActivitySelection), nullptr);
  // Meanwhile this thread has the driver compile the draw of the splash's picture (filling
  // the window, opaque all over), which would otherwise fall on the first frame after its
  // decode.
  for (const std::string& name : screenPictures(ScreenId::Splash))
    reef::TextureCache::instance().prepareFirstPicture(name, true);
}

void screenBuilt(ScreenId id, reef::Scene* scene) {
  if (!scene) return;
  if (id == ScreenId::Splash) {
    prefetchFor(screenPicturesNow(ScreenId::Title), scene);
    prefetchFor(screenPicturesNow(ScreenId::ActivitySelection), scene);
  }
  scheduleRelease(id, scene);
}
