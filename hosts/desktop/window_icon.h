// SPDX-License-Identifier: MIT
// The window's icon: the seashell of the installed icon theme (share/icons/hicolor beside
// the program's folder), or of the build tree when the program runs from there.
#pragma once
#include <string>

struct SDL_Window;

namespace desktop {

// The icon's PNG at `px` x `px` pixels for the program in `programDir`: the installed one,
// else the build tree's. "" when neither is there.
std::string findWindowIcon(const std::string& programDir, int px);

// Gives the window the icon (64 x 64 pixels). False, with a log line, when no icon was found
// or it could not be read; the window then keeps the system's.
bool setWindowIcon(SDL_Window* window, const std::string& programDir);

}  // namespace desktop
