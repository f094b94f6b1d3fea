// SPDX-License-Identifier: MIT
#include "shell/screen_picture_lists.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "shell/backdrop.h"
#include "shell/game_state.h"
#include "shell/picture_names.h"

namespace {

// How the file names each screen.
const char* fileName(ScreenId id) {
  // These words are written by writeScreenPictures and matched by readScreenPictures, so renaming
  // one makes a list recorded with the old word unreadable until it is written again.
  switch (id) {
    case ScreenId::Splash: return "splash";
    case ScreenId::Title: return "title";
    case ScreenId::ActivitySelection: return "activity_selection";
    case ScreenId::Spa: return "spa";
    case ScreenId::MakeUp: return "make_up";
    case ScreenId::DressUp: return "dress_up";
  }
  return "";
}

// The lists read from the asset folder, read again when the folder changes.
struct Loaded {
  std::string root;
  // Set even when the file was missing or refused, so a failure is logged once for an asset root
  // and not at each call.
  bool read = false;
  std::map<ScreenId, std::vector<std::string>> lists;
};

// Hands out a reference into a static record. A change of asset root replaces the whole map, so a
// list obtained before the change must not be used after it.
const std::map<ScreenId, std::vector<std::string>>& loaded() {
  static Loaded l;
  if (l.read && l.root == reef::assetRoot()) return l.lists;
  // The record is renewed before the file is opened: whatever goes wrong below leaves an empty map
  // for this root, and the file is not tried again until the root changes.
  l = Loaded{reef::assetRoot(), true, {}};
  std::string path = reef::resolveAsset(kScreenPicturesFile);
  std::ifstream in(path);
  ScreenPictureLists lists;
  std::string bad;
  if (path.empty() || !in) {
    reef::log("screens: no \"%s\" in the assets: no screen's pictures are decoded ahead",
              kScreenPicturesFile);
  } else if (!readScreenPictures(in, lists, bad)) {
    reef::log(
        "screens: \"%s\" has a line that is no screen and picture (\"%s\"): no screen's "
        "pictures are decoded ahead",
        kScreenPicturesFile, bad.c_str());
  } else {
    for (auto& [id, names] : lists) l.lists[id] = std::move(names);
  }
  return l.lists;
}

// A picture numbered by a part of the heroine's look; the recorded lists show the starting look.
struct LookPicture {
  const char* format;
  // A pointer to a member, so one entry can read the same part from both kStartingLook and
  // heroineLook.
  int HeroineLook::*part;
};
// The formats must match the recorded names letter for letter, capitals included, because
// screenPicturesNow compares whole names. A screen without entries keeps its recorded list.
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

// A screen without recorded pictures gets the static empty list, so the returned reference is
// valid in that case too.
const std::vector<std::string>& screenPictures(ScreenId id) {
  static const std::vector<std::string> none;
  const auto& lists = loaded();
  auto it = lists.find(id);
  return it == lists.end() ? none : it->second;
}

// Works on a copy of the recorded list, which stays as read for later calls.
std::vector<std::string> screenPicturesNow(ScreenId id) {
  std::vector<std::string> names = screenPictures(id);
  for (const LookPicture& l : lookPictures(id)) {
    std::string from = pictures::picture(l.format, kStartingLook.*l.part),
                to = pictures::picture(l.format, heroineLook.*l.part);
    // Replacing in place keeps the load order. If the starting lips were 1 and the current ones 3,
    // "m_lips_1.png" would become "m_lips_3.png" at the same position. A name the list does not
    // hold changes nothing.
    if (from != to) std::replace(names.begin(), names.end(), from, to);
  }
  // The build records at a size without margins: the strips this surface shows come after.
  std::vector<std::string> strips = backdrop::marginPicturesNow(names);
  names.insert(names.end(), strips.begin(), strips.end());
  return names;
}

// The lists are static and returned by reference because callers take begin() and end() from two
// separate calls; returning copies would pair iterators of different vectors.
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

void writeScreenPictures(std::ostream& out, const ScreenPictureLists& lists) {
  out << "# The pictures each screen loads when it is built in the game's starting state, in\n"
         "# the order it loads them: \"SCREEN PICTURE\" a line. Written by the build.\n";
  // A space separates the two fields, so a picture name containing one would be refused when read
  // back. A screen with an empty list writes no line and has no entry after reading.
  for (const auto& [id, names] : lists)
    for (const std::string& name : names) out << fileName(id) << ' ' << name << '\n';
}

// All or nothing: one unreadable line empties the lists, so a caller never sees half a file. `bad`
// is set only on failure.
bool readScreenPictures(std::istream& in, ScreenPictureLists& lists, std::string& bad) {
  lists.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string screen, picture, more;
    fields >> screen >> picture;
    const ScreenId* id = std::find_if(std::begin(kAllScreens), std::end(kAllScreens),
                                      [&](ScreenId s) { return screen == fileName(s); });
    // A third word is an error too: "spa a.png b.png" is refused, as is an unknown screen or a
    // screen without a picture.
    if (id == std::end(kAllScreens) || picture.empty() || (fields >> more)) {
      bad = line;
      lists.clear();
      return false;
    }
    // A new entry starts whenever the screen differs from the previous line's, so a screen's lines
    // must stand together. Title, spa, title would give three entries, and loaded() would keep
    // only the last title one.
    if (lists.empty() || lists.back().first != *id)
      lists.emplace_back(*id, std::vector<std::string>{});
    lists.back().second.push_back(picture);
  }
  return true;
}
