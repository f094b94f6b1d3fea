// SPDX-License-Identifier: MIT
#include "shell/screen_pictures.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_set>
#include <utility>

#include "engine/render/picture_prefetch.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "shell/game_state.h"
#include "shell/picture_names.h"

// In the order each screen loads them, which is the order they are packed into atlas pages
// when made ahead. Kept in step with the screens by tests/prefetch: a screen that loads other
// pictures fails there with the list to put here.
const std::vector<std::string>& screenPictures(ScreenId id) {
  static const std::vector<std::string> kSplash = {
      "Potrait.png",
  };
  static const std::vector<std::string> kTitle = {
      "main_baclground.png",
      "bubble_particle.png",
      "title.png",
      "character_2.png",
      "character_1.png",
      "More.png",
      "play.png",
  };
  static const std::vector<std::string> kActivitySelection = {
      "Level_background.png", "bubble_particle.png", "home.png",    "grass_1.png", "grass_2.png",
      "grass_3.png",          "grass_4.png",         "grass_5.png", "grass_6.png", "grass_7.png",
      "grass_8.png",          "fish_1.png",          "fish_2.png",  "fish_3.png",  "fish_4.png",
      "fish_5.png",           "thumb_1.png",         "thumb_2.png", "thumb_3.png", "name_1.png",
      "name_2.png",           "name_3.png",
  };
  static const std::vector<std::string> kSpa = {
      "spa_background.png",
      "bubble_particle.png",
      "fish_1.png",
      "fish_2.png",
      "fish_3.png",
      "fish_4.png",
      "fish_5.png",
      "setting.png",
      "level.png",
      "volume.png",
      "music_on.png",
      "share.png",
      "spa_character.png",
      "cut_1.png",
      "cut_2.png",
      "cut_3.png",
      "cut_4.png",
      "cut_5.png",
      "cut_6.png",
      "cut_7.png",
      "cut_8.png",
      "cut_9.png",
      "cut_10.png",
      "tool_panel.png",
      "next.png",
      "prev.png",
      "soap_tray.png",
      "soap.png",
      "shower_1.png",
      "towel.png",
      "mask_p_1.png",
      "spa_brush_1.png",
      "mask_p_2.png",
      "spa_brush_2.png",
      "puker_1.png",
      "pimple_remover.png",
      "cuke_tray.png",
      "cucumber_2.png",
      "steamer.png",
      "puff_particle.png",
      "dirty_1.png",
      "dirty_2.png",
      "dirty_3.png",
      "spasection_pimple.png",
      "soap_mask.png",
      "mask_1.png",
      "mask_2.png",
      "drop.png",
      "spa_head_towel_.png",
      "Brush_100.png",
      "water_particle.png",
  };
  static const std::vector<std::string> kMakeUp = {
      "m_background.png",
      "bubble_particle.png",
      "fish_1.png",
      "fish_2.png",
      "fish_3.png",
      "fish_4.png",
      "fish_5.png",
      "setting.png",
      "level.png",
      "volume.png",
      "music_on.png",
      "share.png",
      "Makup_character.png",
      "Brush_100.png",
      "M_eyeShadow_15.png",
      "m_eye_1.png",
      "m_lips_8.png",
      "icon_eyeshadow_Brush.png",
      "blusher_brush.png",
      "M_eyeLess_1.png",
      "makeup_blusher_8.png",
      "m_hair_1.png",
      "left_panel.png",
      "tool_panel.png",
      "m_btn_1.png",
      "m_btn_2.png",
      "m_btn_3.png",
      "m_btn_4.png",
      "m_btn_5.png",
      "m_btn_6.png",
      "icon_m_eye_1.png",
      "icon_m_eye_2.png",
      "icon_m_eye_3.png",
      "icon_m_eye_4.png",
      "icon_m_eye_5.png",
      "icon_m_eye_6.png",
      "icon_m_eye_7.png",
      "icon_m_eye_8.png",
      "icon_m_eye_9.png",
      "icon_m_eye_10.png",
      "icon_m_hair_1.png",
      "icon_m_hair_2.png",
      "icon_m_hair_3.png",
      "icon_m_hair_4.png",
      "icon_m_hair_5.png",
      "icon_m_hair_6.png",
      "icon_m_hair_7.png",
      "icon_m_hair_8.png",
      "icon_m_hair_9.png",
      "icon_m_hair_10.png",
      "icon_m_lips_1.png",
      "icon_m_lips_2.png",
      "icon_m_lips_3.png",
      "icon_m_lips_4.png",
      "icon_m_lips_5.png",
      "icon_m_lips_6.png",
      "icon_m_lips_7.png",
      "icon_m_eyeless_1.png",
      "icon_m_eyeless_2.png",
      "icon_m_eyeless_3.png",
      "icon_m_eyeless_4.png",
      "icon_m_eyeless_5.png",
      "icon_m_eyeless_6.png",
      "icon_m_eyeless_7.png",
      "icon_m_eyeshadow_1.png",
      "icon_m_eyeshadow_2.png",
      "icon_m_eyeshadow_3.png",
      "icon_m_eyeshadow_4.png",
      "icon_m_eyeshadow_5.png",
      "icon_m_eyeshadow_6.png",
      "icon_m_eyeshadow_7.png",
      "icon_m_eyeshadow_8.png",
      "icon_m_eyeshadow_9.png",
      "icon_m_eyeshadow_10.png",
      "icon_m_eyeshadow_11.png",
      "icon_m_eyeshadow_12.png",
      "icon_m_eyeshadow_13.png",
      "icon_m_eyeshadow_14.png",
      "icon_makeup_bluser_1.png",
      "icon_makeup_bluser_2.png",
      "icon_makeup_bluser_3.png",
      "icon_makeup_bluser_4.png",
      "icon_makeup_bluser_5.png",
      "icon_makeup_bluser_6.png",
      "icon_makeup_bluser_7.png",
  };
  static const std::vector<std::string> kDressUp = {
      "dressup_background.png",
      "bubble_particle.png",
      "fish_1.png",
      "fish_2.png",
      "fish_3.png",
      "fish_4.png",
      "fish_5.png",
      "setting.png",
      "level.png",
      "volume.png",
      "music_on.png",
      "share.png",
      "dressup_character.png",
      "crown_9.png",
      "hand.png",
      "dress_2.png",
      "necklace_13.png",
      "d_eyeShadow_15.png",
      "Dressup_eye_1.png",
      "Dressup_eyeless_1.png",
      "Dressup_lips_8.png",
      "Dressup_blusher_8.png",
      "d_hair_1.png",
      "earring_15.png",
      "Tail_1.png",
      "left_panel.png",
      "right_panel.png",
      "dress_Button_1.png",
      "dress_Button_2.png",
      "dress_Button_3.png",
      "dress_Button_4.png",
      "dress_Button_5.png",
      "dress_Button_6.png",
      "icon_crown_1.png",
      "icon_crown_2.png",
      "icon_crown_3.png",
      "icon_crown_4.png",
      "icon_crown_5.png",
      "icon_crown_6.png",
      "icon_crown_7.png",
      "icon_crown_8.png",
      "icon_crown_9.png",
      "icon_dress_1.png",
      "icon_dress_2.png",
      "icon_dress_3.png",
      "icon_dress_4.png",
      "icon_dress_5.png",
      "icon_dress_6.png",
      "icon_dress_7.png",
      "icon_dress_8.png",
      "icon_dress_9.png",
      "icon_dress_10.png",
      "icon_tail_1.png",
      "icon_tail_2.png",
      "icon_tail_3.png",
      "icon_tail_4.png",
      "icon_tail_5.png",
      "icon_tail_6.png",
      "icon_tail_7.png",
      "icon_tail_8.png",
      "icon_tail_9.png",
      "icon_tail_10.png",
      "icon_tail_11.png",
      "icon_tail_12.png",
      "icon_earring_1.png",
      "icon_earring_2.png",
      "icon_earring_3.png",
      "icon_earring_4.png",
      "icon_earring_5.png",
      "icon_earring_6.png",
      "icon_earring_7.png",
      "icon_earring_8.png",
      "icon_earring_9.png",
      "icon_earring_10.png",
      "icon_earring_11.png",
      "icon_earring_12.png",
      "icon_earring_13.png",
      "icon_earring_14.png",
      "icon_earring_15.png",
      "icon_d_hair_1.png",
      "icon_d_hair_2.png",
      "icon_d_hair_3.png",
      "icon_d_hair_4.png",
      "icon_d_hair_5.png",
      "icon_d_hair_6.png",
      "icon_d_hair_7.png",
      "icon_d_hair_8.png",
      "icon_d_hair_9.png",
      "icon_d_hair_10.png",
      "icon_necklace_1.png",
      "icon_necklace_2.png",
      "icon_necklace_3.png",
      "icon_necklace_4.png",
      "icon_necklace_5.png",
      "icon_necklace_6.png",
      "icon_necklace_7.png",
      "icon_necklace_8.png",
      "icon_necklace_9.png",
      "icon_necklace_10.png",
      "icon_necklace_11.png",
      "icon_necklace_12.png",
      "icon_necklace_13.png",
  };
  switch (id) {
    case ScreenId::Splash: return kSplash;
    case ScreenId::Title: return kTitle;
    case ScreenId::ActivitySelection: return kActivitySelection;
    case ScreenId::Spa: return kSpa;
    case ScreenId::MakeUp: return kMakeUp;
    case ScreenId::DressUp: return kDressUp;
  }
  static const std::vector<std::string> none;
  return none;
}

