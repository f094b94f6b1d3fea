// SPDX-License-Identifier: MIT
// Message boxes that keep the program answering while they are up. A box runs in a process
// of its own (the program started again with kDialogFlag), so the window's close, SIGTERM
// and the window's own events still reach the program's loop, which can take the box down
// and quit. While a box is up the game gets no input and draws no frames, as under a modal
// dialog.
#pragma once
#include <sys/types.h>
#include <string>
#include <vector>

namespace desktop {

// The first argument that makes the program show one box and exit (see runDialog).
inline constexpr const char* kDialogFlag = "--show-dialog";

class Dialog {
 public:
  enum : int { kUp = -1, kDismissed = -2, kFailed = -3 };

  Dialog() = default;
  ~Dialog() { close(); }
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Shows a box with the buttons (the first is the default for Return and Escape). False
  // when no box can be started (or one is up already).
  bool open(const std::string& title, const std::string& text,
            const std::vector<std::string>& buttons);
  bool isUp() const { return pid_ > 0; }
  // kUp while the box is up; then, once, the index of the button chosen, kDismissed when it
  // was closed without a choice, or kFailed when it could not be shown. Never blocks.
  int poll();
  // Takes the box down (if up) and waits for its process.
  void close();

 private:
  pid_t pid_ = -1;
};

// In the box's own process: with argv = PROGRAM kDialogFlag PARENT TITLE TEXT BUTTON...,
// shows the box and returns the exit status that tells the chosen button (0, 1, ...; 100:
// closed without a choice; 101: cannot be shown, or PARENT, the process id of the program
// that asked, is not this process's parent any more). The box goes when that program
// ends, however it ends. -1 when argv does not ask for a box.
int runDialog(int argc, char** argv);

}  // namespace desktop
