// SPDX-License-Identifier: MIT
#include "hosts/desktop/window_icon.h"

#include <SDL.h>
#include <sys/stat.h>

#include "engine/base/log.h"
#include "engine/render/png_io.h"

namespace desktop {
namespace {
// Picks the theme folder to look in and is also handed to the decoder, so both follow a change
// here.
constexpr int kWindowIconPixels = 64;

// stat follows symbolic links, so a link to a regular file counts; a folder or a missing path does
// not.
bool isFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string findWindowIcon(const std::string& programDir, int px) {
  const std::string size = std::to_string(px) + "x" + std::to_string(px);
  const std::string file = size + "/apps/" TIDEPOOL_APP_ID ".png";
  // The installed icon wins when both exist. With programDir "/usr/bin" and px 64 the first try is
  // "/usr/bin/../share/icons/hicolor/64x64/apps/", then the app id and ".png".
  for (const std::string& root :
       {programDir + "/../share/icons/hicolor/", std::string(TIDEPOOL_BUILD_TREE_ICONS "/")})
    if (isFile(root + file)) return root + file;
  return "";
}

bool setWindowIcon(SDL_Window* window, const std::string& programDir) {
  std::string path = findWindowIcon(programDir, kWindowIconPixels);
  if (path.empty()) {
    reef::log("desktop: no window icon found beside the program");
    return false;
  }
  reef::Image image;
  std::string why;
  if (!reef::decodePNGFile(path, kWindowIconPixels, image, why)) {
    reef::log("desktop: the window icon %s could not be read: %s", path.c_str(), why.c_str());
    return false;
  }
  // The surface borrows the pixels in `image`, which must outlive it. A row 64 pixels wide takes
  // 64 * 4 = 256 bytes.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      image.rgba.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) {
    reef::log("desktop: the window icon could not be made: %s", SDL_GetError());
    return false;
  }
  SDL_SetWindowIcon(window, icon);
  // SDL keeps its own copy of the icon, so the surface can go now.
  SDL_FreeSurface(icon);
  return true;
}

}  // namespace desktop
