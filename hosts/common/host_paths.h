// SPDX-License-Identifier: MIT
// Where a host finds the game's assets and where the game may write, for the programs
// that run on a computer (the desktop program and the headless runner).
#pragma once
#include <string>

namespace hostpaths {

// True when `dir` holds the built game assets.
bool isAssetFolder(const std::string& dir);

// The asset folder: `chosen` when given (it must hold the assets), else
// <program dir>/../share/tidepool-salon/assets (an installed program's own), else the build
// tree's folder the program was built with, else the data folder it was built to be
// installed into. "" when none holds the assets.
std::string findAssets(const std::string& chosen, const char* argv0);

// The folder the running program's file is in (argv0's when /proc/self/exe cannot be read).
std::string programDir(const char* argv0);

// Creates the directory and its parents (mode 0700 for new ones). False on failure.
bool makeDirs(const std::string& dir);

// $XDG_DATA_HOME/tidepool-salon, else ~/.local/share/tidepool-salon ("" without a home).
std::string defaultWritableDir();

// The user's home directory ("" when unknown).
std::string homeDir();

}  // namespace hostpaths