namespace {
// A picture numbered by a part of the heroine's look; the lists above show the starting look.
struct LookPicture {
  const char* format;
  int HeroineLook::*part;
};
std::vector<LookPicture> lookPictures(ScreenId id) {
  if (id == ScreenId::MakeUp)
    return {{"M_eyeShadow_%d.png", &HeroineLook::eyeShadow},
            {"m_eye_%d.png", &HeroineLook::eyeBallNo},
            {"m_lips_%d.png", &HeroineLook::lips},
            {"M_eyeLess_%d.png", &HeroineLook::eyeLesh},
            {"makeup_blusher_%d.png", &HeroineLook::faceshadow},
            {"m_hair_%d.png", &HeroineLook::hair}};
  if (id == ScreenId::DressUp)
    return {{"crown_%d.png", &HeroineLook::crown1},
            {"dress_%d.png", &HeroineLook::dress1},
            {"necklace_%d.png", &HeroineLook::nackless1},
            {"d_eyeShadow_%d.png", &HeroineLook::eyeShadow},
            {"Dressup_eye_%d.png", &HeroineLook::eyeBallNo},
            {"Dressup_eyeless_%d.png", &HeroineLook::eyeLesh},
            {"Dressup_lips_%d.png", &HeroineLook::lips},
            {"Dressup_blusher_%d.png", &HeroineLook::faceshadow},
            {"d_hair_%d.png", &HeroineLook::hair},
            {"earring_%d.png", &HeroineLook::earring1},
            {"Tail_%d.png", &HeroineLook::tail}};
  return {};
}
}  // namespace

