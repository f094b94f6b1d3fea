// SPDX-License-Identifier: MIT
// Where a host finds the game's assets and where the game may write, for the programs
// that run on a computer (the desktop program and the headless runner).
#pragma once
#include <string>

namespace hostpaths {

// True when `dir` holds the built game assets.
bool isAssetFolder(const std::string& dir);

// The asset folder: `chosen` when given (it must hold the assets), else the build tree's
// folder the program was built with, else the installed data folder, else
// <program dir>/../share/tidepool-salon/assets. "" when none holds the assets.
std::string findAssets(const std::string& chosen, const char* argv0);

// Creates the directory and its parents (mode 0700 for new ones). False on failure.
bool makeDirs(const std::string& dir);

// $XDG_DATA_HOME/tidepool-salon, else ~/.local/share/tidepool-salon ("" without a home).
std::string defaultWritableDir();

// The user's home directory ("" when unknown).
std::string homeDir();

}  // namespace hostpaths
