// SPDX-License-Identifier: MIT
// The pictures each screen loads when it is built, as the build recorded them. The build
// builds every screen headless in the game's starting state and writes the pictures the
// texture cache loaded, in load order, into a file beside the pictures
// (tools/screen_pictures); the game reads them from there.
#pragma once
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "shell/navigation.h"

// The file in the asset folder.
inline constexpr const char* kScreenPicturesFile = "screen_pictures.txt";

// Every screen, in the order the file lists them.
inline constexpr ScreenId kAllScreens[] = {
    ScreenId::Splash, ScreenId::Title,  ScreenId::ActivitySelection,
    ScreenId::Spa,    ScreenId::MakeUp, ScreenId::DressUp};

// The pictures building the screen loads in the game's starting state, in load order, which
// is the order they are packed into atlas pages when made ahead. Empty (logged once) when the
// asset folder holds no list.
const std::vector<std::string>& screenPictures(ScreenId id);
// The same with the look as it is now: the pictures numbered by what the child chose in an
// activity (lips, hair, tail, ...) are those the screen will show; and after them the strips
// of the world around the frame that the surface shows now (shell/backdrop.h).
std::vector<std::string> screenPicturesNow(ScreenId id);
// Pictures the screen may load after it is built, when touched: particle pictures, the
// lists' scroll bars. Building a screen cannot show them, so they are listed here.
const std::vector<std::string>& laterPictures(ScreenId id);

// Writes lists in the file's format, and reads them back (false, with the line, for a line
// it cannot read).
using ScreenPictureLists = std::vector<std::pair<ScreenId, std::vector<std::string>>>;
void writeScreenPictures(std::ostream& out, const ScreenPictureLists& lists);
bool readScreenPictures(std::istream& in, ScreenPictureLists& lists, std::string& bad);