std::vector<std::string> screenPicturesNow(ScreenId id) {
  std::vector<std::string> names = screenPictures(id);
  for (const LookPicture& l : lookPictures(id)) {
    std::string from = pictures::picture(l.format, kStartingLook.*l.part),
                to = pictures::picture(l.format, heroineLook.*l.part);
    if (from != to) std::replace(names.begin(), names.end(), from, to);
  }
  return names;
}

const std::vector<std::string>& laterPictures(ScreenId id) {
  static const std::vector<std::string> kActivitySelection = {"sparkle_particle.png"};
  static const std::vector<std::string> kSpa = {"star_particle.png"};
  static const std::vector<std::string> kMakeUp = {"star_particle.png", "scrollbar_horizontal.png",
                                                   "scrollbar_vertical.png"};
  static const std::vector<std::string> kDressUp = {"star_particle.png", "scrollbar_vertical.png"};
  static const std::vector<std::string> none;
  switch (id) {
    case ScreenId::ActivitySelection: return kActivitySelection;
    case ScreenId::Spa: return kSpa;
    case ScreenId::MakeUp: return kMakeUp;
    case ScreenId::DressUp: return kDressUp;
    default: return none;
  }
}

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
  // its next screen; a build without threads (the browser's, whose page holds every picture
  // decoded anyway) keeps them all.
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
  prefetchFor(screenPictures(ScreenId::Title), nullptr);
  prefetchFor(screenPictures(ScreenId::ActivitySelection), nullptr);
}

void screenBuilt(ScreenId id, reef::Scene* scene) {
  if (!scene) return;
  if (id == ScreenId::Splash) {
    prefetchFor(screenPictures(ScreenId::Title), scene);
    prefetchFor(screenPictures(ScreenId::ActivitySelection), scene);
  }
  scheduleRelease(id, scene);
}
