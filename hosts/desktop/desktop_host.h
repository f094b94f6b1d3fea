// SPDX-License-Identifier: MIT
// The desktop program's answers to the game's four host requests, as a family's computer
// should give them: no advertisements, a real exit dialog, a note that there are no other
// games yet, and the shared picture copied into the user's pictures folder.
#pragma once
#include <string>

#include "hosts/desktop/dialog.h"
#include "shell/host_bridge.h"

struct SDL_Window;

class DesktopHost : public HostBridge {
 public:
  explicit DesktopHost(SDL_Window* window = nullptr) : window_(window) {}
  // The game's window (its message boxes are windows of their own, see dialog.h).
  void setWindow(SDL_Window* window) { window_ = window; }
  void showFullAd() override;
  void showExitDialog() override;
  void moreApps() override;
  void showShareDialog() override;
  void sharePictureFailed() override;

  // True once the player chose Leave in the exit dialog.
  bool leaving() const { return leaving_; }
  // True while a message box is up (the game then gets no input and draws no frames).
  bool dialogUp() const { return dialog_.isUp(); }
  // Takes in the answer of a box that was closed since the last call.
  void pollDialog();
  // Takes a box that is up down (the program is quitting).
  void closeDialog() { dialog_.close(); }

 private:
  enum class Asked { Exit, Note };
  void tell(SDL_Window* window, const char* title, const std::string& text);

  SDL_Window* window_;
  bool leaving_ = false;
  desktop::Dialog dialog_;
  Asked asked_ = Asked::Note;
  std::string note_;  // the text of the note that is up, for the log if it cannot be shown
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

// The pictures folder of this user (picturesDir with the real home and XDG config folder).
std::string userPicturesDir();

// Removes what copyIntoFolder left in `dir` when a program was killed mid-write: only
// regular files named exactly as its hidden temporaries (".Tidepool Salon <date> <time>.png"
// followed by ".tmp" and the writer's process id) whose writer is gone, by the rule of
// reef::removeDeadTemporaries. Returns how many were removed.
int removeLeftoverTemporaries(const std::string& dir);

}  // namespace desktop
