// The desktop program's answers to the game's four host requests, as a family's computer
// should give them: no advertisements, a real exit dialog, a note that there are no other
// games yet, and the shared picture copied into the user's pictures folder.
#pragma once
#include <string>

#include "app/host_bridge.h"

struct SDL_Window;

class DesktopHost : public HostBridge {
 public:
  explicit DesktopHost(SDL_Window* window = nullptr) : window_(window) {}
  // The window that dialogs belong to (null: dialogs of their own).
  void setWindow(SDL_Window* window) { window_ = window; }
  void showFullAd() override;
  void showExitDialog() override;
  void moreApps() override;
  void showShareDialog() override;

  // True once the player chose Leave in the exit dialog.
  bool leaving() const { return leaving_; }

 private:
  SDL_Window* window_;
  bool leaving_ = false;
};

namespace desktop {

// The user's pictures folder: XDG_PICTURES_DIR from ~/.config/user-dirs.dirs (only
// "$HOME/..." or absolute values count), else ~/Pictures. `home` and `configHome` are
// the user's home and XDG config folders.
std::string picturesDir(const std::string& home, const std::string& configHome);

// Copies `from` into `dir` as "Tidepool Salon <stamp>.png", adding " (2)", " (3)", ...
// rather than overwriting anything. Returns the new file's path, or "" on failure.
std::string copyIntoFolder(const std::string& from, const std::string& dir,
                           const std::string& stamp);

}  // namespace desktop
